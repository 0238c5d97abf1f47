#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/MainLoop.h"

namespace {

// A scripted clock: each pass reads the clock twice (before the tick test and
// before the frame test); the sleep advances it.
struct FakeLoop {
    uint32_t clock = 0;
    int passesLeft = 0;
    std::vector<std::string> log;
    std::vector<uint32_t> stalls;  // extra milliseconds added by the sleep of pass i

    LoopHooks Hooks() {
        LoopHooks h;
        h.now = [this] { return clock; };
        h.sleep = [this](uint32_t ms) {
            size_t pass = static_cast<size_t>(sleeps++);
            clock += ms + (pass < stalls.size() ? stalls[pass] : 0);
        };
        h.pump = [this] { log.push_back("pump"); return passesLeft-- > 0; };
        h.tick = [this] { log.push_back("tick@" + std::to_string(clock)); };
        h.frame = [this] { log.push_back("frame@" + std::to_string(clock)); };
        return h;
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (auto& s : log) n += s.rfind(prefix, 0) == 0;
        return n;
    }
    int sleeps = 0;
};

TEST(MainLoop, FirstPassRunsOneTickThenOneFrame) {
    FakeLoop f;
    f.clock = 1000;
    f.passesLeft = 1;  // the pump before the loop, then one pass
    RunMainLoop(f.Hooks());
    std::vector<std::string> expected = {"pump", "tick@1000", "frame@1000", "pump"};
    EXPECT_EQ(f.log, expected);
}

TEST(MainLoop, StallGivesOneTickNotTen) {
    FakeLoop f;
    f.clock = 100;
    f.stalls = {200};  // after the first pass the clock jumps 201 ms
    f.passesLeft = 2;
    RunMainLoop(f.Hooks());
    EXPECT_EQ(f.Count("tick@"), 2);
    EXPECT_EQ(f.Count("frame@"), 2);
}

TEST(MainLoop, PacingOverASecondStaysNearTwentyAndThirtyThreeMs) {
    FakeLoop f;
    f.clock = 5000;
    f.passesLeft = 1000;  // about one pass per millisecond
    RunMainLoop(f.Hooks());
    // 1000 ms of passes: ticks every 20 ms (+1 for the first), frames every 33 ms.
    EXPECT_NEAR(f.Count("tick@"), 1000 / 20 + 1, 1);
    EXPECT_NEAR(f.Count("frame@"), 1000 / 33 + 1, 1);
}

TEST(MainLoop, ClockWrapIsHarmless) {
    FakeLoop f;
    f.clock = 0xFFFFFFFFu - 30;
    f.passesLeft = 100;
    RunMainLoop(f.Hooks());
    // 100 ms across the wrap: still one tick every 20 ms, no burst, no stall.
    EXPECT_NEAR(f.Count("tick@"), 100 / 20 + 1, 1);
    EXPECT_NEAR(f.Count("frame@"), 100 / 33 + 1, 1);
}

TEST(MainLoop, PumpFalseBeforeTheLoopSkipsIt) {
    FakeLoop f;
    f.passesLeft = 0;
    RunMainLoop(f.Hooks());
    EXPECT_EQ(f.log, std::vector<std::string>{"pump"});
}

}  // namespace
