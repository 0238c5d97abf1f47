/*
 * Presents a Direct3D-style fixed-function device on top of an OpenGL 2.1 context made through
 * SDL. Setters check and store D3D values; some reach GL at once, while matrices, material,
 * texture and sampler wait for PrepareDraw, which the draw calls run first. A full clear can be
 * put off, so what draws, copies or reads the frame has to flush it beforehand. Two optional
 * offscreen copies, a kept frame and a backdrop, let a frame be restored instead of redrawn, and
 * Present drops either one after a frame without it. The object lives until both its references
 * and its resources are gone.
 */
#include "platform/GraphicsDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "platform/GlHeaders.h"
#include "platform/HashBytes.h"
#include "platform/IndexBuffer.h"
#include "platform/MatrixMath.h"
#include "platform/Surface.h"
#include "platform/Texture.h"
#include "platform/VertexBuffer.h"
#include "platform/Window.h"

namespace plat {

namespace {

int Idx(RenderState s) { return static_cast<int>(s); }

// A factor outside the listed ones blends as GL_ONE instead of failing, so a stored state can hold
// a value that GL is not given as such.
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

// Only the first stage is set up, where the current colour is still the diffuse one, so every
// argument other than the texture maps to the primary colour.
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
    // An offset of -1 marks a part the vertex lacks; callers test for >= 0, as 0 is a possible
    // offset.
    int normal = -1, psize = -1, diffuse = -1, tex = -1;
    uint32_t size = 0;
};

// Adds up the parts in their fixed order, so each offset depends on the parts before it. Position,
// normal, diffuse and one texture pair give normal at 12, diffuse at 24, texture at 28 and a size
// of 36 bytes.
VertexLayout Layout(uint32_t fvf) {
    VertexLayout l;
    uint32_t off = 0;
    if (fvf & FvfXyz) off += 12;
    if (fvf & FvfNormal) { l.normal = static_cast<int>(off); off += 12; }
    if (fvf & FvfPSize) { l.psize = static_cast<int>(off); off += 4; }
    if (fvf & FvfDiffuse) { l.diffuse = static_cast<int>(off); off += 4; }
    if (fvf & FvfTex1) { l.tex = static_cast<int>(off); off += 8; }
    l.size = off;
    return l;
}

// What the next glClear writes: this colour and depth, whatever the write masks.
void SetGlClear(Colour c, double z) {
    // The colour is packed as alpha, red, green, blue from the top byte down: 0x80FF0000 clears to
    // red 1 and alpha 128/255. Both masks are left open, so the caller must apply ZWriteEnable
    // again after its glClear.
    glClearColor(((c >> 16) & 0xFF) / 255.f, ((c >> 8) & 0xFF) / 255.f, (c & 0xFF) / 255.f, ((c >> 24) & 0xFF) / 255.f);
    glClearDepth(z);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
}

// The viewport's pixels, and one more all round for clipped edges that round outwards.
Rect ViewportBox(const Viewport& v) {
    // A 640 by 480 viewport at the origin gives -1, -1 to 641, 481; Touch cuts the overhang back
    // to the target.
    const int32_t x = static_cast<int32_t>(v.x), y = static_cast<int32_t>(v.y);
    return RectGrown({x, y, x + static_cast<int32_t>(v.width), y + static_cast<int32_t>(v.height)}, 1);
}

}  // namespace

uint32_t FvfVertexSize(uint32_t fvf) { return Layout(fvf).size; }
int FvfDiffuseOffset(uint32_t fvf) { return Layout(fvf).diffuse; }

GraphicsDevice::GraphicsDevice() = default;

