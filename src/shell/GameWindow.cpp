/*
 * Owns one native window and turns its messages into calls on whichever callback slots the owner
 * has filled. The constructor creates the window and installs HandleMessage as its handler. hWnd
 * marks the window as alive: the Destroy message clears it, after which PumpMessages returns
 * false, while native_ itself lasts until the destructor.
 */
#include "shell/GameWindow.h"

#include <cstdio>

#include "platform/system/Clock.h"

GameWindow::GameWindow(void* instance, int clientWidth, int clientHeight, const char* classBase,
                       const char* caption, bool show)
    : hInstance(instance) {
    char name[64];
    // The clock is added as eight hex digits: "Test" at 255 ms becomes "Test000000FF".
    std::snprintf(name, sizeof name, "%s%08X", classBase, static_cast<unsigned>(plat::ClockMs()));
    className = name;

    plat::WindowDesc desc;
    desc.clientWidth = clientWidth;
    desc.clientHeight = clientHeight;
    desc.caption = caption;
    native_ = plat::NativeWindow::Create(desc);
    if (!native_) return;
    width = clientWidth;
    height = clientHeight;
    hWnd = native_.get();
    // The handler captures this, so the object must stay at one address as long as native_ can
    // send messages.
    native_->SetHandler([this](const plat::WindowMessage& m) { return HandleMessage(m); });
    (void)show;  // the platform window is shown on creation
}

GameWindow::~GameWindow() {
    // Destroyed while the members still exist, because HandleMessage runs inside this call.
    if (hWnd) Destroy();
    native_.reset();
}

void GameWindow::Destroy() {
    if (native_) native_->Destroy();
}

bool GameWindow::PumpMessages() {
    if (!hWnd) return false;
    return native_->Pump();
}

int GameWindow::HandleMessage(const plat::WindowMessage& m) {
    using plat::WindowMsg;
    WindowHandle self = hWnd;
    switch (m.msg) {
        case WindowMsg::Destroy:
            hWnd = nullptr;
            native_->PostQuit();
            return 0;
        case WindowMsg::Activate:
            if (onActivate) onActivate(self, m.wParam);
            return 1;
        case WindowMsg::KeyDown:
        case WindowMsg::KeyUp: {
            KeyCallback cb = m.msg == WindowMsg::KeyDown ? onKeyDown : onKeyUp;
            // A filled slot replaces the Escape default completely; an empty one closes the
            // window, on key-up as well as key-down.
            if (cb)
                cb(self, m.wParam);
            else if ((m.wParam & 0xFFFF) == plat::KeyEscape)
                Destroy();
            return 1;
        }
        case WindowMsg::MouseMove:
            if (onMouseMove) onMouseMove(self, m.wParam, m.lParam);
            return 1;
        case WindowMsg::LButtonDown:
            if (onLeftButtonDown) onLeftButtonDown(self);
            leftButtonDown = 1;
            return 1;
        case WindowMsg::LButtonUp:
            leftButtonDown = 0;
            return 1;
        case WindowMsg::RButtonDown:
            if (onRightButtonDown) onRightButtonDown(self);
            rightButtonDown = 1;
            return 1;
        case WindowMsg::RButtonUp:
            rightButtonDown = 0;
            return 1;
        default:
            return 1;
    }
}
