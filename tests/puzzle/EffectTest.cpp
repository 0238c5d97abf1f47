#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/MatrixMath.h"
#include "puzzle/AttachedEffect.h"
#include "puzzle/BoardEffectList.h"
#include "puzzle/Die.h"
#include "puzzle/Effect.h"
#include "puzzle/MeshEffect.h"
#include "puzzle/MovingMeshEffect.h"
#include "puzzle/NumberEffect.h"

namespace {

plat::Material MaterialWithAlpha(float a) {
    plat::Material m{};
    m.diffuse = {1.f, 1.f, 1.f, a};
    return m;
}

plat::Matrix Translation(float x, float y, float z) {
    plat::Matrix m;
    plat::MatrixTranslation(&m, x, y, z);
    return m;
}

int Length(const EffectList& list) {
    int n = 0;
    for (EffectNode* node = list.head->next; node; node = node->next) ++n;
    return n;
}

// A vanishing die of the given remaining ticks, and its glow.
struct Glow {
    Die die;
    AttachedEffect* effect = nullptr;
};

}  // namespace

TEST(Effect, InitKeepsItsValuesAndRefusesASecondModel) {
    Effect e;
    EXPECT_EQ(e.blendMode, EffectBlendKeep);
    EXPECT_EQ(e.type, EffectType::Plain);
    Model* someModel = reinterpret_cast<Model*>(&e);  // never dereferenced
    plat::Matrix w = Translation(1.f, 2.f, 3.f);
    e.tick = 7;
    ASSERT_EQ(e.Init(someModel, &w, 40, 1, 10, 16), 1);
    EXPECT_EQ(e.tick, 7);  // not reset
    EXPECT_EQ(e.duration, 40);
    EXPECT_EQ(e.world.m[3][2], 3.f);
    EXPECT_EQ(e.Init(someModel, &w, 99, 2, 1, 1), 0);
    EXPECT_EQ(e.duration, 40);
}

TEST(Effect, CellLoopsThroughTheSheet) {
    Effect e;
    e.Init(nullptr, nullptr, 400, EffectBlendAddNoDepth, 10, 16);
    struct Case {
        int tick, cell;
    } cases[] = {{0, 0}, {9, 0}, {10, 1}, {19, 1}, {150, 15}, {159, 15}, {160, 0}, {171, 1}};
    for (const Case& c : cases) {
        e.tick = c.tick;
        EXPECT_EQ(e.CurrentCell(), c.cell) << c.tick;
    }
}

TEST(Effect, AnUninitialisedEffectHasNoCellAndIsRemovedAtOnce) {
    // No ticks per cell, no cells: nothing to divide by, nothing drawn.
    Effect e;
    EXPECT_EQ(e.CurrentCell(), -1);
    e.ticksPerCell = 10;
    EXPECT_EQ(e.CurrentCell(), -1);
    BoardEffectList list;
    ASSERT_TRUE(list.Create(EffectType::Attached));
    ASSERT_TRUE(list.Create(EffectType::Mesh));
    list.Update();
    EXPECT_EQ(Length(list), 0);
}

TEST(MeshEffect, FadesItsMaterialToZeroOverItsDuration) {
    MeshEffect e;
    plat::Material m = MaterialWithAlpha(1.f);
    ASSERT_EQ(e.InitFromMaterial(&m, nullptr, nullptr, 4, EffectBlendKeep, 1, 1), 1);
    EXPECT_FLOAT_EQ(e.fadeStep, 0.25f);
    const float alphas[] = {0.75f, 0.5f, 0.25f, 0.f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(e.IsFinished(), 0);
        e.Update();
        EXPECT_FLOAT_EQ(e.material.diffuse.a, alphas[i]) << i;
    }
    EXPECT_EQ(e.IsFinished(), 1);
}

TEST(MeshEffect, AMissingMaterialFailsAndEndsTheEffect) {
    EffectList list;
    auto* e = static_cast<MeshEffect*>(list.Create(EffectType::Mesh));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->InitFromMaterial(nullptr, nullptr, nullptr, 30, EffectBlendKeep, 1, 1), 0);
    EXPECT_EQ(e->duration, 0);
    list.Update();
    EXPECT_EQ(Length(list), 0);
}

