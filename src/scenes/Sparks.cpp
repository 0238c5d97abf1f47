/*
 * Moves a set of particles along rising, widening spirals and draws each one as a textured point
 * sprite. Init comes first, since it makes the one-vertex buffer, the texture cells and the
 * particle array that the other methods share. Start then gives every particle a new random path,
 * Update advances them by one tick, and Draw places the same vertex once per particle through the
 * world transform. An ended particle keeps its last position, because ending it clears nothing but
 * its life.
 */
#include "scenes/Sparks.h"

#include <cmath>
#include <new>

#include "graphics/Renderer.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/VertexBuffer.h"
#include "puzzle/Random.h"
#include "resources/Directory.h"
#include "resources/FileBuffer.h"
#include "resources/SafeDelete.h"

namespace {

constexpr float DegreesToRadians = 0.017453292f;

// rand() % (max - min) + min.
int DrawBetween(int max, int min) { return Random::Next() % (max - min) + min; }

}  // namespace

// Start values are the minimum of each pair; the random draw is a total that is spread over the
// whole life. An angle draw of 720 with a life of 120 gives 6 degrees per update. Life has to be
// drawn first, because the other steps divide by it. The maximum itself is never drawn: Start's
// 200 and 100 give lives of 100 to 199.
void Spark::Randomize(int lifeMax, int lifeMin, int radiusMax, int radiusMin, int angleMax, int angleMin,
                      int heightMax, int heightMin, int cells) {
    age = 0;
    life = lifeMax != lifeMin ? DrawBetween(lifeMax, lifeMin) : lifeMin;
    const float lifeF = static_cast<float>(life);

    // The degree factor scales the radius too. With Start's 90 and 45 it begins near 0.785 and
    // grows by about 0.785 to 1.553 over the life.
    radius = static_cast<float>(radiusMin) * DegreesToRadians;
    radiusStep = radiusMax != radiusMin ? static_cast<float>(DrawBetween(radiusMax, radiusMin)) / lifeF * DegreesToRadians
                                        : static_cast<float>(radiusMin) * DegreesToRadians;

    angle = static_cast<float>(angleMin) * DegreesToRadians;
    angleStep = angleMax != angleMin ? static_cast<float>(DrawBetween(angleMax, angleMin)) / lifeF * DegreesToRadians
                                     : static_cast<float>(angleMin) * DegreesToRadians;

    // With Start's 40 and 15 the height begins at 1.5 and rises by 1.5 to 3.9 in all.
    height = static_cast<float>(heightMin) * 0.1f;
    heightStep = heightMax != heightMin ? static_cast<float>(DrawBetween(heightMax, heightMin)) / lifeF * 0.1f
                                        : static_cast<float>(heightMin) * 0.1f;

    // No cells to choose from would divide by zero.
    cell = cells > 0 ? Random::Next() % cells : 0;
}

int Spark::Update() {
    if (life == 0) return 0;
    // With a life of 100, updates 1 to 100 move the particle and update 101 only clears life, so
    // the end is reported once.
    if (age >= life) {
        life = 0;
        return 1;
    }
    radius += radiusStep;
    age += 1;
    angle += angleStep;
    height += heightStep;
    return 0;
}

SparkBurst::~SparkBurst() {
    sparks.reset();
    count = 0;
    DeleteTextureList(cells);
    SafeRelease(vertexBuffer);
}

