/*
 * Opens an SDL window with an OpenGL context and turns SDL events into Windows-style messages.
 * InitVideo has to succeed before Create, which otherwise returns null. Pump drains the event
 * queue, and Dispatch offers each message to handler_ first; DefaultHandling follows only when
 * there is no handler or it returns nonzero, so a handler can keep the window open by answering a
 * close with 0. Destroy ends the messages and hides the window, while the SDL window itself lives
 * until the destructor.
 */
#include "platform/system/Window.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace plat {

namespace {

// SDL key codes to the Windows virtual-key codes the window messages carry.
uint32_t VirtualKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<uint32_t>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<uint32_t>('0' + (k - SDLK_0));
    // F1 to F12 run without gaps in both numberings, so F3 becomes 0x70 + 2 = 0x72.
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<uint32_t>(0x70 + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE: return KeyEscape;
        case SDLK_RETURN: case SDLK_KP_ENTER: return 0x0D;
        case SDLK_SPACE: return 0x20;
        case SDLK_BACKSPACE: return 0x08;
        case SDLK_TAB: return 0x09;
        // Left and right modifier keys share one code, so the handler cannot tell them apart.
        case SDLK_LSHIFT: case SDLK_RSHIFT: return 0x10;
        case SDLK_LCTRL: case SDLK_RCTRL: return 0x11;
        case SDLK_LALT: case SDLK_RALT: return 0x12;
        case SDLK_PAUSE: return 0x13;
        case SDLK_PAGEUP: return 0x21;
        case SDLK_PAGEDOWN: return 0x22;
        case SDLK_END: return 0x23;
        case SDLK_HOME: return 0x24;
        case SDLK_LEFT: return 0x25;
        case SDLK_UP: return 0x26;
        case SDLK_RIGHT: return 0x27;
        case SDLK_DOWN: return 0x28;
        case SDLK_INSERT: return 0x2D;
        case SDLK_DELETE: return 0x2E;
        // Pump still dispatches a key without a mapping, so handlers must expect the code 0.
        default: return 0;
    }
}

uint32_t ModifierFlags() {
    SDL_Keymod mod = SDL_GetModState();
    uint32_t f = 0;
    if (mod & KMOD_SHIFT) f |= MouseShift;
    if (mod & KMOD_CTRL) f |= MouseCtrl;
    return f;
}

uint32_t ButtonFlags(uint32_t state) {
    uint32_t f = 0;
    if (state & SDL_BUTTON_LMASK) f |= MouseLeft;
    if (state & SDL_BUTTON_RMASK) f |= MouseRight;
    if (state & SDL_BUTTON_MMASK) f |= MouseMiddle;
    if (state & SDL_BUTTON_X1MASK) f |= MouseX1;
    if (state & SDL_BUTTON_X2MASK) f |= MouseX2;
    return f;
}

// A variable that is set but empty counts as not named.
bool DriverNamed() {
    const char* named = std::getenv("SDL_VIDEODRIVER");
    return named && *named;
}

// Without a runtime folder or a socket path Wayland cannot connect, and its
// library says so on standard error; every other driver is tried as before.
void SkipWaylandWhereItCannotConnect() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    // An absolute WAYLAND_DISPLAY is a full socket path and needs no runtime folder; a plain name
    // is looked up inside that folder.
    if (DriverNamed() || (runtime && *runtime) || (socket && socket[0] == '/')) return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || std::strcmp(name, "wayland") == 0) continue;
        if (!drivers.empty()) drivers += ',';
        // Builds a comma-separated list in SDL's own order of preference. If Wayland is the only
        // driver, the list stays empty and no hint is set.
        drivers += name;
    }
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

}  // namespace

bool InitVideo() {
    // With automatic capture SDL would report motion outside the window while a button is held.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    SkipWaylandWhereItCannotConnect();
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) == 0;
}

