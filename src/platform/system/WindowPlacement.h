#pragma once
#include <cstdint>

#include "platform/system/Rect.h"

struct SDL_Window;

namespace plat {

// The window a placement belongs to; a NativeWindow hands out its own with Sdl().
using WindowHandle = SDL_Window*;

// The show commands of a placement, with their Windows values.
enum ShowCommand : uint32_t {
    ShowHide = 0,
    ShowNormal = 1,
    ShowMinimized = 2,
    ShowMaximized = 3,
    ShowNoActivate = 4,
    ShowShow = 5,
    ShowMinimize = 6,
    ShowMinNoActive = 7,
    ShowNA = 8,
    ShowRestore = 9,
};

// GetWindowPlacement's fields. The normal rectangle is the outer frame in
// screen coordinates. The system keeps no minimised or maximised position for
// a window of ours, so those read as -1 (Windows' "none set") and are not applied.
struct WindowPlacement {
    uint32_t flags = 0;
    uint32_t showCmd = ShowNormal;
    int32_t minX = -1, minY = -1;
    int32_t maxX = -1, maxY = -1;
    Rect normal{0, 0, 0, 0};
};

// False for a null window.
bool GetWindowPlacement(WindowHandle window, WindowPlacement* out);
// Moves and sizes the window to the normal rectangle, then shows it as the
// show command says (hidden, minimised, maximised or normal).
bool SetWindowPlacement(WindowHandle window, const WindowPlacement& placement);
// GetWindowRect: the outer frame in screen coordinates.
bool GetWindowRect(WindowHandle window, Rect* out);
// MoveWindow without a change of Z order: the outer frame to (x, y), width by
// height; a frame too small to hold a client area keeps the window's size.
// False for a null window.
bool MoveWindow(WindowHandle window, int x, int y, int width, int height);

}  // namespace plat
