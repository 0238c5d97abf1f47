/*
 * Translates between outer window frames, as Win32 placement calls use them, and the client
 * position and size that SDL works in. Reading adds the border widths to SDL's numbers and
 * PlaceFrame takes them off again, so a rectangle that is read and written back under the same
 * borders names the same client area. Borders are asked for on every call and nothing is kept
 * between calls.
 */
#include "platform/system/WindowPlacement.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

namespace plat {

namespace {

struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// Drivers that draw no frame (or cannot tell) have none.
Borders FrameOf(SDL_Window* window) {
    Borders b;
    if (SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) b = Borders{};
    return b;
}

// Placements may come from a file, so the sums are taken wide and clamped.
int Clamp(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// With borders of 30 at the top and 8 on the other sides, a frame of 816 by 638 at (100, 100) puts
// the client area at (108, 130) with 800 by 600.
void PlaceFrame(SDL_Window* window, const Borders& b, int64_t x, int64_t y, int64_t width, int64_t height) {
    SDL_SetWindowPosition(window, Clamp(x + b.left), Clamp(y + b.top));
    int64_t w = width - b.left - b.right, h = height - b.top - b.bottom;
    // The position is already set here, so an empty rectangle still moves the window.
    if (w > 0 && h > 0) SDL_SetWindowSize(window, Clamp(w), Clamp(h));
}

}  // namespace

bool GetWindowRect(WindowHandle window, Rect* out) {
    if (!window || !out) return false;
    Borders b = FrameOf(window);
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    *out = Rect{x - b.left, y - b.top, x + w + b.right, y + h + b.bottom};
    return true;
}

bool GetWindowPlacement(WindowHandle window, WindowPlacement* out) {
    if (!window || !out) return false;
    WindowPlacement p;
    Uint32 flags = SDL_GetWindowFlags(window);
    // Minimised is tested first, so a window that carries both flags reads as minimised.
    if (flags & SDL_WINDOW_MINIMIZED) p.showCmd = ShowMinimized;
    else if (flags & SDL_WINDOW_MAXIMIZED) p.showCmd = ShowMaximized;
    else if (flags & SDL_WINDOW_HIDDEN) p.showCmd = ShowHide;
    else p.showCmd = ShowNormal;
    GetWindowRect(window, &p.normal);
    *out = p;
    return true;
}

bool SetWindowPlacement(WindowHandle window, const WindowPlacement& p) {
    if (!window) return false;
    // The normal rectangle belongs to the restored window.
    Uint32 flags = SDL_GetWindowFlags(window);
    if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) SDL_RestoreWindow(window);
    // Widened before the subtraction: a right edge of INT32_MAX with a left edge of -1 would
    // overflow 32 bits.
    PlaceFrame(window, FrameOf(window), p.normal.left, p.normal.top, int64_t{p.normal.right} - p.normal.left,
               int64_t{p.normal.bottom} - p.normal.top);
    switch (p.showCmd) {
        case ShowHide:
            SDL_HideWindow(window);
            break;
        case ShowMinimized:
        case ShowMinimize:
        case ShowMinNoActive:
            SDL_ShowWindow(window);
            SDL_MinimizeWindow(window);
            break;
        case ShowMaximized:
            SDL_ShowWindow(window);
            SDL_MaximizeWindow(window);
            break;
        // Any other command, an unknown value included, simply shows the window.
        default:
            SDL_ShowWindow(window);
            break;
    }
    return true;
}

bool MoveWindow(WindowHandle window, int x, int y, int width, int height) {
    if (!window) return false;
    PlaceFrame(window, FrameOf(window), x, y, width, height);
    return true;
}

}  // namespace plat
