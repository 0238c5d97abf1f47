#pragma once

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
