#pragma once
#include <cstdint>

// A die's state; other code tests it with masks. While rolling, bit 0x1000 is
// set and the low two bits give the direction (0 up, 1 right, 2 down, 3 left).
enum class DieState : int32_t {
    Idle = 0x10,
    Vanishing = 0x100,
    RollUp = 0x1000,     // toward row + 1
    RollRight = 0x1001,  // toward column + 1
    RollDown = 0x1002,   // toward row - 1
    RollLeft = 0x1003,   // toward column - 1
    Appearing = 0x2000,
    Sinking = 0x4000,
};

constexpr int32_t DieRollingBit = 0x1000;
constexpr int32_t DieIdleOrVanishing = 0x110;
constexpr int32_t DieVanishingOrSinking = 0x4100;

constexpr bool DieStateHas(DieState s, int32_t mask) { return (static_cast<int32_t>(s) & mask) != 0; }

// What one update of a die reports; a landed roll is 0x10 + its direction.
enum class DieEvent : int32_t {
    None = 0,
    RolledUp = 0x10,
    RolledRight = 0x11,
    RolledDown = 0x12,
    RolledLeft = 0x13,
    Vanished = 0x20,
    Sunk = 0x40,
};
