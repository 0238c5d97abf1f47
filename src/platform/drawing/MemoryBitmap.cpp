/*
 * Keeps bitmaps in memory as 0x00BBGGRR words and moves them between BMP files, each other and a
 * window's SDL surface. Create is the way every bitmap here is made, so size checks and zeroed
 * pixels hold for loaded files and masks too. Pixels on SDL's side pass through FromSdl and ToSdl,
 * because a surface has its own channel order. Window drawing locks the surface, writes, unlocks
 * and then asks SDL to show the result.
 */
#include "platform/drawing/MemoryBitmap.h"

#include <SDL.h>

#include <algorithm>
#include <new>

namespace plat {

namespace {

constexpr int MaxSide = 32767;
// Doubles as the mask for the low 24 bits, which clears the unused top byte of a colour.
constexpr ColourRef White = 0x00FFFFFFu;

ColourRef FromSdl(Uint32 pixel, const SDL_PixelFormat* format) {
    Uint8 r, g, b;
    SDL_GetRGB(pixel, format, &r, &g, &b);
    return Rgb(r, g, b);
}

// The casts keep the low byte of each shift, so red is bits 0 to 7, green 8 to 15 and blue 16 to
// 23.
Uint32 ToSdl(ColourRef c, const SDL_PixelFormat* format) {
    return SDL_MapRGB(format, static_cast<Uint8>(c), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c >> 16));
}

// The caller must hold the lock and stay inside the surface. Rows are pitch bytes apart, which may
// be more than 4 times the width.
Uint32 ReadPixel(const SDL_Surface* s, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    Uint32 v;
    SDL_memcpy(&v, p, 4);
    return v;
}

void WritePixel(SDL_Surface* s, int x, int y, Uint32 v) {
    SDL_memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &v, 4);
}

// A window surface we can address as 32-bit pixels; null otherwise.
SDL_Surface* WindowSurface(WindowHandle window) {
    if (!window) return nullptr;
    SDL_Surface* s = SDL_GetWindowSurface(window);
    return s && s->format->BytesPerPixel == 4 ? s : nullptr;
}

}  // namespace

MemoryBitmap::MemoryBitmap(int width, int height, bool monochrome, std::unique_ptr<ColourRef[]> pixels)
    : width_(width), height_(height), monochrome_(monochrome), pixels_(std::move(pixels)) {}

std::unique_ptr<MemoryBitmap> MemoryBitmap::Create(int width, int height, bool monochrome) {
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) return nullptr;
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The trailing () zeroes the pixels, so a new bitmap is black.
    std::unique_ptr<ColourRef[]> pixels(new (std::nothrow) ColourRef[count]());
    if (!pixels) return nullptr;
    return std::unique_ptr<MemoryBitmap>(new MemoryBitmap(width, height, monochrome, std::move(pixels)));
}

std::unique_ptr<MemoryBitmap> MemoryBitmap::LoadBmp(const std::string& path) {
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (!loaded) return nullptr;
    // Whatever depth the file has, this gives the 4 bytes per pixel that ReadPixel needs.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return nullptr;
    std::unique_ptr<MemoryBitmap> bitmap = Create(rgb->w, rgb->h);
    // A failed Create or a failed lock both end in a null result, and the converted surface is
    // freed either way.
    if (bitmap && SDL_LockSurface(rgb) == 0) {
        for (int y = 0; y < rgb->h; ++y)
            for (int x = 0; x < rgb->w; ++x) bitmap->At(x, y) = FromSdl(ReadPixel(rgb, x, y), rgb->format);
        SDL_UnlockSurface(rgb);
    } else {
        bitmap.reset();
    }
    SDL_FreeSurface(rgb);
    return bitmap;
}

