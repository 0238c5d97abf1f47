#pragma once
#include <cstdint>

namespace plat {

// Milliseconds, 32 bits, wrapping like timeGetTime: take differences unsigned.
uint32_t ClockMs();
void SleepMs(uint32_t ms);
// The system timer resolution is already fine on Linux; kept for the call order.
void TimerResolutionBegin();
void TimerResolutionEnd();

}  // namespace plat
