/*
 * Keeps the device's shadow copy of its states, carries it into GL, and issues the draws. Some
 * states go to GL as soon as they are set: render states, viewport, projection, light colours.
 * World, view, material, light direction, texture, sampler and texture stages are only stored, and
 * PrepareDraw hands them over before a draw. A draw call checks its arguments, calls PrepareDraw,
 * points the GL arrays at client memory, draws, and switches the arrays off again. The getters
 * answer from the shadow copy and do not ask GL.
 */
#include "platform/drawing/GraphicsDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/drawing/GlHeaders.h"
#include "platform/drawing/GraphicsDeviceParts.h"
#include "platform/drawing/IndexBuffer.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/Texture.h"
#include "platform/drawing/VertexBuffer.h"

namespace plat {

namespace {

// A factor outside the list counts as one.
GLenum GlBlend(uint32_t b) {
    switch (b) {
        case BlendZero: return GL_ZERO;
        case BlendOne: return GL_ONE;
        case BlendSrcColor: return GL_SRC_COLOR;
        case BlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case BlendSrcAlpha: return GL_SRC_ALPHA;
        case BlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case BlendDestAlpha: return GL_DST_ALPHA;
        case BlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case BlendDestColor: return GL_DST_COLOR;
        case BlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
        default: return GL_ONE;
    }
}

// Anything but the texture maps to the vertex colour. That suits ArgCurrent as well, because in
// stage 0 nothing has been computed before it.
GLenum GlArg(uint32_t arg) { return arg == ArgTexture ? GL_TEXTURE : GL_PRIMARY_COLOR; }

void SetGlColour(GLenum face, GLenum what, const ColourValue& c) {
    const GLfloat v[4] = {c.r, c.g, c.b, c.a};
    glMaterialfv(face, what, v);
}

void SetLightColour(GLenum what, const ColourValue& c) {
    const GLfloat v[4] = {c.r, c.g, c.b, c.a};
    glLightfv(GL_LIGHT0, what, v);
}

// Byte offsets of the parts of a vertex in FVF order.
struct VertexLayout {
    int normal = -1, psize = -1, diffuse = -1, tex = -1;
    uint32_t size = 0;
};

// Adds up the parts in their fixed order; a part that is absent keeps offset -1 and takes no room.
// Position, normal and texture coordinates give normal 12, tex 24, size 32. Position, point size
// and diffuse give psize 12, diffuse 16, size 20.
VertexLayout Layout(uint32_t fvf) {
    VertexLayout l;
    uint32_t off = 0;
    if (fvf & FvfXyz) off += 12;
    if (fvf & FvfNormal) {
        l.normal = static_cast<int>(off);
        off += 12;
    }
    if (fvf & FvfPSize) {
        l.psize = static_cast<int>(off);
        off += 4;
    }
    if (fvf & FvfDiffuse) {
        l.diffuse = static_cast<int>(off);
        off += 4;
    }
    if (fvf & FvfTex1) {
        l.tex = static_cast<int>(off);
        off += 8;
    }
    l.size = off;
    return l;
}

}  // namespace

uint32_t FvfVertexSize(uint32_t fvf) { return Layout(fvf).size; }

int FvfDiffuseOffset(uint32_t fvf) { return Layout(fvf).diffuse; }

// Makes GL agree with the shadow copy again after other code has changed it. What PrepareDraw
// gives anew for each draw, such as modelview and material, is left out.
void GraphicsDevice::ApplyAllState() {
    // The texture environment may hold foreign values by now, so the next textured draw must set
    // it in full.
    envDirty_ = true;
    // Relies on the enumerators running from 0 to Count without gaps that matter: a value without
    // a case falls through to the default and does nothing.
    for (int i = 0; i < Idx(RenderState::Count); ++i) ApplyRenderState(static_cast<RenderState>(i));
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_FOG);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_POINT_SPRITE);
    ApplyViewport();
    ApplyProjection();
    ApplyLightColours();
    if (lightEnabled_) glEnable(GL_LIGHT0);
    else glDisable(GL_LIGHT0);
}

