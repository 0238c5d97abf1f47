#pragma once
#include <memory>
#include <string>

#include "platform/drawing/GfxTypes.h"
#include "platform/drawing/MemoryBitmap.h"

class GdiBitmap;

// An off-screen drawing surface the size of the window, copied to the window
// in one piece. The game draws through the Renderer; this is for tools and
// windows without a graphics device.
class GdiBackBuffer {
public:
    // instance: the folder the bitmaps load from, ending in '/'; as a rule plat::ExecutableFolder().
    GdiBackBuffer(std::string instance, plat::WindowHandle window, int width, int height);
    virtual ~GdiBackBuffer();
    GdiBackBuffer(const GdiBackBuffer&) = delete;
    GdiBackBuffer& operator=(const GdiBackBuffer&) = delete;

    // A black surface of width x height; ready once it exists.
    void Create(plat::WindowHandle window, int width, int height);
    void Destroy();

    // 1 where the bitmap shows the key colour; InvalidColour keys on the
    // top-left pixel. Null for a null bitmap.
    static std::unique_ptr<plat::MemoryBitmap> CreateMask(const plat::MemoryBitmap* bitmap, plat::ColourRef key);

    bool Clear();
    // Copies the bitmap to (x, y). A source rectangle gives the position in
    // the bitmap in left and top, and the size copied in right and bottom.
    bool Draw(const GdiBitmap* bitmap, int x, int y, const plat::Rect* source);
    // Mask with AND, then the bitmap with OR: the bitmap's key-coloured pixels
    // must be black for the surface to show through them.
    bool DrawTransparent(const GdiBitmap* bitmap, int x, int y, const plat::Rect* source, bool skipMask);
    bool Present(plat::WindowHandle window);
    // One pixel of the window itself, not of the surface.
    void SetPixel(plat::WindowHandle window, int x, int y, int red, int green, int blue);

    const std::string& Instance() const { return instance; }
    bool Ready() const { return ready != 0; }
    int Width() const { return width; }
    int Height() const { return height; }
    const plat::MemoryBitmap* Surface() const { return surface.get(); }

private:
    void Blit(const plat::MemoryBitmap* from, int x, int y, const plat::Rect* source, plat::RasterOp op);

    std::string instance;
    std::unique_ptr<plat::MemoryBitmap> surface;
    int ready = 0;
    int width = 0;
    int height = 0;
};
