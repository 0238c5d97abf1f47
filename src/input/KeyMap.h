#pragma once
#include <cstdint>

#include "platform/system/KeyCodes.h"

// Keyboard bindings by DirectInput key code; 0 binds nothing.
struct KeyMap {
    uint8_t up = 0, down = 0, left = 0, right = 0;
    uint8_t button[9] = {};
};

// The built-in bindings: arrows, Z decides, X cancels, backslash and right Shift.
constexpr KeyMap DefaultKeyMap() {
    KeyMap m;
    m.up = plat::DIK_UP;
    m.down = plat::DIK_DOWN;
    m.left = plat::DIK_LEFT;
    m.right = plat::DIK_RIGHT;
    m.button[0] = plat::DIK_Z;
    m.button[1] = plat::DIK_X;
    m.button[3] = plat::DIK_BACKSLASH;
    m.button[4] = plat::DIK_RSHIFT;
    return m;
}
