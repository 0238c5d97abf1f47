#pragma once
#include <cstdint>

#include "input/InputState.h"
#include "puzzle/GameTypes.h"

class Game;

// How far the stick must be pushed along an axis to count as a direction.
constexpr int StickThreshold = 500;

// Which axis decides when the stick is past the threshold on both: the game
// screen and the initials entry take the horizontal one, the menus the vertical.
enum class AxisPriority { Horizontal, Vertical };

// The stick as one direction, DirNone when neither axis is past the threshold.
Direction PadDirection(const InputState& pad, AxisPriority first);

// Went down on this tick: held now and changed since the last poll; a button
// still held from before does not count again.
inline bool PressedThisTick(uint8_t button) { return button == (ButtonHeld | ButtonChanged); }

// The pad as the menu screens read it: nothing on a tick on which it did not
// change; the vertical axis wins; a held button counts.
struct MenuKeys {
    Direction direction = DirNone;
    bool decide = false, cancel = false;
};
MenuKeys ReadMenuKeys(const Game& game);
