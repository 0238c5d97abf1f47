#pragma once
#include <cstdint>

#include "shell/GameWindow.h"
#include "shell/MainLoop.h"

class Game;
namespace plat {
class GraphicsDevice;
struct DeviceInstance;
struct DeviceObjectInstance;
}

// The process's globals: every callback reaches the game through appGame.
extern GameWindow* appWindow;
extern Game* appGame;
extern WindowHandle appMainWindow;
extern int appReady;

bool InitApp(void* instance);
void ShutdownApp();  // safe after a partial start-up
void TickGame();
void DrawFrame();
// The real clock, sleep and pump around TickGame and DrawFrame.
LoopHooks AppLoopHooks();
// The whole process: 0 after a normal run, plat::ExitFail after a failed start-up.
int AppMain();
// As AppMain, with the loop driven through hooks (a test's clock and keys).
int AppMain(const LoopHooks& hooks);

// The renderer's per-frame 3D callback.
void OnDraw3D(plat::GraphicsDevice* device);
void OnWindowKeyDown(WindowHandle window, uint32_t key);
void OnWindowKeyUp(WindowHandle window, uint32_t key);
void OnWindowActivate(WindowHandle window, uint32_t param);
void OnWindowMouseMove(WindowHandle window, uint32_t flags, uint32_t position);
// The input enumeration callbacks: stop at once when there is no game.
int EnumJoysticksCallback(const plat::DeviceInstance* device, void* context);
int EnumAxesCallback(const plat::DeviceObjectInstance* object, void* context);
