#pragma once
#include <cstdint>

namespace plat {

// The DirectInput key code (PC set-1 make code, extended keys + 0x80) of an
// SDL scancode; 0 for keys DirectInput has no code for.
uint8_t DikFromScancode(int sdlScancode);

}  // namespace plat
