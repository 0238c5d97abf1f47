/*
 * Holds a reference to its texture, where it has one, for its whole life, and hands out the
 * description given at creation.
 */
#include "platform/drawing/Surface.h"

namespace plat {

Surface::Surface(GraphicsDevice* device, Texture* texture, const SurfaceDesc& desc)
    : DeviceResource(device), texture_(texture), desc_(desc) {
    if (texture_) texture_->AddRef();
}

Surface::~Surface() {
    if (texture_) texture_->Release();
}

int Surface::GetDesc(SurfaceDesc* out) const {
    if (!out) return GfxInvalidCall;
    *out = desc_;
    return GfxOk;
}

}  // namespace plat
