/*
 * Hands out pointers into one zeroed block of memory, with a flag that pairs each Lock with an
 * Unlock.
 */
#include "platform/drawing/DeviceBuffer.h"

#include <cstring>
#include <new>

#include "platform/drawing/GfxTypes.h"

namespace plat {

DeviceBuffer::DeviceBuffer(GraphicsDevice* device, uint32_t length) : DeviceResource(device), length_(length) {}

bool DeviceBuffer::Init() {
    data_.reset(new (std::nothrow) uint8_t[length_]);
    if (!data_) return false;
    std::memset(data_.get(), 0, length_);
    return true;
}

int DeviceBuffer::Lock(uint32_t offset, uint32_t size, void** out, uint32_t) {
    // Subtracting, rather than adding offset and size, cannot wrap: offset is already known to be
    // below length_.
    if (!out || locked_ || offset >= length_ || (size && size > length_ - offset)) return GfxInvalidCall;
    *out = data_.get() + offset;
    locked_ = true;
    return GfxOk;
}

int DeviceBuffer::Unlock() {
    if (!locked_) return GfxInvalidCall;
    locked_ = false;
    return GfxOk;
}

}  // namespace plat