std::unique_ptr<MemoryBitmap> MemoryBitmap::MonochromeCopy(const MemoryBitmap& source, ColourRef background) {
    std::unique_ptr<MemoryBitmap> mask = Create(source.width_, source.height_, true);
    if (!mask) return nullptr;
    // Both sides of the comparison lose their top byte, so only the colour itself has to match,
    // and it must match exactly.
    ColourRef key = background & White;
    for (int y = 0; y < source.height_; ++y)
        for (int x = 0; x < source.width_; ++x) mask->At(x, y) = (source.At(x, y) & White) == key ? White : 0;
    return mask;
}

ColourRef MemoryBitmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return InvalidColour;
    return At(x, y);
}

void MemoryBitmap::SetPixel(int x, int y, ColourRef colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // A monochrome bitmap keeps the nearer of black and white.
    if (monochrome_) {
        // Compares the plain sum of the channels with 384: grey 128 gives 384 and turns white,
        // grey 127 gives 381 and turns black, and pure red, at 255, turns black.
        int sum = static_cast<int>(colour & 0xFF) + static_cast<int>(colour >> 8 & 0xFF) + static_cast<int>(colour >> 16 & 0xFF);
        colour = sum >= 3 * 128 ? White : 0;
    }
    At(x, y) = colour & White;
}

void MemoryBitmap::FillBlack() { std::fill_n(pixels_.get(), static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u); }

void MemoryBitmap::Blit(int x, int y, int width, int height, const MemoryBitmap* source, int sx, int sy, RasterOp op) {
    if (!source || width <= 0 || height <= 0) return;
    // Clip against both bitmaps, in wide arithmetic: the rectangle may come from anywhere.
    int64_t x0 = x, y0 = y, s0 = sx, t0 = sy, w = width, h = height;
    // One cut serves both rectangles so that source and target stay aligned. For x = -3, sx = 0
    // and width 10 the cut is 3: the copy starts at target 0 and source 3 and is 7 wide.
    int64_t cut = std::max<int64_t>({0, -x0, -s0});
    x0 += cut, s0 += cut, w -= cut;
    cut = std::max<int64_t>({0, -y0, -t0});
    y0 += cut, t0 += cut, h -= cut;
    w = std::min({w, int64_t{width_} - x0, int64_t{source->width_} - s0});
    h = std::min({h, int64_t{height_} - y0, int64_t{source->height_} - t0});
    if (w <= 0 || h <= 0) return;
    for (int64_t j = 0; j < h; ++j) {
        for (int64_t i = 0; i < w; ++i) {
            ColourRef s = source->At(static_cast<int>(s0 + i), static_cast<int>(t0 + j));
            ColourRef& d = At(static_cast<int>(x0 + i), static_cast<int>(y0 + j));
            switch (op) {
                case RasterOp::SrcCopy: d = s; break;
                // With a mask as source, white keeps the target pixel and black clears it;
                // SrcPaint can then add an image into the cleared pixels.
                case RasterOp::SrcAnd: d &= s; break;
                case RasterOp::SrcPaint: d |= s; break;
            }
        }
    }
}

bool PresentBitmap(WindowHandle window, const MemoryBitmap& bitmap) {
    SDL_Surface* s = WindowSurface(window);
    if (!s || SDL_LockSurface(s) != 0) return false;
    // Only the area common to both is written, so a larger window keeps its other pixels and
    // GetPixel stays in range.
    int w = std::min(s->w, bitmap.Width()), h = std::min(s->h, bitmap.Height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) WritePixel(s, x, y, ToSdl(bitmap.GetPixel(x, y), s->format));
    SDL_UnlockSurface(s);
    return SDL_UpdateWindowSurface(window) == 0;
}

bool SetWindowPixel(WindowHandle window, int x, int y, ColourRef colour) {
    SDL_Surface* s = WindowSurface(window);
    // The lock comes last in the test, so a refusal for any other reason leaves nothing locked.
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h || SDL_LockSurface(s) != 0) return false;
    WritePixel(s, x, y, ToSdl(colour, s->format));
    SDL_UnlockSurface(s);
    SDL_Rect r{x, y, 1, 1};
    return SDL_UpdateWindowSurfaceRects(window, &r, 1) == 0;
}

}  // namespace plat
