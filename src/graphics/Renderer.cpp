/*
 * Collects a frame's meshes and sprites as heap records on linked lists, then draws and discards
 * them in one RenderFrame call. Each list hangs from a sentinel member, so appending and clearing
 * need no special case for an empty list. RenderFrame first turns the owner's keys and the queues
 * into a layer key: a whole frame already kept is copied back instead of drawn, and otherwise the
 * frame may start from a kept copy of the first sprite's solid pieces. Textures and meshes are
 * borrowed, so they must outlive the frame that uses them.
 */
#include "graphics/Renderer.h"

#include <new>

#include "graphics/Mesh.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/GraphicsSystem.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/SpriteBatch.h"
#include "platform/drawing/Texture.h"

using plat::RenderState;
using plat::TextureStageState;

namespace {

// 45 degrees in radians, the vertical angle SetProjection passes.
constexpr float QuarterPi = 0.785398163f;

struct BlendPreset {
    uint32_t zEnable, alphaBlend, srcBlend, destBlend;
};

// Indexed by mode in SetBlendMode, so the rows must stay in the order of BlendMode: mode 2, Alpha,
// takes the third row.
constexpr BlendPreset Presets[] = {
    {plat::ZbTrue, 0, 0, 0},  // Opaque leaves the factors alone
    {plat::ZbFalse, 1, plat::BlendSrcAlpha, plat::BlendOne},
    {plat::ZbTrue, 1, plat::BlendSrcAlpha, plat::BlendInvSrcAlpha},
    {plat::ZbTrue, 1, plat::BlendOne, plat::BlendOne},
    {plat::ZbTrue, 1, plat::BlendInvSrcColor, plat::BlendInvDestColor},
};
// Keep is 5, one past the last real mode, so a missing row stops the build; rows in the wrong
// order would pass.
static_assert(sizeof Presets / sizeof Presets[0] == Keep);

// A queued sprite as the batch takes it; an empty rectangle is the whole texture.
struct Placed {
    // Points into the command's own srcRect, so the command must outlive this object.
    explicit Placed(const SpriteCommand& c)
        : centre{c.centreX, c.centreY, 0.f},
          position{c.x, c.y, 0.f},
          source(plat::IsEmptyRect(c.srcRect) ? nullptr : &c.srcRect) {}
    plat::Vector3 centre, position;
    const plat::Rect* source;
};

}  // namespace

Renderer::Renderer() {
    spriteHead = spriteTail = &spriteSentinel_;
    for (int q = 0; q < MeshQueueCount; ++q) meshHead[q] = meshTail[q] = &meshSentinel_[q];
}

// The batch was made on the device, so it is released first.
Renderer::~Renderer() {
    ClearSprites();
    ClearMeshes();
    if (sprite) sprite->Release();
    sprite = nullptr;
    if (device) device->Release();
    device = nullptr;
}

bool Renderer::CreateDevice(plat::GraphicsSystem* d3d, plat::NativeWindow* window) {
    if (!d3d) return false;
    plat::DisplayMode mode{};
    if (plat::GfxFailed(d3d->GetAdapterDisplayMode(0, &mode))) return false;
    displayFormat = mode.format;

    // Stays a member after creation, because PresentFrame hands the same values to Reset.
    present = {};
    present.backBufferWidth = 0;  // the window's client area
    present.backBufferHeight = 0;
    present.backBufferFormat = displayFormat;
    present.backBufferCount = 1;
    present.multiSampleType = plat::MultiSampleNone;
    present.swapEffect = plat::SwapDiscard;
    present.deviceWindow = nullptr;  // the focus window serves
    present.windowed = 1;
    present.enableAutoDepthStencil = 1;
    present.autoDepthStencilFormat = plat::FormatD16;
    present.flags = 0;
    present.refreshRate = 0;
    present.presentationInterval = plat::PresentIntervalDefault;

    static const struct {
        plat::DeviceType type;
        uint32_t flags;
    } rows[] = {
        {plat::DeviceHal, plat::CreateHardwareVertexProcessing},
        {plat::DeviceHal, plat::CreateSoftwareVertexProcessing},
        {plat::DeviceRef, plat::CreateSoftwareVertexProcessing},
    };
    // The first row that works ends the loop, so deviceTypeIndex becomes 0, 1 or 2; a row of 3
    // means that none worked.
    int row = 0;
    for (; row < 3; ++row)
        if (!plat::GfxFailed(d3d->CreateDevice(0, rows[row].type, window, rows[row].flags, &present, &device))) break;
    if (row == 3) {
        device = nullptr;
        return false;
    }
    deviceTypeIndex = row;
    return !plat::GfxFailed(plat::SpriteBatch::Create(device, &sprite));
}

