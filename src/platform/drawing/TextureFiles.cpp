#include "platform/drawing/TextureFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/system/BackgroundJob.h"
#include "platform/system/FileSystem.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/Surface.h"
#include "platform/drawing/Texture.h"

namespace plat {

namespace {

uint32_t NextPowerOfTwo(uint32_t v) {
    uint32_t p = 1;
    while (p < v) p <<= 1;
    return p;
}

bool ReadImageFile(const char* path, std::vector<uint8_t>* out) {
    if (!path || !*path) return false;
    return ReadWholeFile(SlashedPath(path).c_str(), out) && !out->empty();
}

// Bilinear stretch of the whole image onto the rounded size.
void Stretch(const DecodedImage& img, uint32_t* dst, uint32_t w, uint32_t h) {
    for (uint32_t y = 0; y < h; ++y) {
        float sy = (y + 0.5f) * img.height / h - 0.5f;
        if (sy < 0.f) sy = 0.f;
        uint32_t y0 = static_cast<uint32_t>(sy), y1 = y0 + 1 < img.height ? y0 + 1 : y0;
        float fy = sy - y0;
        for (uint32_t x = 0; x < w; ++x) {
            float sx = (x + 0.5f) * img.width / w - 0.5f;
            if (sx < 0.f) sx = 0.f;
            uint32_t x0 = static_cast<uint32_t>(sx), x1 = x0 + 1 < img.width ? x0 + 1 : x0;
            float fx = sx - x0;
            const uint32_t* row0 = img.texels.get() + static_cast<size_t>(y0) * img.width;
            const uint32_t* row1 = img.texels.get() + static_cast<size_t>(y1) * img.width;
            uint32_t out = 0;
            for (int s = 0; s < 32; s += 8) {
                float a = ((row0[x0] >> s) & 0xFF) * (1 - fx) + ((row0[x1] >> s) & 0xFF) * fx;
                float b = ((row1[x0] >> s) & 0xFF) * (1 - fx) + ((row1[x1] >> s) & 0xFF) * fx;
                float v = a * (1 - fy) + b * fy + 0.5f;
                out |= (static_cast<uint32_t>(v > 255.f ? 255.f : v)) << s;
            }
            dst[static_cast<size_t>(y) * w + x] = out;
        }
    }
}

// An image file made into the texels of its texture: each side rounded up to
// a power of two (the image stretched to fit), with what an upload finds out
// about them.
struct PreparedImage {
    DecodedImage image;
    TexelLayout layout;
    // Where the image's texels lie on its texture, zeros all round; the
    // whole texture when no box was cut out.
    uint32_t width = 0, height = 0;
    Rect box{};
};

// The box round every part that shows, when every texel outside it is zero:
// the box alone then keeps the picture, as on a 1024² sheet that holds an
// 800 × 600 picture. The whole image otherwise.
Rect ZeroFramedBox(const DecodedImage& img, const TexelLayout& layout) {
    const Rect whole{0, 0, static_cast<int32_t>(img.width), static_cast<int32_t>(img.height)};
    if (layout.parts.empty()) return whole;
    Rect box = layout.parts.front();
    for (const Rect& r : layout.parts) {
        box.left = std::min(box.left, r.left), box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right), box.bottom = std::max(box.bottom, r.bottom);
    }
    const auto zero = [](uint32_t t) { return t == 0; };
    for (int32_t y = 0; y < whole.bottom; ++y) {
        const uint32_t* row = img.texels.get() + static_cast<size_t>(y) * img.width;
        const bool inside = y >= box.top && y < box.bottom;
        if (!inside && !std::all_of(row, row + img.width, zero)) return whole;
        if (inside && !(std::all_of(row, row + box.left, zero) && std::all_of(row + box.right, row + img.width, zero)))
            return whole;
    }
    return box;
}

// Room for w × h texels; false when there is none.
bool Allocate(DecodedImage* img, uint32_t w, uint32_t h) {
    img->width = w;
    img->height = h;
    img->texels.reset(new (std::nothrow) uint32_t[static_cast<size_t>(w) * h]);
    return img->texels != nullptr;
}

bool PrepareImage(const void* data, size_t size, PreparedImage* out) {
    DecodedImage img;
    if (!DecodeImage(data, size, &img)) return false;
    const uint32_t w = NextPowerOfTwo(img.width), h = NextPowerOfTwo(img.height);
    if (w != img.width || h != img.height) {
        DecodedImage stretched;
        if (!Allocate(&stretched, w, h)) return false;
        Stretch(img, stretched.texels.get(), w, h);
        img = std::move(stretched);
    }
    out->layout = FindTexelLayout(img.texels.get(), img.width, img.height);
    out->width = img.width;
    out->height = img.height;
    out->box = ZeroFramedBox(img, out->layout);
    const uint32_t bw = static_cast<uint32_t>(out->box.right - out->box.left);
    const uint32_t bh = static_cast<uint32_t>(out->box.bottom - out->box.top);
    if (bw != img.width || bh != img.height) {
        // Until it becomes a texture, a picture holds only its box.
        DecodedImage cut;
        if (!Allocate(&cut, bw, bh)) return false;
        CopyBoxOut(img.texels.get(), img.width, out->box, cut.texels.get());
        img = std::move(cut);
    }
    out->image = std::move(img);
    return true;
}

// An image file being prepared on a worker. The worker touches only the
// entry's bytes and image until the job's Wait.
struct AheadDecode {
    std::vector<uint8_t> bytes;
    size_t texelBytes = 0;  // of the prepared image, from the file's header
    PreparedImage prepared;
    bool started = false;
    bool decoded = false;
    bool refused = false;  // the decoder refused these bytes, and said so
    std::unique_ptr<BackgroundJob> job;
    Texture* texture = nullptr;  // made of the prepared image, which is gone then
};

// The texture of a prepared image.
int MakePreparedTexture(GraphicsDevice* device, PreparedImage* img, Texture** out) {
    Texture* t = nullptr;
    int r = device->CreateTexture(img->width, img->height, 1, 0, FormatA8R8G8B8, PoolManaged, &t);
    if (GfxFailed(r)) return r;
    t->SetTexelsWithin(img->box, img->image.texels.get(), std::move(img->layout));
    *out = t;
    return GfxOk;
}

constexpr size_t MaxAheadDecodes = 16;
// Decoded texels wait for the next tick to become a texture. A decode starts
// only while those waiting (its own with them) stay within this, or none
// wait: one large picture at a time, not all of them and their textures at once.
constexpr size_t MaxAheadTexelBytes = size_t{4} << 20;

// Game thread only.
std::list<AheadDecode>& AheadDecodes() {
    static std::list<AheadDecode> list;
    return list;
}

// Starts, in order, the decodes that the texels already waiting leave room for.
void StartAheadDecodes() {
    size_t waiting = 0;
    for (const AheadDecode& entry : AheadDecodes())
        if (entry.job) waiting += entry.texelBytes;
    for (AheadDecode& entry : AheadDecodes()) {
        if (entry.started) continue;
        if (waiting != 0 && waiting + entry.texelBytes > MaxAheadTexelBytes) return;
        entry.started = true;
        waiting += entry.texelBytes;
        entry.job = std::make_unique<BackgroundJob>([&entry] {
            entry.decoded = PrepareImage(entry.bytes.data(), entry.bytes.size(), &entry.prepared);
            entry.refused = !entry.decoded;
        });
    }
}

void ForgetAheadDecode(std::list<AheadDecode>::iterator it) {
    it->job.reset();
    if (it->texture) it->texture->Release();
    AheadDecodes().erase(it);
}

// What an earlier DecodeImageAhead of the same bytes made, taken out of the
// list: the texture already made on this device, or else the prepared image;
// false when there was neither, with *refused when the decoder refused the
// bytes there (a second decode would only say it again).
bool TakeAheadDecode(GraphicsDevice* device, const void* data, size_t size, PreparedImage* out, Texture** texture,
                     bool* refused) {
    std::list<AheadDecode>& list = AheadDecodes();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->bytes.size() != size || std::memcmp(it->bytes.data(), data, size) != 0) continue;
        it->job.reset();
        if (it->texture && it->texture->Device() == device) {
            *texture = it->texture;
            it->texture = nullptr;
            list.erase(it);
            return true;
        }
        const bool ok = it->decoded && !it->texture;
        *refused = it->refused;
        *out = std::move(it->prepared);
        ForgetAheadDecode(it);
        return ok;
    }
    return false;
}

}  // namespace

