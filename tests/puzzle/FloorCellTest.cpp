/*
 * Drives a floor tile through its states by ticks and checks what it reports and draws. A state is
 * entered with Start or SetState, and Update then answers Normal until the tick on which a
 * transition ends, when it names the state that has just finished. Appearing leads to Normal over
 * the whole duration, Sinking leads to Gone over half of it. Drawing is checked through the calls
 * a RecordingModel logs.
 */
#include <gtest/gtest.h>

#include "RecordingModel.h"
#include "graphics/TextureList.h"
#include "platform/drawing/MatrixStack.h"
#include "puzzle/FloorCell.h"

TEST(FloorCell, NewTileIsSolidGround) {
    FloorCell t;
    EXPECT_EQ(t.state, FloorCellState::Normal);
    EXPECT_EQ(t.tile, 0x1000);
    EXPECT_EQ(t.counter, 0);
    EXPECT_EQ(t.duration, 0);
    EXPECT_TRUE(FloorStateHas(t.state, FloorWalkable));
}

// Walkable and sunken are not opposites: a tile that is still appearing is neither.
TEST(FloorCell, StateBits) {
    struct Case {
        FloorCellState s;
        bool walkable, sunken;
    } cases[] = {{FloorCellState::Normal, true, false},
                 {FloorCellState::Appearing, false, false},
                 {FloorCellState::Sinking, false, true},
                 {FloorCellState::Gone, false, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(FloorStateHas(c.s, FloorWalkable), c.walkable);
        EXPECT_EQ(FloorStateHas(c.s, FloorSunken), c.sunken);
    }
}

TEST(FloorCell, AppearingOver300TicksReportsOnce) {
    FloorCell t;
    // The tile number also selects the picture: 0x1001 shows sheet cell 1, 0x1000 shows cell 0.
    t.Start(0x1001, FloorCellState::Appearing, 300);
    EXPECT_EQ(t.SheetCell(), 1);
    for (int i = 1; i < 300; ++i) {
        ASSERT_EQ(t.Update(), FloorCellState::Normal) << i;
        EXPECT_EQ(t.state, FloorCellState::Appearing);
        EXPECT_FLOAT_EQ(t.DrawAlpha(), static_cast<float>(i) / 300.f);
    }
    // On the 300th update the return value and the state differ: Appearing is what ended, Normal
    // is what the tile is now. A caller who reads only the state would miss the event.
    EXPECT_EQ(t.Update(), FloorCellState::Appearing);
    EXPECT_EQ(t.state, FloorCellState::Normal);
    EXPECT_EQ(t.counter, 0);
    EXPECT_EQ(t.Update(), FloorCellState::Normal);
}

TEST(FloorCell, SinkingFalls149TicksAndIsGoneOnThe150th) {
    FloorCell t;
    t.Start(0x1000, FloorCellState::Normal, 300);
    // SetState keeps the 300 given to Start, so the fall lasts 300 / 2 = 150 ticks.
    t.SetState(FloorCellState::Sinking);
    EXPECT_FLOAT_EQ(t.velocity.y, -0.01f);
    EXPECT_FLOAT_EQ(t.DrawAlpha(), 1.f);
    // Each update first adds -0.002 to the velocity and then adds the velocity to the offset:
    // -0.012, then -0.012 - 0.014 = -0.026, then -0.026 - 0.016 = -0.042.
    const float velocities[] = {-0.012f, -0.014f, -0.016f};
    const float offsets[] = {-0.012f, -0.026f, -0.042f};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(t.Update(), FloorCellState::Normal);
        EXPECT_NEAR(t.velocity.y, velocities[i], 1e-6f);
        EXPECT_NEAR(t.offset.y, offsets[i], 1e-6f);
    }
    EXPECT_FLOAT_EQ(t.DrawAlpha(), 1.f - 3.f / 150.f);
    for (int i = 4; i < 150; ++i) ASSERT_EQ(t.Update(), FloorCellState::Normal) << i;
    EXPECT_EQ(t.state, FloorCellState::Sinking);
    EXPECT_EQ(t.counter, 149);
    EXPECT_EQ(t.Update(), FloorCellState::Sinking);
    EXPECT_EQ(t.state, FloorCellState::Gone);
    EXPECT_EQ(t.offset.y, 0.f);
    EXPECT_EQ(t.velocity.y, 0.f);
    EXPECT_EQ(t.DrawAlpha(), 0.f);
    // Gone is a resting state: more updates neither report the end again nor change it.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t.Update(), FloorCellState::Normal);
    EXPECT_EQ(t.state, FloorCellState::Gone);
}

TEST(FloorCell, FallLengthIsHalfTheDurationTruncated) {
    // The fall ends on update duration / 2, and at the earliest on the first one. 301 gives 150
    // like 300 does, and 3, 1 and 0 all end at once, with no Normal report before.
    struct Case {
        int duration, normals;  // Normal reports before the Sinking one
    } cases[] = {{300, 149}, {301, 149}, {3, 0}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        FloorCell t;
        t.Start(0x1000, FloorCellState::Sinking, c.duration);
        // The limit of 1000 in the loop turns a fall that does not end into a failed comparison
        // instead of a hang.
        int n = 0;
        while (t.Update() == FloorCellState::Normal && n < 1000) ++n;
        EXPECT_EQ(n, c.normals) << c.duration;
        EXPECT_EQ(t.state, FloorCellState::Gone);
    }
}