// The context goes with the object, and so stays current for as long as a counted resource keeps
// the device alive after its last reference.
GraphicsDevice::~GraphicsDevice() {
    if (context_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
}

// Dropping the last reference lets go of the bindings but deletes the device only when no resource
// is left; otherwise the last ResourceGone does it.
void GraphicsDevice::Release() {
    if (--refs_ > 0) return;
    // Releasing a bound texture or buffer can come back through ResourceGone. The flag stops that
    // call from deleting the device while DropBindings is still using it.
    releasing_ = true;
    DropBindings();
    releasing_ = false;
    if (resources_ == 0) delete this;
}

// Takes one resource off the count. With references still held, or while Release is at work, the
// device stays.
void GraphicsDevice::ResourceGone() {
    --resources_;
    ++contentGeneration_;
    if (refs_ == 0 && resources_ == 0 && !releasing_) delete this;
}

// Gives up each reference the device itself holds. Without this a bound texture would keep the
// resource count above zero and the device would not go away.
void GraphicsDevice::DropBindings() {
    DropKept();
    DropBackdrop();
    if (texture_) { texture_->Release(); texture_ = nullptr; }
    if (stream_) { stream_->Release(); stream_ = nullptr; }
    if (indices_) { indices_->Release(); indices_ = nullptr; }
}

// Makes the context, checks what it really got, then puts both the stored states and GL into the
// D3D defaults. Every failure before context_ is set deletes the new context and returns false
// with the members untouched.
bool GraphicsDevice::Open(NativeWindow* window, int accelerated, const PresentParams& params) {
    SDL_Window* sdl = window->Sdl();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, params.enableAutoDepthStencil ? 16 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, accelerated);
    SDL_GLContext ctx = SDL_GL_CreateContext(sdl);
    // SDL keeps these attributes for later contexts as well, so the acceleration demand is put
    // back to no preference, on failure too.
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, -1);
    if (!ctx) return false;
    if (SDL_GL_MakeCurrent(sdl, ctx) != 0) {
        SDL_GL_DeleteContext(ctx);
        return false;
    }
    // Fixed function as in 2.1 is what the device stands on.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    // The version is compared as one number: 2.1 gives 21 and passes, 1.5 gives 15 and is refused.
    // Text after the two numbers is ignored by the scan.
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2 || major * 10 + minor < 21) {
        SDL_GL_DeleteContext(ctx);
        return false;
    }
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    // The requested depth size is only a wish to SDL, so the bits received are checked.
    if (params.enableAutoDepthStencil && depthBits < 16) {
        SDL_GL_DeleteContext(ctx);
        return false;
    }
    context_ = ctx;
    window_ = window;
    savings = FrameSavingsFromEnvironment();
    int w = 0, h = 0;
    // The size is in real pixels, which can differ from the window's size on a high-density
    // display. Viewport limits, the row flips and the frame copies all rest on it.
    SDL_GL_GetDrawableSize(sdl, &w, &h);
    width_ = static_cast<uint32_t>(w);
    height_ = static_cast<uint32_t>(h);
    // Presentation paced by the display, as the default interval is.
    SDL_GL_SetSwapInterval(params.presentationInterval <= PresentIntervalOne ? 1 : 0);

    // Filled in beforehand, so there is a usable limit even if the query writes nothing.
    GLfloat range[2] = {1.f, 64.f};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
    pointSizeLimit_ = range[1];

    rs_[Idx(RenderState::ZEnable)] = params.enableAutoDepthStencil ? ZbTrue : ZbFalse;
    rs_[Idx(RenderState::ZWriteEnable)] = 1;
    rs_[Idx(RenderState::AlphaBlendEnable)] = 0;
    rs_[Idx(RenderState::SrcBlend)] = BlendOne;
    rs_[Idx(RenderState::DestBlend)] = BlendZero;
    rs_[Idx(RenderState::CullMode)] = CullCcw;
    rs_[Idx(RenderState::DitherEnable)] = 0;
    rs_[Idx(RenderState::Lighting)] = 1;
    rs_[Idx(RenderState::SpecularEnable)] = 0;
    rs_[Idx(RenderState::Ambient)] = 0;
    rs_[Idx(RenderState::ColorVertex)] = 1;
    // Float states are stored as their bit patterns in the same 32-bit table and read back with
    // BitsFloat.
    rs_[Idx(RenderState::PointSize)] = FloatBits(1.f);
    rs_[Idx(RenderState::PointSizeMin)] = FloatBits(1.f);
    rs_[Idx(RenderState::PointSizeMax)] = FloatBits(64.f);
    rs_[Idx(RenderState::PointSpriteEnable)] = 0;
    rs_[Idx(RenderState::PointScaleEnable)] = 0;
    rs_[Idx(RenderState::PointScaleA)] = FloatBits(1.f);
    rs_[Idx(RenderState::PointScaleB)] = FloatBits(0.f);
    rs_[Idx(RenderState::PointScaleC)] = FloatBits(0.f);
    auto T = [](TextureStageState s) { return static_cast<int>(s); };
    // The first stage multiplies texture and diffuse for colour but takes alpha from the texture
    // alone; the second stays disabled.
    tss_[0][T(TextureStageState::ColorOp)] = OpModulate;
    tss_[0][T(TextureStageState::ColorArg1)] = ArgTexture;
    tss_[0][T(TextureStageState::ColorArg2)] = ArgCurrent;
    tss_[0][T(TextureStageState::AlphaOp)] = OpSelectArg1;
    tss_[0][T(TextureStageState::AlphaArg1)] = ArgTexture;
    tss_[0][T(TextureStageState::AlphaArg2)] = ArgCurrent;
    tss_[1][T(TextureStageState::ColorOp)] = OpDisable;
    tss_[1][T(TextureStageState::ColorArg1)] = ArgTexture;
    tss_[1][T(TextureStageState::ColorArg2)] = ArgCurrent;
    tss_[1][T(TextureStageState::AlphaOp)] = OpDisable;
    tss_[1][T(TextureStageState::AlphaArg1)] = ArgTexture;
    tss_[1][T(TextureStageState::AlphaArg2)] = ArgCurrent;
    samp_[static_cast<int>(SamplerState::AddressU)] = AddressWrap;
    samp_[static_cast<int>(SamplerState::AddressV)] = AddressWrap;
    samp_[static_cast<int>(SamplerState::MagFilter)] = FilterPoint;
    samp_[static_cast<int>(SamplerState::MinFilter)] = FilterPoint;
    samp_[static_cast<int>(SamplerState::MipFilter)] = FilterNone;
    MatrixIdentity(&world_);
    MatrixIdentity(&view_);
    MatrixIdentity(&projection_);
    viewport_ = {0, 0, width_, height_, 0.f, 1.f};

    // What D3D does by default and GL does not: LESSEQUAL depth, no global
    // ambient, diffuse tracking of vertex colours, normals used as given.
    glDepthFunc(GL_LEQUAL);
    const GLfloat zero[4] = {0.f, 0.f, 0.f, 0.f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, zero);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glDisable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Unit 1 is switched off once and unit 0 left active, since the texture calls that follow are
    // all meant for unit 0.
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    ApplyAllState();
    return true;
}

// Pushes the stored state into GL in one go. It needs the tables, matrices, viewport and size
// filled in first, so Open calls it last.
void GraphicsDevice::ApplyAllState() {
    envDirty_ = true;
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
    if (lightEnabled_) glEnable(GL_LIGHT0); else glDisable(GL_LIGHT0);
}

