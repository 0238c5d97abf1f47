#pragma once
#include "platform/drawing/Texture.h"

// A sheet: the cells of one image in cell order (left to right, rows from the
// top), each texture owned by the list. A plain record, so that an owning
// list can hold and free it; Clear releases the textures first.
struct TextureList {
    plat::Texture** items;
    int count;

    // The cell's texture, none outside 0..count-1.
    plat::Texture* GetAt(int i) const { return i >= 0 && i < count ? items[i] : nullptr; }
    // Releases every texture that is present, frees the array, count 0.
    void Clear();
    // Clears, then gives the list n empty cells; false (and empty) when they cannot be allocated.
    bool Resize(int n);
};

// A new empty sheet; null when it cannot be allocated.
TextureList* NewTextureList();
// Clears the sheet, frees it and empties the slot.
void DeleteTextureList(TextureList*& list);
