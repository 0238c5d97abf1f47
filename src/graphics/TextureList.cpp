/*
 * Manages the texture array of one sheet, where an empty cell is null and an empty sheet has no
 * array and count 0.
 */
#include "graphics/TextureList.h"

#include <new>

#include "resources/LinkedList.h"

void TextureList::Clear() {
    for (int i = 0; i < count; ++i)
        if (items[i]) items[i]->Release();
    delete[] items;
    items = nullptr;
    count = 0;
}

bool TextureList::Resize(int n) {
    Clear();
    if (n <= 0) return n == 0;
    // The trailing parentheses null every cell, so Clear can run on a half-filled sheet.
    items = new (std::nothrow) plat::Texture*[n]();
    if (!items) return false;
    count = n;
    return true;
}

TextureList* NewTextureList() { return NewListItem<TextureList>(nullptr, 0); }

void DeleteTextureList(TextureList*& list) {
    if (!list) return;
    list->Clear();
    FreeListItem(list);
    list = nullptr;
}
