#pragma once
#include <cstdint>

#include "platform/GfxTypes.h"

namespace plat {

// The lock of a device buffer's bytes, shared by the vertex and index buffers:
// one lock at a time, offset and size in bytes (size 0: to the end), and a
// range not wholly inside the buffer refused.
inline int LockBufferBytes(uint8_t* data, uint32_t length, bool* locked, uint32_t offset, uint32_t size, void** out) {
    if (!out || *locked || offset >= length || (size && size > length - offset)) return GfxInvalidCall;
    *out = data + offset;
    *locked = true;
    return GfxOk;
}

}  // namespace plat