bool VideoShowsNothing() {
    // A driver chosen through the environment is taken as intended, even an offscreen one; only
    // SDL's own fallback to such a driver counts.
    if (DriverNamed()) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Shuts down every SDL subsystem, not just those InitVideo started. Windows must be gone by then,
// since their destructor still calls SDL.
void QuitVideo() { SDL_Quit(); }

std::unique_ptr<NativeWindow> NativeWindow::Create(const WindowDesc& desc) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    // SDL reads these attributes when it creates the window and the context, so they have to come
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    std::unique_ptr<NativeWindow> w(new NativeWindow());
    // No SDL_WINDOW_ALLOW_HIGHDPI: the drawable stays exactly the client size.
    w->window_ = SDL_CreateWindow(desc.caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  desc.clientWidth, desc.clientHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!w->window_) return nullptr;
    w->windowId_ = SDL_GetWindowID(w->window_);
    w->width_ = desc.clientWidth;
    w->height_ = desc.clientHeight;
    w->alive_ = true;
    // May be null; PresentBlack then does nothing and the window is still returned.
    w->glContext_ = SDL_GL_CreateContext(w->window_);
    w->PresentBlack();
    // Leaves time for the creation events to arrive; one that came after the flush below would
    // reach the handler like any other.
    SDL_Delay(100);
    // On Windows the callbacks are installed after the window is shown, so the
    // events of its creation (focus, exposure) never reach the game.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return w;
}

NativeWindow::~NativeWindow() {
    // The context goes before the window it was made for.
    if (glContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
    if (window_) SDL_DestroyWindow(window_);
}

void NativeWindow::ReleaseBootContext() {
    if (!glContext_) return;
    // Detached first, so that the context is no longer current when it is deleted. From here on
    // PresentBlack returns at once, because glContext_ is null.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
    glContext_ = nullptr;
}

void NativeWindow::PresentBlack() {
    if (!window_ || !glContext_) return;
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(glContext_));
    glViewport(0, 0, width_, height_);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window_);
}

void NativeWindow::Dispatch(const WindowMessage& m) {
    if (!alive_) return;
    int passOn = handler_ ? handler_(m) : 1;
    if (passOn) DefaultHandling(m);
}

void NativeWindow::DefaultHandling(const WindowMessage& m) {
    if (m.msg == WindowMsg::Close) Destroy();
}

void NativeWindow::Destroy() {
    if (!alive_) return;
    // Called directly and not through Dispatch: the handler's answer is ignored here, and the
    // window goes either way.
    if (handler_) handler_({WindowMsg::Destroy, 0, 0});
    alive_ = false;
    if (window_) SDL_HideWindow(window_);
}

bool NativeWindow::Pump() {
    if (!alive_) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (!alive_) continue;  // a destroyed window gets no more messages
        switch (e.type) {
            case SDL_QUIT:
                // Closing the last window makes SDL send both a window close and SDL_QUIT. If the
                // first destroys the window, the alive_ test drops the second; a handler that
                // refuses may be asked twice.
                Dispatch({WindowMsg::Close, 0, 0});
                break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID != windowId_) break;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: Dispatch({WindowMsg::Activate, 1, 0}); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Minimising can also bring a focus loss, so a handler may get Activate with 0
                    // twice in a row.
                    case SDL_WINDOWEVENT_MINIMIZED: Dispatch({WindowMsg::Activate, 0, 0}); break;
                    case SDL_WINDOWEVENT_CLOSE: Dispatch({WindowMsg::Close, 0, 0}); break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                WindowMsg msg = e.type == SDL_KEYDOWN ? WindowMsg::KeyDown : WindowMsg::KeyUp;
                Dispatch({msg, VirtualKey(e.key.keysym.sym), 0});
                break;
            }
            case SDL_MOUSEMOTION: {
                // Only movement over the client area, as without mouse capture.
                int x = e.motion.x, y = e.motion.y;
                // The test also keeps both coordinates non-negative, so x cannot spill sign bits
                // into the upper half of pos.
                if (x < 0 || y < 0 || x >= width_ || y >= height_) break;
                uint32_t flags = ButtonFlags(e.motion.state) | ModifierFlags();
                // y fills the high 16 bits and x the low ones: x = 100, y = 50 gives 0x00320064.
                uint32_t pos = (static_cast<uint32_t>(y) << 16) | static_cast<uint32_t>(x);
                Dispatch({WindowMsg::MouseMove, flags, pos});
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                // Button messages carry neither position nor flags; a handler knows the position
                // from the last MouseMove. Other buttons send no message and appear only in the
                // flags of a movement.
                if (e.button.button == SDL_BUTTON_LEFT)
                    Dispatch({down ? WindowMsg::LButtonDown : WindowMsg::LButtonUp, 0, 0});
                else if (e.button.button == SDL_BUTTON_RIGHT)
                    Dispatch({down ? WindowMsg::RButtonDown : WindowMsg::RButtonUp, 0, 0});
                break;
            }
            default:
                break;
        }
    }
    // Tested after the queue is empty, so events behind the one that ended the window are consumed
    // too.
    return alive_ && !quitPosted_;
}

}  // namespace plat