// Reads the value from rs_, so the caller stores first and applies second. Clear and FlushClear
// also call it to bring the depth mask back after opening it.
void GraphicsDevice::ApplyRenderState(RenderState s) {
    uint32_t v = rs_[Idx(s)];
    switch (s) {
        case RenderState::ZEnable:
            if (v != ZbFalse) glEnable(GL_DEPTH_TEST);
            else glDisable(GL_DEPTH_TEST);
            break;
        case RenderState::ZWriteEnable: glDepthMask(v ? GL_TRUE : GL_FALSE); break;
        case RenderState::AlphaBlendEnable:
            if (v) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
            break;
        case RenderState::SrcBlend:
        case RenderState::DestBlend:
            // GL takes both factors in one call, so a change of either sends the pair.
            glBlendFunc(GlBlend(rs_[Idx(RenderState::SrcBlend)]), GlBlend(rs_[Idx(RenderState::DestBlend)]));
            break;
        case RenderState::CullMode:
            // The matrices reach GL unchanged, so on-screen winding is the same in both.
            if (v == CullNone) {
                glDisable(GL_CULL_FACE);
            } else {
                // The back face is what gets culled, and the mode picks which winding counts as
                // front. CullCcw makes clockwise the front, so counter-clockwise triangles vanish;
                // a value other than CullNone and CullCcw drops the clockwise ones.
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                glFrontFace(v == CullCcw ? GL_CW : GL_CCW);
            }
            break;
        case RenderState::DitherEnable:
            if (v) glEnable(GL_DITHER);
            else glDisable(GL_DITHER);
            break;
        case RenderState::Lighting:
            if (v) glEnable(GL_LIGHTING);
            else glDisable(GL_LIGHTING);
            break;
        // GL has no switch for specular light. ApplyLightColours turns it off by giving the light
        // a black specular colour.
        case RenderState::SpecularEnable: ApplyLightColours(); break;
        case RenderState::Ambient: {
            // The colour is packed as ARGB: 0xFF804020 becomes red 128/255, green 64/255, blue
            // 32/255, alpha 1.
            Colour c = v;
            const GLfloat a[4] = {((c >> 16) & 0xFF) / 255.f, ((c >> 8) & 0xFF) / 255.f, (c & 0xFF) / 255.f,
                                  ((c >> 24) & 0xFF) / 255.f};
            glLightModelfv(GL_LIGHT_MODEL_AMBIENT, a);
            break;
        }
        default: break;  // point states and colour-vertex apply at draw time
    }
}

// Viewports count y from the top, GL from the bottom. With a back buffer 480 high, a viewport at y
// 0 and 100 high starts at GL row 380.
void GraphicsDevice::ApplyViewport() {
    GLint y = static_cast<GLint>(height_) - static_cast<GLint>(viewport_.y + viewport_.height);
    glViewport(static_cast<GLint>(viewport_.x), y, static_cast<GLsizei>(viewport_.width),
               static_cast<GLsizei>(viewport_.height));
    glDepthRange(viewport_.minZ, viewport_.maxZ);
}

// Called whenever projection_ changes, and it leaves the modelview matrix as the current one.
void GraphicsDevice::ApplyProjection() {
    // The projection gives depth 0..w; GL clips -w..w, so z' = 2z - w.
    Matrix z;
    MatrixIdentity(&z);
    // With row vectors the third column gives z' = 2z + (-1)w. For w = 5, depth 0 becomes -5 and
    // depth 5 becomes 5, the two ends of GL's clip range.
    z.m[2][2] = 2.f;
    z.m[3][2] = -1.f;
    Matrix p;
    // The remapping has to follow the projection, so it is the right-hand factor.
    MatrixMultiply(&p, &projection_, &z);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&p.m[0][0]);
    glMatrixMode(GL_MODELVIEW);
}

