#pragma once
#include <cstdint>
#include <memory>

#include "platform/DeviceResource.h"

namespace plat {

// Vertices in the layout of their FVF, colours as ARGB words. The device draws
// from a copy made at Unlock with the colours in the byte order GL reads.
class VertexBuffer : public DeviceResource {
public:
    // offset and size in bytes; size 0 locks to the end.
    int Lock(uint32_t offset, uint32_t size, void** out, uint32_t flags);
    int Unlock();
    uint32_t Length() const { return length_; }
    uint32_t Fvf() const { return fvf_; }

private:
    friend class GraphicsDevice;
    VertexBuffer(GraphicsDevice* device, uint32_t length, uint32_t fvf);
    bool Init();

    uint32_t length_, fvf_;
    std::unique_ptr<uint8_t[]> data_;
    std::unique_ptr<uint8_t[]> drawCopy_;
    bool locked_ = false;
};

}  // namespace plat
