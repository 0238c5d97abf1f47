#pragma once
#include <cstdint>

#include "Canvas.h"

namespace assetgen {

// One palette for every screen: an open book of warm paper on a wooden table,
// dark red leather, gilt, ink-dark captions and a vermilion highlight.
namespace Palette {
constexpr Rgba kPaperFront{246, 239, 222, 255};
constexpr Rgba kPaperBack{237, 229, 210, 255};
constexpr Rgba kShadow{38, 28, 20, 255};
constexpr Rgba kInk{52, 38, 30, 255};
constexpr Rgba kInkHighlight{178, 46, 30, 255};
constexpr Rgba kHighlightWash{242, 196, 92, 255};
constexpr Rgba kGold{222, 178, 92, 255};
constexpr Rgba kGoldLight{250, 226, 160, 255};
constexpr Rgba kGoldDark{132, 92, 40, 255};
constexpr Rgba kLeather{120, 34, 32, 255};
constexpr Rgba kLeatherDark{66, 18, 20, 255};
constexpr Rgba kWoodLight{156, 102, 58, 255};
constexpr Rgba kWoodDark{84, 50, 28, 255};
constexpr Rgba kNight{14, 18, 44, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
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
