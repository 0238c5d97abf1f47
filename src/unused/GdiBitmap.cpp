/*
 * Loads a BMP from the back buffer's folder and derives its mask from the key colour; a failed
 * load leaves both pointers null and the size 0.
 */
#include "unused/GdiBitmap.h"

#include <string>

#include "unused/GdiBackBuffer.h"

GdiBitmap::GdiBitmap(const GdiBackBuffer* target, const char* resourceName, plat::ColourRef key) {
    if (!target || !resourceName) return;
    bitmap = plat::MemoryBitmap::LoadBmp(target->Instance() + resourceName);
    if (!bitmap) return;
    mask = GdiBackBuffer::CreateMask(bitmap.get(), key);
    width = bitmap->Width();
    height = bitmap->Height();
    loaded = 1;
}

GdiBitmap::~GdiBitmap() {
    bitmap.reset();
    mask.reset();
}