// Runs when the light changes and when SpecularEnable changes, since the specular colour depends
// on both. The direction is not sent here; it needs the view matrix and waits for PrepareDraw.
void GraphicsDevice::ApplyLightColours() {
    SetLightColour(GL_DIFFUSE, light_.diffuse);
    SetLightColour(GL_AMBIENT, light_.ambient);
    ColourValue none{0.f, 0.f, 0.f, 0.f};
    SetLightColour(GL_SPECULAR, rs_[Idx(RenderState::SpecularEnable)] ? light_.specular : none);
}

// The value is stored as given, without a check of its range. The point states and ColorVertex
// have no immediate GL effect and are read from rs_ at draw time.
int GraphicsDevice::SetRenderState(RenderState state, uint32_t value) {
    if (state >= RenderState::Count) return GfxInvalidCall;
    rs_[Idx(state)] = value;
    ApplyRenderState(state);
    return GfxOk;
}

int GraphicsDevice::GetRenderState(RenderState state, uint32_t* value) const {
    if (state >= RenderState::Count || !value) return GfxInvalidCall;
    *value = rs_[Idx(state)];
    return GfxOk;
}

// Only stored; ApplySampler compares it with what the bound texture last received. Other samplers
// are accepted and ignored here, while GetSamplerState refuses them.
int GraphicsDevice::SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) {
    if (state >= SamplerState::Count) return GfxInvalidCall;
    if (sampler != 0) return GfxOk;  // only stage 0 is ever textured
    samp_[static_cast<int>(state)] = value;
    return GfxOk;
}

int GraphicsDevice::GetSamplerState(uint32_t sampler, SamplerState state, uint32_t* value) const {
    if (state >= SamplerState::Count || !value || sampler != 0) return GfxInvalidCall;
    *value = samp_[static_cast<int>(state)];
    return GfxOk;
}

// Both stages are remembered for the getter, but only stage 0 is turned into GL state.
int GraphicsDevice::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
    if (stage > 1 || state >= TextureStageState::Count) return GfxInvalidCall;
    tss_[stage][static_cast<int>(state)] = value;
    // Costs nothing until a textured draw, which then rebuilds the environment once however many
    // values have changed.
    envDirty_ = true;
    return GfxOk;
}

int GraphicsDevice::GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t* value) const {
    if (stage > 1 || state >= TextureStageState::Count || !value) return GfxInvalidCall;
    *value = tss_[stage][static_cast<int>(state)];
    return GfxOk;
}

// World and view are only stored, as PrepareDraw multiplies them for each draw. The projection
// goes to GL at once.
int GraphicsDevice::SetTransform(TransformType type, const Matrix* m) {
    if (!m) return GfxInvalidCall;
    switch (type) {
        case TransformType::World: world_ = *m; break;
        case TransformType::View: view_ = *m; break;
        case TransformType::Projection:
            projection_ = *m;
            ApplyProjection();
            break;
        default: return GfxInvalidCall;
    }
    return GfxOk;
}

int GraphicsDevice::GetTransform(TransformType type, Matrix* m) const {
    if (!m) return GfxInvalidCall;
    switch (type) {
        case TransformType::World: *m = world_; break;
        case TransformType::View: *m = view_; break;
        case TransformType::Projection: *m = projection_; break;
        default: return GfxInvalidCall;
    }
    return GfxOk;
}

// Refuses an empty viewport, one that passes the back buffer's edge, and a depth range outside
// 0..1 or reversed. On a buffer 640 wide, x 600 with width 100 ends at 700 and is refused, and the
// old viewport stays.
int GraphicsDevice::SetViewport(const Viewport* vp) {
    if (!vp) return GfxInvalidCall;
    if (vp->width == 0 || vp->height == 0 || vp->x + vp->width > width_ || vp->y + vp->height > height_ ||
        vp->minZ < 0.f || vp->maxZ > 1.f || vp->minZ > vp->maxZ)
        return GfxInvalidCall;
    viewport_ = *vp;
    ApplyViewport();
    return GfxOk;
}

