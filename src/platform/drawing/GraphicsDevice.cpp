/*
 * Creates the OpenGL context under the fixed-function device, fills in the starting states, and
 * makes the textures, surfaces and buffers that draw through it. Open checks the new context first
 * and adopts it only at the end, then writes the defaults into the shadow copy and pushes them to
 * GL in one go. Two counts decide the lifetime: outside references, and resources still alive.
 * Whichever of Release and ResourceGone brings the last of them to zero deletes the device, and
 * the context goes with it. The Create calls share one pattern: null the result, check the
 * arguments, build, and hand over only what initialised.
 */
#include "platform/drawing/GraphicsDevice.h"

#include <cstdio>
#include <new>

#include "platform/drawing/GlHeaders.h"
#include "platform/drawing/GraphicsDeviceParts.h"
#include "platform/drawing/IndexBuffer.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/Surface.h"
#include "platform/drawing/Texture.h"
#include "platform/drawing/VertexBuffer.h"
#include "platform/system/Window.h"

namespace plat {

GraphicsDevice::GraphicsDevice() = default;

GraphicsDevice::~GraphicsDevice() {
    if (context_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
}

// At zero references the device first lets go of what it holds itself, then goes only if no
// resource is left. Otherwise it lives on without references until the last ResourceGone.
void GraphicsDevice::Release() {
    if (--refs_ > 0) return;
    // A binding may be the last holder of its resource, and its end may report back through
    // ResourceGone. The flag stops that call from deleting the device while this function is still
    // running on it.
    releasing_ = true;
    DropBindings();
    releasing_ = false;
    if (resources_ == 0) delete this;
}

void GraphicsDevice::ResourceGone() {
    --resources_;
    if (refs_ == 0 && resources_ == 0 && !releasing_) delete this;
}

// Needs the context still alive, since DropKept deletes GL objects. Each pointer is nulled after
// its release, so a second call does nothing.
void GraphicsDevice::DropBindings() {
    DropKept();
    if (texture_) { texture_->Release(); texture_ = nullptr; }
    if (stream_) { stream_->Release(); stream_ = nullptr; }
    if (indices_) { indices_->Release(); indices_ = nullptr; }
}

// On failure the context made here is deleted and context_ stays null, so the device can be opened
// again with another setting.
bool GraphicsDevice::Open(NativeWindow* window, int accelerated, const PresentParams& params) {
    SDL_Window* sdl = window->Sdl();
    // SDL reads these attributes when the context is created, so they have to be set before that
    // call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, params.enableAutoDepthStencil ? 16 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, accelerated);
    SDL_GLContext ctx = SDL_GL_CreateContext(sdl);
    // The attribute is global to SDL. Back at -1, it leaves no preference behind for a later
    // context.
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, -1);
    if (!ctx) return false;
    if (SDL_GL_MakeCurrent(sdl, ctx) != 0) {
        SDL_GL_DeleteContext(ctx);
        return false;
    }
    // Fixed function as in 2.1 is what the device stands on.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // "2.1 Mesa" gives 2 and 1, so 21, and passes; "1.4" gives 14 and is refused. A string that
    // does not begin with a number, such as that of OpenGL ES, fails the scan and is refused too.
    int major = 0, minor = 0;
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2 || major * 10 + minor < 21) {
        SDL_GL_DeleteContext(ctx);
        return false;
    }
    // The depth size asked for is only a request, so what the context really has is read back.
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    if (params.enableAutoDepthStencil && depthBits < 16) {
        SDL_GL_DeleteContext(ctx);
        return false;
    }
    context_ = ctx;
    window_ = window;
    savings = FrameSavingsFromEnvironment();
    int w = 0, h = 0;
    // The size in pixels, which on a high-density display can differ from the window's own size.
    SDL_GL_GetDrawableSize(sdl, &w, &h);
    width_ = static_cast<uint32_t>(w);
    height_ = static_cast<uint32_t>(h);
    // Presentation paced by the display, as the default interval is.
    SDL_GL_SetSwapInterval(params.presentationInterval <= PresentIntervalOne ? 1 : 0);

    // The initial 64 stands if the query writes nothing.
    GLfloat range[2] = {1.f, 64.f};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
    pointSizeLimit_ = range[1];

    // From here on only the shadow copy is filled; GL hears of it in ApplyAllState below. Float
    // states are stored as their bit patterns.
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
    rs_[Idx(RenderState::PointSize)] = FloatBits(1.f);
    rs_[Idx(RenderState::PointSizeMin)] = FloatBits(1.f);
    rs_[Idx(RenderState::PointSizeMax)] = FloatBits(64.f);
    rs_[Idx(RenderState::PointSpriteEnable)] = 0;
    rs_[Idx(RenderState::PointScaleEnable)] = 0;
    rs_[Idx(RenderState::PointScaleA)] = FloatBits(1.f);
    rs_[Idx(RenderState::PointScaleB)] = FloatBits(0.f);
    rs_[Idx(RenderState::PointScaleC)] = FloatBits(0.f);
    auto T = [](TextureStageState s) { return static_cast<int>(s); };
    // Stage 0 starts as texture times diffuse for colour and the texture's alpha alone for alpha.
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
    // Sampler values reach GL at the next textured draw, through ApplySampler.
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
    // Unit 0 must be the active one at the end, because texture calls act on the active unit.
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    // Comes last, since it reads the states, viewport, projection and light set up above.
    ApplyAllState();
    return true;
}

// The new parameters are not looked at beyond the null check; size and states stay as they are.
int GraphicsDevice::Reset(PresentParams* params) { return params ? GfxOk : GfxInvalidCall; }

// The level count is ignored. Only the two 32-bit formats are taken, with sides from 1 to 8192.
int GraphicsDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t, uint32_t usage, Format format,
                                  Pool pool, Texture** out) {
    if (!out) return GfxInvalidCall;
    *out = nullptr;
    if (width == 0 || height == 0 || width > 8192 || height > 8192) return GfxInvalidCall;
    if (format != FormatA8R8G8B8 && format != FormatX8R8G8B8) return GfxInvalidCall;
    Texture* t = new (std::nothrow) Texture(this, width, height, format, usage, pool);
    if (!t) return GfxOutOfMemory;
    if (!t->Init()) {
        // A texture that fails to initialise is given up through its reference count, and *out
        // stays null.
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

// Usage and pool are ignored. A format without a position is refused here, as the draw calls would
// refuse it later.
int GraphicsDevice::CreateVertexBuffer(uint32_t length, uint32_t, uint32_t fvf, Pool, VertexBuffer** out) {
    if (!out) return GfxInvalidCall;
    *out = nullptr;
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
    // Two bytes make one 16-bit index, the least a buffer may hold.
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

}  // namespace plat
