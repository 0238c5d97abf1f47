/*
 * Allocates the index bytes separately from construction, so Init can report a failed allocation
 * as false; locked_ then pairs each Lock with its Unlock.
 */
#include "platform/IndexBuffer.h"

#include <cstring>
#include <new>

#include "platform/BufferLock.h"
#include "platform/GfxTypes.h"

namespace plat {

IndexBuffer::IndexBuffer(GraphicsDevice* device, uint32_t length) : DeviceResource(device), length_(length) {}

bool IndexBuffer::Init() {
    data_.reset(new (std::nothrow) uint8_t[length_]);
    if (!data_) return false;
    std::memset(data_.get(), 0, length_);
    return true;
}

int IndexBuffer::Lock(uint32_t offset, uint32_t size, void** out, uint32_t) {
    return LockBufferBytes(data_.get(), length_, &locked_, offset, size, out);
}

int IndexBuffer::Unlock() {
    // Without an open lock the call fails and ContentChanged is not reached.
    if (!locked_) return GfxInvalidCall;
    locked_ = false;
    ContentChanged();
    return GfxOk;
}

}  // namespace plat