int GraphicsDevice::GetViewport(Viewport* vp) const {
    if (!vp) return GfxInvalidCall;
    *vp = viewport_;
    return GfxOk;
}

int GraphicsDevice::SetMaterial(const Material* m) {
    if (!m) return GfxInvalidCall;
    material_ = *m;
    return GfxOk;
}

int GraphicsDevice::GetMaterial(Material* m) const {
    if (!m) return GfxInvalidCall;
    *m = material_;
    return GfxOk;
}

// Takes a copy, so the caller's structure may go afterwards. Setting a light does not switch it
// on; LightEnable does.
int GraphicsDevice::SetLight(uint32_t index, const Light* light) {
    if (!light || index != 0) return GfxInvalidCall;
    if (light->type != LightDirectional) return GfxInvalidCall;  // the only kind the game lights with
    light_ = *light;
    ApplyLightColours();
    return GfxOk;
}

int GraphicsDevice::GetLight(uint32_t index, Light* light) const {
    if (!light || index != 0) return GfxInvalidCall;
    *light = light_;
    return GfxOk;
}

int GraphicsDevice::LightEnable(uint32_t index, bool enable) {
    if (index != 0) return GfxInvalidCall;
    // Remembered so that ApplyAllState can restore it.
    lightEnabled_ = enable;
    if (enable) glEnable(GL_LIGHT0);
    else glDisable(GL_LIGHT0);
    return GfxOk;
}

// The device holds a reference to the bound texture until another one, or null, takes its place.
// GL sees the change at the next draw.
int GraphicsDevice::SetTexture(uint32_t stage, Texture* texture) {
    if (stage > 7) return GfxInvalidCall;
    if (stage != 0) return GfxOk;  // stage 1 is never given a texture
    // The new reference is taken before the old one is dropped. If the same texture is set again
    // and the device is its last holder, the reverse order would destroy it in between.
    if (texture) texture->AddRef();
    if (texture_) texture_->Release();
    texture_ = texture;
    return GfxOk;
}

int GraphicsDevice::SetFVF(uint32_t fvf) {
    fvf_ = fvf;
    return GfxOk;
}

// Offset and stride are stored unchecked; the draw calls test them against the buffer. A null
// buffer unbinds, and draws then fail with GfxInvalidCall.
int GraphicsDevice::SetStreamSource(uint32_t stream, VertexBuffer* vb, uint32_t offset, uint32_t stride) {
    if (stream != 0) return GfxInvalidCall;
    // Reference before release, for the same reason as in SetTexture.
    if (vb) vb->AddRef();
    if (stream_) stream_->Release();
    stream_ = vb;
    streamOffset_ = offset;
    streamStride_ = stride;
    return GfxOk;
}

int GraphicsDevice::SetIndices(IndexBuffer* ib) {
    if (ib) ib->AddRef();
    if (indices_) indices_->Release();
    indices_ = ib;
    return GfxOk;
}