// Translates one stored state into GL. It reads the table rather than taking a value, so it also
// serves to put a GL setting back after a clear has overridden it.
void GraphicsDevice::ApplyRenderState(RenderState s) {
    uint32_t v = rs_[Idx(s)];
    switch (s) {
        case RenderState::ZEnable:
            if (v != ZbFalse) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
            break;
        case RenderState::ZWriteEnable:
            glDepthMask(v ? GL_TRUE : GL_FALSE);
            break;
        case RenderState::AlphaBlendEnable:
            if (v) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
            break;
        case RenderState::SrcBlend:
        case RenderState::DestBlend:
            // GL takes both factors in one call, so a change to either sends the pair.
            glBlendFunc(GlBlend(rs_[Idx(RenderState::SrcBlend)]), GlBlend(rs_[Idx(RenderState::DestBlend)]));
            break;
        case RenderState::CullMode:
            // The matrices reach GL unchanged, so on-screen winding is the same in both.
            if (v == CullNone) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                // D3D names the winding to drop, GL the winding that is the front: dropping
                // counter-clockwise faces means clockwise ones are the front.
                glFrontFace(v == CullCcw ? GL_CW : GL_CCW);
            }
            break;
        case RenderState::DitherEnable:
            if (v) glEnable(GL_DITHER); else glDisable(GL_DITHER);
            break;
        case RenderState::Lighting:
            if (v) glEnable(GL_LIGHTING); else glDisable(GL_LIGHTING);
            break;
        case RenderState::SpecularEnable:
            // GL has no switch for specular light, so the light's specular colour is replaced by
            // black instead.
            ApplyLightColours();
            break;
        case RenderState::Ambient: {
            Colour c = v;
            const GLfloat a[4] = {((c >> 16) & 0xFF) / 255.f, ((c >> 8) & 0xFF) / 255.f, (c & 0xFF) / 255.f,
                                  ((c >> 24) & 0xFF) / 255.f};
            glLightModelfv(GL_LIGHT_MODEL_AMBIENT, a);
            break;
        }
        default:
            break;  // point states and colour-vertex apply at draw time
    }
}

void GraphicsDevice::ApplyViewport() {
    // GL counts rows from the bottom. On a target 480 high, a viewport at y 10 with height 100
    // starts at GL row 480 - 110 = 370.
    GLint y = static_cast<GLint>(height_) - static_cast<GLint>(viewport_.y + viewport_.height);
    glViewport(static_cast<GLint>(viewport_.x), y, static_cast<GLsizei>(viewport_.width),
               static_cast<GLsizei>(viewport_.height));
    glDepthRange(viewport_.minZ, viewport_.maxZ);
}

void GraphicsDevice::ApplyProjection() {
    // The projection gives depth 0..w; GL clips -w..w, so z' = 2z - w.
    Matrix z;
    // An identity with two entries changed, applied after the projection. With w = 1, depth 0
    // becomes -1 and depth 1 stays 1, which are GL's near and far planes.
    MatrixIdentity(&z);
    z.m[2][2] = 2.f;
    z.m[3][2] = -1.f;
    Matrix p;
    MatrixMultiply(&p, &projection_, &z);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&p.m[0][0]);
    // The modelview stack is left selected, as matrix calls elsewhere would otherwise change the
    // projection.
    glMatrixMode(GL_MODELVIEW);
}

// Called both when the light changes and when SpecularEnable changes, as the specular colour
// depends on the two together.
void GraphicsDevice::ApplyLightColours() {
    SetLightColour(GL_DIFFUSE, light_.diffuse);
    SetLightColour(GL_AMBIENT, light_.ambient);
    ColourValue none{0.f, 0.f, 0.f, 0.f};
    SetLightColour(GL_SPECULAR, rs_[Idx(RenderState::SpecularEnable)] ? light_.specular : none);
}

