#include "platform/drawing/SpriteBatch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "platform/drawing/GlHeaders.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/Texture.h"

namespace plat {

namespace {

// How far past a run the batch looks for more of its kind: the screens have
// a few dozen sprites, and the search costs its square.
constexpr size_t MaxRunsLookedAhead = 64;

// Blending and the alpha test that leaves out fully transparent texels go together.
void SetBlending(bool on) {
    if (on) {
        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
    } else {
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
    }
}

}  // namespace

SpriteBatch::SpriteBatch(GraphicsDevice* device) : device_(device) {
    device_->AddRef();
    MatrixIdentity(&transform_);
}

SpriteBatch::~SpriteBatch() {
    for (const Run& run : runs_) run.texture->Release();
    device_->Release();
}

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
    // Draws held so far keep the transform they were placed with.
    if (begun_) Flush();
    transform_ = *m;
    if (begun_) {
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&transform_.m[0][0]);
    }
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
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glAlphaFunc(GL_GREATER, 0.f);
    SetBlending(alphaBlend_);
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
    Viewport vp{};
    device_->GetViewport(&vp);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(vp.x, vp.x + vp.width, vp.y + vp.height, vp.y, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&transform_.m[0][0]);
    return GfxOk;
}

bool SpriteBatch::Locate(Texture* texture, const Rect* source, const Vector3* centre, const Vector3* position,
                         Colour colour, bool blend, Placement* out) const {
    const int32_t tw = static_cast<int32_t>(texture->Width()), th = static_cast<int32_t>(texture->Height());
    Placement& p = *out;
    p.r = source ? *source : Rect{0, 0, tw, th};
    p.x0 = (position ? position->x : 0.f) - (centre ? centre->x : 0.f);
    p.y0 = (position ? position->y : 0.f) - (centre ? centre->y : 0.f);
    p.z = position ? position->z : 0.f;

    // Blended, a colour without alpha gives every texel alpha 0, which the
    // alpha test turns away: such a sprite changes no pixel.
    if (blend && colour >> 24 == 0) return false;
    // Texels that land one to one on whole pixels are sampled at their
    // centres, where the nearest texel is what bilinear filtering gives, for less.
    const Matrix& m = transform_;
    p.oneToOne = m.m[0][0] == 1.f && m.m[1][1] == 1.f && m.m[0][1] == 0.f && m.m[1][0] == 0.f &&
                 std::floor(m.m[3][0]) == m.m[3][0] && std::floor(m.m[3][1]) == m.m[3][1] && std::floor(p.x0) == p.x0 &&
                 std::floor(p.y0) == p.y0;
    p.filter = p.oneToOne && device_->savings.nearest ? GL_NEAREST : GL_LINEAR;
    // One quad per piece of the rectangle: every texel left out is fully
    // transparent, as are its neighbours, so under the alpha test it would
    // change no pixel. The pieces share their edges, so no pixel is drawn twice.
    p.parts = blend && device_->savings.parts ? texture->VisibleParts() : nullptr;
    if (p.r.left < 0 || p.r.top < 0 || p.r.right > tw || p.r.bottom > th) p.parts = nullptr;
    // Where every sample has full alpha, blending writes the sample as it
    // is: those pieces go without it, the rest blended as before.
    p.split = p.parts && !texture->SolidParts().empty() && colour >> 24 == 0xFF;
    return true;
}

int SpriteBatch::Draw(Texture* texture, const Rect* source, const Vector3* centre, const Vector3* position,
                      Colour colour) {
    return Place(texture, source, centre, position, colour, Pieces::All);
}

bool SpriteBatch::DrawSolidPieces(Texture* texture, const Rect* source, const Vector3* centre, const Vector3* position,
                                  Colour colour) {
    if (!begun_ || !texture) return false;
    Placement p;
    if (!Locate(texture, source, centre, position, colour, alphaBlend_, &p) || !p.split || !p.oneToOne) return false;
    return Place(texture, source, centre, position, colour, Pieces::SolidOnly) == GfxOk;
}

int SpriteBatch::DrawOver(Texture* texture, const Rect* source, const Vector3* centre, const Vector3* position,
                          Colour colour, const Rect& over) {
    return Place(texture, source, centre, position, colour, Pieces::Over, &over);
}