// Expects t to be bound on the active unit, since glTexParameteri acts on the bound texture. GL
// keeps these parameters per texture, so each texture remembers what it was given and an unchanged
// set costs no GL calls.
void GraphicsDevice::ApplySampler(Texture* t) {
    uint32_t minF = samp_[static_cast<int>(SamplerState::MinFilter)];
    uint32_t magF = samp_[static_cast<int>(SamplerState::MagFilter)];
    uint32_t mipF = samp_[static_cast<int>(SamplerState::MipFilter)];
    uint32_t u = samp_[static_cast<int>(SamplerState::AddressU)];
    uint32_t v = samp_[static_cast<int>(SamplerState::AddressV)];
    // The filters are remembered plus one, so a field still at 0 does not match filter value 0 and
    // the first use sends the whole set.
    if (t->appliedMin_ == minF + 1 && t->appliedMag_ == magF + 1 && t->appliedMip_ == mipF + 1 && t->appliedU_ == u &&
        t->appliedV_ == v)
        return;
    auto wrap = [](uint32_t a) -> GLint {
        return a == AddressClamp ? GL_CLAMP_TO_EDGE : a == AddressMirror ? GL_MIRRORED_REPEAT : GL_REPEAT;
    };
    bool linear = minF == FilterLinear;
    GLint minGl;
    // The texture has its top level only and GL_TEXTURE_MAX_LEVEL 0, so even a
    // mip filter leaves it complete.
    if (mipF == FilterNone) minGl = linear ? GL_LINEAR : GL_NEAREST;
    else if (mipF == FilterPoint) minGl = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else minGl = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minGl);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magF == FilterLinear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(u));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(v));
    t->appliedMin_ = minF + 1;
    t->appliedMag_ = magF + 1;
    t->appliedMip_ = mipF + 1;
    t->appliedU_ = u;
    t->appliedV_ = v;
}