bool Renderer::SetupStates() {
    if (!device) return true;
    device->SetRenderState(RenderState::DitherEnable, 1);
    device->SetRenderState(RenderState::ZEnable, plat::ZbTrue);
    device->SetSamplerState(0, plat::SamplerState::MagFilter, plat::FilterLinear);
    device->SetSamplerState(0, plat::SamplerState::MinFilter, plat::FilterLinear);
    device->SetTextureStageState(0, TextureStageState::ColorArg1, plat::ArgTexture);
    device->SetTextureStageState(0, TextureStageState::ColorOp, plat::OpModulate);
    device->SetTextureStageState(0, TextureStageState::ColorArg2, plat::ArgDiffuse);
    device->SetTextureStageState(0, TextureStageState::AlphaArg1, plat::ArgTexture);
    device->SetTextureStageState(0, TextureStageState::AlphaOp, plat::OpModulate);
    device->SetTextureStageState(0, TextureStageState::AlphaArg2, plat::ArgDiffuse);
    device->SetTextureStageState(1, TextureStageState::ColorOp, plat::OpModulate);
    device->SetTextureStageState(1, TextureStageState::ColorArg1, plat::ArgCurrent);
    device->SetTextureStageState(1, TextureStageState::ColorArg2, plat::ArgTexture);
    // Blending on with the device's factors ONE and ZERO draws like Opaque,
    // which is what the cache holds.
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);

    plat::Light light{};
    light.type = plat::LightDirectional;
    light.diffuse = {1.f, 1.f, 1.f, 1.f};
    light.specular = {0.75f, 0.75f, 0.75f, 0.75f};
    // The vector is about 0.98 long; normalizing makes it roughly (-0.41, 0.41, 0.82), since a
    // light direction should have unit length.
    const plat::Vector3 towards{-0.4f, 0.4f, 0.8f};
    plat::Vec3Normalize(&light.direction, &towards);
    SetLight(&light);

    SetProjection(4.f / 3.f);
    device->SetRenderState(RenderState::CullMode, plat::CullCcw);
    return true;
}

void Renderer::SetProjection(float aspect) {
    if (!device) return;
    plat::Matrix m;
    plat::MatrixPerspectiveFovLH(&m, QuarterPi, aspect, 1.f, 1000.f);
    device->SetTransform(plat::TransformType::Projection, &m);
}

void Renderer::SetLight(const plat::Light* light) {
    if (!device) return;
    if (light) {
        device->SetLight(0, light);
        device->LightEnable(0, true);
        device->SetRenderState(RenderState::Lighting, 1);
    } else {
        device->LightEnable(0, false);
        device->SetRenderState(RenderState::Lighting, 0);
    }
}

// The cache knows only what passes through here: code that sets depth or blend states on the
// device directly must put them back, or a later request for the cached mode is skipped while the
// device holds something else.
void Renderer::SetBlendMode(int mode) {
    if (mode == blendMode && !sendEveryState) return;
    // Stored before the range check, so Keep is remembered too and the next real mode is sent even
    // if the device already has it.
    blendMode = mode;
    // The cast puts negative modes above the range as well: -1 becomes 4294967295, so one
    // comparison guards the table index.
    if (static_cast<uint32_t>(mode) > Invert || !device) return;
    const BlendPreset& p = Presets[mode];
    device->SetRenderState(RenderState::ZEnable, p.zEnable);
    device->SetRenderState(RenderState::AlphaBlendEnable, p.alphaBlend);
    if (mode == Opaque) return;
    device->SetRenderState(RenderState::SrcBlend, p.srcBlend);
    device->SetRenderState(RenderState::DestBlend, p.destBlend);
}

bool Renderer::QueueSprite(plat::Texture* texture, const plat::Rect* srcRect, float scaleX, float scaleY,
                           float centreX, float centreY, float rotation, float x, float y, plat::Colour colour,
                           int layer) {
    SpriteCommand* c = AppendSprite(texture, srcRect, colour, layer);
    if (!c) return false;
    c->scaleX = scaleX;
    c->scaleY = scaleY;
    c->centreX = centreX;
    c->centreY = centreY;
    c->rotation = rotation;
    c->x = x;
    c->y = y;
    return true;
}

bool Renderer::QueueSpriteMatrix(plat::Texture* texture, const plat::Rect* srcRect, const plat::Matrix* matrix,
                                 plat::Colour colour, int layer) {
    SpriteCommand* c = AppendSprite(texture, srcRect, colour, layer);
    if (!c) return false;
    c->hasMatrix = 1;
    if (matrix) c->matrix = *matrix;
    else plat::MatrixIdentity(&c->matrix);
    return true;
}

