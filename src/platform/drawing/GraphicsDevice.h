#pragma once
#include <cstdint>

#include "platform/drawing/FrameSavings.h"
#include "platform/drawing/GfxTypes.h"

namespace plat {

class IndexBuffer;
class NativeWindow;
class Surface;
class Texture;
class VertexBuffer;

// The fixed-function device of the game window, over an OpenGL 2.1 context.
// Every call takes effect at once, in call order; a state stays until set
// again, and the device answers queries from its own copy of what was set.
class GraphicsDevice {
public:
    void AddRef() { ++refs_; }
    // The device (and its context) goes once its last reference and its last resource are gone.
    void Release();

    int Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, Colour colour, float z, uint32_t stencil);
    int BeginScene();
    int EndScene();
    int Present(const Rect* sourceRect, const Rect* destRect);
    // Nothing is ever lost here, so there is nothing to restore.
    int Reset(PresentParams* params);

    int SetRenderState(RenderState state, uint32_t value);
    int GetRenderState(RenderState state, uint32_t* value) const;
    int SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value);
    int GetSamplerState(uint32_t sampler, SamplerState state, uint32_t* value) const;
    int SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value);
    int GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t* value) const;
    int SetTransform(TransformType type, const Matrix* m);
    int GetTransform(TransformType type, Matrix* m) const;
    int SetViewport(const Viewport* vp);
    int GetViewport(Viewport* vp) const;
    int SetMaterial(const Material* m);
    int GetMaterial(Material* m) const;
    // Light 0 only.
    int SetLight(uint32_t index, const Light* light);
    int GetLight(uint32_t index, Light* light) const;
    int LightEnable(uint32_t index, bool enable);

    int CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                      Texture** out);
    int CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, MultiSample ms, uint32_t quality,
                                  bool discard, Surface** out);
    int CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool, VertexBuffer** out);
    int CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool, IndexBuffer** out);

    int SetTexture(uint32_t stage, Texture* texture);
    Texture* GetTexture(uint32_t stage) const { return stage == 0 ? texture_ : nullptr; }
    int SetFVF(uint32_t fvf);
    int SetStreamSource(uint32_t stream, VertexBuffer* vb, uint32_t offset, uint32_t stride);
    int SetIndices(IndexBuffer* ib);
    int DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount);
    int DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex, uint32_t numVertices,
                             uint32_t startIndex, uint32_t primitiveCount);

    // A plain copy of the back buffer's colour, and of its depth when asked,
    // brought back over a later frame by RestoreFrame. It goes when a frame is
    // presented that neither saved nor restored it. False when the context
    // cannot keep one, or none is held; nothing has changed then.
    bool SaveFrame(bool withDepth);
    bool RestoreFrame();

    // From the environment when the device is made; a test may change them between frames.
    FrameSavings savings;

    // The viewport is the whole back buffer (a viewport never reaches past it).
    bool WholeViewport() const {
        return viewport_.x == 0 && viewport_.y == 0 && viewport_.width == width_ && viewport_.height == height_;
    }
    uint32_t BackBufferWidth() const { return width_; }
    uint32_t BackBufferHeight() const { return height_; }
    // Test and tool hook: ARGB pixels of the back buffer, rows from the top.
    int ReadBackBuffer(int x, int y, int width, int height, uint32_t* out);

private:
    friend class GraphicsSystem;
    friend class DeviceResource;
    friend class SpriteBatch;
    friend class XMesh;

    GraphicsDevice();
    ~GraphicsDevice();
    // Makes the context for one row of the fallback table; false when it cannot be had.
    bool Open(NativeWindow* window, int accelerated, const PresentParams& params);
    void ResourceMade() { ++resources_; }
    void ResourceGone();
    // Before anything draws into or reads the back buffer: a clear put off comes first.
    void FlushClear();
    void DropBindings();

    // Pushes every state of the shadow copy into GL (after creation and after the sprite batch).
    void ApplyAllState();
    void ApplyRenderState(RenderState s);
    void ApplyViewport();
    void ApplyProjection();
    void ApplyLightColours();
    // Before every draw of the device's own: a clear put off comes first, then
    // the states that GL keeps elsewhere than D3D: modelview, light direction,
    // material or vertex colour, texture and its environment, sampler.
    void PrepareDraw(uint32_t fvf);
    void ApplySampler(Texture* t);
    void ApplyTextureEnvironment();
    // Mesh subsets: positions, optional normals and texture coordinates, 32-bit indices.
    int DrawTriangles(const float* positions, const float* normals, const float* texcoords,
                      const uint32_t* indices, uint32_t indexCount);
    int DrawPoints(const uint8_t* base, uint32_t stride, uint32_t fvf, uint32_t count);
    // Points the GL arrays at vertices of the given FVF.
    void BindArrays(const uint8_t* base, uint32_t stride, uint32_t fvf);
    void UnbindArrays();

    int refs_ = 1;
    int resources_ = 0;
    bool releasing_ = false;
    bool envDirty_ = true;  // the texture environment must be given again
    void* context_ = nullptr;
    NativeWindow* window_ = nullptr;
    uint32_t width_ = 0, height_ = 0;
    bool inScene_ = false;

    uint32_t rs_[static_cast<int>(RenderState::Count)] = {};
    uint32_t tss_[2][static_cast<int>(TextureStageState::Count)] = {};
    uint32_t samp_[static_cast<int>(SamplerState::Count)] = {};
    Matrix world_{}, view_{}, projection_{};
    Viewport viewport_{};
    Material material_{};
    Light light_{};
    bool lightEnabled_ = false;
    Texture* texture_ = nullptr;
    uint32_t fvf_ = 0;
    VertexBuffer* stream_ = nullptr;
    uint32_t streamOffset_ = 0, streamStride_ = 0;
    IndexBuffer* indices_ = nullptr;
    float pointSizeLimit_ = 64.f;

    Colour clearColour_ = 0;
    // A clear of the whole buffer waits until something draws or reads, so
    // that a kept frame copied over it makes it unnecessary.
    bool clearPending_ = false;
    uint32_t clearBits_ = 0;  // the GL buffers it is owed to

    void DropKept();
    // A framebuffer of the back buffer's size: a colour texture and, with
    // depth, a depth renderbuffer, in the back buffer's own formats.
    struct FrameCopy {
        uint32_t framebuffer = 0, colour = 0, depth = 0;
        bool withDepth = true;
        bool unusable = false;  // no framebuffer objects, or no depth format to match
        // The GL buffers it holds.
        uint32_t Buffers() const;
    };
    // Made when it does not exist yet; false when it cannot be had.
    bool MakeFrameCopy(FrameCopy& c);
    static void DropFrameCopy(FrameCopy& c);
    // The GL buffers from one framebuffer into the other (0: the back buffer).
    bool CopyFrame(uint32_t from, uint32_t to, uint32_t buffers);
    FrameCopy keptCopy_;
    bool keptUsed_ = false;  // saved or restored since the last present
};

// Bytes per vertex of an FVF, and where its colour lies (-1: none).
uint32_t FvfVertexSize(uint32_t fvf);
int FvfDiffuseOffset(uint32_t fvf);

}  // namespace plat
