#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

// 64-bit FNV-1a: start from HashStart and fold in one value after another.
constexpr uint64_t HashStart = 0xcbf29ce484222325ull;
inline uint64_t HashBytes(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

}  // namespace plat
