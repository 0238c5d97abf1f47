#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/system/WindowPlacement.h"

namespace plat {

// A GDI colour: 0x00BBGGRR.
using ColourRef = uint32_t;
constexpr ColourRef Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<ColourRef>(r) | static_cast<ColourRef>(g) << 8 | static_cast<ColourRef>(b) << 16;
}
constexpr ColourRef InvalidColour = 0xFFFFFFFFu;  // CLR_INVALID

// The raster operations of BitBlt that the bitmaps use.
enum class RasterOp { SrcCopy, SrcAnd, SrcPaint };

// A memory bitmap as GDI keeps one selected into a memory context: 32-bit
// colour pixels, or a monochrome mask whose pixels are black (0) or white (1).
// Blitting a mask into colour gives black and white, the colours of a fresh
// device context.
class MemoryBitmap {
public:
    // Null for a size that is not positive, above 32767 or too large for memory.
    static std::unique_ptr<MemoryBitmap> Create(int width, int height, bool monochrome = false);
    // A BMP file as a colour bitmap; null when it is missing or unreadable.
    static std::unique_ptr<MemoryBitmap> LoadBmp(const std::string& path);
    // The colour-to-monochrome copy: 1 where the source shows the background
    // colour (its low 24 bits), 0 everywhere else.
    static std::unique_ptr<MemoryBitmap> MonochromeCopy(const MemoryBitmap& source, ColourRef background);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Monochrome() const { return monochrome_; }

    // GetPixel and SetPixel; outside the bitmap GetPixel gives InvalidColour and SetPixel does nothing.
    ColourRef GetPixel(int x, int y) const;
    void SetPixel(int x, int y, ColourRef colour);
    // PatBlt with the stock black brush over the whole bitmap.
    void FillBlack();
    // BitBlt of width x height from (sx, sy) of source to (x, y) of this
    // bitmap, clipped to both; a null source copies nothing.
    void Blit(int x, int y, int width, int height, const MemoryBitmap* source, int sx, int sy, RasterOp op);

private:
    MemoryBitmap(int width, int height, bool monochrome, std::unique_ptr<ColourRef[]> pixels);
    ColourRef& At(int x, int y) { return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]; }
    ColourRef At(int x, int y) const { return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]; }

    int width_, height_;
    bool monochrome_;
    std::unique_ptr<ColourRef[]> pixels_;
};

// Copies the bitmap to the window's client area at (0, 0), through SDL's
// window surface (a window drawn with GL never uses one). False when the
// window has no surface to draw on.
bool PresentBitmap(WindowHandle window, const MemoryBitmap& bitmap);
// Sets one pixel of the window's client area; false outside it or without a surface.
bool SetWindowPixel(WindowHandle window, int x, int y, ColourRef colour);

}  // namespace plat
