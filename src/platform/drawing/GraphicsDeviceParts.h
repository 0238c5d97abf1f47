#pragma once
// What the device's own source files share; no header of the game includes it.
#include "platform/drawing/GfxTypes.h"

namespace plat {

inline int Idx(RenderState s) { return static_cast<int>(s); }

// The viewport's pixels, and one more all round for clipped edges that round outwards.
inline Rect ViewportBox(const Viewport& v) {
    const int32_t x = static_cast<int32_t>(v.x), y = static_cast<int32_t>(v.y);
    return RectGrown({x, y, x + static_cast<int32_t>(v.width), y + static_cast<int32_t>(v.height)}, 1);
}

}  // namespace plat
