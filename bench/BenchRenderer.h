#pragma once
#include <cstdlib>
#include <memory>

#include "graphics/Renderer.h"
#include "platform/drawing/GraphicsSystem.h"
#include "platform/system/Window.h"

// The game's renderer on a hidden offscreen window. Whatever derives from it
// is destroyed first, so textures and meshes go before the device.
struct BenchRenderer {
    BenchRenderer() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!plat::InitVideo()) return;
        plat::WindowDesc desc;
        desc.caption = "Velkaris bench";
        window = plat::NativeWindow::Create(desc);
        system.p = plat::GraphicsSystem::Create();
        if (!window || !system.p || !renderer.CreateDevice(system.p, window.get())) return;
        deviceReady = renderer.SetupStates();
    }

    // Released after everything made on its device.
    struct SystemRef {
        ~SystemRef() {
            if (p) p->Release();
        }
        plat::GraphicsSystem* p = nullptr;
    };

    bool deviceReady = false;
    std::unique_ptr<plat::NativeWindow> window;
    SystemRef system;
    Renderer renderer;
};
