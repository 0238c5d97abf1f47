#pragma once
#include <cstdint>

// The polled input of one tick, as the screens read it.
struct InputState {
    int32_t x = 0;  // -1000 to 1000, negative left; 500 or more either way is a direction
    int32_t y = 0;  // -1000 to 1000, negative up
    int32_t z = 0;  // the controller's third axis; no screen reads it
    // 0x80 held now, 0x40 held state differs from the previous poll:
    // 0xC0 pressed on this tick, 0x40 released on this tick.
    uint8_t button[9] = {};
};

constexpr uint8_t ButtonHeld = 0x80;
constexpr uint8_t ButtonChanged = 0x40;
