#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Process.h"

// Every test program runs headless and keeps the GL libraries mapped until
// exit, so LeakSanitizer can attribute what the driver allocated.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    plat::KeepGlLibrariesLoaded();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
