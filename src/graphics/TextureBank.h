#pragma once
#include <cstdint>

#include "graphics/TextureList.h"

class LockableList;

namespace plat {
class GraphicsDevice;
class Texture;
}

// The sheets of the current screen. The screen's load step adds them (indices
// 0, 1, 2, ...), then sets locked and locks sheets; only then can textures be
// looked up. The leave step releases them.
class TextureBank {
public:
    // Stores the device as textureDevice.
    explicit TextureBank(plat::GraphicsDevice* device);
    virtual ~TextureBank();
    TextureBank(const TextureBank&) = delete;
    TextureBank& operator=(const TextureBank&) = delete;

    // The new sheet's index, or -1 (bank locked, index beyond count, image
    // not cut as asked, or no room to insert it).
    int AddSheet(const void* image, uint32_t size, int index, int cellW, int cellH, int cellCount, int tag);
    // Wraps one texture as a one-cell sheet; the bank owns it on success.
    int AddTexture(plat::Texture* texture, int index, int tag);
    int AddTextureList(TextureList* sheet, int index, int tag);
    // None unless locked and inside the bank and the sheet.
    plat::Texture* GetTexture(int sheet, int cell);
    // Removes the sheets whose tag is at most maxTag (-1: all) and unlocks; 0.
    int Release(int maxTag);

    int count = 0;
    int locked = 0;
    LockableList* sheets = nullptr;  // items are TextureList*, keys are tags

private:
    plat::GraphicsDevice* device_ = nullptr;  // what this bank put in textureDevice
    int Insert(TextureList* sheet, int index, int tag);
};
