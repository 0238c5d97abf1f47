/*
 * Exercises the board effects from set-up to removal and checks what they draw. The usual path is
 * to create an effect by type in a list, run the set-up that fits the type, tick it with Update
 * and then read its fields or count the nodes left. Update on the list also removes the effects
 * that have ended, so values of a dying effect are read before its last tick. For drawing, a
 * RecordingModel takes the place of the mesh and logs each call with its cell, alpha, texture and
 * world matrix, which is why a null device will do.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RecordingModel.h"
#include "graphics/Renderer.h"
#include "graphics/TextureList.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/MatrixStack.h"
#include "puzzle/AttachedEffect.h"
#include "puzzle/BoardEffectList.h"
#include "puzzle/Die.h"
#include "puzzle/Effect.h"
#include "puzzle/MeshEffect.h"
#include "puzzle/MovingMeshEffect.h"
#include "puzzle/NumberEffect.h"

namespace {

// The offset lands in m[3][0] to m[3][2], the elements that the tests below read back as a
// position.
plat::Matrix Translation(float x, float y, float z) {
    plat::Matrix m;
    plat::MatrixTranslation(&m, x, y, z);
    return m;
}

// Counting starts at head->next because head is a node without an effect of its own; an empty
// list, where tail equals head, gives 0.
int Length(const EffectList& list) {
    int n = 0;
    for (EffectNode* node = list.head->next; node; node = node->next) ++n;
    return n;
}

// A matrix stack for one test.
struct Stack {
    Stack() { plat::MatrixStack::Create(0, &stack); }
    // Releasing in the destructor also covers a test that leaves early through a failed ASSERT.
    ~Stack() { stack->Release(); }
    plat::MatrixStack* stack = nullptr;
};

// Compares the position alone, so scale or rotation has to be checked separately. The label tells
// which draw call failed, since all failures are reported from these lines.
void ExpectTranslation(const plat::Matrix& m, float x, float y, float z, const char* what) {
    EXPECT_NEAR(m.m[3][0], x, 1e-6f) << what;
    EXPECT_NEAR(m.m[3][1], y, 1e-6f) << what;
    EXPECT_NEAR(m.m[3][2], z, 1e-6f) << what;
}

// Stand-ins for glyph textures: never drawn or released, only passed along.
plat::Texture* FakeTexture(int i) {
    // Static storage gives the same address for the same index on each call, so a recorded texture
    // can be compared with a fresh FakeTexture(i). The index must stay below 8.
    static char bytes[8];
    return reinterpret_cast<plat::Texture*>(&bytes[i]);
}

// Glyphs as CreateGlyphTextures leaves them; a missing index failed. The
// effect must not release the stand-ins, so they are taken out again.
struct FakeGlyphs {
    FakeGlyphs(NumberEffect* e, int count, int missing = -1) : effect(e) {
        e->glyphs = NewTextureList();
        e->glyphs->Resize(count);
        for (int i = 0; i < count; ++i) e->glyphs->items[i] = i == missing ? nullptr : FakeTexture(i);
    }
    // Touches the effect, so this object must be destroyed first: declare it after the effect, or
    // after the list that holds the effect. The emptied list itself stays with the effect.
    ~FakeGlyphs() {
        for (int i = 0; i < effect->glyphs->count; ++i) effect->glyphs->items[i] = nullptr;
    }
    NumberEffect* effect;
};

}  // namespace

TEST(Effect, InitKeepsItsValuesAndRefusesASecondModel) {
    Effect e;
    EXPECT_EQ(e.blendMode, EffectBlendKeep);
    EXPECT_EQ(e.type, EffectType::Plain);
    Model* someModel = reinterpret_cast<Model*>(&e);  // never dereferenced
    plat::Matrix w = Translation(1.f, 2.f, 3.f);
    // Set before Init, so that the check below can tell an untouched tick from one reset to 0.
    e.tick = 7;
    ASSERT_EQ(e.Init(someModel, &w, 40, 1, 10, 16), 1);
    EXPECT_EQ(e.tick, 7);  // not reset
    EXPECT_EQ(e.duration, 40);
    EXPECT_EQ(e.world.m[3][2], 3.f);
    // A model is already set, so this set-up returns 0 and the duration stays 40 instead of
    // becoming 99.
    EXPECT_EQ(e.Init(someModel, &w, 99, 2, 1, 1), 0);
    EXPECT_EQ(e.duration, 40);
}

// The cell is tick / ticksPerCell, wrapped by cellCount. With 10 ticks per cell and 16 cells, tick
// 159 gives 15, tick 160 gives 16 and wraps to 0, and tick 171 gives 17 and wraps to 1.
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
    // One of the two divisors is not enough: cellCount is still 0, so the answer stays -1.
    e.ticksPerCell = 10;
    EXPECT_EQ(e.CurrentCell(), -1);
    // Neither effect is given a set-up, so the first Update already counts both as finished
    // instead of leaving them in the list for good.
    BoardEffectList list;
    ASSERT_TRUE(list.Create(EffectType::Attached));
    ASSERT_TRUE(list.Create(EffectType::Mesh));
    list.Update();
    EXPECT_EQ(Length(list), 0);
}

// Alpha starts at 1 and the duration is 4, so each Update takes off 0.25 and the fourth one
// reaches 0.
TEST(MeshEffect, FadesItsMaterialToZeroOverItsDuration) {
    MeshEffect e;
    RecordingModel model(1.f);
    ASSERT_EQ(e.Init(&model, nullptr, 4, EffectBlendKeep, 1, 1), 1);
    EXPECT_FLOAT_EQ(e.fadeStep, 0.25f);
    const float alphas[] = {0.75f, 0.5f, 0.25f, 0.f};
    for (int i = 0; i < 4; ++i) {
        // Asked before each Update, so the effect must still be alive after three ticks and
        // finished only once the fourth has run.
        EXPECT_EQ(e.IsFinished(), 0);
        e.Update();
        EXPECT_FLOAT_EQ(e.material.diffuse.a, alphas[i]) << i;
    }
    EXPECT_EQ(e.IsFinished(), 1);
}

TEST(MeshEffect, AModelWithoutMaterialZeroFailsEveryFadingTypeAndEndsIt) {
    // A model whose mesh did not load has no material 0.
    Model noMesh;
    plat::Matrix d = Translation(0.f, 0.02f, 0.f);
    BoardEffectList list;
    auto* mesh = static_cast<MeshEffect*>(list.Create(EffectType::Mesh));
    auto* moving = static_cast<MovingMeshEffect*>(list.Create(EffectType::MovingMesh));
    auto* glow = static_cast<AttachedEffect*>(list.Create(EffectType::Attached));
    auto* number = static_cast<NumberEffect*>(list.Create(EffectType::Number));
    // Each set-up reports the failure with 0 and also leaves duration 0 and no model. Callers may
    // ignore the result: the list drops such an effect at its next Update.
    EXPECT_EQ(mesh->Init(&noMesh, nullptr, 30, EffectBlendKeep, 1, 1), 0);
    EXPECT_EQ(moving->InitMoving(&noMesh, nullptr, 30, EffectBlendKeep, 1, 0, &d), 0);
    EXPECT_EQ(glow->InitAttached(&noMesh, nullptr, 1, 1, 30, nullptr), 0);
    EXPECT_EQ(number->InitNumber(nullptr, &noMesh, nullptr, 12, 30, EffectBlendAddNoDepth, 1, 1, &d), 0);
    EXPECT_EQ(number->glyphs, nullptr);
    // The casts give the braced list one common element type; four different pointer types would
    // not compile here.
    for (Effect* e : {static_cast<Effect*>(mesh), static_cast<Effect*>(moving), static_cast<Effect*>(glow),
                      static_cast<Effect*>(number)}) {
        EXPECT_EQ(e->duration, 0);
        EXPECT_EQ(e->model, nullptr);
    }
    // Drawn before the update that removes them: nothing is drawn, nothing is read.
    Renderer renderer;
    plat::MatrixStack* stack = nullptr;
    ASSERT_EQ(plat::MatrixStack::Create(0, &stack), plat::GfxOk);
    list.DrawTyped(nullptr, &renderer, stack, 0.f);
    stack->Release();
    list.Update();
    EXPECT_EQ(Length(list), 0);
}

TEST(MovingMeshEffect, MovesByDeltaEveryTickAndNeedsADelta) {
    MovingMeshEffect e;
    RecordingModel model(1.f);
    plat::Matrix w = Translation(0.f, 2.f, 0.f), d = Translation(0.f, 0.02f, 0.f);
    // The argument after the 3 ticks per cell is 0, yet cellCount comes out as 1, so CurrentCell
    // has a divisor.
    ASSERT_EQ(e.InitMoving(&model, &w, 50, EffectBlendAddNoDepth, 3, 0, &d), 1);
    EXPECT_EQ(e.cellCount, 1);
    EXPECT_EQ(e.ticksPerCell, 3);
    for (int i = 0; i < 50; ++i) e.Update();
    // 50 steps of 0.02 lift y from 2 to 3. The tolerance is wider than elsewhere because the sum
    // gathers rounding from 50 additions.
    EXPECT_NEAR(e.world.m[3][1], 3.f, 1e-4f);
    EXPECT_NEAR(e.material.diffuse.a, 0.f, 1e-5f);

    MovingMeshEffect noDelta;
    // Unlike a missing material 0, a missing delta fails after the common values are stored:
    // duration keeps its 50, and delta remains the identity, a move by nothing.
    EXPECT_EQ(noDelta.InitMoving(&model, &w, 50, EffectBlendAddNoDepth, 1, 0, nullptr), 0);
    EXPECT_EQ(noDelta.duration, 50);  // what was set stays set
    plat::Matrix id;
    plat::MatrixIdentity(&id);
    EXPECT_EQ(0, std::memcmp(&noDelta.delta, &id, sizeof id));
}

// With duration 100, alpha rises as tick / 100 for the first 25 ticks, then falls as (100 - tick)
// / 300 times initialAlpha. Tick 10 gives 0.1; tick 70 gives 30 / 300 = 0.1, times 0.8. Only the
// falling part is scaled by the material's alpha, so with 0.8 the value steps from 0.24 at tick 24
// to 0.2 at tick 25.
TEST(AttachedEffect, GlowAlphaRisesOverAQuarterThenFalls) {
    Die die;
    die.state = DieState::Vanishing;
    AttachedEffect e;
    RecordingModel model(0.8f);
    ASSERT_EQ(e.InitAttached(&model, nullptr, 1, 3, 100, &die), 1);
    // Blend mode, ticks per cell and cell count are not arguments of InitAttached; it sets these
    // three itself.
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

// The loop has 16 cells, so the one before 0 is 15 and the one after 15 is 0. A plain minus or
// plus one would ask the sheet for cell -1 or 16.
TEST(AttachedEffect, NeighbourCellsWrapAroundTheLoop) {
    AttachedEffect e;
    RecordingModel model(1.f);
    e.InitAttached(&model, nullptr, 1, 1, 100, nullptr);
    EXPECT_EQ(e.PreviousCell(0), 15);
    EXPECT_EQ(e.NextCell(0), 1);
    EXPECT_EQ(e.PreviousCell(15), 14);
    EXPECT_EQ(e.NextCell(15), 0);
}

TEST(AttachedEffect, LivesItsDurationAndIsRemovedOnTheLastUpdate) {
    Die die;
    // The die has to be vanishing for the whole test; otherwise the glow would end with it and the
    // duration would not be what is measured.
    die.state = DieState::Vanishing;
    BoardEffectList list;
    auto* e = static_cast<AttachedEffect*>(list.Create(EffectType::Attached));
    RecordingModel model(1.f);
    ASSERT_EQ(e->InitAttached(&model, nullptr, 1, 1, 100, &die), 1);
    // Updates 1 to 99 must leave the glow in place and the 100th removes it, so the duration is
    // the exact number of updates it lives.
    for (int i = 1; i < 100; ++i) {
        list.Update();
        ASSERT_EQ(Length(list), 1) << i;
    }
    list.Update();
    EXPECT_EQ(Length(list), 0);
}

TEST(AttachedEffect, EndsWhenItsDieJoinsANewGroupOrSinks) {
    BoardEffectList list;
    RecordingModel model(1.f);
    Die rematched, sinking;
    for (Die* d : {&rematched, &sinking}) {
        d->SetOrientation(4, Faces1To6);  // value 2
        d->state = DieState::Idle;
        d->StartVanish(1);
        auto* e = static_cast<AttachedEffect*>(list.Create(EffectType::Attached));
        // The glow gets what remains of the die's own vanish, so both run out together when
        // nothing interrupts them.
        e->InitAttached(&model, nullptr, 1, 2, d->vanishDuration - d->vanishTick, d);
    }
    list.Update();
    ASSERT_EQ(Length(list), 2);

    rematched.Update();
    // The rematch. The glow of the first match still points at this die, which is vanishing again,
    // so the die's state alone cannot tell that glow that it is out of date.
    rematched.StartVanish(2);
    auto* newGlow = static_cast<AttachedEffect*>(list.Create(EffectType::Attached));
    newGlow->InitAttached(&model, nullptr, 2, 2, rematched.vanishDuration - rematched.vanishTick,
                                      &rematched);
    // By the next list update there are three glows: two that must go for different reasons, and
    // the new one, which shares its die with one of them and must stay.
    sinking.StartSink();
    list.Update();
    ASSERT_EQ(Length(list), 1);
    // Both older nodes stood before the new one, so after their removal it has to be the first
    // node and the tail at once.
    EXPECT_EQ(list.head->next->effect, newGlow);
    EXPECT_EQ(list.tail->effect, newGlow);
}

// A null die counts as a die that has stopped vanishing, so the duration of 100 does not keep the
// glow alive.
TEST(AttachedEffect, WithoutADieItEndsAtTheNextUpdate) {
    BoardEffectList list;
    auto* e = static_cast<AttachedEffect*>(list.Create(EffectType::Attached));
    RecordingModel model(1.f);
    e->InitAttached(&model, nullptr, 1, 1, 100, nullptr);
    list.Update();
    EXPECT_EQ(Length(list), 0);
}

TEST(NumberEffect, ColoursAndLayoutByLength) {
    // The colour changes at 10, 25, 50 and 100, and the values sit on both sides of each limit. A
    // negative number falls into the lowest band, with 7 and 9.
    struct Colour {
        int n;
        plat::Colour c;
    } colours[] = {{7, 0xFFFFFFFFu},  {9, 0xFFFFFFFFu},  {-3, 0xFFFFFFFFu}, {10, 0xFF00FFFFu}, {12, 0xFF00FFFFu},
                   {24, 0xFF00FFFFu}, {25, 0xFFFF00FFu}, {49, 0xFFFF00FFu}, {50, 0xFFFFFF00u}, {99, 0xFFFFFF00u},
                   {100, 0xFFFF0000u}, {12345, 0xFFFF0000u}};
    for (const Colour& c : colours) EXPECT_EQ(NumberEffect::NumberColour(c.n), c.c) << c.n;
    // Longer numbers get smaller glyphs set closer together, down to the values for five, which
    // eight glyphs share. Zero glyphs use the layout of one. From two glyphs on, firstX is minus
    // one step whatever the length, so the row is not centred: two glyphs stand at -0.5 and 0.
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
    RecordingModel model(1.f);
    plat::Matrix s, t, w, d = Translation(0.f, 0.02f, 0.f);
    plat::MatrixScaling(&s, 0.5f, 0.5f, 0.5f);
    plat::MatrixTranslation(&t, 3.f, 2.f, 1.f);
    // Scale first, then placement, so the position stays (3, 2, 1) and is not halved.
    plat::MatrixMultiply(&w, &s, &t);
    // No device for glyphs here: the effect still lives out its time.
    ASSERT_EQ(e->InitNumber(nullptr, &model, &w, 12, 50, EffectBlendAddNoDepth, 1, 1, &d), 1);
    list.Update();
    EXPECT_NEAR(e->material.diffuse.a, 0.98f, 1e-6f);
    for (int i = 2; i < 50; ++i) {
        list.Update();
        ASSERT_EQ(Length(list), 1) << i;
    }
    // After 49 of 50 ticks, 1 - 49 / 50 = 0.02 is left. This has to be read now, because the next
    // Update takes the effect out of the list.
    EXPECT_NEAR(e->material.diffuse.a, 0.02f, 1e-5f);
    // 49 steps of 0.02 make 0.98. The half scale in the world matrix does not shrink the rise, so
    // the delta is applied after the world matrix.
    EXPECT_NEAR(e->world.m[3][1], 2.f + 0.98f, 1e-4f);
    list.Update();
    EXPECT_EQ(Length(list), 0);
}

TEST(NumberEffect, WithoutADeltaItFailsAndIsRemoved) {
    BoardEffectList list;
    auto* e = static_cast<NumberEffect*>(list.Create(EffectType::Number));
    RecordingModel model(1.f);
    // The missing delta makes the set-up fail before a glyph list exists, and with a duration of 0
    // the next Update ends the effect.
    EXPECT_EQ(e->InitNumber(nullptr, &model, nullptr, 5, 0, EffectBlendAddNoDepth, 1, 1, nullptr), 0);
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
        // New effects go to the end, which makes creation order the order of updating and drawing.
        EXPECT_EQ(list.tail->effect, e);
    }
    EXPECT_EQ(Length(list), 5);
    // 5 and -1 belong to none of the five types. Create answers null and appends no node, so the
    // length stays 5.
    EXPECT_EQ(list.Create(static_cast<EffectType>(5)), nullptr);
    EXPECT_EQ(list.Create(static_cast<EffectType>(-1)), nullptr);
    EXPECT_EQ(Length(list), 5);
}

TEST(EffectList, UpdateRemovesFinishedEffectsAndKeepsOrderAndTail) {
    EffectList list;
    std::vector<Effect*> made;
    // Chosen so that removal hits different places: the first update takes two nodes from the
    // middle, the third takes the first and the last node together.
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
    // Appending is the real test of the tail. If it still referred to the removed last node, the
    // new effect would hang there and could not be reached from head.
    Effect* appended = list.Create(EffectType::Plain);
    EXPECT_EQ(list.head->next->next->effect, appended);
}

TEST(EffectList, ClearEmptiesAndTheListStaysUsable) {
    BoardEffectList list;
    for (int i = 0; i < 3; ++i) list.Create(EffectType::Number);
    list.Clear();
    EXPECT_EQ(Length(list), 0);
    EXPECT_EQ(list.tail, list.head);
    // Both walks must cope with a list that holds nothing but its head.
    list.Update();
    list.ShiftWithBoard();
    ASSERT_TRUE(list.Create(EffectType::Mesh));
    EXPECT_EQ(Length(list), 1);
}

// One shift lowers z by 1 for the glow and by 0.5 for the number, while mesh and plain effects
// stay where they are. Starting from z = 4 that gives 3, 3.5, 4 and 4.
TEST(BoardEffectList, ShiftMovesGlowsByARowAndNumbersByHalfARow) {
    BoardEffectList list;
    RecordingModel model(1.f);
    plat::Matrix w = Translation(1.f, 1.f, 4.f);
    Effect* types[4] = {list.Create(EffectType::Attached), list.Create(EffectType::Number),
                        list.Create(EffectType::Mesh), list.Create(EffectType::Plain)};
    // Having no die does not matter here, because no Update runs that could remove the glow.
    static_cast<AttachedEffect*>(types[0])->InitAttached(&model, &w, 1, 1, 10, nullptr);
    plat::Matrix d = Translation(0.f, 0.02f, 0.f);
    static_cast<NumberEffect*>(types[1])->InitNumber(nullptr, &model, &w, 3, 50, 1, 1, 1, &d);
    static_cast<MeshEffect*>(types[2])->Init(&model, &w, 10, 1, 1, 1);
    types[3]->Init(nullptr, &w, 10, 1, 1, 1);
    list.ShiftWithBoard();
    const float z[4] = {3.f, 3.5f, 4.f, 4.f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(types[i]->world.m[3][2], z[i]) << i;
}

TEST(EffectDraw, AnEffectWithoutItsCellLoopDrawsNothing) {
    // Set up by hand with no ticks per cell or no cells: the cell would be a
    // division or a modulo by 0.
    struct Case {
        EffectType type;
        int ticksPerCell, cellCount;
    } cases[] = {{EffectType::Plain, 0, 16},    {EffectType::Plain, 10, 0},    {EffectType::Mesh, 0, 1},
                 {EffectType::Mesh, 1, 0},      {EffectType::Attached, 0, 16}, {EffectType::Attached, 10, 0},
                 {EffectType::MovingMesh, 0, 1}};
    RecordingModel model(1.f);
    Renderer renderer;
    Stack s;
    for (const Case& c : cases) {
        BoardEffectList list;
        Effect* e = list.Create(c.type);
        ASSERT_TRUE(e);
        // A full set-up comes first so that the effect has a model. Only the value zeroed
        // afterwards can then be the reason for an empty call log.
        e->Init(&model, nullptr, 100, EffectBlendAddNoDepth, 1, 1);
        e->ticksPerCell = c.ticksPerCell;
        e->cellCount = c.cellCount;
        e->tick = 25;
        // Both ways of drawing a list are tried, since each has to guard against the missing cell
        // by itself or through the effect.
        list.DrawTyped(nullptr, &renderer, s.stack, 0.f);
        list.Draw(nullptr, &renderer, s.stack);
        EXPECT_TRUE(model.calls.empty()) << static_cast<int>(c.type) << " " << c.ticksPerCell << " " << c.cellCount;
        model.calls.clear();
    }
    // Created but never set up: no model, nothing drawn.
    BoardEffectList list;
    for (EffectType t : {EffectType::Plain, EffectType::Mesh, EffectType::Attached, EffectType::Number})
        list.Create(t);
    list.DrawTyped(nullptr, &renderer, s.stack, 0.f);
    list.Draw(nullptr, &renderer, s.stack);
}

TEST(EffectDraw, PlainAndMeshEffectsDrawTheirCellAtTheStackTopTimesWorld) {
    RecordingModel model(1.f);
    Stack s;
    // Stack and world matrix move along different axes, so (1, 2, 3) shows that both took part: x
    // comes from the stack, y and z from the effect.
    s.stack->Translate(1.f, 0.f, 0.f);
    plat::Matrix w = Translation(0.f, 2.f, 3.f);

    Effect plain;
    plain.Init(&model, &w, 400, EffectBlendKeep, 10, 16);
    plain.tick = 25;
    plain.Draw(nullptr, s.stack);
    MeshEffect mesh;
    mesh.Init(&model, &w, 4, EffectBlendKeep, 1, 3);
    // Two updates of four leave alpha 0.5, and tick 2 with one tick per cell and three cells
    // selects cell 2. The plain effect reaches cell 2 by 25 / 10.
    mesh.Update();
    mesh.Update();
    mesh.Draw(nullptr, s.stack);

    ASSERT_EQ(model.calls.size(), 2u);
    EXPECT_EQ(model.calls[0].kind, RecordingModel::Plain);
    EXPECT_EQ(model.calls[0].cell, 2);
    ExpectTranslation(model.calls[0].world, 1.f, 2.f, 3.f, "plain");
    EXPECT_EQ(model.calls[1].kind, RecordingModel::WithMaterial);
    EXPECT_EQ(model.calls[1].cell, 2);
    EXPECT_FLOAT_EQ(model.calls[1].alpha, 0.5f);
    ExpectTranslation(model.calls[1].world, 1.f, 2.f, 3.f, "mesh");
    // The stack is left as it was found.
    ExpectTranslation(*s.stack->GetTop(), 1.f, 0.f, 0.f, "stack");
}

TEST(AttachedEffectDraw, FourSidesEachWithItsCellAndBothNeighboursAtHalfAlpha) {
    // The last case covers the wrap and a longer life: tick 159 of 200 shows cell 15, whose next
    // cell is 0, and its alpha is (200 - 159) / 600 = 0.0683. At tick 25 of 100 the rising and
    // falling formulas meet at 0.25, because the material's alpha is 1 here.
    struct Case {
        int duration, tick, cell, previous, next;
        float alpha;
    } cases[] = {{100, 0, 0, 15, 1, 0.f},        {100, 10, 1, 0, 2, 0.1f},       {100, 25, 2, 1, 3, 0.25f},
                 {100, 70, 7, 6, 8, 0.1f},       {200, 159, 15, 14, 0, 0.068333335f}};
    // The cell at column 6, row 8 of the board: Translation(c - 4, 1, r - 5).
    const plat::Matrix w = Translation(2.f, 1.f, 3.f);
    // In drawing order: two sides half a unit either way along z, then two half a unit either way
    // along x, which are turned.
    struct Side {
        float x, z;
        bool turned;
    } sides[] = {{2.f, 3.5f, false}, {2.f, 2.5f, false}, {2.5f, 3.f, true}, {1.5f, 3.f, true}};
    for (const Case& c : cases) {
        Die die;
        die.state = DieState::Vanishing;
        RecordingModel model(1.f);
        AttachedEffect e;
        ASSERT_EQ(e.InitAttached(&model, &w, 1, 2, c.duration, &die), 1);
        e.tick = c.tick;
        Stack s;
        // The last argument does not show in the expected positions: y stays 1, and x and z follow
        // from the world matrix and the side.
        e.DrawAttached(nullptr, s.stack, -0.25f);
        // Four sides with three cells each. All twelve are issued even at tick 0, where alpha is
        // 0.
        ASSERT_EQ(model.calls.size(), 12u) << c.tick;
        for (int side = 0; side < 4; ++side) {
            const int cells[3] = {c.cell, c.previous, c.next};
            const float alphas[3] = {c.alpha, c.alpha * 0.5f, c.alpha * 0.5f};
            for (int k = 0; k < 3; ++k) {
                // Relies on a side being finished before the next begins, with its own cell first,
                // then the previous and the next one.
                const RecordingModel::Call& call = model.calls[side * 3 + k];
                EXPECT_EQ(call.kind, RecordingModel::WithMaterial);
                EXPECT_EQ(call.cell, cells[k]) << c.tick << " side " << side;
                EXPECT_NEAR(call.alpha, alphas[k], 1e-6f) << c.tick << " side " << side;
                ExpectTranslation(call.world, sides[side].x, 1.f, sides[side].z, "side");
                // A quarter turn about y: x runs along -z.
                EXPECT_NEAR(call.world.m[0][0], sides[side].turned ? 0.f : 1.f, 1e-6f) << side;
                EXPECT_NEAR(call.world.m[0][2], sides[side].turned ? -1.f : 0.f, 1e-6f) << side;
            }
        }
        plat::Matrix id;
        plat::MatrixIdentity(&id);
        // Compared byte by byte, so the top must be truly restored; undoing the moves by inverse
        // transforms could leave rounding behind.
        EXPECT_EQ(0, std::memcmp(s.stack->GetTop(), &id, sizeof id));
    }
}

TEST(NumberEffectDraw, DigitsSpreadAlongXScaledByLengthAndAFailedGlyphLeavesAGap) {
    // A failed glyph keeps its place: with glyph 0 missing, the 2 of 12 still stands at 0 and does
    // not slide to -0.5.
    struct Case {
        int number, missing;
        std::vector<float> xs;  // of the glyphs drawn
        float scale;
    } cases[] = {{7, -1, {0.f}, 1.f},
                 {12, -1, {-0.5f, 0.f}, 1.f},
                 {12, 1, {-0.5f}, 1.f},
                 {12, 0, {0.f}, 1.f},
                 {100, -1, {-0.3f, 0.f, 0.3f}, 0.5f},
                 {12345, -1, {-0.2f, 0.f, 0.2f, 0.4f, 0.6f}, 0.4f}};
    // The board's chain number at column 5, row 8.
    plat::Matrix half, place, w, d = Translation(0.f, 0.02f, 0.f);
    plat::MatrixScaling(&half, 0.5f, 0.5f, 0.5f);
    plat::MatrixTranslation(&place, 1.f, 2.f, 3.f);
    plat::MatrixMultiply(&w, &half, &place);
    for (const Case& c : cases) {
        RecordingModel model(1.f);
        NumberEffect e;
        ASSERT_EQ(e.InitNumber(nullptr, &model, &w, c.number, 50, EffectBlendAddNoDepth, 1, 1, &d), 1);
        // One glyph per character of the decimal text, so 12345 needs five.
        const int length = static_cast<int>(std::to_string(c.number).size());
        FakeGlyphs glyphs(&e, length, c.missing);
        Stack s;
        e.DrawNumber(nullptr, s.stack, -0.5f);
        ASSERT_EQ(model.calls.size(), c.xs.size()) << c.number;
        for (size_t i = 0; i < c.xs.size(); ++i) {
            const RecordingModel::Call& call = model.calls[i];
            EXPECT_EQ(call.kind, RecordingModel::WithMaterialTexture);
            // From the missing index on, the drawn calls run one behind the glyphs: with glyph 0
            // missing, call 0 carries glyph 1.
            const int glyph = c.missing >= 0 && static_cast<int>(i) >= c.missing ? static_cast<int>(i) + 1
                                                                                  : static_cast<int>(i);
            EXPECT_EQ(call.texture, FakeTexture(glyph)) << c.number;
            EXPECT_FLOAT_EQ(call.alpha, 1.f);
            // The digit offsets are not halved by the world matrix: the first digit of 12 stands
            // at 1 - 0.5 = 0.5, not at 0.75.
            ExpectTranslation(call.world, 1.f + c.xs[i], 2.f, 3.f, std::to_string(c.number).c_str());
            // The layout scale multiplies the world's 0.5 in x and y, giving 0.25 for 100. Depth
            // is left out and stays 0.5.
            EXPECT_NEAR(call.world.m[0][0], c.scale * 0.5f, 1e-6f) << c.number;
            EXPECT_NEAR(call.world.m[1][1], c.scale * 0.5f, 1e-6f) << c.number;
            EXPECT_NEAR(call.world.m[2][2], 0.5f, 1e-6f) << c.number;
        }
    }
    // No glyph list at all: nothing drawn.
    RecordingModel model(1.f);
    NumberEffect e;
    e.InitNumber(nullptr, &model, &w, 3, 50, EffectBlendAddNoDepth, 1, 1, &d);
    Stack s;
    e.DrawNumber(nullptr, s.stack, 0.f);
    EXPECT_TRUE(model.calls.empty());
}

TEST(EffectListDraw, EachEffectDrawsInItsOwnBlendModeAndTheRendererGetsItsModeBack) {
    RecordingModel model(1.f);
    Renderer renderer;
    // Lets the model note the renderer's blend mode at the moment of each call, which could not be
    // recovered after the list has finished.
    model.watched = &renderer;
    // Differs from the modes of all four effects, so a mode left behind by any of them would show
    // in the final check.
    renderer.SetBlendMode(Alpha);
    Die die;
    die.state = DieState::Vanishing;
    plat::Matrix d = Translation(0.f, 0.02f, 0.f);

    BoardEffectList list;
    list.Create(EffectType::Plain)->Init(&model, nullptr, 50, AddNoDepth, 1, 1);
    list.Create(EffectType::Mesh)->Init(&model, nullptr, 50, Invert, 1, 1);
    static_cast<AttachedEffect*>(list.Create(EffectType::Attached))->InitAttached(&model, nullptr, 1, 1, 50, &die);
    auto* number = static_cast<NumberEffect*>(list.Create(EffectType::Number));
    number->InitNumber(nullptr, &model, nullptr, 4, 50, Add, 1, 1, &d);
    FakeGlyphs glyphs(number, 1);
    Stack s;

    using K = RecordingModel::Kind;
    struct Expected {
        K kind;
        int blend;
    };
    // A failed ASSERT leaves only this lambda, not the test. The log is emptied at the end so that
    // the next pass counts from zero.
    const auto check = [&](const std::vector<Expected>& want, const char* what) {
        ASSERT_EQ(model.calls.size(), want.size()) << what;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(model.calls[i].kind, want[i].kind) << what << " " << i;
            EXPECT_EQ(model.calls[i].blendMode, want[i].blend) << what << " " << i;
        }
        EXPECT_EQ(renderer.blendMode, Alpha) << what;
        model.calls.clear();
    };

    list.DrawTyped(nullptr, &renderer, s.stack, 0.f);
    std::vector<Expected> typed = {{K::Plain, AddNoDepth}, {K::WithMaterial, Invert}};
    for (int i = 0; i < 12; ++i) typed.push_back({K::WithMaterial, AddNoDepth});  // the glow's four sides
    typed.push_back({K::WithMaterialTexture, Add});
    check(typed, "typed");

    // The plain list draws every effect through its own Draw.
    list.Draw(nullptr, &renderer, s.stack);
    // Here the glow shrinks from twelve calls to one, and the number is drawn once with its
    // material and without a digit texture.
    check({{K::Plain, AddNoDepth}, {K::WithMaterial, Invert}, {K::WithMaterial, AddNoDepth}, {K::WithMaterial, Add}},
          "plain");

    // With nothing to draw, the renderer must still come out with the mode it had.
    BoardEffectList empty;
    empty.DrawTyped(nullptr, &renderer, s.stack, 0.f);
    empty.Draw(nullptr, &renderer, s.stack);
    EXPECT_EQ(renderer.blendMode, Alpha);
}
