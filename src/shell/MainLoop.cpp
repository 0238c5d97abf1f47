/*
 * Runs ticks and frames at separate intervals until the pump returns false.
 */
#include "shell/MainLoop.h"

void RunMainLoop(const LoopHooks& h) {
    uint32_t lastTick = 0, lastFrame = 0;
    if (!h.pump()) return;
    for (;;) {
        uint32_t now = h.now();
        if (now - lastTick >= TickIntervalMs) {
            lastTick = now;
            h.tick();
        }
        // Read again, because a long tick may have made a frame due.
        now = h.now();
        if (now - lastFrame >= FrameIntervalMs) {
            h.frame();
            lastFrame = now;
        }
        h.sleep(1);
        if (!h.pump()) break;
    }
}
