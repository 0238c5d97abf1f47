#pragma once
#include <cstdint>

// Chosen at creation and stored in the effect; the board dispatches on it.
enum class EffectType : int32_t { Plain = 0, Mesh = 1, MovingMesh = 2, Attached = 3, Number = 4 };

// The renderer's blend modes that effects use.
constexpr int EffectBlendAddNoDepth = 1;
constexpr int EffectBlendKeep = 5;
