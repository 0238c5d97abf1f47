#pragma once
// What the device's own source files share; no header of the game includes it.
#include "platform/drawing/GfxTypes.h"

namespace plat {

inline int Idx(RenderState s) { return static_cast<int>(s); }

}  // namespace plat
