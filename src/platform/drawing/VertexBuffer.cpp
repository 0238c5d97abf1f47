/*
 * Keeps a second copy of the vertices for drawing, refreshed at each successful Unlock with red
 * and blue swapped, while the base buffer's bytes stay as written.
 */
#include "platform/drawing/VertexBuffer.h"

#include <cstring>
#include <new>

#include "platform/drawing/GfxTypes.h"
#include "platform/drawing/GraphicsDevice.h"

namespace plat {

VertexBuffer::VertexBuffer(GraphicsDevice* device, uint32_t length, uint32_t fvf)
    : DeviceBuffer(device, length), fvf_(fvf) {}

bool VertexBuffer::Init() {
    if (!DeviceBuffer::Init()) return false;
    drawCopy_.reset(new (std::nothrow) uint8_t[length_]);
    if (!drawCopy_) return false;
    std::memset(drawCopy_.get(), 0, length_);
    return true;
}

int VertexBuffer::Unlock() {
    const int result = DeviceBuffer::Unlock();
    if (GfxFailed(result)) return result;
    // Copied whole each time: swapping an already swapped copy would turn its colours back.
    std::memcpy(drawCopy_.get(), data_.get(), length_);
    // ARGB words are bytes B, G, R, A; GL 2.1 colour arrays read R, G, B, A.
    int colour = FvfDiffuseOffset(fvf_);
    uint32_t stride = FvfVertexSize(fvf_);
    if (colour >= 0 && stride) {
        // A trailing partial vertex is left unswapped: with length 100 and stride 24, the last
        // vertex starts at 72.
        for (uint32_t v = 0; v + stride <= length_; v += stride) {
            uint8_t* c = drawCopy_.get() + v + colour;
            uint8_t b = c[0];
            c[0] = c[2];
            c[2] = b;
        }
    }
    return GfxOk;
}

}  // namespace plat