bool SparkBurst::Init(plat::GraphicsDevice* dev, TextureBank* bank, Directory* files, int particles) {
    if (!dev || !bank || !files) return false;
    device = dev;
    // Only felt while point scaling is on: a sprite's size on screen becomes
    // viewport height × point size ÷ distance from the eye.
    device->SetRenderState(plat::RenderState::PointScaleA, plat::FloatBits(0.f));
    device->SetRenderState(plat::RenderState::PointScaleB, plat::FloatBits(0.f));
    // With A and B at 0, a C of 1 leaves the plain distance as the divisor: size 1 seen from 20
    // away in a viewport 600 high spans 30 pixels.
    device->SetRenderState(plat::RenderState::PointScaleC, plat::FloatBits(1.f));

    if (plat::GfxFailed(device->CreateVertexBuffer(sizeof(SparkVertex), plat::UsageWriteOnly, VertexFvf,
                                                   plat::PoolManaged, &vertexBuffer)))
        return false;
    {
        FileBuffer image;
        if (!files->LoadFile("data/img/spark.png", &image)) return false;
        DeleteTextureList(cells);
        LoadTextureCells(&cells, image.Data(), image.Size(), 128, 128, 4);
    }
    void* bits = nullptr;
    if (!plat::GfxFailed(vertexBuffer->Lock(0, 0, &bits, 0))) {
        *static_cast<SparkVertex*>(bits) = {0.f, 0.f, 0.f, 1.f, 0xFF000000u, 0.f, 1.f};
        vertexBuffer->Unlock();
    }
    // If the allocation fails, count becomes 0 and the loops over the particles do nothing, while
    // Init still succeeds.
    sparks.reset(particles > 0 ? new (std::nothrow) Spark[particles] : nullptr);
    count = sparks ? particles : 0;
    return true;
}

void SparkBurst::Start() {
    for (int i = 0; i < count; ++i) sparks[i].Randomize(200, 100, 90, 45, 1080, 135, 40, 15, 4);
}

int SparkBurst::Update() {
    int ended = 0;
    // The loop does not stop at the first ended particle, or those after it would miss a tick.
    for (int i = 0; i < count; ++i)
        if (sparks[i].Update()) ended = 1;
    return ended;
}

void SparkBurst::Draw(Renderer* renderer, const plat::Matrix* world) {
    if (!device || !world) return;
    uint32_t zEnable = 0;
    device->GetRenderState(plat::RenderState::ZEnable, &zEnable);
    const int savedMode = renderer ? renderer->blendMode : Keep;

    device->SetRenderState(plat::RenderState::PointSpriteEnable, 1);
    device->SetRenderState(plat::RenderState::PointScaleEnable, 1);
    device->SetRenderState(plat::RenderState::SrcBlend, plat::BlendSrcAlpha);
    device->SetRenderState(plat::RenderState::DestBlend, plat::BlendInvSrcAlpha);
    device->SetRenderState(plat::RenderState::AlphaBlendEnable, 1);
    // A minimum of 0 lets distant sprites shrink below one pixel.
    device->SetRenderState(plat::RenderState::PointSizeMin, plat::FloatBits(0.f));
    // Without the depth test the sprites cover whatever is already drawn, and one another in array
    // order.
    device->SetRenderState(plat::RenderState::ZEnable, plat::ZbFalse);

    device->SetStreamSource(0, vertexBuffer, 0, sizeof(SparkVertex));
    device->SetFVF(VertexFvf);
    for (int i = 0; i < count; ++i) {
        const Spark& s = sparks[i];
        device->SetTexture(0, cells ? cells->GetAt(s.cell) : nullptr);
        plat::Matrix place;
        // Polar to Cartesian around the y axis: radius 1 at angle 0 lies at x = 1, z = 0. The
        // offset is multiplied before world, so the whole burst follows the matrix passed in.
        plat::MatrixTranslation(&place, s.radius * std::cos(s.angle), s.height, s.radius * std::sin(s.angle));
        plat::MatrixMultiply(&place, &place, world);
        device->SetTransform(plat::TransformType::World, &place);
        if (vertexBuffer) device->DrawPrimitive(plat::PrimPointList, 0, 1);
    }

    device->SetRenderState(plat::RenderState::PointSize, plat::FloatBits(1.f));
    device->SetRenderState(plat::RenderState::PointSpriteEnable, 0);
    device->SetRenderState(plat::RenderState::PointScaleEnable, 0);
    device->SetRenderState(plat::RenderState::ZEnable, zEnable);
    // The renderer still records this mode, so the blending set above stays on the device.
    if (renderer) renderer->SetBlendMode(savedMode);
}