int SpriteBatch::Place(Texture* texture, const Rect* source, const Vector3* centre, const Vector3* position,
                       Colour colour, Pieces pieces, const Rect* over) {
    if (!begun_ || !texture) return GfxInvalidCall;
    Placement p;
    if (!Locate(texture, source, centre, position, colour, alphaBlend_, &p)) return GfxOk;
    const Rect& r = p.r;
    if (!p.parts) {
        AddRun(texture, p.filter, alphaBlend_, colour, &r, &r + 1, r, p.x0, p.y0, p.z);
        return GfxOk;
    }
    if (!p.split) {
        AddRun(texture, p.filter, true, colour, p.parts->data(), p.parts->data() + p.parts->size(), r, p.x0, p.y0, p.z);
        return GfxOk;
    }
    const std::vector<Rect>& solid = texture->SolidParts();
    if (pieces == Pieces::Over && over && p.oneToOne) {
        // The layer under the frame holds these pieces already, except where
        // something drew since: what the owner says may have, and the runs held here.
        const Rect drawn = RectUnion(*over, HeldBounds());
        // From the screen into the texels of the level.
        const int32_t dx = static_cast<int32_t>(transform_.m[3][0] + p.x0) - r.left;
        const int32_t dy = static_cast<int32_t>(transform_.m[3][1] + p.y0) - r.top;
        const Rect overTexels{drawn.left - dx, drawn.top - dy, drawn.right - dx, drawn.bottom - dy};
        cut_.clear();
        for (const Rect& piece : solid) {
            const Rect c = RectIntersection(piece, overTexels);
            if (!IsEmptyRect(c)) cut_.push_back(c);
        }
        AddRun(texture, p.filter, false, colour, cut_.data(), cut_.data() + cut_.size(), r, p.x0, p.y0, p.z);
    } else {
        AddRun(texture, p.filter, false, colour, solid.data(), solid.data() + solid.size(), r, p.x0, p.y0, p.z);
    }
    if (pieces == Pieces::SolidOnly) return GfxOk;
    const std::vector<Rect>& blended = texture->BlendedParts();
    AddRun(texture, p.filter, true, colour, blended.data(), blended.data() + blended.size(), r, p.x0, p.y0, p.z);
    return GfxOk;
}

void SpriteBatch::AddRun(Texture* texture, int filter, bool blended, Colour colour, const Rect* begin, const Rect* end,
                         const Rect& source, float x0, float y0, float z) {
    const float inf = std::numeric_limits<float>::infinity();
    // Grows to cover the quads, as the screen bounds do.
    Run run{texture, filter, blended, colour != 0xFFFFFFFFu, colour, quads_.size(), 0, inf, inf, -inf, -inf};
    for (const Rect* p = begin; p != end; ++p) {
        const Rect piece = RectIntersection(*p, source);
        if (IsEmptyRect(piece)) continue;
        Quad q{x0 + static_cast<float>(piece.left - source.left),
               y0 + static_cast<float>(piece.top - source.top),
               x0 + static_cast<float>(piece.right - source.left),
               y0 + static_cast<float>(piece.bottom - source.top),
               static_cast<float>(piece.left),
               static_cast<float>(piece.top),
               static_cast<float>(piece.right),
               static_cast<float>(piece.bottom),
               z};
        quads_.push_back(q);
        // The quad's corners on screen, through the transform.
        for (const float cx : {q.x0, q.x1})
            for (const float cy : {q.y0, q.y1}) {
                const float sx = cx * transform_.m[0][0] + cy * transform_.m[1][0] + transform_.m[3][0];
                const float sy = cx * transform_.m[0][1] + cy * transform_.m[1][1] + transform_.m[3][1];
                run.left = std::min(run.left, sx), run.right = std::max(run.right, sx);
                run.top = std::min(run.top, sy), run.bottom = std::max(run.bottom, sy);
            }
        ++run.count;
    }
    if (run.count == 0) return;
    texture->AddRef();
    runs_.push_back(run);
}

