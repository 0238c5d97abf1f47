/*
 * Keeps a texture's texels twice, in a memory copy and in a GL texture object, and moves them one
 * way, from memory to GL. Init makes both and has to succeed before anything else is used, since
 * the constructor only stores the description. After that LockRect hands out a pointer into the
 * memory copy and UnlockRect sends the whole level through Upload, with one flag allowing a single
 * lock at a time.
 */
#include "platform/Texture.h"

#include <cstring>
#include <new>

#include "platform/GlHeaders.h"
#include "platform/GraphicsDevice.h"
#include "platform/Surface.h"

namespace plat {

Texture::Texture(GraphicsDevice* device, uint32_t width, uint32_t height, Format format, uint32_t usage, Pool pool)
    : DeviceResource(device), width_(width), height_(height), format_(format), usage_(usage), pool_(pool) {}

Texture::~Texture() {
    // The name is still 0 when Init failed early.
    if (name_) glDeleteTextures(1, &name_);
}

bool Texture::Init() {
    size_t n = static_cast<size_t>(width_) * height_;
    texels_.reset(new (std::nothrow) uint32_t[n]);
    if (!texels_) return false;
    std::memset(texels_.get(), 0, n * sizeof(uint32_t));
    glGenTextures(1, &name_);
    if (!name_) return false;
    glBindTexture(GL_TEXTURE_2D, name_);
    // One level only: complete whatever filter the sampler asks for.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Errors left by earlier calls are drained first, so that the check at the end reports on this
    // allocation alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    // This format and type pair reads each texel as one 0xAARRGGBB word.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, texels_.get());
    appliedMin_ = appliedMag_ = appliedMip_ = appliedU_ = appliedV_ = 0;
    return glGetError() == GL_NO_ERROR;
}

void Texture::Upload() {
    if (format_ == FormatX8R8G8B8) {
        // No alpha channel: it reads as opaque.
        size_t n = static_cast<size_t>(width_) * height_;
        for (size_t i = 0; i < n; ++i) texels_[i] |= 0xFF000000u;
    }
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, texels_.get());
}

int Texture::GetLevelDesc(uint32_t level, SurfaceDesc* out) const {
    if (level != 0 || !out) return GfxInvalidCall;
    *out = {format_, usage_, pool_, width_, height_};
    return GfxOk;
}

int Texture::LockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t) {
    if (level != 0 || !out || locked_) return GfxInvalidCall;
    uint32_t x = 0, y = 0;
    if (rect) {
        // Left and top are checked for negatives before the casts; right and bottom exceed them,
        // so they are positive when made unsigned.
        if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
            static_cast<uint32_t>(rect->right) > width_ || static_cast<uint32_t>(rect->bottom) > height_)
            return GfxInvalidCall;
        x = static_cast<uint32_t>(rect->left);
        y = static_cast<uint32_t>(rect->top);
    }
    out->pitch = static_cast<int>(width_ * 4);
    // With a width of 64, a rectangle at left 3, top 2 starts at texel 131; the pitch stays that
    // of a full row, 256 bytes.
    out->bits = texels_.get() + static_cast<size_t>(y) * width_ + x;
    locked_ = true;
    return GfxOk;
}

int Texture::UnlockRect(uint32_t level) {
    if (level != 0 || !locked_) return GfxInvalidCall;
    locked_ = false;
    Upload();
    return GfxOk;
}

int Texture::GetSurfaceLevel(uint32_t level, Surface** out) {
    if (!out) return GfxInvalidCall;
    *out = nullptr;
    if (level != 0) return GfxInvalidCall;
    Surface* s = new (std::nothrow) Surface(Device(), this, {format_, usage_, pool_, width_, height_});
    if (!s) return GfxOutOfMemory;
    *out = s;
    return GfxOk;
}

}  // namespace plat