TEST(MovingMeshEffect, MovesByDeltaEveryTickAndNeedsADelta) {
    MovingMeshEffect e;
    plat::Material m = MaterialWithAlpha(1.f);
    plat::Matrix w = Translation(0.f, 2.f, 0.f), d = Translation(0.f, 0.02f, 0.f);
    ASSERT_EQ(e.InitMovingFromMaterial(&m, nullptr, &w, 50, EffectBlendAddNoDepth, 3, 0, &d), 1);
    EXPECT_EQ(e.cellCount, 1);
    EXPECT_EQ(e.ticksPerCell, 3);
    for (int i = 0; i < 50; ++i) e.Update();
    EXPECT_NEAR(e.world.m[3][1], 3.f, 1e-4f);
    EXPECT_NEAR(e.material.diffuse.a, 0.f, 1e-5f);

    MovingMeshEffect noDelta;
    EXPECT_EQ(noDelta.InitMovingFromMaterial(&m, nullptr, &w, 50, EffectBlendAddNoDepth, 1, 0, nullptr), 0);
    EXPECT_EQ(noDelta.duration, 50);  // what was set stays set
    plat::Matrix id;
    plat::MatrixIdentity(&id);
    EXPECT_EQ(0, std::memcmp(&noDelta.delta, &id, sizeof id));
}

TEST(AttachedEffect, GlowAlphaRisesOverAQuarterThenFalls) {
    Die die;
    die.state = DieState::Vanishing;
    AttachedEffect e;
    plat::Material m = MaterialWithAlpha(0.8f);
    ASSERT_EQ(e.InitAttachedFromMaterial(&m, nullptr, nullptr, 1, 3, 100, &die), 1);
    EXPECT_EQ(e.blendMode, EffectBlendAddNoDepth);
    EXPECT_EQ(e.ticksPerCell, 10);
    EXPECT_EQ(e.cellCount, 16);
    EXPECT_FLOAT_EQ(e.initialAlpha, 0.8f);
    struct Case {
        int tick;
        float alpha;
    } cases[] = {{0, 0.f}, {10, 0.1f}, {24, 0.24f}, {25, 0.25f * 0.8f}, {70, 0.1f * 0.8f}, {100, 0.f}};
    for (const Case& c : cases) {
        e.tick = c.tick;
        EXPECT_NEAR(e.GlowAlpha(), c.alpha, 1e-6f) << c.tick;
    }
}

TEST(AttachedEffect, NeighbourCellsWrapAroundTheLoop) {
    AttachedEffect e;
    plat::Material m = MaterialWithAlpha(1.f);
    e.InitAttachedFromMaterial(&m, nullptr, nullptr, 1, 1, 100, nullptr);
    EXPECT_EQ(e.PreviousCell(0), 15);
    EXPECT_EQ(e.NextCell(0), 1);
    EXPECT_EQ(e.PreviousCell(15), 14);
    EXPECT_EQ(e.NextCell(15), 0);
}

TEST(AttachedEffect, LivesItsDurationAndIsRemovedOnTheLastUpdate) {
    Die die;
    die.state = DieState::Vanishing;
    BoardEffectList list;
    auto* e = static_cast<AttachedEffect*>(list.Create(EffectType::Attached));
    plat::Material m = MaterialWithAlpha(1.f);
    ASSERT_EQ(e->InitAttachedFromMaterial(&m, nullptr, nullptr, 1, 1, 100, &die), 1);
    for (int i = 1; i < 100; ++i) {
        list.Update();
        ASSERT_EQ(Length(list), 1) << i;
    }
    list.Update();
    EXPECT_EQ(Length(list), 0);
}

