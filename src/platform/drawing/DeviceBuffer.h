#pragma once
#include <cstdint>
#include <memory>

#include "platform/drawing/DeviceResource.h"

namespace plat {

// The bytes of a vertex or index buffer, zeroed when made, with one lock at a
// time: offset and size in bytes (size 0: to the end), and a range not wholly
// inside the buffer refused.
class DeviceBuffer : public DeviceResource {
public:
    int Lock(uint32_t offset, uint32_t size, void** out, uint32_t flags);
    int Unlock();
    uint32_t Length() const { return length_; }

protected:
    DeviceBuffer(GraphicsDevice* device, uint32_t length);
    bool Init();

    uint32_t length_;
    std::unique_ptr<uint8_t[]> data_;
    bool locked_ = false;
};

}  // namespace plat
