#include "platform/drawing/GraphicsDevice.h"

#include <algorithm>
#include <vector>

#include "platform/drawing/GlHeaders.h"
#include "platform/drawing/GraphicsDeviceParts.h"
#include "platform/drawing/Texture.h"
#include "platform/system/Window.h"

namespace plat {

namespace {

// What the next glClear writes: this colour and depth, whatever the write masks.
void SetGlClear(Colour c, double z) {
    glClearColor(((c >> 16) & 0xFF) / 255.f, ((c >> 8) & 0xFF) / 255.f, (c & 0xFF) / 255.f, ((c >> 24) & 0xFF) / 255.f);
    glClearDepth(z);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
}

}  // namespace

int GraphicsDevice::Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, Colour colour, float z, uint32_t) {
    if ((flags & ClearZBuffer) && (z < 0.f || z > 1.f)) return GfxInvalidCall;
    if (rectCount && !rects) return GfxInvalidCall;
    GLbitfield bits = 0;
    if (flags & ClearTarget) bits |= GL_COLOR_BUFFER_BIT;
    if (flags & ClearZBuffer) bits |= GL_DEPTH_BUFFER_BIT;
    if (!bits) return GfxOk;
    FlushClear();
    clearColour_ = colour;
    if (rectCount == 0 && WholeViewport() && bits == (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) && z == 1.f) {
        clearPending_ = true;
        clearBits_ = bits;
        if (!savings.clear) FlushClear();
        return GfxOk;
    }
    // A clear covers the viewport only and ignores the write masks.
    SetGlClear(colour, z);
    glEnable(GL_SCISSOR_TEST);
    int vx0 = static_cast<int>(viewport_.x), vy0 = static_cast<int>(viewport_.y);
    int vx1 = vx0 + static_cast<int>(viewport_.width), vy1 = vy0 + static_cast<int>(viewport_.height);
    auto clearRect = [&](int x0, int y0, int x1, int y1) {
        x0 = std::max(x0, vx0);
        y0 = std::max(y0, vy0);
        x1 = std::min(x1, vx1);
        y1 = std::min(y1, vy1);
        if (x1 <= x0 || y1 <= y0) return;
        glScissor(x0, static_cast<GLint>(height_) - y1, x1 - x0, y1 - y0);
        glClear(bits);
    };
    if (rectCount == 0) {
        clearRect(vx0, vy0, vx1, vy1);
    } else {
        for (uint32_t i = 0; i < rectCount; ++i)
            clearRect(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
    }
    glDisable(GL_SCISSOR_TEST);
    ApplyRenderState(RenderState::ZWriteEnable);
    return GfxOk;
}

void GraphicsDevice::FlushClear() {
    if (!clearPending_) return;
    clearPending_ = false;
    SetGlClear(clearColour_, 1.0);
    glClear(clearBits_);
    ApplyRenderState(RenderState::ZWriteEnable);
}

int GraphicsDevice::BeginScene() {
    if (inScene_) return GfxInvalidCall;
    inScene_ = true;
    return GfxOk;
}

int GraphicsDevice::EndScene() {
    if (!inScene_) return GfxInvalidCall;
    inScene_ = false;
    return GfxOk;
}

int GraphicsDevice::Present(const Rect*, const Rect*) {
    if (inScene_) return GfxInvalidCall;
    FlushClear();
    // A swap of an offscreen surface submits nothing: without the flush the
    // software rasteriser would queue frame after frame.
    glFlush();
    SDL_GL_SwapWindow(window_->Sdl());
    // A kept frame that a whole frame went without is not wanted any more.
    if (!keptUsed_) DropKept();
    keptUsed_ = false;
    return GfxOk;
}

bool GraphicsDevice::SaveFrame(bool withDepth) {
    if (!savings.layer) return false;
    FlushClear();
    if (keptCopy_.withDepth != withDepth) {
        DropFrameCopy(keptCopy_);
        keptCopy_ = {.withDepth = withDepth};
    }
    if (!MakeFrameCopy(keptCopy_)) return false;
    if (!CopyFrame(0, keptCopy_.framebuffer, keptCopy_.Buffers())) {
        DropKept();
        keptCopy_.unusable = true;
        return false;
    }
    keptUsed_ = true;
    return true;
}

bool GraphicsDevice::RestoreFrame() {
    if (!savings.layer || !keptCopy_.framebuffer) return false;
    const uint32_t buffers = keptCopy_.Buffers();
    if (!CopyFrame(keptCopy_.framebuffer, 0, buffers)) {
        DropKept();
        keptCopy_.unusable = true;
        return false;
    }
    // What the copy covers, a clear put off need not write.
    if (clearPending_) {
        clearBits_ &= ~buffers;
        clearPending_ = clearBits_ != 0;
    }
    keptUsed_ = true;
    return true;
}

uint32_t GraphicsDevice::FrameCopy::Buffers() const {
    return withDepth ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT;
}

bool GraphicsDevice::MakeFrameCopy(FrameCopy& c) {
    if (c.unusable || width_ == 0 || height_ == 0) return false;
    if (c.framebuffer) return true;
    while (glGetError() != GL_NO_ERROR) {}
    const GLint w = static_cast<GLint>(width_), h = static_cast<GLint>(height_);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    // A depth copy needs the same depth format on both sides.
    const GLenum depthFormat = depthBits == 16   ? GL_DEPTH_COMPONENT16
                               : depthBits == 24 ? GL_DEPTH_COMPONENT24
                               : depthBits == 32 ? GL_DEPTH_COMPONENT32
                                                 : 0;
    if (depthFormat || !c.withDepth) glGenFramebuffers(1, &c.framebuffer);
    // No framebuffer objects on this context, or no depth format to match.
    if (!c.framebuffer) {
        c.unusable = true;
        return false;
    }
    glGenTextures(1, &c.colour);
    if (c.withDepth) glGenRenderbuffers(1, &c.depth);
    glBindTexture(GL_TEXTURE_2D, c.colour);
    // Unsized, so that the driver may take the back buffer's own layout, in
    // which the copy is plain memory; a sized RGBA8 is drawn across as a quad.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, texture_ ? texture_->name_ : 0);
    if (c.depth) {
        glBindRenderbuffer(GL_RENDERBUFFER, c.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, c.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c.colour, 0);
    if (c.depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, c.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete || glGetError() != GL_NO_ERROR) {
        DropFrameCopy(c);
        c.unusable = true;
        return false;
    }
    return true;
}

void GraphicsDevice::DropFrameCopy(FrameCopy& c) {
    if (c.framebuffer) glDeleteFramebuffers(1, &c.framebuffer);
    if (c.colour) glDeleteTextures(1, &c.colour);
    if (c.depth) glDeleteRenderbuffers(1, &c.depth);
    c.framebuffer = c.colour = c.depth = 0;
}

bool GraphicsDevice::CopyFrame(uint32_t from, uint32_t to, uint32_t buffers) {
    while (glGetError() != GL_NO_ERROR) {}
    const GLint w = static_cast<GLint>(width_), h = static_cast<GLint>(height_);
    // Upside down in the copy, both ways: what is copied back comes back as
    // it was, and the software rasteriser, whose window rows run the other
    // way, copies it as plain memory.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, buffers, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

void GraphicsDevice::DropKept() { DropFrameCopy(keptCopy_); }

int GraphicsDevice::ReadBackBuffer(int x, int y, int width, int height, uint32_t* out) {
    if (!out || width <= 0 || height <= 0 || x < 0 || y < 0 || static_cast<uint32_t>(x + width) > width_ ||
        static_cast<uint32_t>(y + height) > height_)
        return GfxInvalidCall;
    FlushClear();
    std::vector<uint32_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height));
    glFinish();
    glReadBuffer(GL_BACK);
    glReadPixels(x, static_cast<GLint>(height_) - y - height, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 rows.data());
    // GL rows run from the bottom; the back buffer has no alpha of its own.
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            out[static_cast<size_t>(r) * width + c] =
                rows[static_cast<size_t>(height - 1 - r) * width + c] | 0xFF000000u;
    return GfxOk;
}

}  // namespace plat