// Translates stage 0 into one GL combiner, colour and alpha separately. With the device's defaults
// the colour is texture times vertex colour, and the alpha is the texture's alone.
void GraphicsDevice::ApplyTextureEnvironment() {
    auto T = [](TextureStageState s) { return static_cast<int>(s); };
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    // Fills one half of the combiner; the parameters name the GL slots for colour or alpha. A
    // selecting op needs only source 0, so it puts the chosen argument there and leaves source 1
    // as it was.
    auto setup = [](uint32_t op, uint32_t a1, uint32_t a2, GLenum combine, GLenum src0, GLenum src1, GLenum operand0,
                    GLenum operand1, GLenum operandValue) {
        switch (op) {
            case OpSelectArg1:
                glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
                glTexEnvi(GL_TEXTURE_ENV, src0, static_cast<GLint>(GlArg(a1)));
                break;
            case OpSelectArg2:
                glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
                glTexEnvi(GL_TEXTURE_ENV, src0, static_cast<GLint>(GlArg(a2)));
                break;
            case OpModulate:
                glTexEnvi(GL_TEXTURE_ENV, combine, GL_MODULATE);
                glTexEnvi(GL_TEXTURE_ENV, src0, static_cast<GLint>(GlArg(a1)));
                glTexEnvi(GL_TEXTURE_ENV, src1, static_cast<GLint>(GlArg(a2)));
                break;
            default:  // a disabled stage passes the diffuse colour on
                glTexEnvi(GL_TEXTURE_ENV, combine, GL_REPLACE);
                glTexEnvi(GL_TEXTURE_ENV, src0, GL_PRIMARY_COLOR);
                break;
        }
        // Colour reads the sources' colour and alpha reads their alpha. The second operand is set
        // even when the op does not use it.
        glTexEnvi(GL_TEXTURE_ENV, operand0, static_cast<GLint>(operandValue));
        glTexEnvi(GL_TEXTURE_ENV, operand1, static_cast<GLint>(operandValue));
    };
    uint32_t colourOp = tss_[0][T(TextureStageState::ColorOp)];
    setup(colourOp, tss_[0][T(TextureStageState::ColorArg1)], tss_[0][T(TextureStageState::ColorArg2)], GL_COMBINE_RGB,
          GL_SRC0_RGB, GL_SRC1_RGB, GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_SRC_COLOR);
    // A disabled colour op switches off the whole stage, so the alpha op is ignored then.
    uint32_t alphaOp = colourOp == OpDisable ? OpDisable : tss_[0][T(TextureStageState::AlphaOp)];
    setup(alphaOp, tss_[0][T(TextureStageState::AlphaArg1)], tss_[0][T(TextureStageState::AlphaArg2)], GL_COMBINE_ALPHA,
          GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
}

// Must run before every draw, with the FVF of the vertices about to be drawn, since colour and
// normal handling depend on which parts they carry.
void GraphicsDevice::PrepareDraw(uint32_t fvf) {
    FlushClear();
    glMatrixMode(GL_MODELVIEW);
    // GL transforms a light's direction by the modelview current when it is
    // given, and points it towards the light; D3D's is in world space.
    glLoadMatrixf(&view_.m[0][0]);
    // Negated, because GL wants the direction towards the light: one shining down, (0, -1, 0),
    // becomes (0, 1, 0). The final 0 marks it as directional. Only the view matrix may be loaded
    // at this point, or the light would turn with each object.
    const GLfloat dir[4] = {-light_.direction.x, -light_.direction.y, -light_.direction.z, 0.f};
    glLightfv(GL_LIGHT0, GL_POSITION, dir);
    Matrix wv;
    // World first, then view, in row-vector order. This replaces the view matrix that was loaded
    // for the light.
    MatrixMultiply(&wv, &world_, &view_);
    glLoadMatrixf(&wv.m[0][0]);

    bool lighting = rs_[Idx(RenderState::Lighting)] != 0;
    bool vertexColour = (fvf & FvfDiffuse) != 0;
    // With tracking on, the vertex colour stands in for the material's diffuse colour. Unlit
    // vertices use their colour directly and need no tracking.
    if (vertexColour && lighting && rs_[Idx(RenderState::ColorVertex)]) {
        glEnable(GL_COLOR_MATERIAL);
    } else {
        glDisable(GL_COLOR_MATERIAL);
    }
    // Colour tracking overwrites GL's material, so the material is given every time.
    SetGlColour(GL_FRONT_AND_BACK, GL_AMBIENT, material_.ambient);
    SetGlColour(GL_FRONT_AND_BACK, GL_SPECULAR, material_.specular);
    SetGlColour(GL_FRONT_AND_BACK, GL_EMISSION, material_.emissive);
    // GL accepts exponents from 0 to 128 only and would reject others, keeping the previous value.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(material_.power, 0.f, 128.f));
    // While tracking is on, the diffuse colour belongs to the vertices, so the material's own is
    // left out.
    if (!(vertexColour && lighting && rs_[Idx(RenderState::ColorVertex)]))
        SetGlColour(GL_FRONT_AND_BACK, GL_DIFFUSE, material_.diffuse);
    // GL leaves the current colour undefined after a draw with a colour array, so vertices without
    // one are given plain white.
    if (!vertexColour) glColor4f(1.f, 1.f, 1.f, 1.f);
    // A vertex without a normal is lit with a zero normal.
    if (!(fvf & FvfNormal)) glNormal3f(0.f, 0.f, 0.f);

    glActiveTexture(GL_TEXTURE0);
    if (texture_) {
        glEnable(GL_TEXTURE_2D);
        texture_->Bind();
        ApplySampler(texture_);
        // The environment belongs to the texture unit, not to the texture, so a mere change of
        // texture does not rebuild it. Without a texture the flag stays set for a later draw.
        if (envDirty_) ApplyTextureEnvironment();
        envDirty_ = false;
    } else {
        // No texture: the stage passes the diffuse colour and alpha on.
        glDisable(GL_TEXTURE_2D);
    }
}

// GL reads this memory only when the draw is issued, so base must stay valid until then. Arrays
// the format lacks are switched off, or GL would read through an old pointer.
void GraphicsDevice::BindArrays(const uint8_t* base, uint32_t stride, uint32_t fvf) {
    VertexLayout l = Layout(fvf);
    GLsizei s = static_cast<GLsizei>(stride);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, s, base);
    if (l.normal >= 0) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, s, base + l.normal);
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    if (l.diffuse >= 0) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, s, base + l.diffuse);
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
    }
    if (l.tex >= 0) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, s, base + l.tex);
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
}