SpriteCommand* Renderer::AppendSprite(plat::Texture* texture, const plat::Rect* srcRect, plat::Colour colour,
                                      int layer) {
    if (!texture) return nullptr;
    // Value-initialised, so next ends the list, hasMatrix is 0, and a missing source rectangle
    // stays all zero, which Placed reads as the whole texture.
    SpriteCommand* c = new (std::nothrow) SpriteCommand{};
    if (!c) return nullptr;
    c->layer = layer;
    c->texture = texture;
    if (srcRect) c->srcRect = *srcRect;
    c->colour = colour;
    spriteTail->next = c;
    spriteTail = c;
    return c;
}

bool Renderer::DrawSpriteNow(plat::Texture* texture, const plat::Rect* srcRect, const plat::Matrix* matrix,
                             plat::Colour colour) {
    if (!texture || !sprite) return false;
    sprite->SetTransform(matrix);
    return !plat::GfxFailed(sprite->Draw(texture, srcRect, nullptr, nullptr, colour));
}

bool Renderer::ClearSprites() {
    SpriteCommand* c = spriteHead->next;
    while (c) {
        SpriteCommand* next = c->next;
        delete c;
        c = next;
    }
    // The tail goes back to the sentinel; left where it was, the next append would write into a
    // deleted record.
    spriteHead->next = nullptr;
    spriteTail = spriteHead;
    return true;
}

bool Renderer::QueueMesh(Mesh* mesh, const plat::Matrix* world, const plat::Material* material,
                         plat::Texture* texture, int queue) {
    if (!mesh || queue < 0 || queue >= MeshQueueCount) return false;
    MeshCommand* c = new (std::nothrow) MeshCommand{};
    if (!c) return false;
    c->mesh = mesh;
    // World and material are copied, so the caller may reuse its own at once; mesh and texture are
    // kept as pointers.
    if (world) c->world = *world;
    else plat::MatrixIdentity(&c->world);
    if (material) {
        c->hasMaterial = 1;
        c->material = *material;
    }
    c->texture = texture;
    meshTail[queue]->next = c;
    meshTail[queue] = c;
    return true;
}

bool Renderer::ClearMeshes() {
    for (int q = 0; q < MeshQueueCount; ++q) {
        MeshCommand* c = meshHead[q]->next;
        while (c) {
            MeshCommand* next = c->next;
            delete c;
            c = next;
        }
        meshHead[q]->next = nullptr;
        meshTail[q] = meshHead[q];
    }
    return true;
}

// Queues run from 0 to 4, so opaque meshes are drawn before the blended ones that need what lies
// behind them; within a queue the order is that of queueing.
bool Renderer::DrawMeshes() {
    for (int q = 0; q < MeshQueueCount; ++q) {
        if (!meshHead[q]->next) continue;
        SetBlendMode(q);
        for (MeshCommand* c = meshHead[q]->next; c; c = c->next) {
            if (device) device->SetTransform(plat::TransformType::World, &c->world);
            if (c->hasMaterial && c->texture) c->mesh->DrawWith(&c->material, c->texture);
            else if (c->hasMaterial) c->mesh->DrawWithMaterial(&c->material);
            else if (c->texture) c->mesh->DrawWithTexture(c->texture);
            else c->mesh->Draw();
        }
    }
    return true;
}

// Walks the whole queue for one layer; later records paint over earlier ones, and nothing is
// sorted.
bool Renderer::DrawSprites(int layer) {
    if (!sprite) return true;
    sprite->Begin(plat::SpriteAlphaBlend);
    for (SpriteCommand* c = spriteHead->next; c; c = c->next) {
        if (c->layer != layer || c->hasMatrix) continue;
        const Placed p(*c);
        // The base sprite's opaque pieces are already in the buffer, so they are drawn again only
        // within baseReach, where draw3D may have painted over them.
        if (c == base_) sprite->DrawOver(c->texture, p.source, &p.centre, &p.position, c->colour, baseReach);
        else sprite->Draw(c->texture, p.source, &p.centre, &p.position, c->colour);
    }
    sprite->End();
    return true;
}

namespace {

// What a sprite shows: its texture as it now is, the part of it and where and how it is drawn.
void MixSprite(LayerKey& key, const SpriteCommand& c) {
    // Version makes the key follow the texture's contents even though its pointer stays the same.
    // Scale and rotation are left out because they never affect the picture.
    const uint64_t version = c.texture ? c.texture->Version() : 0;
    key.Mix(c.texture).Mix(version).Mix(c.srcRect).Mix(c.centreX).Mix(c.centreY).Mix(c.x).Mix(c.y).Mix(c.colour);
}

// A failed present is followed by one reset with the same parameters, its result ignored.
void PresentFrame(Renderer* r) {
    const plat::Rect dest{0, 0, 800, 600};
    if (plat::GfxFailed(r->device->Present(nullptr, &dest))) r->device->Reset(&r->present);
}

}  // namespace