void DecodeImageAhead(const void* data, size_t size) {
    if (!data || !size) return;
    std::list<AheadDecode>& list = AheadDecodes();
    if (list.size() >= MaxAheadDecodes) ForgetAheadDecode(list.begin());
    AheadDecode& entry = list.emplace_back();
    entry.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    ImageInfo info;
    if (ProbeImage(data, size, &info))
        entry.texelBytes = size_t{NextPowerOfTwo(info.width)} * NextPowerOfTwo(info.height) * sizeof(uint32_t);
    StartAheadDecodes();
}

void UploadImagesDecodedAhead(GraphicsDevice* device) {
    if (!device) return;
    for (AheadDecode& entry : AheadDecodes()) {
        if (!entry.job || !entry.job->Done()) continue;
        entry.job.reset();
        if (entry.decoded && GfxFailed(MakePreparedTexture(device, &entry.prepared, &entry.texture)))
            entry.decoded = false;
        entry.prepared = PreparedImage{};
    }
    StartAheadDecodes();
}

void DropImagesDecodedAhead() {
    std::list<AheadDecode>& list = AheadDecodes();
    while (!list.empty()) ForgetAheadDecode(list.begin());
}

int GetImageInfoFromFileInMemory(const void* data, size_t size, ImageInfo* out) {
    if (!data || !size || !out) return GfxInvalidCall;
    return ProbeImage(data, size, out) ? GfxOk : GfxInvalidCall;
}

