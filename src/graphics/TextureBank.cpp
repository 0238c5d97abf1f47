/*
 * Fills and empties the sheet list behind a screen's texture lookups. Adding works only while the
 * bank is unlocked and GetTexture only while it is locked, so a caller adds, locks, looks up and
 * then releases, which unlocks again. A failed add returns -1 and leaves count as it was.
 */
#include "graphics/TextureBank.h"

#include <new>

#include "graphics/TextureLoading.h"
#include "platform/drawing/Texture.h"
#include "resources/LockableList.h"

TextureBank::TextureBank(plat::GraphicsDevice* device) : device_(device) {
    textureDevice = device;
    sheets = new (std::nothrow) LockableList();
    if (sheets) sheets->Unlock();
}

TextureBank::~TextureBank() {
    Release(-1);
    delete sheets;
    sheets = nullptr;
    // The device goes after the bank; nothing may make textures on it then.
    if (textureDevice == device_) textureDevice = nullptr;
}

int TextureBank::Insert(TextureList* sheet, int index, int tag) {
    if (!sheets->InsertAt(index, sheet, tag)) return -1;
    ++count;
    return index;
}

int TextureBank::AddSheet(const void* image, uint32_t size, int index, int cellW, int cellH, int cellCount,
                          int tag) {
    // The index may equal count, which appends: with 3 sheets, 3 is accepted and 4 refused.
    if (!sheets || index < 0 || index > count || locked) return -1;
    TextureList* sheet = nullptr;
    if (!LoadTextureCells(&sheet, image, size, cellW, cellH, cellCount)) return -1;
    // A sheet the list refuses would otherwise be lost with its textures.
    if (Insert(sheet, index, tag) < 0) {
        DeleteTextureList(sheet);
        return -1;
    }
    return index;
}

int TextureBank::AddTexture(plat::Texture* texture, int index, int tag) {
    if (!sheets || !texture || locked || index < 0 || index > count) return -1;
    TextureList* sheet = NewTextureList();
    if (!sheet) return -1;
    if (!sheet->Resize(1)) {
        DeleteTextureList(sheet);
        return -1;
    }
    sheet->items[0] = texture;
    if (Insert(sheet, index, tag) < 0) {
        sheet->items[0] = nullptr;  // still the caller's
        DeleteTextureList(sheet);
        return -1;
    }
    return index;
}

int TextureBank::AddTextureList(TextureList* sheet, int index, int tag) {
    if (!sheets || !sheet || locked || index < 0 || index > count) return -1;
    return Insert(sheet, index, tag);
}

plat::Texture* TextureBank::GetTexture(int sheet, int cell) {
    if (!sheets || !locked || sheet < 0 || sheet >= count) return nullptr;
    auto* list = static_cast<TextureList*>(sheets->GetAt(sheet));
    return list ? list->GetAt(cell) : nullptr;
}

int TextureBank::Release(int maxTag) {
    if (sheets) {
        sheets->Unlock();
        sheets->ResetCursor();
        void* item = nullptr;
        while (sheets->Next(&item)) {
            int tag = sheets->GetCurrentKey();
            // With maxTag 2, sheets tagged 0 to 2 go and one tagged 3 stays.
            if (maxTag != -1 && tag > maxTag) continue;
            // Clear releases the textures before the list drops the record, which is plain and
            // would not release them itself.
            static_cast<TextureList*>(item)->Clear();
            sheets->RemoveCurrent();
            --count;
        }
    }
    // Even sheets that were kept cannot be looked up until the bank is locked again.
    locked = 0;
    return 0;
}
