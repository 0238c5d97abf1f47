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
