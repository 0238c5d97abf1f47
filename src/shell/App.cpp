/*
 * Builds the window and the game, passes window, input and render callbacks from one to the other,
 * and takes both down again. AppMain runs InitApp, then the main loop on the given hooks, then
 * ShutdownApp, which also clears up after an InitApp that failed halfway. The callbacks are plain
 * functions with no object of their own, so they find the game and the window through the globals
 * and test them before use.
 */
#include "shell/App.h"

#include <cstdio>
#include <cstring>

#include "graphics/Renderer.h"
#include "platform/system/Clock.h"
#include "platform/input/InputTypes.h"
#include "platform/system/Process.h"
#include "platform/system/Window.h"
#include "resources/SafeDelete.h"
#include "scenes/Game.h"

GameWindow* appWindow = nullptr;
Game* appGame = nullptr;
WindowHandle appMainWindow = nullptr;
// 1 from the end of a complete InitApp until ShutdownApp. Drawing, activation and mouse messages
// are dropped while it is 0, so none of them reaches a half-built game.
int appReady = 0;

namespace {
constexpr const char* WindowTitle = "Velkaris";
constexpr int ClientWidth = 800, ClientHeight = 600;
}

namespace {
// Start-up failures end the program silently on Windows; here the player at
// least learns why on standard error.
bool StartupFailed(const char* why) {
    std::fprintf(stderr, "Velkaris could not start: %s\n", why);
    return false;
}
}  // namespace

bool InitApp(void* instance) {
    plat::ReturnLargeBlocksToSystem();
    if (!plat::InitVideo()) return StartupFailed("no video output");
    if (plat::VideoShowsNothing()) {
        std::fputs("Velkaris: no display to open a window on; "
                   "set DISPLAY, or SDL_VIDEODRIVER=offscreen for a headless run\n",
                   stderr);
        return false;
    }
    char caption[64];
    std::strncpy(caption, WindowTitle, sizeof caption - 1);
    // strncpy adds no terminator when the source fills the whole count, so the last byte is set by
    // hand.
    caption[sizeof caption - 1] = '\0';

    appWindow = new GameWindow(instance, ClientWidth, ClientHeight, "Test", caption, true);
    // The GameWindow object stays in appWindow even without a native window; ShutdownApp deletes
    // it.
    if (!appWindow->hWnd) return StartupFailed("the window could not be created");
    appWindow->onKeyDown = OnWindowKeyDown;
    appWindow->onKeyUp = OnWindowKeyUp;
    appWindow->onActivate = OnWindowActivate;
    appWindow->onMouseMove = OnWindowMouseMove;

    appGame = new Game();
    // Both slots are filled before Init, so an enumeration started there already finds them, and
    // appGame is assigned by then.
    appGame->joystickFoundCallback = EnumJoysticksCallback;
    appGame->axisFoundCallback = EnumAxesCallback;
    if (!appGame->Init(appWindow->hWnd, instance))
        return StartupFailed(appGame->startupFailure ? appGame->startupFailure : "the game could not be set up");
    appGame->renderer->draw3D = OnDraw3D;
    appReady = 1;
    return true;
}

void ShutdownApp() {
    if (appGame) {
        appGame->Release();
        SafeDelete(appGame);
    }
    // The native window goes last: the graphics device was released before it.
    SafeDelete(appWindow);
    appMainWindow = nullptr;
    appReady = 0;
    plat::QuitVideo();
}

void OnDraw3D(plat::GraphicsDevice* device) {
    if (appGame) appGame->Render3D(device, appGame->Scene());
}

void TickGame() {
    if (!appGame) return;
    // An Update that returns false ends the game: with the window destroyed, the next pump reports
    // false.
    if (!appGame->Update() && appMainWindow) appWindow->Destroy();
}

void DrawFrame() {
    if (appReady && appGame) appGame->Draw(appGame->Scene());
}

void OnWindowKeyDown(WindowHandle, uint32_t key) {
    if ((key & 0xFFFF) == plat::KeyEscape && appWindow) appWindow->Destroy();
}

// Installed so that releasing Escape never closes the window by itself.
void OnWindowKeyUp(WindowHandle, uint32_t) {}

void OnWindowActivate(WindowHandle, uint32_t param) {
    if (!appReady || !appGame) return;
    // Only the low word tells active from inactive; 0x00010000 still counts as inactive.
    if ((param & 0xFFFF) == 0)
        appGame->Deactivate();
    else
        appGame->Activate();
}

void OnWindowMouseMove(WindowHandle, uint32_t flags, uint32_t position) {
    if (!appReady || !appGame) return;
    // x is the low word and y the high word: 0x00C80140 gives x 320, y 200.
    appGame->OnMouseMove(static_cast<int>(flags), static_cast<int>(position & 0xFFFF),
                         static_cast<int>(position >> 16));
}

int EnumJoysticksCallback(const plat::DeviceInstance* device, void* context) {
    return appGame ? appGame->OnJoystickFound(device, context) : plat::EnumStop;
}

int EnumAxesCallback(const plat::DeviceObjectInstance* object, void* context) {
    return appGame ? appGame->OnJoystickAxis(object, context) : plat::EnumStop;
}

LoopHooks AppLoopHooks() {
    LoopHooks h;
    h.now = plat::ClockMs;
    h.sleep = plat::SleepMs;
    h.pump = [] { return appWindow && appWindow->PumpMessages(); };
    h.tick = TickGame;
    h.frame = DrawFrame;
    return h;
}

int AppMain() { return AppMain(AppLoopHooks()); }

int AppMain(const LoopHooks& hooks) {
    if (!InitApp(nullptr)) {
        ShutdownApp();
        return plat::ExitFail;
    }
    // Set only after a full start-up; until then TickGame does not close the window.
    appMainWindow = appWindow->hWnd;
    plat::TimerResolutionBegin();
    RunMainLoop(hooks);
    plat::TimerResolutionEnd();
    ShutdownApp();
    return 0;
}
