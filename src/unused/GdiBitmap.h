#pragma once
#include <memory>

#include "platform/drawing/MemoryBitmap.h"

class GdiBackBuffer;

// A bitmap from the program's folder with a one-bit mask of its key colour.
// A missing file leaves a null bitmap, which draws nothing.
class GdiBitmap {
public:
    // key: the transparent colour, or InvalidColour for the top-left pixel's.
    GdiBitmap(const GdiBackBuffer* target, const char* resourceName, plat::ColourRef key);
    virtual ~GdiBitmap();
    GdiBitmap(const GdiBitmap&) = delete;
    GdiBitmap& operator=(const GdiBitmap&) = delete;

    const plat::MemoryBitmap* Bitmap() const { return bitmap.get(); }
    const plat::MemoryBitmap* Mask() const { return mask.get(); }
    int Width() const { return width; }
    int Height() const { return height; }
    bool Loaded() const { return loaded != 0; }

private:
    std::unique_ptr<plat::MemoryBitmap> bitmap;
    std::unique_ptr<plat::MemoryBitmap> mask;
    int width = 0;
    int height = 0;
    int loaded = 0;
};
