/*
 * Turns image bytes, files, directory members and open streams into sheets of cell textures. The
 * loaders share BuildSheet, which takes a function that makes the image texture and either keeps
 * that texture as a single cell or has SplitTextureIntoCells copy it piece by piece into new ones.
 * Textures are made on textureDevice, which must be set first. On failure nothing half built
 * reaches the caller. Files read ahead wait in a small list until the matching load takes them.
 */
#include "graphics/TextureLoading.h"

#include <list>
#include <memory>
#include <new>
#include <string>

#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/Surface.h"
#include "platform/drawing/Texture.h"
#include "platform/drawing/TextureFiles.h"
#include "resources/Directory.h"
#include "resources/FileBuffer.h"
#include "resources/Utilities.h"

plat::GraphicsDevice* textureDevice = nullptr;

namespace {

// Passed as the colour key of each cell copy; an image kept whole as one cell never goes through
// that copy, so the key does not touch it.
constexpr plat::Colour CellColourKey = 0x00FF00FFu;

}  // namespace

void GetImageSizeFromMemory(const void* data, size_t size, int* width, int* height) {
    if (!width || !height) return;
    plat::ImageInfo info;
    if (plat::GfxFailed(plat::GetImageInfoFromFileInMemory(data, size, &info))) {
        *width = *height = 0;
        return;
    }
    *width = static_cast<int>(info.width);
    *height = static_cast<int>(info.height);
}

void GetImageSizeFromFile(const char* path, int* width, int* height) {
    if (!width || !height) return;
    plat::ImageInfo info;
    if (plat::GfxFailed(plat::GetImageInfoFromFile(path, &info))) {
        *width = *height = 0;
        return;
    }
    *width = static_cast<int>(info.width);
    *height = static_cast<int>(info.height);
}

bool CreateTextureFromMemory(const void* data, size_t size, plat::Texture** out, int* width, int* height) {
    if (!out) return false;
    *out = nullptr;
    if (!textureDevice) return false;
    if (plat::GfxFailed(plat::CreateTextureFromFileInMemory(textureDevice, data, size, out))) return false;
    // The size comes from the image header, not the texture, and only when both pointers are
    // given; if the header cannot be read, the call still succeeds with 0 by 0.
    if (width && height) GetImageSizeFromMemory(data, size, width, height);
    return true;
}

bool CreateTextureFromFile(const char* path, plat::Texture** out, int* width, int* height) {
    if (!out) return false;
    *out = nullptr;
    if (!textureDevice) return false;
    if (plat::GfxFailed(plat::CreateTextureFromFile(textureDevice, path, out))) return false;
    if (width && height) GetImageSizeFromFile(path, width, height);
    return true;
}

bool CopyTextureRegion(plat::Texture* source, plat::Texture* dest, const plat::Rect* sourceRect,
                       const plat::Rect* destRect) {
    if (!source || !dest) return false;
    plat::Surface* to = nullptr;
    plat::Surface* from = nullptr;
    bool ok = false;
    // Each surface obtained holds a reference, and the second is not asked for when the first
    // fails, so each is released below only if present.
    if (!plat::GfxFailed(dest->GetSurfaceLevel(0, &to)) && !plat::GfxFailed(source->GetSurfaceLevel(0, &from)))
        ok = plat::LoadSurfaceFromSurface(to, destRect, from, sourceRect, plat::ImageFilterNone, CellColourKey) ==
             plat::GfxOk;
    if (to) to->Release();
    if (from) from->Release();
    return ok;
}

bool SplitTextureIntoCells(plat::Texture* image, TextureList* list, int cellW, int cellH, int cellCount, int imageW,
                           int imageH) {
    if (!list || !image || cellW > imageW || cellH > imageH || cellCount <= 0) return false;
    if (cellW < 0 || cellH < 0) return false;
    if (!list->Resize(cellCount)) return false;
    // A zero width or height means the whole image in that direction: cellW 0 with cellH 16 cuts
    // full-width strips.
    int w = cellW ? cellW : imageW;
    int h = cellH ? cellH : imageH;
    plat::Rect r{0, 0, 0, h};
    for (int i = 0; i < cellCount; ++i) {
        r.right += w;
        r.left = r.right - w;
        // Only whole cells count. In a 100 by 64 image with 32 by 32 cells, the fourth right edge
        // would be 128, so that cell starts the next row and the last 4 columns go unused; six
        // cells fit, and a seventh fails because its bottom would be 96.
        if (r.right > imageW) {
            r.left = 0;
            r.top += h;
            r.right = w;
            r.bottom += h;
            if (r.bottom > imageH) {
                list->Clear();
                return false;
            }
        }
        plat::Texture* cell = nullptr;
        if (plat::GfxFailed(plat::MakeTexture(textureDevice, static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                                              plat::GfxDefault, plat::UsageRenderTarget, plat::FormatA8R8G8B8,
                                              plat::PoolDefault, &cell))) {
            list->Clear();
            return false;
        }
        // Stored before the copy, so that Clear releases it if the copy fails.
        list->items[i] = cell;
        if (!CopyTextureRegion(image, cell, &r, nullptr)) {
            list->Clear();
            return false;
        }
    }
    return true;
}

