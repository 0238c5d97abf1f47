#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace plat {

// The window messages the game handles, with Win32's parameter layout.
enum class WindowMsg {
    Activate,     // wParam low 16 bits: 0 inactive (also when minimised), 1 active
    KeyDown,      // wParam: virtual-key code
    KeyUp,
    MouseMove,    // wParam: MK_ flags; lParam: x low 16, y high 16, client coordinates
    LButtonDown,
    LButtonUp,
    RButtonDown,
    RButtonUp,
    Close,        // close box, Alt+F4, quit request: default handling destroys the window
    Destroy,      // sent synchronously from Destroy()
};

struct WindowMessage {
    WindowMsg msg;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
};

enum MouseFlag : uint32_t {  // the MK_ values
    MouseLeft = 0x01, MouseRight = 0x02, MouseShift = 0x04, MouseCtrl = 0x08,
    MouseMiddle = 0x10, MouseX1 = 0x20, MouseX2 = 0x40,
};
constexpr uint32_t KeyEscape = 27;

struct WindowDesc {
    int clientWidth = 800;
    int clientHeight = 600;
    std::string caption;
};

// One fixed-size top-level window. Destroy() only hides it and reports the
// destruction; the native window and its GL surface stay until the object is
// deleted, so the graphics device can be released after the window is "gone".
class NativeWindow {
public:
    // Returns 1 to pass the message on to the default handling.
    using Handler = std::function<int(const WindowMessage&)>;

    // Shown, cleared black and presented once; the events of its own creation are discarded.
    static std::unique_ptr<NativeWindow> Create(const WindowDesc& desc);
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    void SetHandler(Handler handler) { handler_ = std::move(handler); }

    // Drains every pending event and dispatches it; false once the window is
    // destroyed or a quit was posted (the quit is removed, not dispatched).
    bool Pump();
    // Like DestroyWindow: Destroy reaches the handler inside this call, then a quit is posted.
    void Destroy();
    bool Alive() const { return alive_; }
    void PostQuit() { quitPosted_ = true; }

    // Until the renderer draws: the back buffer cleared to black and presented.
    // Does nothing once the graphics device has taken the window over.
    void PresentBlack();
    // Deletes the context made for the first black frame; the graphics device
    // makes its own on this window and releases it before the window goes.
    void ReleaseBootContext();

    SDL_Window* Sdl() const { return window_; }
    int ClientWidth() const { return width_; }
    int ClientHeight() const { return height_; }

private:
    NativeWindow() = default;
    // The handler first; a 1 from it sends the message on to the default handling.
    void Dispatch(const WindowMessage& m);
    void DefaultHandling(const WindowMessage& m);

    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    uint32_t windowId_ = 0;
    int width_ = 0, height_ = 0;
    bool alive_ = false;
    bool quitPosted_ = false;
    Handler handler_;
};

// Video start and end around the window's life.
bool InitVideo();
void QuitVideo();
// After InitVideo: SDL fell back to a driver that shows nothing (offscreen,
// dummy) without SDL_VIDEODRIVER asking for it, so a window would run unseen.
bool VideoShowsNothing();

}  // namespace plat
