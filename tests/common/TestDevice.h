#pragma once
#include <cstdint>

#include "platform/drawing/GfxTypes.h"

namespace plat {
class GraphicsDevice;
class GraphicsSystem;
class NativeWindow;
}

// A device on the window as the game makes one: the display format, one back
// buffer, 16-bit depth, the fallback rows tried in order. Null when none works;
// *row (when given) is the row that worked.
plat::GraphicsDevice* CreateTestDevice(plat::GraphicsSystem* system, plat::NativeWindow* window, int* row = nullptr);

// The test program's one window, made on first use (video started with it);
// null when it cannot be made. It lives until the program ends.
plat::NativeWindow* SharedTestWindow();

// A camera from eye towards the origin over the whole back buffer, a quarter
// turn of vertical view, and the back buffer's pixel under a world point.
struct TestCamera {
    TestCamera(plat::GraphicsDevice* device, plat::Vector3 eye, float zn, float zf);
    uint32_t PixelAt(plat::Vector3 world) const;

    plat::GraphicsDevice* device;
    plat::Matrix view, projection, viewProjection;
    float width, height;
};