// Takes one of two paths: a clear of the whole target with colour and depth 1 is recorded and may
// wait, while any other runs at once under a scissor.
int GraphicsDevice::Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, Colour colour, float z,
                          uint32_t) {
    if ((flags & ClearZBuffer) && (z < 0.f || z > 1.f)) return GfxInvalidCall;
    if (rectCount && !rects) return GfxInvalidCall;
    GLbitfield bits = 0;
    if (flags & ClearTarget) bits |= GL_COLOR_BUFFER_BIT;
    if (flags & ClearZBuffer) bits |= GL_DEPTH_BUFFER_BIT;
    if (!bits) return GfxOk;
    // A clear still waiting must go first, as the new one may cover only part of the target or one
    // of the two buffers.
    FlushClear();
    // All four conditions count: clearing the colour alone, giving one rectangle, or a depth of
    // 0.5 each lead to the immediate path.
    freshClear_ = rectCount == 0 && WholeViewport() && bits == (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) && z == 1.f;
    clearColour_ = colour;
    if (freshClear_) {
        clearPending_ = true;
        clearBits_ = bits;
        drawnBox_ = {};
        // A backdrop laid before is cleared away with the rest.
        backdropLaid_ = false;
        // With the saving off the clear runs now, but freshClear_ stays set, since nothing has
        // been drawn over it yet.
        if (!savings.clear) FlushClear();
        return GfxOk;
    }
    if (bits & GL_COLOR_BUFFER_BIT) Touch(ViewportBox(viewport_));
    // A clear covers the viewport only and ignores the write masks.
    SetGlClear(colour, z);
    // glClear ignores the viewport, so the scissor does the limiting, both for the viewport and
    // for each rectangle.
    glEnable(GL_SCISSOR_TEST);
    int vx0 = static_cast<int>(viewport_.x), vy0 = static_cast<int>(viewport_.y);
    int vx1 = vx0 + static_cast<int>(viewport_.width), vy1 = vy0 + static_cast<int>(viewport_.height);
    auto clearRect = [&](int x0, int y0, int x1, int y1) {
        x0 = std::max(x0, vx0); y0 = std::max(y0, vy0);
        x1 = std::min(x1, vx1); y1 = std::min(y1, vy1);
        if (x1 <= x0 || y1 <= y0) return;
        // The lower edge becomes GL's starting row: on a 480-high target, rows 100 to 200 start at
        // 480 - 200 = 280, 100 high.
        glScissor(x0, static_cast<GLint>(height_) - y1, x1 - x0, y1 - y0);
        glClear(bits);
    };
    if (rectCount == 0) {
        clearRect(vx0, vy0, vx1, vy1);
    } else {
        for (uint32_t i = 0; i < rectCount; ++i) clearRect(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
    }
    glDisable(GL_SCISSOR_TEST);
    // SetGlClear opened the depth mask; without this, later draws would write depth even with
    // ZWriteEnable off.
    ApplyRenderState(RenderState::ZWriteEnable);
    return GfxOk;
}

// Carries out the clear put off, at most once. Depth is fixed at 1.0 because Clear puts off no
// other value; clearBits_ may have shrunk to depth alone after a copy supplied the colour.
void GraphicsDevice::FlushClear() {
    if (!clearPending_) return;
    clearPending_ = false;
    SetGlClear(clearColour_, 1.0);
    glClear(clearBits_);
    ApplyRenderState(RenderState::ZWriteEnable);
}

void GraphicsDevice::MarkDrawn() { MarkDrawn(ViewportBox(viewport_)); }

// Has to run before the GL draw call: a clear flushed afterwards would wipe out what was just
// drawn. It also ends the fresh state and widens the drawn box by the area the draw can reach.
void GraphicsDevice::MarkDrawn(const Rect& reach) {
    // The backdrop's own picture goes into its framebuffer, not over the frame.
    if (paintingBackdrop_) return;
    FlushClear();
    freshClear_ = false;
    Touch(reach);
}

// The box is cut to the target first, then merged, so drawnBox_ only grows until a full clear or a
// new backdrop empties it.
void GraphicsDevice::Touch(const Rect& box) { drawnBox_ = RectUnion(drawnBox_, RectIntersection(box, Target())); }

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

// Refused between BeginScene and EndScene. The waiting clear is flushed first, since a frame with
// no draws must still show the cleared colour.
int GraphicsDevice::Present(const Rect*, const Rect*) {
    if (inScene_) return GfxInvalidCall;
    FlushClear();
    // A swap of an offscreen surface submits nothing: without the flush the
    // software rasteriser would queue frame after frame.
    glFlush();
    SDL_GL_SwapWindow(window_->Sdl());
    freshClear_ = false;
    // A kept frame or backdrop that a whole frame went without is not wanted any more.
    if (!keptUsed_) DropKept();
    keptUsed_ = false;
    if (!backdropUsed_) DropBackdrop();
    backdropUsed_ = backdropLaid_ = false;
    return GfxOk;
}

// Copies the back buffer aside for a later RestoreFrame. False means no copy is to be had, and the
// caller has to draw the frame in full.
bool GraphicsDevice::SaveFrame(bool withDepth) {
    if (!savings.layer) return false;
    FlushClear();
    // A copy with depth and one without have different attachments, so a change of kind starts a
    // new record, without the unusable mark of the old one.
    if (keptCopy_.withDepth != withDepth) {
        DropFrameCopy(keptCopy_);
        keptCopy_ = {.withDepth = withDepth};
    }
    if (!MakeFrameCopy(keptCopy_)) return false;
    if (!CopyFrame(0, keptCopy_.framebuffer,
                   withDepth ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT)) {
        DropKept();
        // The mark outlives the dropped GL objects, so MakeFrameCopy then refuses at once instead
        // of failing again every frame.
        keptCopy_.unusable = true;
        return false;
    }
    keptUsed_ = true;
    return true;
}

bool GraphicsDevice::RestoreFrame() {
    if (!savings.layer || !keptCopy_.framebuffer) return false;
    const uint32_t buffers = keptCopy_.withDepth ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT;
    if (!CopyFrame(keptCopy_.framebuffer, 0, buffers)) {
        DropKept();
        keptCopy_.unusable = true;
        return false;
    }
    // What the copy covers, a clear put off need not write.
    if (clearPending_) {
        // The copied buffers are struck from the waiting clear, because MarkDrawn below flushes
        // what remains and would otherwise erase the restored picture. After a colour-only copy,
        // just the depth is still cleared.
        clearBits_ &= ~buffers;
        clearPending_ = clearBits_ != 0;
    }
    keptUsed_ = true;
    // What the draws after the copy's own left behind, over the whole buffer.
    MarkDrawn(Target());
    return true;
}

// Builds the framebuffer on first use and reuses it later. True leaves c.framebuffer ready to blit
// to; failure marks the record unusable, except for an empty target, which may be tried again.
bool GraphicsDevice::MakeFrameCopy(FrameCopy& c) {
    if (c.unusable || width_ == 0 || height_ == 0) return false;
    if (c.framebuffer) return true;
    // Empties GL's error queue, so the check at the end sees only errors raised by the calls in
    // between.
    while (glGetError() != GL_NO_ERROR) {
    }
    const GLint w = static_cast<GLint>(width_), h = static_cast<GLint>(height_);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    // A depth copy needs the same depth format on both sides.
    const GLenum depthFormat = depthBits == 16   ? GL_DEPTH_COMPONENT16
                               : depthBits == 24 ? GL_DEPTH_COMPONENT24
                               : depthBits == 32 ? GL_DEPTH_COMPONENT32
                                                 : 0;
    // With depth wanted but no matching format, nothing is generated, and the zero name leads into
    // the failure branch below.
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
    // Only level 0 exists; without this limit the texture counts as lacking its mip levels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The bound texture is put back, as its binding was borrowed to set up the copy.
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

// Each name is tested, so a half-built copy can be dropped too, and zeroing them makes a second
// call do nothing. The unusable mark is left as it stands.
void GraphicsDevice::DropFrameCopy(FrameCopy& c) {
    if (c.framebuffer) glDeleteFramebuffers(1, &c.framebuffer);
    if (c.colour) glDeleteTextures(1, &c.colour);
    if (c.depth) glDeleteRenderbuffers(1, &c.depth);
    c.framebuffer = c.colour = c.depth = 0;
}

// Blits the whole target between two framebuffers, where 0 is the window's own. False means GL
// reported an error, so what arrived cannot be relied on.
bool GraphicsDevice::CopyFrame(uint32_t from, uint32_t to, uint32_t buffers) {
    while (glGetError() != GL_NO_ERROR) {}
    const GLint w = static_cast<GLint>(width_), h = static_cast<GLint>(height_);
    // Upside down in the copy, both ways: what is copied back comes back as
    // it was, and the software rasteriser, whose window rows run the other
    // way, copies it as plain memory.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // The destination's rows run from h down to 0: with 480 rows, row 0 lands in row 479, and the
    // copy back turns it round again.
    glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, buffers, GL_NEAREST);
    // Both the read and the draw binding return to the window, as later draws and reads expect.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

// Replaces the colour part of a waiting full clear with a stored picture. It works only while
// nothing has been drawn since that clear. When key, clear colour and texture all match, paint is
// not run, so key has to cover everything else the picture depends on.
bool GraphicsDevice::LayBackdrop(uint64_t key, Texture* texture, const std::function<void()>& paint) {
    if (!savings.backdrop || !clearPending_ || !freshClear_ || !WholeViewport() || !MakeFrameCopy(backdropCopy_))
        return false;
    // The clear colour shows through wherever paint leaves gaps, so it is mixed into the key, and
    // a new colour forces a repaint.
    const uint64_t held = HashBytes(key, &clearColour_, sizeof clearColour_);
    if (held != backdropKey_ || texture != backdropTexture_) {
        glBindFramebuffer(GL_FRAMEBUFFER, backdropCopy_.framebuffer);
        SetGlClear(clearColour_, 1.0);
        glClear(GL_COLOR_BUFFER_BIT);
        // While set, MarkDrawn does nothing. Otherwise the first draw in paint would flush the
        // frame's waiting clear into the backdrop's framebuffer.
        paintingBackdrop_ = true;
        paint();
        paintingBackdrop_ = false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The held reference keeps the texture's address from being taken by another one, which
        // the pointer comparison would mistake for it. Taking the new one before releasing the old
        // covers the case where both are the same.
        if (texture) texture->AddRef();
        if (backdropTexture_) backdropTexture_->Release();
        backdropTexture_ = texture;
        backdropKey_ = held;
    }
    if (!CopyFrame(backdropCopy_.framebuffer, 0, GL_COLOR_BUFFER_BIT)) {
        DropBackdrop();
        backdropCopy_.unusable = true;
        return false;
    }
    // The depth of the clear is still owed.
    clearBits_ = GL_DEPTH_BUFFER_BIT;
    freshClear_ = false;
    drawnBox_ = {};
    backdropUsed_ = backdropLaid_ = true;
    // The caller's own key, without the clear colour mixed in.
    laidKey_ = key;
    return true;
}

// Also forgets the key and texture, so the next LayBackdrop paints anew. Like the kept copy, the
// record keeps its unusable mark.
void GraphicsDevice::DropBackdrop() {
    DropFrameCopy(backdropCopy_);
    backdropKey_ = 0;
    backdropLaid_ = false;
    if (backdropTexture_) backdropTexture_->Release();
    backdropTexture_ = nullptr;
}

void GraphicsDevice::DropKept() { DropFrameCopy(keptCopy_); }

// Only checks for the parameters; size, states and resources all stay as they are.
int GraphicsDevice::Reset(PresentParams* params) { return params ? GfxOk : GfxInvalidCall; }

// The value is stored unchecked and sent to GL at once; the point states and ColorVertex only take
// effect in the next draw.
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

// Other samplers are accepted without storing anything, so reading one back is refused. GL sees
// the new value when ApplySampler runs for a textured draw.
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

// Both stages are stored and can be read back, but only the first is turned into GL settings. The
// dirty flag delays that to the next textured draw.
int GraphicsDevice::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
    if (stage > 1 || state >= TextureStageState::Count) return GfxInvalidCall;
    tss_[stage][static_cast<int>(state)] = value;
    envDirty_ = true;
    return GfxOk;
}

int GraphicsDevice::GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t* value) const {
    if (stage > 1 || state >= TextureStageState::Count || !value) return GfxInvalidCall;
    *value = tss_[stage][static_cast<int>(state)];
    return GfxOk;
}

