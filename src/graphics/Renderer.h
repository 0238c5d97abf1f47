#pragma once
#include <cstdint>

#include "graphics/KeptLayer.h"
#include "platform/drawing/GfxTypes.h"

class Mesh;

namespace plat {
class GraphicsDevice;
class GraphicsSystem;
class NativeWindow;
class SpriteBatch;
class Texture;
}

// Depth and blending presets. Any value outside 0..4, negative ones too, is
// Keep: the cache takes it and the device is left as it is.
enum BlendMode : int32_t { Opaque = 0, AddNoDepth = 1, Alpha = 2, Add = 3, Invert = 4, Keep = 5 };

// One queued 2D draw.
struct SpriteCommand {
    int layer;
    plat::Texture* texture;  // not owned
    plat::Rect srcRect;      // empty: the whole texture
    float scaleX, scaleY;    // kept, never applied
    float centreX, centreY;  // texels from the drawn rectangle's top-left, placed on x, y
    float rotation;          // kept, never applied
    float x, y;
    int hasMatrix;  // records with a matrix are never drawn
    plat::Matrix matrix;
    plat::Colour colour;
    SpriteCommand* next;
};

// One queued 3D draw.
struct MeshCommand {
    Mesh* mesh;  // not owned
    plat::Matrix world;
    int hasMaterial;
    plat::Material material;
    plat::Texture* texture;  // for every subset; not owned
    MeshCommand* next;
};

// The device of the game window and everything done once per frame with it.
class Renderer {
public:
    using Draw3DCallback = void (*)(plat::GraphicsDevice* device);
    static constexpr int MeshQueueCount = 5;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The device (first row of the fallback table that works) and its sprite
    // batch. A device whose batch failed stays for the destructor.
    bool CreateDevice(plat::GraphicsSystem* d3d, plat::NativeWindow* window);
    // The game's default states; always true.
    bool SetupStates();
    // Left-handed perspective, a quarter turn of vertical view, depth 1 to 1000.
    void SetProjection(float aspect);
    // Light 0 on with lighting, or (none) light 0 off without lighting.
    void SetLight(const plat::Light* light);
    // Through the one-value cache: asking for the mode in force sends nothing.
    void SetBlendMode(int mode);

    // False, nothing queued, without a texture or memory. Scale and rotation
    // are stored only: every sprite draws at one texel per pixel, upright.
    bool QueueSprite(plat::Texture* texture, const plat::Rect* srcRect, float scaleX, float scaleY, float centreX,
                     float centreY, float rotation, float x, float y, plat::Colour colour, int layer);
    // Queued but never drawn.
    bool QueueSpriteMatrix(plat::Texture* texture, const plat::Rect* srcRect, const plat::Matrix* matrix,
                           plat::Colour colour, int layer);
    // At once, outside the frame's batch.
    bool DrawSpriteNow(plat::Texture* texture, const plat::Rect* srcRect, const plat::Matrix* matrix,
                       plat::Colour colour);
    bool ClearSprites();
    // queue is the blend mode its records draw with; one outside 0..4 is refused.
    bool QueueMesh(Mesh* mesh, const plat::Matrix* world, const plat::Material* material, plat::Texture* texture,
                   int queue);
    bool ClearMeshes();
    // Leaves the last queue's blend mode in force.
    bool DrawMeshes();
    bool DrawSprites(int layer);

    // Clear, 3D callback, mesh queues, sprites, present; a failed present is
    // followed by one reset whose outcome is not looked at. The queues are
    // empty afterwards. Always true.
    static bool RenderFrame(Renderer* renderer);

    plat::Format displayFormat = plat::FormatUnknown;
    Draw3DCallback draw3D = nullptr;
    int deviceTypeIndex = 0;
    plat::GraphicsDevice* device = nullptr;  // owned
    plat::PresentParams present{};
    plat::SpriteBatch* sprite = nullptr;  // owned
    SpriteCommand* spriteHead;            // sentinel
    SpriteCommand* spriteTail;            // the sentinel when empty
    MeshCommand* meshHead[MeshQueueCount];
    MeshCommand* meshTail[MeshQueueCount];
    plat::Colour clearColour = 0;
    int blendMode = Opaque;
    // The frame's kept layer, for the one owner of it in a frame.
    KeptLayer keptLayer;
    // Set by the frame's owner before RenderFrame, for that frame alone: a
    // key of everything draw3D draws (0: it cannot say). With the queues it
    // makes the key of the whole frame, which is then kept as a layer.
    uint64_t frameKey = 0;
    // Set by the frame's owner before RenderFrame, for that frame alone: that
    // the first sprite lies under everything else the frame shows and that
    // draw3D draws only within baseReach, with a key of the owner's state of
    // that sprite (0: nothing to keep). The clear with that sprite's opaque pieces on
    // it is then kept as a layer the frame starts from, and the sprite draws
    // those pieces again only within baseReach. A whole frame kept comes first.
    uint64_t baseKey = 0;
    plat::Rect baseReach{};
    // Developer switch: every SetBlendMode sends its states even when the
    // cache holds the mode, so that a state someone forgot to restore shows.
    int sendEveryState = 0;

private:
    // A new record at the end of the sprite queue; null without a texture or memory.
    SpriteCommand* AppendSprite(plat::Texture* texture, const plat::Rect* srcRect, plat::Colour colour, int layer);
    // frameKey with the clear and the queues; 0 when frameKey is.
    uint64_t WholeFrameKey() const;
    // The first sprite of layer 0, which baseKey speaks of; null when there is none.
    const SpriteCommand* BaseSprite() const;
    // baseKey with the clear and that sprite; 0 when baseKey is,
    // or when draws queued besides draw3D's may reach anywhere.
    uint64_t BaseLayerKey() const;
    // The frame starts from the base layer of this key: copied back, or
    // drawn and kept. False when the sprite has no opaque pieces to keep.
    bool StartFromBase(uint64_t key);
    const SpriteCommand* base_ = nullptr;  // drawn over the base layer in this frame
    SpriteCommand spriteSentinel_{};
    MeshCommand meshSentinel_[MeshQueueCount]{};
};