TEST(FloorCell, SinkingRequests) {
    FloorCell gone;
    gone.Start(0x1000, FloorCellState::Gone, 300);
    // A tile that is gone cannot fall again: the request changes neither state nor velocity.
    gone.SetState(FloorCellState::Sinking);
    EXPECT_EQ(gone.state, FloorCellState::Gone);
    EXPECT_EQ(gone.velocity.y, 0.f);

    FloorCell falling;
    falling.Start(0x1000, FloorCellState::Sinking, 300);
    for (int i = 0; i < 20; ++i) falling.Update();
    falling.ChangeState(FloorCellState::Sinking);  // restarts the fall
    EXPECT_EQ(falling.counter, 0);
    EXPECT_EQ(falling.offset.y, 0.f);
    EXPECT_FLOAT_EQ(falling.velocity.y, -0.01f);

    // Other requests clear the motion.
    falling.Update();
    falling.SetState(FloorCellState::Appearing);
    EXPECT_EQ(falling.offset.y, 0.f);
    EXPECT_EQ(falling.velocity.y, 0.f);
    EXPECT_EQ(falling.counter, 0);
}

TEST(FloorCell, AppearingWithZeroDurationEndsOnTheFirstUpdate) {
    FloorCell t;
    t.Start(0x1000, FloorCellState::Appearing, 0);
    // With a duration of 0 there is no fraction to compute, so the tile counts as fully visible.
    EXPECT_EQ(t.DrawAlpha(), 1.f);
    EXPECT_EQ(t.Update(), FloorCellState::Appearing);
    EXPECT_EQ(t.state, FloorCellState::Normal);
}

TEST(FloorCell, DrawsItsSheetCellWithTheStatesAlphaAndFallOffset) {
    struct Case {
        const char* what;
        int tile;
        FloorCellState start;
        int updates;
        bool drawn;
        int cell;
        float alpha, offsetY;
    } cases[] = {
        // Solid ground keeps the material's own alpha; the fades replace it.
        {"normal", 0x1001, FloorCellState::Normal, 0, true, 1, 0.9f, 0.f},
        {"appearing", 0x1000, FloorCellState::Appearing, 150, true, 0, 0.5f, 0.f},
        {"appearing late", 0x1001, FloorCellState::Appearing, 299, true, 1, 299.f / 300.f, 0.f},
        {"sinking", 0x1001, FloorCellState::Sinking, 3, true, 1, 0.98f, -0.042f},
        {"gone", 0x1000, FloorCellState::Gone, 0, false, 0, 0.f, 0.f},
        {"fallen", 0x1000, FloorCellState::Sinking, 150, false, 0, 0.f, 0.f},
    };
    // Only the addresses are compared, to tell which sheet cell was passed on.
    static char fake[2];
    plat::Texture* cells[2] = {reinterpret_cast<plat::Texture*>(&fake[0]), reinterpret_cast<plat::Texture*>(&fake[1])};
    TextureList sheet{cells, 2};
    plat::MatrixStack* stack = nullptr;
    ASSERT_EQ(plat::MatrixStack::Create(0, &stack), plat::GfxOk);
    // Off the origin on all axes, so the fall offset must add to the stack's y: -0.5 - 0.042 after
    // three ticks of sinking.
    stack->Translate(2.f, -0.5f, 3.f);
    for (const Case& c : cases) {
        // An alpha other than 1 separates the two rules: solid ground shows 0.9, while a half
        // appeared tile shows 0.5 and not 0.45.
        RecordingModel model(0.9f);
        FloorCell t;
        t.Init(&sheet, &model);
        t.Start(c.tile, c.start, 300);
        for (int i = 0; i < c.updates; ++i) t.Update();
        t.Draw(stack, nullptr);
        ASSERT_EQ(model.calls.size(), c.drawn ? 1u : 0u) << c.what;
        if (!c.drawn) continue;
        const RecordingModel::Call& call = model.calls[0];
        EXPECT_EQ(call.kind, RecordingModel::WithMaterialTexture) << c.what;
        EXPECT_EQ(call.texture, cells[c.cell]) << c.what;
        EXPECT_NEAR(call.alpha, c.alpha, 1e-6f) << c.what;
        EXPECT_FLOAT_EQ(call.world.m[3][0], 2.f) << c.what;
        EXPECT_NEAR(call.world.m[3][1], -0.5f + c.offsetY, 1e-6f) << c.what;
        EXPECT_FLOAT_EQ(call.world.m[3][2], 3.f) << c.what;
    }
    EXPECT_FLOAT_EQ(stack->GetTop()->m[3][1], -0.5f);  // left as found

    // A tile mesh without a material 0 draws nothing.
    Model noMesh;
    FloorCell t;
    t.Init(&sheet, &noMesh);
    t.Draw(stack, nullptr);
    stack->Release();
}