// Called at the end of each draw, so no array stays enabled with a pointer into memory that may be
// gone by the next one.
void GraphicsDevice::UnbindArrays() {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Expects PrepareDraw and BindArrays to have run with the same base, stride and format. GL has one
// current point size, while each vertex may bring its own, so the points are drawn one at a time.
int GraphicsDevice::DrawPoints(const uint8_t* base, uint32_t stride, uint32_t fvf, uint32_t count) {
    VertexLayout l = Layout(fvf);
    bool sprites = rs_[Idx(RenderState::PointSpriteEnable)] != 0;
    bool scale = rs_[Idx(RenderState::PointScaleEnable)] != 0;
    if (sprites) {
        glEnable(GL_POINT_SPRITE);
        // GL then generates texture coordinates across each point, so the texture covers the whole
        // sprite.
        glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
    }
    // D3D: viewport height × size × sqrt(1 / (A + B d + C d²)); GL has the
    // same attenuation but no viewport factor, so that goes into the size.
    GLfloat atten[3] = {1.f, 0.f, 0.f};
    // Size 0.1 in a viewport 480 high gives 48 pixels. With A = 0, B = 0, C = 1, a point at
    // distance 2 is scaled by sqrt(1/4) and comes out at 24. Without scaling, the factors 1, 0, 0
    // leave the size alone.
    if (scale) {
        atten[0] = BitsFloat(rs_[Idx(RenderState::PointScaleA)]);
        atten[1] = BitsFloat(rs_[Idx(RenderState::PointScaleB)]);
        atten[2] = BitsFloat(rs_[Idx(RenderState::PointScaleC)]);
    }
    glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, atten);
    float minSize = std::max(0.f, BitsFloat(rs_[Idx(RenderState::PointSizeMin)]));
    // The state's maximum may exceed what the context can draw, so the limit read in Open caps it.
    // Below, the maximum is raised to the minimum if it falls short of it.
    float maxSize = std::min(BitsFloat(rs_[Idx(RenderState::PointSizeMax)]), pointSizeLimit_);
    glPointParameterf(GL_POINT_SIZE_MIN, minSize);
    glPointParameterf(GL_POINT_SIZE_MAX, std::max(minSize, maxSize));
    for (uint32_t i = 0; i < count; ++i) {
        float size = BitsFloat(rs_[Idx(RenderState::PointSize)]);
        // A size in the vertex overrides the render state. It is copied out bytewise, since the
        // address need not be aligned for a float.
        if (l.psize >= 0) std::memcpy(&size, base + i * stride + static_cast<uint32_t>(l.psize), sizeof size);
        if (scale) size *= static_cast<float>(viewport_.height);
        // GL rejects a size of zero or less and would keep the previous point's size, so a tiny
        // positive one takes its place.
        glPointSize(std::max(size, 0.001f));
        glDrawArrays(GL_POINTS, static_cast<GLint>(i), 1);
    }
    // Sprite mode is undone here so that later draws find the texture unit as before.
    if (sprites) {
        glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_FALSE);
        glDisable(GL_POINT_SPRITE);
    }
    return GfxOk;
}