TEST(AttachedEffect, EndsWhenItsDieJoinsANewGroupOrSinks) {
    BoardEffectList list;
    plat::Material m = MaterialWithAlpha(1.f);
    Die rematched, sinking;
    for (Die* d : {&rematched, &sinking}) {
        d->SetOrientation(4, Faces1To6);  // value 2
        d->state = DieState::Idle;
        d->StartVanish(1);
        auto* e = static_cast<AttachedEffect*>(list.Create(EffectType::Attached));
        e->InitAttachedFromMaterial(&m, nullptr, nullptr, 1, 2, d->vanishDuration - d->vanishTick, d);
    }
    list.Update();
    ASSERT_EQ(Length(list), 2);

    rematched.Update();
    rematched.StartVanish(2);
    auto* newGlow = static_cast<AttachedEffect*>(list.Create(EffectType::Attached));
    newGlow->InitAttachedFromMaterial(&m, nullptr, nullptr, 2, 2, rematched.vanishDuration - rematched.vanishTick,
                                      &rematched);
    sinking.StartSink();
    list.Update();
    ASSERT_EQ(Length(list), 1);
    EXPECT_EQ(list.head->next->effect, newGlow);
    EXPECT_EQ(list.tail->effect, newGlow);
}

TEST(AttachedEffect, WithoutADieItEndsAtTheNextUpdate) {
    BoardEffectList list;
    auto* e = static_cast<AttachedEffect*>(list.Create(EffectType::Attached));
    plat::Material m = MaterialWithAlpha(1.f);
    e->InitAttachedFromMaterial(&m, nullptr, nullptr, 1, 1, 100, nullptr);
    list.Update();
    EXPECT_EQ(Length(list), 0);
}

TEST(NumberEffect, ColoursAndLayoutByLength) {
    struct Colour {
        int n;
        plat::Colour c;
    } colours[] = {{7, 0xFFFFFFFFu},  {9, 0xFFFFFFFFu},  {-3, 0xFFFFFFFFu}, {10, 0xFF00FFFFu}, {12, 0xFF00FFFFu},
                   {24, 0xFF00FFFFu}, {25, 0xFFFF00FFu}, {49, 0xFFFF00FFu}, {50, 0xFFFFFF00u}, {99, 0xFFFFFF00u},
                   {100, 0xFFFF0000u}, {12345, 0xFFFF0000u}};
    for (const Colour& c : colours) EXPECT_EQ(NumberEffect::NumberColour(c.n), c.c) << c.n;
    struct Layout {
        int glyphs;
        float scale, step, firstX;
    } layouts[] = {{0, 1.f, 0.5f, 0.f},     {1, 1.f, 0.5f, 0.f},      {2, 1.f, 0.5f, -0.5f},
                   {3, 0.5f, 0.3f, -0.3f},  {4, 0.45f, 0.25f, -0.25f}, {5, 0.4f, 0.2f, -0.2f},
                   {8, 0.4f, 0.2f, -0.2f}};
    for (const Layout& l : layouts) {
        NumberEffect::Layout got = NumberEffect::LayoutFor(l.glyphs);
        EXPECT_FLOAT_EQ(got.scale, l.scale) << l.glyphs;
        EXPECT_FLOAT_EQ(got.step, l.step) << l.glyphs;
        EXPECT_FLOAT_EQ(got.firstX, l.firstX) << l.glyphs;
    }
}

TEST(NumberEffect, RisesAndFadesOverFiftyTicks) {
    BoardEffectList list;
    auto* e = static_cast<NumberEffect*>(list.Create(EffectType::Number));
    ASSERT_TRUE(e);
    plat::Material m = MaterialWithAlpha(1.f);
    plat::Matrix s, t, w, d = Translation(0.f, 0.02f, 0.f);
    plat::MatrixScaling(&s, 0.5f, 0.5f, 0.5f);
    plat::MatrixTranslation(&t, 3.f, 2.f, 1.f);
    plat::MatrixMultiply(&w, &s, &t);
    // No device for glyphs here: the effect still lives out its time.
    ASSERT_EQ(e->InitNumberFromMaterial(&m, nullptr, &w, 12, 50, EffectBlendAddNoDepth, &d), 1);
    list.Update();
    EXPECT_NEAR(e->material.diffuse.a, 0.98f, 1e-6f);
    for (int i = 2; i < 50; ++i) {
        list.Update();
        ASSERT_EQ(Length(list), 1) << i;
    }
    EXPECT_NEAR(e->material.diffuse.a, 0.02f, 1e-5f);
    EXPECT_NEAR(e->world.m[3][1], 2.f + 0.98f, 1e-4f);
    list.Update();
    EXPECT_EQ(Length(list), 0);
}

