#pragma once
#include <cstdint>
#include <memory>

#include "platform/DeviceResource.h"
#include "platform/GfxTypes.h"

namespace plat {

class Surface;

struct SurfaceDesc {
    Format format;
    uint32_t usage;
    Pool pool;
    uint32_t width, height;
};

struct LockedRect {
    int pitch;
    void* bits;
};

// A 2D texture of A8R8G8B8 texels (bytes B, G, R, A). Only the top level
// exists: the device never samples below it. A copy of the texels stays in
// memory, so every texture can be locked and serve as a copy source.
class Texture : public DeviceResource {
public:
    uint32_t GetLevelCount() const { return 1; }
    int GetLevelDesc(uint32_t level, SurfaceDesc* out) const;
    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    // The whole level or a rectangle of it; the texels reach the device at UnlockRect.
    int LockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags);
    int UnlockRect(uint32_t level);
    int GetSurfaceLevel(uint32_t level, Surface** out);

    // The texel copy, row by row, width texels per row.
    uint32_t* Texels() { return texels_.get(); }
    const uint32_t* Texels() const { return texels_.get(); }
    // Sends the texel copy to the device.
    void Upload();

private:
    friend class GraphicsDevice;
    friend class SpriteBatch;
    Texture(GraphicsDevice* device, uint32_t width, uint32_t height, Format format, uint32_t usage, Pool pool);
    ~Texture() override;
    bool Init();

    uint32_t width_, height_;
    Format format_;
    uint32_t usage_;
    Pool pool_;
    std::unique_ptr<uint32_t[]> texels_;
    unsigned int name_ = 0;  // the GL texture
    bool locked_ = false;
    // Sampler values last given to the GL texture object (0 = none yet).
    uint32_t appliedMin_ = 0, appliedMag_ = 0, appliedMip_ = 0, appliedU_ = 0, appliedV_ = 0;
};

}  // namespace plat
