#pragma once
#include "platform/drawing/DeviceResource.h"
#include "platform/drawing/Texture.h"

namespace plat {

// One level of a texture, or a depth-stencil surface of its own. A level
// keeps its texture alive while it is held.
class Surface : public DeviceResource {
public:
    int GetDesc(SurfaceDesc* out) const;
    // The texture of a level; null for a depth surface.
    Texture* OwnerTexture() const { return texture_; }

private:
    friend class GraphicsDevice;
    friend class Texture;
    Surface(GraphicsDevice* device, Texture* texture, const SurfaceDesc& desc);
    ~Surface() override;

    Texture* texture_;
    SurfaceDesc desc_;
};

}  // namespace plat
