/*
 * Reduces the stick and buttons to one direction and two flags, so that screens need not compare
 * raw axis values.
 */
#include "scenes/ScreenPad.h"

#include "scenes/Game.h"

namespace {

Direction Horizontal(int x) { return x >= StickThreshold ? DirRight : x <= -StickThreshold ? DirLeft : DirNone; }
// Negative y is up; the threshold itself counts, so -500 is up and -499 is nothing.
Direction Vertical(int y) { return y <= -StickThreshold ? DirUp : y >= StickThreshold ? DirDown : DirNone; }

}  // namespace

Direction PadDirection(const InputState& pad, AxisPriority first) {
    const Direction x = Horizontal(pad.x), y = Vertical(pad.y);
    // With x 600 and y -600 this gives right, while vertical priority gives up.
    if (first == AxisPriority::Horizontal) return x != DirNone ? x : y;
    return y != DirNone ? y : x;
}

MenuKeys ReadMenuKeys(const Game& game) {
    MenuKeys keys;
    if (!game.PadChanged()) return keys;
    const InputState& pad = game.Pad();
    keys.direction = PadDirection(pad, AxisPriority::Vertical);
    keys.decide = (pad.button[0] & ButtonHeld) != 0;
    keys.cancel = (pad.button[1] & ButtonHeld) != 0;
    return keys;
}