// World and view are only stored, as PrepareDraw needs them apart for the light; the projection
// goes to GL straight away.
int GraphicsDevice::SetTransform(TransformType type, const Matrix* m) {
    if (!m) return GfxInvalidCall;
    switch (type) {
        case TransformType::World: world_ = *m; break;
        case TransformType::View: view_ = *m; break;
        case TransformType::Projection: projection_ = *m; ApplyProjection(); break;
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

int GraphicsDevice::SetViewport(const Viewport* vp) {
    if (!vp) return GfxInvalidCall;
    // The viewport must lie wholly inside the target: on one 640 wide, x 600 with width 100 ends
    // at 700 and is refused, not trimmed. The old viewport then stays.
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

int GraphicsDevice::SetLight(uint32_t index, const Light* light) {
    // There is a single light, number 0. Its direction is not sent here, since GL would transform
    // it by whatever modelview is current; PrepareDraw does that.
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
    lightEnabled_ = enable;
    if (enable) glEnable(GL_LIGHT0); else glDisable(GL_LIGHT0);
    return GfxOk;
}

// The result place is emptied before the checks, so once out is given, every failure leaves it
// null. The level count is ignored; sides from 1 to 8192 and two 32-bit formats are taken.
int GraphicsDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t, uint32_t usage, Format format,
                                  Pool pool, Texture** out) {
    if (!out) return GfxInvalidCall;
    *out = nullptr;
    if (width == 0 || height == 0 || width > 8192 || height > 8192) return GfxInvalidCall;
    if (format != FormatA8R8G8B8 && format != FormatX8R8G8B8) return GfxInvalidCall;
    Texture* t = new (std::nothrow) Texture(this, width, height, format, usage, pool);
    if (!t) return GfxOutOfMemory;
    if (!t->Init()) {
        // A texture whose setup failed is given up through Release, the same way as one in use.
        t->Release();
        return GfxOutOfMemory;
    }
    *out = t;
    return GfxOk;
}

int GraphicsDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, MultiSample,
                                              uint32_t, bool, Surface** out) {
    if (!out) return GfxInvalidCall;
    *out = nullptr;
    if (width == 0 || height == 0 || format != FormatD16) return GfxInvalidCall;
    // Held, never bound: no GL object stands behind it.
    Surface* s = new (std::nothrow) Surface(this, nullptr, {format, UsageDepthStencil, PoolDefault, width, height});
    if (!s) return GfxOutOfMemory;
    *out = s;
    return GfxOk;
}

int GraphicsDevice::CreateVertexBuffer(uint32_t length, uint32_t, uint32_t fvf, Pool, VertexBuffer** out) {
    if (!out) return GfxInvalidCall;
    *out = nullptr;
    // Every vertex must have a position, the one part BindArrays sets up without a test. Usage and
    // pool are ignored.
    if (length == 0 || !(fvf & FvfXyz)) return GfxInvalidCall;
    VertexBuffer* vb = new (std::nothrow) VertexBuffer(this, length, fvf);
    if (!vb) return GfxOutOfMemory;
    if (!vb->Init()) {
        vb->Release();
        return GfxOutOfMemory;
    }
    *out = vb;
    return GfxOk;
}

int GraphicsDevice::CreateIndexBuffer(uint32_t length, uint32_t, Format format, Pool, IndexBuffer** out) {
    if (!out) return GfxInvalidCall;
    *out = nullptr;
    // The length is in bytes and one 16-bit index takes two, so anything shorter could hold none.
    if (length < 2 || format != FormatIndex16) return GfxInvalidCall;
    IndexBuffer* ib = new (std::nothrow) IndexBuffer(this, length);
    if (!ib) return GfxOutOfMemory;
    if (!ib->Init()) {
        ib->Release();
        return GfxOutOfMemory;
    }
    *out = ib;
    return GfxOk;
}

int GraphicsDevice::SetTexture(uint32_t stage, Texture* texture) {
    if (stage > 7) return GfxInvalidCall;
    if (stage != 0) return GfxOk;  // stage 1 is never given a texture
    // Taking the new reference first matters when the same texture is set again: releasing it
    // first could destroy it. SetStreamSource and SetIndices keep the same order.
    if (texture) texture->AddRef();
    if (texture_) texture_->Release();
    texture_ = texture;
    return GfxOk;
}

// Any format is taken; the draw calls check it against the stride and for a position.
int GraphicsDevice::SetFVF(uint32_t fvf) {
    fvf_ = fvf;
    return GfxOk;
}

// Offset and stride are kept unchecked, because only the draw calls know how many vertices must
// fit. A null buffer unbinds, and draws from the stream are then refused.
int GraphicsDevice::SetStreamSource(uint32_t stream, VertexBuffer* vb, uint32_t offset, uint32_t stride) {
    if (stream != 0) return GfxInvalidCall;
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

// Works on whatever texture is bound, so t must have been bound just before. GL keeps these
// settings per texture, which is why the record of what was applied sits in the texture too.
void GraphicsDevice::ApplySampler(Texture* t) {
    uint32_t minF = samp_[static_cast<int>(SamplerState::MinFilter)];
    uint32_t magF = samp_[static_cast<int>(SamplerState::MagFilter)];
    uint32_t mipF = samp_[static_cast<int>(SamplerState::MipFilter)];
    uint32_t u = samp_[static_cast<int>(SamplerState::AddressU)];
    uint32_t v = samp_[static_cast<int>(SamplerState::AddressV)];
    // Filters are recorded plus one, so a recorded 0 matches no ordinary filter value and the
    // settings are sent.
    if (t->appliedMin_ == minF + 1 && t->appliedMag_ == magF + 1 && t->appliedMip_ == mipF + 1 &&
        t->appliedU_ == u && t->appliedV_ == v)
        return;
    // Any mode other than clamp and mirror repeats.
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

// Expresses the first stage's operations through GL's combiner, once for colour and once for
// alpha. Both halves are set each time, as the combine mode covers the two together.
void GraphicsDevice::ApplyTextureEnvironment() {
    auto T = [](TextureStageState s) { return static_cast<int>(s); };
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    // Turns one operation into a combine mode and its sources. Modulate needs both sources: a
    // texel of 0.5 and a diffuse of 0.5 give 0.25. A replace reads the first only, so the second
    // argument is sent as src0.
    auto setup = [](uint32_t op, uint32_t a1, uint32_t a2, GLenum combine, GLenum src0, GLenum src1,
                    GLenum operand0, GLenum operand1, GLenum operandValue) {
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
        glTexEnvi(GL_TEXTURE_ENV, operand0, static_cast<GLint>(operandValue));
        glTexEnvi(GL_TEXTURE_ENV, operand1, static_cast<GLint>(operandValue));
    };
    uint32_t colourOp = tss_[0][T(TextureStageState::ColorOp)];
    setup(colourOp, tss_[0][T(TextureStageState::ColorArg1)], tss_[0][T(TextureStageState::ColorArg2)],
          GL_COMBINE_RGB, GL_SRC0_RGB, GL_SRC1_RGB, GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_SRC_COLOR);
    // A disabled colour operation switches off the whole stage, so the alpha operation stored with
    // it is overruled.
    uint32_t alphaOp = colourOp == OpDisable ? OpDisable : tss_[0][T(TextureStageState::AlphaOp)];
    setup(alphaOp, tss_[0][T(TextureStageState::AlphaArg1)], tss_[0][T(TextureStageState::AlphaArg2)],
          GL_COMBINE_ALPHA, GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
}

// Brings GL in line with the stored state before a draw. The fvf given is that of the data about
// to be drawn, which need not be fvf_, as DrawTriangles builds its own.
void GraphicsDevice::PrepareDraw(uint32_t fvf) {
    glMatrixMode(GL_MODELVIEW);
    // GL transforms a light's direction by the modelview current when it is
    // given, and points it towards the light; D3D's is in world space.
    glLoadMatrixf(&view_.m[0][0]);
    // D3D's direction is the way the light travels, GL's points back at it: (0, -1, 0), straight
    // down, becomes (0, 1, 0). The 0 at the end makes it directional.
    const GLfloat dir[4] = {-light_.direction.x, -light_.direction.y, -light_.direction.z, 0.f};
    glLightfv(GL_LIGHT0, GL_POSITION, dir);
    Matrix wv;
    MatrixMultiply(&wv, &world_, &view_);
    // Loaded only after the light has been placed, so the world matrix does not turn the light
    // along with the model.
    glLoadMatrixf(&wv.m[0][0]);

    bool lighting = rs_[Idx(RenderState::Lighting)] != 0;
    bool vertexColour = (fvf & FvfDiffuse) != 0;
    if (vertexColour && lighting && rs_[Idx(RenderState::ColorVertex)]) {
        glEnable(GL_COLOR_MATERIAL);
    } else {
        glDisable(GL_COLOR_MATERIAL);
    }
    // Colour tracking overwrites GL's material, so the material is given every time.
    SetGlColour(GL_FRONT_AND_BACK, GL_AMBIENT, material_.ambient);
    SetGlColour(GL_FRONT_AND_BACK, GL_SPECULAR, material_.specular);
    SetGlColour(GL_FRONT_AND_BACK, GL_EMISSION, material_.emissive);
    // GL accepts exponents from 0 to 128 only and would reject the call, leaving the previous
    // shininess in force.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(material_.power, 0.f, 128.f));
    if (!(vertexColour && lighting && rs_[Idx(RenderState::ColorVertex)]))
        SetGlColour(GL_FRONT_AND_BACK, GL_DIFFUSE, material_.diffuse);
    // Set on every such draw, because drawing with a colour array leaves GL's current colour
    // undefined. White lets an unlit texture through unchanged.
    if (!vertexColour) glColor4f(1.f, 1.f, 1.f, 1.f);
    // A vertex without a normal is lit with a zero normal.
    if (!(fvf & FvfNormal)) glNormal3f(0.f, 0.f, 0.f);

    glActiveTexture(GL_TEXTURE0);
    if (texture_) {
        glEnable(GL_TEXTURE_2D);
        texture_->Bind();
        ApplySampler(texture_);
        // The flag is cleared only on this branch, so a stage change made while no texture is set
        // waits for the next textured draw.
        if (envDirty_) ApplyTextureEnvironment();
        envDirty_ = false;
    } else {
        // No texture: the stage passes the diffuse colour and alpha on.
        glDisable(GL_TEXTURE_2D);
    }
}

// Points GL at the parts of interleaved vertices, with base at the first vertex to draw. The
// memory must stay in place until the draw call returns.
void GraphicsDevice::BindArrays(const uint8_t* base, uint32_t stride, uint32_t fvf) {
    VertexLayout l = Layout(fvf);
    GLsizei s = static_cast<GLsizei>(stride);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, s, base);
    if (l.normal >= 0) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, s, base + l.normal);
    } else {
        // An array left enabled from elsewhere would make GL read normals through an old pointer.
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

// Every array is switched off after a draw, so the next one starts without pointers into memory
// that may be gone by then.
void GraphicsDevice::UnbindArrays() {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Draws each point by itself, since the fixed-function point size is a single GL setting and not
// part of the vertex arrays, which must already be bound.
int GraphicsDevice::DrawPoints(const uint8_t* base, uint32_t stride, uint32_t fvf, uint32_t count) {
    VertexLayout l = Layout(fvf);
    bool sprites = rs_[Idx(RenderState::PointSpriteEnable)] != 0;
    bool scale = rs_[Idx(RenderState::PointScaleEnable)] != 0;
    if (sprites) {
        glEnable(GL_POINT_SPRITE);
        glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
    }
    // D3D: viewport height × size × sqrt(1 / (A + B d + C d²)); GL has the
    // same attenuation but no viewport factor, so that goes into the size.
    GLfloat atten[3] = {1.f, 0.f, 0.f};
    if (scale) {
        atten[0] = BitsFloat(rs_[Idx(RenderState::PointScaleA)]);
        atten[1] = BitsFloat(rs_[Idx(RenderState::PointScaleB)]);
        atten[2] = BitsFloat(rs_[Idx(RenderState::PointScaleC)]);
    }
    glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, atten);
    float minSize = std::max(0.f, BitsFloat(rs_[Idx(RenderState::PointSizeMin)]));
    // The upper bound is the smaller of the state's maximum and what GL can draw; below, it is
    // raised to the minimum if the two cross.
    float maxSize = std::min(BitsFloat(rs_[Idx(RenderState::PointSizeMax)]), pointSizeLimit_);
    glPointParameterf(GL_POINT_SIZE_MIN, minSize);
    glPointParameterf(GL_POINT_SIZE_MAX, std::max(minSize, maxSize));
    for (uint32_t i = 0; i < count; ++i) {
        float size = BitsFloat(rs_[Idx(RenderState::PointSize)]);
        // A size in the vertex takes the place of the PointSize state for that point.
        if (l.psize >= 0) std::memcpy(&size, base + i * stride + static_cast<uint32_t>(l.psize), sizeof size);
        // With a viewport 480 high, a size of 0.1 becomes 48 pixels; with A = 0, B = 0, C = 1 and
        // a distance of 10, GL then divides by 10, giving 4.8.
        if (scale) size *= static_cast<float>(viewport_.height);
        // GL rejects a size of zero or less and would keep the previous point's size.
        glPointSize(std::max(size, 0.001f));
        glDrawArrays(GL_POINTS, static_cast<GLint>(i), 1);
    }
    if (sprites) {
        // Put back at once, as points drawn without sprites must keep their own texture
        // coordinates.
        glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_FALSE);
        glDisable(GL_POINT_SPRITE);
    }
    return GfxOk;
}

// Draws points or separate triangles from the bound stream. All checks come before GL is touched,
// so a refused call changes nothing, and zero primitives succeed without drawing.
int GraphicsDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    if (!stream_ || stream_->locked_ || streamStride_ == 0 || !(fvf_ & FvfXyz)) return GfxInvalidCall;
    // A stride shorter than the vertex would have the last parts read from the following vertex,
    // and past the end for the last one.
    if (streamStride_ < Layout(fvf_).size) return GfxInvalidCall;
    uint32_t vertices;
    if (type == PrimPointList) vertices = primitiveCount;
    else if (type == PrimTriangleList) vertices = primitiveCount * 3;
    else return GfxInvalidCall;
    if (primitiveCount == 0) return GfxOk;
    // The end is a byte position worked out in 64 bits: start vertex 6, two triangles and a stride
    // of 24 need (6 + 6) * 24 = 288 bytes after the offset.
    uint64_t end = static_cast<uint64_t>(streamOffset_) + (static_cast<uint64_t>(startVertex) + vertices) * streamStride_;
    if (end > stream_->length_) return GfxInvalidCall;
    PrepareDraw(fvf_);
    Rect reach = ViewportBox(viewport_);
    if (type == PrimPointList) {
        // A point reaches half its size past its centre, which alone the viewport clips.
        reach = RectGrown(reach, static_cast<int32_t>(std::ceil(pointSizeLimit_ / 2.f)));
    }
    MarkDrawn(reach);
    // The start vertex is already part of base, so the GL calls below count from 0.
    const uint8_t* base = stream_->drawCopy_.get() + streamOffset_ + static_cast<size_t>(startVertex) * streamStride_;
    BindArrays(base, streamStride_, fvf_);
    int r = GfxOk;
    if (type == PrimPointList) r = DrawPoints(base, streamStride_, fvf_, vertices);
    else glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices));
    UnbindArrays();
    return r;
}