uint64_t Renderer::WholeFrameKey() const {
    if (frameKey == 0) return 0;
    LayerKey key;
    key.Mix(frameKey).Mix(clearColour);
    for (int q = 0; q < MeshQueueCount; ++q)
        for (const MeshCommand* c = meshHead[q]->next; c; c = c->next) {
            const uint64_t version = c->texture ? c->texture->Version() : 0;
            // The queue number is part of the key because it selects the blend mode.
            key.Mix(q).Mix(c->mesh).Mix(c->world).Mix(c->hasMaterial).Mix(c->material).Mix(c->texture).Mix(version);
        }
    for (const SpriteCommand* c = spriteHead->next; c; c = c->next) {
        MixSprite(key, *c);
        // Layer and matrix flag decide whether the record is drawn at all, so moving a sprite from
        // layer 0 to layer 1 has to change what is mixed.
        key.Mix(c->layer).Mix(c->hasMatrix);
    }
    return key.Value();
}

// Skips just what DrawSprites(0) skips, so the result is the first sprite that would be painted;
// if the two tests drifted apart, the kept layer would hold the wrong one.
const SpriteCommand* Renderer::BaseSprite() const {
    const SpriteCommand* c = spriteHead->next;
    while (c && (c->layer != 0 || c->hasMatrix)) c = c->next;
    return c;
}

uint64_t Renderer::BaseLayerKey() const {
    const SpriteCommand* c = BaseSprite();
    // A nonzero result promises a device and a base sprite, which StartFromBase relies on without
    // testing.
    if (baseKey == 0 || !c || !device || !device->savings.base) return 0;
    // The queued meshes draw after draw3D, over the whole viewport.
    for (int q = 0; q < MeshQueueCount; ++q)
        if (meshHead[q]->next) return 0;
    LayerKey key;
    key.Mix(baseKey).Mix(clearColour);
    MixSprite(key, *c);
    return key.Value();
}

bool Renderer::StartFromBase(uint64_t key) {
    // Sprites are placed in the viewport; the layer is the whole buffer.
    if (!device->WholeViewport()) return false;
    // The buffer must hold just the clear when this runs: Restore replaces it with the kept copy,
    // and on a miss the solid pieces are drawn onto it and then kept under the key.
    if (keptLayer.Restore(device, key)) return true;
    const SpriteCommand* c = BaseSprite();
    const Placed p(*c);
    sprite->Begin(plat::SpriteAlphaBlend);
    const bool solid = sprite->DrawSolidPieces(c->texture, p.source, &p.centre, &p.position, c->colour);
    sprite->End();
    if (solid) keptLayer.Drawn(device, key, false);
    return solid;
}

bool Renderer::RenderFrame(Renderer* r) {
    if (!r) return true;
    const uint64_t whole = r->WholeFrameKey();
    // At most one of the two keys is nonzero, since a frame has a single kept layer.
    const uint64_t base = whole ? 0 : r->BaseLayerKey();
    r->frameKey = r->baseKey = 0;
    if (plat::GraphicsDevice* d = r->device) {
        // A whole frame kept is copied back and shown as it is.
        if (!whole || !r->keptLayer.Restore(d, whole)) {
            d->Clear(0, nullptr, plat::ClearTarget | plat::ClearZBuffer, r->clearColour, 1.f, 0);
            if (!plat::GfxFailed(d->BeginScene())) {
                // The first sprite's opaque pieces come with the clear: a copy of
                // them costs less than drawing them over the clear again.
                if (base && r->sprite && r->StartFromBase(base)) r->base_ = r->BaseSprite();
                if (r->draw3D) r->draw3D(d);
                bool meshes = false;
                for (int q = 0; q < MeshQueueCount; ++q) meshes = meshes || r->meshHead[q]->next;
                if (meshes) r->DrawMeshes();
                // Only layer 0 is drawn here; records on other layers are discarded below with the
                // rest.
                if (r->spriteHead->next) r->DrawSprites(0);
                // Points into the sprite queue, whose records are deleted below.
                r->base_ = nullptr;
                d->EndScene();
            }
            if (whole) r->keptLayer.Drawn(d, whole, false);
        }
        PresentFrame(r);
    }
    // Outside the device test, so the queues do not grow while there is no device.
    r->ClearMeshes();
    r->ClearSprites();
    return true;
}
