#pragma once
#include <cstdint>

#include "Canvas.h"

namespace assetgen {

// One palette for every screen.
namespace Palette {
constexpr Rgba kPaperFront{246, 239, 222, 255};
constexpr Rgba kPaperBack{237, 229, 210, 255};
constexpr Rgba kShadow{38, 28, 20, 255};
}  // namespace Palette

// A faint, fixed fibre texture for paper: -2..+2 brightness by position.
inline float PaperGrain(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return static_cast<float>(h % 5) - 2.0f;
}

}  // namespace assetgen