// Draws triangles through the 16-bit index buffer. The unnamed vertex range is not used; each
// index is checked against the stream instead.
int GraphicsDevice::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t, uint32_t,
                                         uint32_t startIndex, uint32_t primitiveCount) {
    if (type != PrimTriangleList) return GfxInvalidCall;
    if (!stream_ || !indices_ || stream_->locked_ || indices_->locked_ || streamStride_ == 0 || !(fvf_ & FvfXyz))
        return GfxInvalidCall;
    if (streamStride_ < Layout(fvf_).size) return GfxInvalidCall;
    if (primitiveCount == 0) return GfxOk;
    uint64_t count = static_cast<uint64_t>(primitiveCount) * 3;
    if (static_cast<uint64_t>(startIndex) + count > indices_->length_ / 2) return GfxInvalidCall;
    if (streamOffset_ >= stream_->length_) return GfxInvalidCall;
    // Counts whole vertices after the offset, rounding down: 100 bytes with offset 4 and stride 24
    // hold four, so indices 0 to 3 pass.
    int64_t vertexCount = (stream_->length_ - streamOffset_) / streamStride_;
    // Every index must land inside the stream: GL would read past it.
    std::vector<GLuint> list(count);
    const uint16_t* src = indices_->Indices() + startIndex;
    for (uint64_t i = 0; i < count; ++i) {
        int64_t v = static_cast<int64_t>(src[i]) + baseVertex;
        if (v < 0 || v >= vertexCount) return GfxInvalidCall;
        // The base vertex is added here, as GL 2.1 has no draw call that takes one. Index 3 with
        // base 100 becomes 103, and the wider type holds sums above 65535.
        list[i] = static_cast<GLuint>(v);
    }
    PrepareDraw(fvf_);
    MarkDrawn();
    BindArrays(stream_->drawCopy_.get() + streamOffset_, streamStride_, fvf_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, list.data());
    UnbindArrays();
    return GfxOk;
}