int GetImageInfoFromFile(const char* path, ImageInfo* out) {
    std::vector<uint8_t> bytes;
    if (!out || !ReadImageFile(path, &bytes)) return GfxInvalidCall;
    return GetImageInfoFromFileInMemory(bytes.data(), bytes.size(), out);
}

int CreateTextureFromFileInMemory(GraphicsDevice* device, const void* data, size_t size, Texture** out) {
    if (!out) return GfxInvalidCall;
    *out = nullptr;
    if (!device || !data || !size) return GfxInvalidCall;
    ImageInfo info;
    PreparedImage img;
    if (!ProbeImage(data, size, &info)) return GfxInvalidCall;
    Texture* made = nullptr;
    bool refused = false;
    if (TakeAheadDecode(device, data, size, &img, &made, &refused) && made) {
        *out = made;
        return GfxOk;
    }
    if (refused) return GfxInvalidCall;
    if (!img.image.texels && !PrepareImage(data, size, &img)) return GfxInvalidCall;
    return MakePreparedTexture(device, &img, out);
}

int CreateTextureFromFile(GraphicsDevice* device, const char* path, Texture** out) {
    if (!out) return GfxInvalidCall;
    *out = nullptr;
    std::vector<uint8_t> bytes;
    if (!device || !ReadImageFile(path, &bytes)) return GfxInvalidCall;
    return CreateTextureFromFileInMemory(device, bytes.data(), bytes.size(), out);
}

int MakeTexture(GraphicsDevice* device, uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t usage,
                Format format, Pool pool, Texture** out) {
    if (!out) return GfxInvalidCall;
    *out = nullptr;
    if (!device) return GfxInvalidCall;
    if (width == GfxDefault || width == 0) width = 256;
    if (height == GfxDefault || height == 0) height = 256;
    if (format == FormatUnknown) format = FormatA8R8G8B8;
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, out);
}

int LoadSurfaceFromSurface(Surface* dest, const Rect* destRect, Surface* src, const Rect* srcRect, uint32_t filter,
                           Colour colourKey) {
    if (!dest || !src) return GfxInvalidCall;
    Texture* dt = dest->OwnerTexture();
    Texture* st = src->OwnerTexture();
    if (!dt || !st) return GfxInvalidCall;
    auto whole = [](const Texture* t) {
        return Rect{0, 0, static_cast<int32_t>(t->Width()), static_cast<int32_t>(t->Height())};
    };
    Rect d = destRect ? *destRect : whole(dt);
    Rect s = srcRect ? *srcRect : whole(st);
    auto inside = [](const Rect& r, const Texture* t) {
        return r.left >= 0 && r.top >= 0 && r.right > r.left && r.bottom > r.top &&
               static_cast<uint32_t>(r.right) <= t->Width() && static_cast<uint32_t>(r.bottom) <= t->Height();
    };
    if (!inside(d, dt) || !inside(s, st)) return GfxInvalidCall;
    int w = d.right - d.left, h = d.bottom - d.top;
    if (filter == ImageFilterNone && (w != s.right - s.left || h != s.bottom - s.top)) return GfxInvalidCall;
    int sw = s.right - s.left, sh = s.bottom - s.top;
    const uint32_t* source = st->Texels();
    if (!source) return GfxOutOfMemory;
    std::vector<uint32_t> rect(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Point sampling when the sizes differ; one for one when they match.
    for (int y = 0; y < h; ++y) {
        int sy = s.top + y * sh / h;
        for (int x = 0; x < w; ++x) {
            int sx = s.left + x * sw / w;
            uint32_t v = source[static_cast<size_t>(sy) * st->Width() + static_cast<size_t>(sx)];
            if (colourKey && v == colourKey) v = 0;
            rect[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = v;
        }
    }
    dt->WriteRect(d, rect.data());
    return GfxOk;
}

}  // namespace plat