namespace {

// The shared steps of the memory and disk forms; make() yields the image texture and its header size.
template <typename MakeTexture>
bool BuildSheet(TextureList** result, int cellW, int cellH, int cellCount, MakeTexture make) {
    if (!result) return false;
    *result = NewTextureList();
    if (!*result) return false;
    bool ok;
    if (cellW == 0 && cellH == 0 && cellCount == 0) {
        plat::Texture* whole = nullptr;
        // The slot is made before the texture, so no texture is left without an owner when Resize
        // fails.
        ok = (*result)->Resize(1) && make(&whole, nullptr, nullptr);
        if (ok) (*result)->items[0] = whole;
    } else {
        plat::Texture* image = nullptr;
        int w = 0, h = 0;
        ok = make(&image, &w, &h) && SplitTextureIntoCells(image, *result, cellW, cellH, cellCount, w, h);
        // The cells are copies, so the image goes whether or not the split worked.
        if (image) image->Release();
    }
    if (!ok) DeleteTextureList(*result);
    return ok;
}

}  // namespace

bool LoadTextureCells(TextureList** result, const void* image, size_t size, int cellW, int cellH, int cellCount) {
    return BuildSheet(result, cellW, cellH, cellCount, [&](plat::Texture** t, int* w, int* h) {
        return CreateTextureFromMemory(image, size, t, w, h);
    });
}

namespace {

// A file read for a sheet decoded ahead, kept for that sheet's load, so that
// a large packed member is not read and unpacked twice.
struct AheadFile {
    Directory* files;
    std::string name;
    FileBuffer data;
};

constexpr size_t MaxAheadFiles = 16;

std::list<AheadFile>& AheadFiles() {
    static std::list<AheadFile> list;
    return list;
}

std::list<AheadFile>::iterator FindAheadFile(Directory* files, const char* name) {
    std::list<AheadFile>& list = AheadFiles();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->files == files && it->name == name) return it;
    return list.end();
}

// The file's bytes, from an earlier read ahead or read now.
bool ReadSheetFile(Directory* files, const char* name, FileBuffer* data) {
    const auto ahead = FindAheadFile(files, name);
    if (ahead == AheadFiles().end()) return files->LoadFile(name, data);
    *data = std::move(ahead->data);
    // A file read ahead serves one load; a second load of the same name reads it again.
    AheadFiles().erase(ahead);
    return true;
}

}  // namespace

void DecodeTextureFileAhead(Directory* files, const char* name) {
    if (!files || !name) return;
    std::list<AheadFile>& list = AheadFiles();
    const auto stale = FindAheadFile(files, name);
    // An older copy is dropped first, so a name appears at most once per directory, and it is gone
    // even if the new read fails.
    if (stale != list.end()) list.erase(stale);
    FileBuffer data;
    if (!files->LoadFile(name, &data)) return;
    plat::DecodeImageAhead(data.Data(), data.Size());
    // The oldest entry makes room: a seventeenth waiting file pushes out the first, whose load
    // then reads it again.
    if (list.size() >= MaxAheadFiles) list.pop_front();
    list.push_back({files, name, std::move(data)});
}

bool LoadTextureCellsFromSource(TextureList** result, Directory* files, const char* name, int cellW, int cellH,
                                int cellCount) {
    if (!result) return false;
    *result = nullptr;
    FileBuffer data;
    if (!files || !name || !ReadSheetFile(files, name, &data)) return false;
    return LoadTextureCells(result, data.Data(), data.Size(), cellW, cellH, cellCount);
}

bool LoadTextureCellsFromFile(TextureList** result, const char* path, int cellW, int cellH, int cellCount) {
    if (!result) return false;
    *result = nullptr;
    if (!path || !FileExists(path)) return false;
    return BuildSheet(result, cellW, cellH, cellCount, [&](plat::Texture** t, int* w, int* h) {
        return CreateTextureFromFile(path, t, w, h);
    });
}

bool LoadTextureCellsFromStream(TextureList** result, FILE* stream, long size, int cellW, int cellH,
                                int cellCount) {
    if (!result || !stream) return false;
    *result = nullptr;
    // Once the bytes are read the stream goes back to this position, even after success, so a
    // caller that wants what follows must step over the image itself.
    long start = std::ftell(stream);
    if (start < 0 || size <= 0) return false;
    if (std::fseek(stream, 0, SEEK_END) != 0) return false;
    long end = std::ftell(stream);
    std::fseek(stream, start, SEEK_SET);
    // Checked before allocating: at position 100 of a 500-byte stream, a size of 400 passes and
    // 401 is refused.
    if (end < start || size > end - start) return false;
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!bytes) return false;
    size_t got = std::fread(bytes.get(), 1, static_cast<size_t>(size), stream);
    std::fseek(stream, start, SEEK_SET);
    if (got != static_cast<size_t>(size)) return false;
    return LoadTextureCells(result, bytes.get(), got, cellW, cellH, cellCount);
}
