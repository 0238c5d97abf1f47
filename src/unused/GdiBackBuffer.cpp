/*
 * Keeps an off-screen bitmap, composes pictures onto it with raster operations and copies the
 * result to a window. Create sets ready once the surface exists, and clearing, blitting and
 * presenting do nothing before that. Both drawing methods end in Blit, which skips a null bitmap.
 */
#include "unused/GdiBackBuffer.h"

#include "unused/GdiBitmap.h"

GdiBackBuffer::GdiBackBuffer(std::string instanceFolder, plat::WindowHandle window, int w, int h)
    : instance(std::move(instanceFolder)) {
    Create(window, w, h);
}

GdiBackBuffer::~GdiBackBuffer() { Destroy(); }

void GdiBackBuffer::Create(plat::WindowHandle window, int w, int h) {
    // Lowered first, so a failed creation leaves a buffer that refuses to draw.
    ready = 0;
    Destroy();
    surface = plat::MemoryBitmap::Create(w, h);
    if (!surface) return;
    width = w;
    height = h;
    ready = 1;
}

void GdiBackBuffer::Destroy() {
    surface.reset();
    width = height = 0;
}

std::unique_ptr<plat::MemoryBitmap> GdiBackBuffer::CreateMask(const plat::MemoryBitmap* bitmap, plat::ColourRef key) {
    if (!bitmap) return nullptr;
    if (key == plat::InvalidColour) key = bitmap->GetPixel(0, 0);
    return plat::MemoryBitmap::MonochromeCopy(*bitmap, key);
}

bool GdiBackBuffer::Clear() {
    if (!ready) return false;
    surface->FillBlack();
    return true;
}

void GdiBackBuffer::Blit(const plat::MemoryBitmap* from, int x, int y, const plat::Rect* source, plat::RasterOp op) {
    if (!ready || !from) return;
    // A source of left 32, top 0, right 16, bottom 16 copies the 16 x 16 block that starts at
    // column 32.
    if (source)
        surface->Blit(x, y, source->right, source->bottom, from, source->left, source->top, op);
    else
        surface->Blit(x, y, from->Width(), from->Height(), from, 0, 0, op);
}

bool GdiBackBuffer::Draw(const GdiBitmap* bitmap, int x, int y, const plat::Rect* source) {
    if (bitmap) Blit(bitmap->Bitmap(), x, y, source, plat::RasterOp::SrcCopy);
    return true;
}

bool GdiBackBuffer::DrawTransparent(const GdiBitmap* bitmap, int x, int y, const plat::Rect* source, bool skipMask) {
    if (!bitmap) return true;
    // Where the mask is 1, AND keeps the surface and OR with black changes nothing; where it is 0,
    // AND blackens the surface and OR puts the bitmap's colour there. The order therefore matters.
    if (!skipMask) Blit(bitmap->Mask(), x, y, source, plat::RasterOp::SrcAnd);
    Blit(bitmap->Bitmap(), x, y, source, plat::RasterOp::SrcPaint);
    return true;
}

bool GdiBackBuffer::Present(plat::WindowHandle window) {
    if (!ready) return false;
    return plat::PresentBitmap(window, *surface);
}

void GdiBackBuffer::SetPixel(plat::WindowHandle window, int x, int y, int red, int green, int blue) {
    if (!ready) return;
    plat::SetWindowPixel(window, x, y,
                         plat::Rgb(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)));
}
