#pragma once
#include <cstdint>

#include "platform/drawing/GfxTypes.h"

namespace plat {

class GraphicsDevice;
class NativeWindow;

// The object graphics devices are made from; one per run, released last.
class GraphicsSystem {
public:
    // Null when video is not running.
    static GraphicsSystem* Create();

    void AddRef() { ++refs_; }
    void Release();

    int GetAdapterDisplayMode(uint32_t adapter, DisplayMode* out);
    // A windowed device on the focus window. Hal with hardware vertex
    // processing asks for an accelerated context, Hal with software vertex
    // processing for any context, Ref for a software one.
    int CreateDevice(uint32_t adapter, DeviceType type, NativeWindow* focus, uint32_t flags,
                     PresentParams* params, GraphicsDevice** out);

private:
    GraphicsSystem() = default;
    int refs_ = 1;
};

}  // namespace plat
