/*
 * Creates reference-counted entry objects for SDL video, reports the desktop mode and opens
 * graphics devices on a window. A system is made only when SDL video is up, and adapter 0 is the
 * one number accepted. Device arguments are checked before anything is allocated, and failures
 * come back as result codes.
 */
#include "platform/drawing/GraphicsSystem.h"

#include <new>

#include "platform/drawing/GlHeaders.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/system/Window.h"

namespace plat {

GraphicsSystem* GraphicsSystem::Create() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    return new (std::nothrow) GraphicsSystem();
}

void GraphicsSystem::Release() {
    // The count starts at one for the creator. The call that drops it to zero deletes this object,
    // so nothing may touch a member afterwards.
    if (--refs_ == 0) delete this;
}

int GraphicsSystem::GetAdapterDisplayMode(uint32_t adapter, DisplayMode* out) {
    if (!out || adapter != 0) return GfxInvalidCall;
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(0, &m) != 0) return GfxNotAvailable;
    out->width = static_cast<uint32_t>(m.w);
    out->height = static_cast<uint32_t>(m.h);
    out->refreshRate = static_cast<uint32_t>(m.refresh_rate);
    // The back buffer is always 32-bit with an unused alpha byte.
    out->format = FormatX8R8G8B8;
    return GfxOk;
}

int GraphicsSystem::CreateDevice(uint32_t adapter, DeviceType type, NativeWindow* focus, uint32_t flags,
                                 PresentParams* params, GraphicsDevice** out) {
    if (!out) return GfxInvalidCall;
    *out = nullptr;
    if (adapter != 0 || !focus || !focus->Sdl() || !params || !params->windowed) return GfxInvalidCall;
    if (params->enableAutoDepthStencil && params->autoDepthStencilFormat != FormatD16) return GfxInvalidCall;
    // 1 asks for acceleration, -1 accepts any context and 0 asks for software. Hardware wins when
    // both Hal flags are set.
    int accelerated;
    if (type == DeviceHal && (flags & CreateHardwareVertexProcessing)) accelerated = 1;
    else if (type == DeviceHal && (flags & CreateSoftwareVertexProcessing)) accelerated = -1;
    else if (type == DeviceRef) accelerated = 0;
    else return GfxInvalidCall;
    GraphicsDevice* d = new (std::nothrow) GraphicsDevice();
    if (!d) return GfxOutOfMemory;
    // The window's own context served the first black frame; the device makes its own.
    focus->ReleaseBootContext();
    if (!d->Open(focus, accelerated, *params)) {
        d->Release();
        return GfxNotAvailable;
    }
    *out = d;
    return GfxOk;
}

}  // namespace plat
