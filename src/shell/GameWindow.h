#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/system/Window.h"

// The window handle the callbacks receive; null once the window is destroyed.
using WindowHandle = plat::NativeWindow*;

// The one top-level window with its table of callback slots.
class GameWindow {
public:
    using KeyCallback = void (*)(WindowHandle, uint32_t key);
    using ButtonCallback = void (*)(WindowHandle);
    using ActivateCallback = void (*)(WindowHandle, uint32_t param);
    using MouseMoveCallback = void (*)(WindowHandle, uint32_t flags, uint32_t position);

    // A failure leaves hWnd null; the caller tests it.
    GameWindow(void* instance, int clientWidth, int clientHeight, const char* classBase,
               const char* caption, bool show);
    virtual ~GameWindow();

    // Drains pending messages; false when the window is gone or a quit was removed.
    bool PumpMessages();
    // Like DestroyWindow: the destruction is handled inside this call.
    void Destroy();
    // The message table: 0 only for the destruction, 1 sends the message on to the default handling.
    int HandleMessage(const plat::WindowMessage& m);

    void* hInstance = nullptr;
    WindowHandle hWnd = nullptr;
    std::string className;
    int width = 0, height = 0;
    KeyCallback onKeyDown = nullptr, onKeyUp = nullptr;
    ButtonCallback onLeftButtonDown = nullptr, onRightButtonDown = nullptr;
    ActivateCallback onActivate = nullptr;
    MouseMoveCallback onMouseMove = nullptr;
    int leftButtonDown = 0, rightButtonDown = 0;

    plat::NativeWindow* Native() const { return native_.get(); }

private:
    std::unique_ptr<plat::NativeWindow> native_;
};
