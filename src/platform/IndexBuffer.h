/*
 * Owns the bytes behind an index buffer, which GraphicsDevice alone can construct and initialise.
 */
#pragma once
#include <cstdint>
#include <memory>

#include "platform/DeviceResource.h"

namespace plat {

// 16-bit indices.
class IndexBuffer : public DeviceResource {
public:
    int Lock(uint32_t offset, uint32_t size, void** out, uint32_t flags);
    int Unlock();
    uint32_t Length() const { return length_; }
    const uint16_t* Indices() const { return reinterpret_cast<const uint16_t*>(data_.get()); }

private:
    friend class GraphicsDevice;
    IndexBuffer(GraphicsDevice* device, uint32_t length);
    bool Init();

    // In bytes, not indices: a length of 12 holds 6 indices.
    uint32_t length_;
    // Null until Init succeeds.
    std::unique_ptr<uint8_t[]> data_;
    bool locked_ = false;
};

}  // namespace plat
