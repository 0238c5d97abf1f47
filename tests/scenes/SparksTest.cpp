/*
 * Checks one particle's arithmetic by itself, then the burst that starts, moves and draws an array
 * of them. Exact results rest on the shared Random generator: a test seeds it just before the
 * draws it checks, so any extra, missing or reordered draw changes the numbers. A burst goes
 * through Init, Start, then Update once a tick, and Draw between BeginScene and EndScene. Burst
 * tests read render states, the vertex buffer and the world transform back from the device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "common/SceneFixture.h"
#include "graphics/Renderer.h"
#include "graphics/TextureList.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/Texture.h"
#include "platform/drawing/VertexBuffer.h"
#include "puzzle/Random.h"
#include "scenes/Sparks.h"

namespace {

// Degrees to radians, pi / 180.
constexpr float Rad = 0.017453292f;

uint32_t State(plat::GraphicsDevice* d, plat::RenderState s) {
    uint32_t v = 0;
    d->GetRenderState(s, &v);
    return v;
}

}  // namespace

TEST(Spark, RandomizeDrawsLifeRadiusAngleHeightCellInThatOrder) {
    // From seed 10 the generator gives 71, 16899, 3272, 13694, 13697.
    Random::Seed(10);
    Spark s;
    // Bounds come in pairs, upper first, and each total is lower + draw % (upper - lower): life
    // 100 + 71 % 100 = 171, radius 45 + 16899 % 45 = 69, angle 135 + 3272 % 945 = 572, height 15 +
    // 13694 % 25 = 34. The cell is 13697 % 4 = 1. Values start at the lower bound, and each step
    // is the total divided by the life.
    s.Randomize(200, 100, 90, 45, 1080, 135, 40, 15, 4);
    EXPECT_EQ(s.age, 0);
    EXPECT_EQ(s.life, 171);
    EXPECT_FLOAT_EQ(s.radius, 45.f * Rad);
    EXPECT_EQ(s.radiusStep, 69.f / 171.f * Rad);
    EXPECT_FLOAT_EQ(s.angle, 135.f * Rad);
    EXPECT_EQ(s.angleStep, 572.f / 171.f * Rad);
    EXPECT_FLOAT_EQ(s.height, 1.5f);
    EXPECT_EQ(s.heightStep, 34.f / 171.f * 0.1f);
    EXPECT_EQ(s.cell, 1);
}

// An empty range takes no number from the generator, so the cell gets the first draw, 71 % 4 = 3,
// and 16899 is still to come.
TEST(Spark, EqualBoundsDrawNothingAndStepByTheirValue) {
    Random::Seed(10);
    Spark s;
    s.Randomize(100, 100, 45, 45, 135, 135, 15, 15, 4);
    EXPECT_EQ(s.life, 100);
    EXPECT_EQ(s.radiusStep, 45.f * Rad);  // the start value, not divided by the life
    EXPECT_EQ(s.angleStep, 135.f * Rad);
    EXPECT_EQ(s.heightStep, 15.f * 0.1f);
    EXPECT_EQ(s.cell, 71 % 4);  // the only draw
    EXPECT_EQ(Random::Next(), 16899);
}

TEST(Spark, MovesForItsLifeThenReportsItsEndOnce) {
    Spark unstarted;
    EXPECT_EQ(unstarted.Update(), 0);
    EXPECT_EQ(unstarted.radius, 0.f);

    Spark s;
    // The steps are exact in binary, so the sums can be compared without a tolerance. Three
    // updates move the spark; the fourth reports the end and sets life to 0, which silences later
    // ones.
    s.life = 3;
    s.radiusStep = 0.5f, s.angleStep = 0.25f, s.heightStep = 1.f;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.Update(), 0);
    EXPECT_EQ(s.age, 3);
    EXPECT_EQ(s.radius, 1.5f);
    EXPECT_EQ(s.angle, 0.75f);
    EXPECT_EQ(s.height, 3.f);
    EXPECT_EQ(s.Update(), 1);  // update life + 1
    EXPECT_EQ(s.life, 0);
    EXPECT_EQ(s.Update(), 0);
    EXPECT_EQ(s.radius, 1.5f);  // stays where it ended
}

using SparkBurstTest = SceneTest;

TEST_F(SparkBurstTest, InitSetsUpTheSheetThePointAndTheParticles) {
    SparkBurst burst;
    ASSERT_TRUE(burst.Init(device, bank.get(), &files, 41));
    EXPECT_EQ(burst.count, 41);
    ASSERT_TRUE(burst.cells);
    ASSERT_EQ(burst.cells->count, 4);
    EXPECT_EQ(burst.cells->GetAt(3)->Width(), 128u);
    // With A and B at 0 and C at 1, point size falls in proportion to distance.
    EXPECT_EQ(State(device, plat::RenderState::PointScaleA), plat::FloatBits(0.f));
    EXPECT_EQ(State(device, plat::RenderState::PointScaleB), plat::FloatBits(0.f));
    EXPECT_EQ(State(device, plat::RenderState::PointScaleC), plat::FloatBits(1.f));
    ASSERT_TRUE(burst.vertexBuffer);
    // Room for one SparkVertex, seven values of four bytes; the particles share it and differ by
    // world transform.
    EXPECT_EQ(burst.vertexBuffer->Length(), 28u);
    EXPECT_EQ(burst.vertexBuffer->Fvf(), 0x162u);
    void* bits = nullptr;
    ASSERT_EQ(burst.vertexBuffer->Lock(0, 0, &bits, 0), plat::GfxOk);
    SparkVertex v;
    std::memcpy(&v, bits, sizeof v);
    burst.vertexBuffer->Unlock();
    EXPECT_TRUE(v.x == 0.f && v.y == 0.f && v.z == 0.f && v.size == 1.f && v.colour == 0xFF000000u && v.u == 0.f &&
                v.v == 1.f);
    for (int i = 0; i < burst.count; ++i) EXPECT_EQ(burst.sparks[i].life, 0);
    EXPECT_EQ(burst.Update(), 0);  // nothing started yet
}

TEST_F(SparkBurstTest, InitRefusesMissingPieces) {
    struct Case {
        bool device, bank, files;
        const char* hidden;
    } cases[] = {
        {false, true, true, nullptr},
        {true, false, true, nullptr},
        {true, true, false, nullptr},
        {true, true, true, "data/img/spark.png"},
    };
    for (const Case& c : cases) {
        files.hidden.clear();
        if (c.hidden) files.hidden.insert(c.hidden);
        SparkBurst burst;
        EXPECT_FALSE(burst.Init(c.device ? device : nullptr, c.bank ? bank.get() : nullptr, c.files ? &files : nullptr, 5));
        // A refused Init leaves count at 0, so Start and Update have no particle to work on.
        EXPECT_EQ(burst.count, 0);
        burst.Start();
        EXPECT_EQ(burst.Update(), 0);
    }
}

TEST_F(SparkBurstTest, StartDrawsFiveNumbersPerParticleWithinTheGamesBounds) {
    SparkBurst burst;
    ASSERT_TRUE(burst.Init(device, bank.get(), &files, 41));
    Random::Seed(10);
    // 41 particles times 5 draws is 205, so the number after them must match the one that follows
    // Start.
    for (int i = 0; i < 205; ++i) Random::Next();
    const int after = Random::Next();

    Random::Seed(10);
    burst.Start();
    EXPECT_EQ(Random::Next(), after);
    EXPECT_EQ(burst.sparks[0].life, 171);  // the first particle takes the first draws
    for (int i = 0; i < burst.count; ++i) {
        const Spark& s = burst.sparks[i];
        EXPECT_GE(s.life, 100);
        EXPECT_LT(s.life, 200);
        EXPECT_GE(s.cell, 0);
        EXPECT_LT(s.cell, 4);
        EXPECT_FLOAT_EQ(s.height, 1.5f);
        // The total change over the life is the drawn value.
        const float widen = s.radiusStep * static_cast<float>(s.life) / Rad;
        // The drawn total is a whole number from 45 to 89; the small margin allows for rounding in
        // the step.
        EXPECT_GE(widen, 45.f - 0.01f);
        EXPECT_LT(widen, 90.f);
    }
}

TEST_F(SparkBurstTest, TheBurstEndsWhenItsShortestLivedParticleEnds) {
    SparkBurst burst;
    ASSERT_TRUE(burst.Init(device, bank.get(), &files, 3));
    Random::Seed(10);
    burst.Start();
    burst.sparks[0].life = 5;
    burst.sparks[1].life = 5;
    burst.sparks[2].life = 8;
    // Each spark reports on update life + 1, and one call gives one report however many end in it.
    // Lives of 5, 5 and 8 therefore report on updates 6 and 9.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(burst.Update(), 0);
    EXPECT_EQ(burst.Update(), 1);  // two ended in this call, one report
    EXPECT_EQ(burst.sparks[2].age, 6);  // none skipped
    EXPECT_EQ(burst.Update(), 0);
    EXPECT_EQ(burst.Update(), 0);
    EXPECT_EQ(burst.Update(), 1);
}

TEST_F(SparkBurstTest, DrawRestoresDepthAndPointStatesButLeavesItsBlending) {
    SparkBurst burst;
    ASSERT_TRUE(burst.Init(device, bank.get(), &files, 4));
    Random::Seed(10);
    burst.Start();
    burst.sparks[3].life = 0;  // ended particles are drawn too
    renderer->SetBlendMode(Opaque);
    device->SetRenderState(plat::RenderState::ZEnable, plat::ZbTrue);
    plat::Matrix world;
    plat::MatrixTranslation(&world, 0.f, 1.f, 0.f);
    ASSERT_EQ(device->BeginScene(), plat::GfxOk);
    burst.Draw(renderer.get(), &world);
    device->EndScene();

    EXPECT_EQ(State(device, plat::RenderState::ZEnable), plat::ZbTrue);
    EXPECT_EQ(State(device, plat::RenderState::PointSpriteEnable), 0u);
    EXPECT_EQ(State(device, plat::RenderState::PointScaleEnable), 0u);
    EXPECT_EQ(State(device, plat::RenderState::PointSize), plat::FloatBits(1.f));
    EXPECT_EQ(State(device, plat::RenderState::PointSizeMin), plat::FloatBits(0.f));
    EXPECT_EQ(State(device, plat::RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(State(device, plat::RenderState::SrcBlend), plat::BlendSrcAlpha);
    EXPECT_EQ(State(device, plat::RenderState::DestBlend), plat::BlendInvSrcAlpha);
    // Draw changes the device's blending without telling the renderer, whose own record still says
    // Opaque.
    EXPECT_EQ(renderer->blendMode, Opaque);

    // The last world set is the last particle's place on the burst's circle.
    const Spark& last = burst.sparks[3];
    plat::Matrix placed;
    device->GetTransform(plat::TransformType::World, &placed);
    // Row 3 of the matrix holds the shift. At age 0 the radius is 0.785 and the angle 135 degrees,
    // so the place is about (-0.555, 2.5, 0.555), with 1 of the height from the world passed in.
    EXPECT_FLOAT_EQ(placed.m[3][0], last.radius * std::cos(last.angle));
    EXPECT_FLOAT_EQ(placed.m[3][1], last.height + 1.f);
    EXPECT_FLOAT_EQ(placed.m[3][2], last.radius * std::sin(last.angle));
    EXPECT_EQ(device->GetTexture(0), burst.cells->GetAt(last.cell));
}
