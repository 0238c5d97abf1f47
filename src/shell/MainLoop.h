#pragma once
#include <cstdint>
#include <functional>

// What the main loop drives; injectable so the pacing can be tested with a fake clock.
struct LoopHooks {
    std::function<uint32_t()> now;
    std::function<void(uint32_t)> sleep;
    std::function<bool()> pump;
    std::function<void()> tick;
    std::function<void()> frame;
};

constexpr uint32_t TickIntervalMs = 20;
constexpr uint32_t FrameIntervalMs = 33;

// At most one tick and one frame a pass, tick first; missed ticks are never
// caught up. Differences are unsigned, so the clock's wrap is harmless.
void RunMainLoop(const LoopHooks& hooks);
