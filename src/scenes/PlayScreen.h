#pragma once
#include <cstdint>

#include "input/InputState.h"
#include "puzzle/GameTypes.h"

// How the game screen reads the pad, on every tick.

// The horizontal axis wins when both are past their thresholds.
Direction PadDirection(const InputState& pad);

// Went down on this tick: held now and changed since the last poll; a button
// still held from before does not count again.
inline bool PressedThisTick(uint8_t button) { return button == (ButtonHeld | ButtonChanged); }