TEST(NumberEffect, WithoutADeltaItFailsAndIsRemoved) {
    BoardEffectList list;
    auto* e = static_cast<NumberEffect*>(list.Create(EffectType::Number));
    plat::Material m = MaterialWithAlpha(1.f);
    EXPECT_EQ(e->InitNumberFromMaterial(&m, nullptr, nullptr, 5, 0, EffectBlendAddNoDepth, nullptr), 0);
    EXPECT_EQ(e->glyphs, nullptr);
    list.Update();
    EXPECT_EQ(Length(list), 0);
}

TEST(EffectList, CreateMakesEachTypeAndRefusesUnknownOnes) {
    EffectList list;
    const EffectType types[] = {EffectType::Plain, EffectType::Mesh, EffectType::MovingMesh, EffectType::Attached,
                                EffectType::Number};
    for (EffectType t : types) {
        Effect* e = list.Create(t);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, t);
        EXPECT_EQ(list.tail->effect, e);
    }
    EXPECT_EQ(Length(list), 5);
    EXPECT_EQ(list.Create(static_cast<EffectType>(5)), nullptr);
    EXPECT_EQ(list.Create(static_cast<EffectType>(-1)), nullptr);
    EXPECT_EQ(Length(list), 5);
}

TEST(EffectList, UpdateRemovesFinishedEffectsAndKeepsOrderAndTail) {
    EffectList list;
    std::vector<Effect*> made;
    const int durations[] = {3, 1, 5, 1, 3};
    for (int d : durations) {
        Effect* e = list.Create(EffectType::Plain);
        e->Init(nullptr, nullptr, d, EffectBlendKeep, 1, 1);
        made.push_back(e);
    }
    list.Update();  // the two of duration 1 go
    std::vector<Effect*> left;
    for (EffectNode* n = list.head->next; n; n = n->next) left.push_back(n->effect);
    EXPECT_EQ(left, (std::vector<Effect*>{made[0], made[2], made[4]}));
    list.Update();
    list.Update();  // the two of duration 3 go, the last among them
    ASSERT_EQ(Length(list), 1);
    EXPECT_EQ(list.tail->effect, made[2]);
    Effect* appended = list.Create(EffectType::Plain);
    EXPECT_EQ(list.head->next->next->effect, appended);
}

TEST(EffectList, ClearEmptiesAndTheListStaysUsable) {
    BoardEffectList list;
    for (int i = 0; i < 3; ++i) list.Create(EffectType::Number);
    list.Clear();
    EXPECT_EQ(Length(list), 0);
    EXPECT_EQ(list.tail, list.head);
    list.Update();
    list.ShiftWithBoard();
    ASSERT_TRUE(list.Create(EffectType::Mesh));
    EXPECT_EQ(Length(list), 1);
}

TEST(BoardEffectList, ShiftMovesGlowsByARowAndNumbersByHalfARow) {
    BoardEffectList list;
    plat::Material m = MaterialWithAlpha(1.f);
    plat::Matrix w = Translation(1.f, 1.f, 4.f);
    Effect* types[4] = {list.Create(EffectType::Attached), list.Create(EffectType::Number),
                        list.Create(EffectType::Mesh), list.Create(EffectType::Plain)};
    static_cast<AttachedEffect*>(types[0])->InitAttachedFromMaterial(&m, nullptr, &w, 1, 1, 10, nullptr);
    plat::Matrix d = Translation(0.f, 0.02f, 0.f);
    static_cast<NumberEffect*>(types[1])->InitNumberFromMaterial(&m, nullptr, &w, 3, 50, 1, &d);
    static_cast<MeshEffect*>(types[2])->InitFromMaterial(&m, nullptr, &w, 10, 1, 1, 1);
    types[3]->Init(nullptr, &w, 10, 1, 1, 1);
    list.ShiftWithBoard();
    const float z[4] = {3.f, 3.5f, 4.f, 4.f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(types[i]->world.m[3][2], z[i]) << i;
}