// Draws from plain arrays and leaves the bound stream and indices alone. No vertex count is
// passed, so the caller must keep every index inside all the arrays given. Normals and texture
// coordinates may be null.
int GraphicsDevice::DrawTriangles(const float* positions, const float* normals, const float* texcoords,
                                  const uint32_t* indices, uint32_t indexCount) {
    if (!positions || !indices) return GfxInvalidCall;
    if (indexCount == 0) return GfxOk;
    uint32_t fvf = FvfXyz;
    if (normals) fvf |= FvfNormal;
    if (texcoords) fvf |= FvfTex1;
    PrepareDraw(fvf);
    MarkDrawn();
    glEnableClientState(GL_VERTEX_ARRAY);
    // A stride of 0 tells GL that the values are packed without gaps, as in the other two arrays.
    glVertexPointer(3, GL_FLOAT, 0, positions);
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

// Reads a rectangle counted from the top left into out as packed 0xAARRGGBB values, row after row
// from the top. It must lie wholly inside the target, and out needs room for width * height
// values.
int GraphicsDevice::ReadBackBuffer(int x, int y, int width, int height, uint32_t* out) {
    if (!out || width <= 0 || height <= 0 || x < 0 || y < 0 || static_cast<uint32_t>(x + width) > width_ ||
        static_cast<uint32_t>(y + height) > height_)
        return GfxInvalidCall;
    // Without this, a frame cleared but not yet drawn on would read back its earlier content.
    FlushClear();
    std::vector<uint32_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height));
    glFinish();
    glReadBuffer(GL_BACK);
    // The start row is the rectangle's lowest: y 100 and height 50 on a 480-high target give 330.
    // The loop then swaps the rows, so with 50 of them GL's row 49 becomes row 0.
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
