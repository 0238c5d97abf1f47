#pragma once
#include <cstdint>

// Controller bindings, shaped like an InputState: button[i] is the controller
// button (0 to 127) that drives logical button i; other numbers drive nothing.
struct JoyMap {
    int32_t unusedX = 0, unusedY = 0, unusedZ = 0;
    uint8_t button[9] = {};
};

// Logical button i = controller button i.
constexpr JoyMap DefaultJoyMap() {
    JoyMap m;
    for (int i = 0; i < 9; ++i) m.button[i] = static_cast<uint8_t>(i);
    return m;
}
