#pragma once
#include <cstdint>
#include <memory>

#include "platform/drawing/DeviceBuffer.h"

namespace plat {

// Vertices in the layout of their FVF, colours as ARGB words. The device draws
// from a copy made at Unlock with the colours in the byte order GL reads.
class VertexBuffer : public DeviceBuffer {
public:
    int Unlock();
    uint32_t Fvf() const { return fvf_; }

private:
    friend class GraphicsDevice;
    VertexBuffer(GraphicsDevice* device, uint32_t length, uint32_t fvf);
    bool Init();

    uint32_t fvf_;
    std::unique_ptr<uint8_t[]> drawCopy_;
};

}  // namespace plat
