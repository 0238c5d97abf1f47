#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/system/Process.h"

// Every test program runs headless and keeps the GL libraries mapped until
// exit, so LeakSanitizer can attribute what the driver allocated. The
// software rasteriser draws on the calling thread and Mesa keeps no shader
// cache thread: LeakSanitizer's exit scan once crashed on a driver thread
// that was going away under load, and the pixels are the same either way.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    plat::KeepGlLibrariesLoaded();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
