#include "platform/SpriteBatch.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "platform/GlHeaders.h"
#include "platform/GraphicsDevice.h"
#include "platform/MatrixMath.h"
#include "platform/Texture.h"

namespace plat {

SpriteBatch::SpriteBatch(GraphicsDevice* device) : device_(device) {
    device_->AddRef();
    MatrixIdentity(&transform_);
}

SpriteBatch::~SpriteBatch() { device_->Release(); }

int SpriteBatch::Create(GraphicsDevice* device, SpriteBatch** out) {
    if (!out) return GfxInvalidCall;
    *out = nullptr;
    if (!device) return GfxInvalidCall;
    *out = new (std::nothrow) SpriteBatch(device);
    return *out ? GfxOk : GfxOutOfMemory;
}

void SpriteBatch::Release() {
    if (--refs_ == 0) delete this;
}

int SpriteBatch::SetTransform(const Matrix* m) {
    if (!m) return GfxInvalidCall;
    transform_ = *m;
    return GfxOk;
}

int SpriteBatch::GetTransform(Matrix* m) const {
    if (!m) return GfxInvalidCall;
    *m = transform_;
    return GfxOk;
}

int SpriteBatch::Begin(uint32_t flags) {
    if (begun_) return GfxInvalidCall;
    begun_ = true;
    alphaBlend_ = (flags & SpriteAlphaBlend) != 0;
    // The device's copy of its states is left alone: End puts GL back from it.
    if (flags & SpriteAlphaBlend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.f);
    } else {
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
    }
    // Sprites lie at depth 0, which always passes LESSEQUAL against a cleared buffer.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_FOG);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_POINT_SPRITE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    // Pixel edges on integer coordinates: a texel centre meets a pixel centre.
    Viewport vp;
    device_->GetViewport(&vp);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(vp.x, vp.x + vp.width, vp.y + vp.height, vp.y, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&transform_.m[0][0]);
    return GfxOk;
}

int SpriteBatch::Draw(Texture* texture, const Rect* source, const Vector3* centre, const Vector3* position,
                      Colour colour) {
    if (!begun_ || !texture) return GfxInvalidCall;
    const int32_t tw = static_cast<int32_t>(texture->Width()), th = static_cast<int32_t>(texture->Height());
    Rect r{0, 0, tw, th};
    if (source) r = *source;
    float x0 = (position ? position->x : 0.f) - (centre ? centre->x : 0.f);
    float y0 = (position ? position->y : 0.f) - (centre ? centre->y : 0.f);
    float z = position ? position->z : 0.f;

    device_->MarkDrawn();
    texture->Bind();
    // Texels that land one to one on whole pixels are sampled at their
    // centres, where the nearest texel is what bilinear filtering gives, for less.
    const Matrix& m = transform_;
    const bool oneToOne = m.m[0][0] == 1.f && m.m[1][1] == 1.f && m.m[0][1] == 0.f && m.m[1][0] == 0.f &&
                          std::floor(m.m[3][0]) == m.m[3][0] && std::floor(m.m[3][1]) == m.m[3][1] &&
                          std::floor(x0) == x0 && std::floor(y0) == y0;
    const GLint filter = oneToOne ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The device gives the 3D sampler state again at its next draw with this texture.
    texture->appliedMin_ = texture->appliedMag_ = texture->appliedMip_ = 0;
    texture->appliedU_ = texture->appliedV_ = 0;
    glColor4ub(static_cast<GLubyte>(colour >> 16), static_cast<GLubyte>(colour >> 8), static_cast<GLubyte>(colour),
               static_cast<GLubyte>(colour >> 24));
    // White changes no texel: the texel alone is a simpler shader.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, colour == 0xFFFFFFFFu ? GL_REPLACE : GL_MODULATE);
    // One quad per piece of the rectangle: every texel left out is fully
    // transparent, as are its neighbours, so under the alpha test it would
    // change no pixel. The pieces share their edges, so no pixel is drawn twice.
    const std::vector<Rect>* parts = alphaBlend_ ? texture->VisibleParts() : nullptr;
    if (r.left < 0 || r.top < 0 || r.right > tw || r.bottom > th) parts = nullptr;
    const float fw = static_cast<float>(tw), fh = static_cast<float>(th);
    auto quads = [&](const Rect* begin, const Rect* end) {
        glBegin(GL_QUADS);
        for (const Rect* p = begin; p != end; ++p) {
            const int32_t left = std::max(p->left, r.left), right = std::min(p->right, r.right);
            const int32_t top = std::max(p->top, r.top), bottom = std::min(p->bottom, r.bottom);
            if (left >= right || top >= bottom) continue;
            const float qx0 = x0 + static_cast<float>(left - r.left), qx1 = x0 + static_cast<float>(right - r.left);
            const float qy0 = y0 + static_cast<float>(top - r.top), qy1 = y0 + static_cast<float>(bottom - r.top);
            const float u0 = left / fw, v0 = top / fh, u1 = right / fw, v1 = bottom / fh;
            glTexCoord2f(u0, v0); glVertex3f(qx0, qy0, z);
            glTexCoord2f(u1, v0); glVertex3f(qx1, qy0, z);
            glTexCoord2f(u1, v1); glVertex3f(qx1, qy1, z);
            glTexCoord2f(u0, v1); glVertex3f(qx0, qy1, z);
        }
        glEnd();
    };
    if (!parts) {
            quads(&r, &r + 1);
        return GfxOk;
    }
    const std::vector<Rect>& solid = texture->SolidParts();
    if (solid.empty() || colour >> 24 != 0xFF) {
        quads(parts->data(), parts->data() + parts->size());
        return GfxOk;
    }
    // Where every sample has full alpha, blending writes the sample as it
    // is: those pieces go without it, the rest blended as before.
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    quads(solid.data(), solid.data() + solid.size());
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    const std::vector<Rect>& blended = texture->BlendedParts();
    quads(blended.data(), blended.data() + blended.size());
    return GfxOk;
}

int SpriteBatch::End() {
    if (!begun_) return GfxInvalidCall;
    begun_ = false;
    glDisable(GL_ALPHA_TEST);
    glColor4f(1.f, 1.f, 1.f, 1.f);
    device_->ApplyAllState();
    return GfxOk;
}

}  // namespace plat
