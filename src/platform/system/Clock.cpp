/*
 * Reads time and sleeps through SDL; the timer-resolution pair does nothing.
 */
#include "platform/system/Clock.h"

#include <SDL.h>

namespace plat {

uint32_t ClockMs() { return SDL_GetTicks(); }
void SleepMs(uint32_t ms) { SDL_Delay(ms); }
void TimerResolutionBegin() {}
void TimerResolutionEnd() {}

}  // namespace plat