// Draws points or separate triangles from the bound stream; other primitive types are refused. The
// checks come before PrepareDraw, so a refused call does not touch GL or a clear that is put off.
int GraphicsDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    if (!stream_ || stream_->locked_ || streamStride_ == 0 || !(fvf_ & FvfXyz)) return GfxInvalidCall;
    // A stride shorter than the format would make each vertex run into the next; a longer one only
    // skips bytes.
    if (streamStride_ < Layout(fvf_).size) return GfxInvalidCall;
    uint32_t vertices;
    if (type == PrimPointList) vertices = primitiveCount;
    else if (type == PrimTriangleList) vertices = primitiveCount * 3;
    else return GfxInvalidCall;
    if (primitiveCount == 0) return GfxOk;
    // The byte just past the last vertex. Offset 0, start vertex 4, two triangles and stride 24
    // give (4 + 6) * 24 = 240, so the buffer must hold at least 240 bytes.
    uint64_t end =
        static_cast<uint64_t>(streamOffset_) + (static_cast<uint64_t>(startVertex) + vertices) * streamStride_;
    if (end > stream_->length_) return GfxInvalidCall;
    PrepareDraw(fvf_);
    // The start vertex is already in the address, so the draws below count from vertex 0.
    const uint8_t* base = stream_->drawCopy_.get() + streamOffset_ + static_cast<size_t>(startVertex) * streamStride_;
    BindArrays(base, streamStride_, fvf_);
    int r = GfxOk;
    if (type == PrimPointList) r = DrawPoints(base, streamStride_, fvf_, vertices);
    else glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices));
    UnbindArrays();
    return r;
}

// The caller's hints about the vertex range are ignored, because each index is checked here. One
// bad index refuses the whole draw before anything reaches GL.
int GraphicsDevice::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t, uint32_t,
                                         uint32_t startIndex, uint32_t primitiveCount) {
    if (type != PrimTriangleList) return GfxInvalidCall;
    if (!stream_ || !indices_ || stream_->locked_ || indices_->locked_ || streamStride_ == 0 || !(fvf_ & FvfXyz))
        return GfxInvalidCall;
    if (streamStride_ < Layout(fvf_).size) return GfxInvalidCall;
    if (primitiveCount == 0) return GfxOk;
    uint64_t count = static_cast<uint64_t>(primitiveCount) * 3;
    // length_ is in bytes and an index takes two, so 600 bytes hold 300 indices.
    if (static_cast<uint64_t>(startIndex) + count > indices_->length_ / 2) return GfxInvalidCall;
    if (streamOffset_ >= stream_->length_) return GfxInvalidCall;
    // Whole vertices only: 1000 bytes at stride 32 count as 31.
    int64_t vertexCount = (stream_->length_ - streamOffset_) / streamStride_;
    // Every index must land inside the stream: GL would read past it.
    std::vector<GLuint> list(count);
    const uint16_t* src = indices_->Indices() + startIndex;
    for (uint64_t i = 0; i < count; ++i) {
        // The base vertex is added here because GL 2.1 draws have no such parameter. Index 65535
        // with base 10 gives 65545, too large for 16 bits, hence the 32-bit list. A negative base
        // is allowed as long as the sum is not below 0.
        int64_t v = static_cast<int64_t>(src[i]) + baseVertex;
        if (v < 0 || v >= vertexCount) return GfxInvalidCall;
        list[i] = static_cast<GLuint>(v);
    }
    PrepareDraw(fvf_);
    BindArrays(stream_->drawCopy_.get() + streamOffset_, streamStride_, fvf_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, list.data());
    UnbindArrays();
    return GfxOk;
}

// Draws from separate, tightly packed arrays instead of the bound stream, whose binding and FVF
// stay untouched. No vertex count comes in, so the caller must make sure that each index lies
// within the arrays.
int GraphicsDevice::DrawTriangles(const float* positions, const float* normals, const float* texcoords,
                                  const uint32_t* indices, uint32_t indexCount) {
    if (!positions || !indices) return GfxInvalidCall;
    if (indexCount == 0) return GfxOk;
    // The format is pieced together only to tell PrepareDraw what is there. It has no diffuse
    // part, so the material supplies the colour when lighting is on.
    uint32_t fvf = FvfXyz;
    if (normals) fvf |= FvfNormal;
    if (texcoords) fvf |= FvfTex1;
    PrepareDraw(fvf);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    // Without normals the array is not switched off here; it is off already, because the draws end
    // in UnbindArrays.
    if (normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, normals);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    if (texcoords) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, indices);
    UnbindArrays();
    return GfxOk;
}

}  // namespace plat
