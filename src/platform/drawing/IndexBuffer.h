/*
 * Gives a DeviceBuffer a view of its bytes as 16-bit indices; the private constructor leaves
 * making one to GraphicsDevice.
 */
#pragma once
#include <cstdint>

#include "platform/drawing/DeviceBuffer.h"

namespace plat {

// 16-bit indices.
class IndexBuffer : public DeviceBuffer {
public:
    const uint16_t* Indices() const { return reinterpret_cast<const uint16_t*>(data_.get()); }

private:
    friend class GraphicsDevice;
    IndexBuffer(GraphicsDevice* device, uint32_t length) : DeviceBuffer(device, length) {}
};

}  // namespace plat
