/*
 * Gives tests a window, a device on it and a way to check what was drawn at a world point. The
 * window is made once per program, while a device is made per call. TestCamera combines its
 * matrices in the constructor, and PixelAt reuses them with the back buffer size taken then.
 */
#include "TestDevice.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/drawing/GfxTypes.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/GraphicsSystem.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/system/Window.h"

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
    // Stops at the first device made; *row is written only on success, so it keeps the caller's
    // value when no row works.
    for (int i = 0; i < 3 && !device; ++i)
        if (system->CreateDevice(0, rows[i].type, window, rows[i].flags, &pp, &device) == plat::GfxOk && row)
            *row = i;
    return device;
}

plat::NativeWindow* SharedTestWindow() {
    // Initialised once, so a failed first attempt stays null and is not tried again.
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

TestCamera::TestCamera(plat::GraphicsDevice* d, plat::Vector3 eye, float zn, float zf) : device(d) {
    const plat::Vector3 at = {0.f, 0.f, 0.f}, up = {0.f, 1.f, 0.f};
    plat::MatrixLookAtLH(&view, &eye, &at, &up);
    width = static_cast<float>(device->BackBufferWidth());
    height = static_cast<float>(device->BackBufferHeight());
    plat::MatrixPerspectiveFovLH(&projection, 0.785398f, width / height, zn, zf);
    plat::MatrixMultiply(&viewProjection, &view, &projection);
}

uint32_t TestCamera::PixelAt(plat::Vector3 world) const {
    plat::Vector3 clip;
    plat::Vec3TransformCoord(&clip, &world, &viewProjection);
    // Maps -1..1 to pixels, with y flipped because rows count downwards. The origin, which the
    // camera looks at, lands on (400, 300) of an 800 by 600 buffer.
    const int px = static_cast<int>((clip.x + 1.f) * 0.5f * width);
    const int py = static_cast<int>((1.f - clip.y) * 0.5f * height);
    uint32_t pixel = 0;
    EXPECT_EQ(device->ReadBackBuffer(px, py, 1, 1, &pixel), plat::GfxOk);
    return pixel;
}
