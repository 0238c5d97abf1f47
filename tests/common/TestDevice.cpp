#include "TestDevice.h"

#include <memory>

#include "platform/GfxTypes.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsSystem.h"
#include "platform/Window.h"

plat::GraphicsDevice* CreateTestDevice(plat::GraphicsSystem* system, plat::NativeWindow* window, int* row) {
    plat::DisplayMode mode;
    if (!system || system->GetAdapterDisplayMode(0, &mode) != plat::GfxOk) return nullptr;
    plat::PresentParams pp{};
    pp.backBufferFormat = mode.format;
    pp.backBufferCount = 1;
    pp.swapEffect = plat::SwapDiscard;
    pp.windowed = 1;
    pp.enableAutoDepthStencil = 1;
    pp.autoDepthStencilFormat = plat::FormatD16;
    pp.presentationInterval = plat::PresentIntervalDefault;
    const struct {
        plat::DeviceType type;
        uint32_t flags;
    } rows[] = {{plat::DeviceHal, plat::CreateHardwareVertexProcessing},
                {plat::DeviceHal, plat::CreateSoftwareVertexProcessing},
                {plat::DeviceRef, plat::CreateSoftwareVertexProcessing}};
    plat::GraphicsDevice* device = nullptr;
    for (int i = 0; i < 3 && !device; ++i)
        if (system->CreateDevice(0, rows[i].type, window, rows[i].flags, &pp, &device) == plat::GfxOk && row)
            *row = i;
    return device;
}

plat::NativeWindow* SharedTestWindow() {
    static std::unique_ptr<plat::NativeWindow> window = [] {
        std::unique_ptr<plat::NativeWindow> w;
        if (!plat::InitVideo()) return w;
        plat::WindowDesc desc;
        desc.caption = "Velkaris test";
        w = plat::NativeWindow::Create(desc);
        return w;
    }();
    return window.get();
}