bool SpriteBatch::Overlap(const Run& a, const Run& b) const {
    // Edges on a shared line split their pixels between the two when the
    // transform keeps them upright; a turned transform may not, so there
    // touching counts as overlapping.
    if (transform_.m[0][1] == 0.f && transform_.m[1][0] == 0.f)
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

Rect SpriteBatch::HeldBounds() const {
    Rect box{};
    for (const Run& run : runs_)
        box = RectUnion(
            box, RectGrown({static_cast<int32_t>(std::floor(run.left)), static_cast<int32_t>(std::floor(run.top)),
                            static_cast<int32_t>(std::ceil(run.right)), static_cast<int32_t>(std::ceil(run.bottom))},
                           1));
    return box;
}

void SpriteBatch::Flush() {
    if (runs_.empty()) return;
    device_->FlushClear();
    drawn_.assign(runs_.size(), 0);
    // Each run's texels lie in its own texture as it is held, where clamping
    // samples it as the whole level.
    places_.resize(runs_.size());
    for (size_t i = 0; i < runs_.size(); ++i) {
        Texture* t = runs_[i].texture;
        const Rect& held = t->HeldBox();
        t->BindHeld();
        places_[i] = {t->name_, -static_cast<float>(held.left), -static_cast<float>(held.top),
                      static_cast<float>(held.right - held.left), static_cast<float>(held.bottom - held.top)};
    }
    bool blending = alphaBlend_;
    for (size_t first = 0; first < runs_.size(); ++first) {
        if (drawn_[first]) continue;
        const Run& lead = runs_[first];
        const unsigned name = places_[first].name;
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, lead.filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, lead.filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The device gives the 3D sampler state again at its next draw with this texture.
        lead.texture->appliedMin_ = lead.texture->appliedMag_ = lead.texture->appliedMip_ = 0;
        lead.texture->appliedU_ = lead.texture->appliedV_ = 0;
        // White changes no texel: the texel alone is a simpler shader.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, lead.modulate ? GL_MODULATE : GL_REPLACE);
        if (lead.blended != blending) SetBlending(blending = lead.blended);
        glBegin(GL_QUADS);
        // Later runs of the same kind join in when the runs they pass over
        // are nowhere under them.
        passed_.clear();
        const size_t last = std::min(runs_.size(), first + 1 + MaxRunsLookedAhead);
        for (size_t i = first; i < last; ++i) {
            if (drawn_[i]) continue;
            const Run& run = runs_[i];
            if (i != first) {
                const bool same = device_->savings.runs && places_[i].name == name && run.filter == lead.filter &&
                                  run.blended == lead.blended && run.modulate == lead.modulate;
                bool clear = same;
                for (size_t k = 0; k < passed_.size() && clear; ++k) clear = !Overlap(runs_[passed_[k]], run);
                if (!clear) {
                    passed_.push_back(i);
                    continue;
                }
            }
            drawn_[i] = 1;
            glColor4ub(static_cast<GLubyte>(run.colour >> 16), static_cast<GLubyte>(run.colour >> 8),
                       static_cast<GLubyte>(run.colour), static_cast<GLubyte>(run.colour >> 24));
            const HeldPlace& at = places_[i];
            for (size_t k = run.first; k < run.first + run.count; ++k) {
                const Quad& q = quads_[k];
                const float u0 = (q.u0 + at.left) / at.width, u1 = (q.u1 + at.left) / at.width;
                const float v0 = (q.v0 + at.top) / at.height, v1 = (q.v1 + at.top) / at.height;
                glTexCoord2f(u0, v0); glVertex3f(q.x0, q.y0, q.z);
                glTexCoord2f(u1, v0); glVertex3f(q.x1, q.y0, q.z);
                glTexCoord2f(u1, v1); glVertex3f(q.x1, q.y1, q.z);
                glTexCoord2f(u0, v1); glVertex3f(q.x0, q.y1, q.z);
            }
        }
        glEnd();
    }
    if (blending != alphaBlend_) SetBlending(alphaBlend_);
    for (const Run& run : runs_) run.texture->Release();
    runs_.clear();
    quads_.clear();
}

int SpriteBatch::End() {
    if (!begun_) return GfxInvalidCall;
    Flush();
    begun_ = false;
    glDisable(GL_ALPHA_TEST);
    glColor4f(1.f, 1.f, 1.f, 1.f);
    device_->ApplyAllState();
    return GfxOk;
}

}  // namespace plat
