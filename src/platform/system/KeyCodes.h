#pragma once
#include <cstdint>

// The DirectInput key codes the game's default bindings name; key.ini may
// name any other code from 1 to 255. 0 means "nothing bound".
namespace plat {

constexpr uint8_t DIK_BACKSLASH = 0x2B;
constexpr uint8_t DIK_Z = 0x2C;
constexpr uint8_t DIK_X = 0x2D;
constexpr uint8_t DIK_RSHIFT = 0x36;
constexpr uint8_t DIK_UP = 0xC8;
constexpr uint8_t DIK_LEFT = 0xCB;
constexpr uint8_t DIK_RIGHT = 0xCD;
constexpr uint8_t DIK_DOWN = 0xD0;

}  // namespace plat
