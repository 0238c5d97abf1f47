#include <gtest/gtest.h>

#include "puzzle/FloorCell.h"

TEST(FloorCell, NewTileIsSolidGround) {
    FloorCell t;
    EXPECT_EQ(t.state, FloorCellState::Normal);
    EXPECT_EQ(t.tile, 0x1000);
    EXPECT_EQ(t.counter, 0);
    EXPECT_EQ(t.duration, 0);
    EXPECT_TRUE(FloorStateHas(t.state, FloorWalkable));
}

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
    t.Start(0x1001, FloorCellState::Appearing, 300);
    EXPECT_EQ(t.SheetCell(), 1);
    for (int i = 1; i < 300; ++i) {
        ASSERT_EQ(t.Update(), FloorCellState::Normal) << i;
        EXPECT_EQ(t.state, FloorCellState::Appearing);
        EXPECT_FLOAT_EQ(t.DrawAlpha(), static_cast<float>(i) / 300.f);
    }
    EXPECT_EQ(t.Update(), FloorCellState::Appearing);
    EXPECT_EQ(t.state, FloorCellState::Normal);
    EXPECT_EQ(t.counter, 0);
    EXPECT_EQ(t.Update(), FloorCellState::Normal);
}

TEST(FloorCell, SinkingFalls149TicksAndIsGoneOnThe150th) {
    FloorCell t;
    t.Start(0x1000, FloorCellState::Normal, 300);
    t.SetState(FloorCellState::Sinking);
    EXPECT_FLOAT_EQ(t.velocity.y, -0.01f);
    EXPECT_FLOAT_EQ(t.DrawAlpha(), 1.f);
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
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t.Update(), FloorCellState::Normal);
    EXPECT_EQ(t.state, FloorCellState::Gone);
}

TEST(FloorCell, FallLengthIsHalfTheDurationTruncated) {
    struct Case {
        int duration, normals;  // Normal reports before the Sinking one
    } cases[] = {{300, 149}, {301, 149}, {3, 0}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        FloorCell t;
        t.Start(0x1000, FloorCellState::Sinking, c.duration);
        int n = 0;
        while (t.Update() == FloorCellState::Normal && n < 1000) ++n;
        EXPECT_EQ(n, c.normals) << c.duration;
        EXPECT_EQ(t.state, FloorCellState::Gone);
    }
}

TEST(FloorCell, SinkingRequests) {
    FloorCell gone;
    gone.Start(0x1000, FloorCellState::Gone, 300);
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
    EXPECT_EQ(t.DrawAlpha(), 1.f);
    EXPECT_EQ(t.Update(), FloorCellState::Appearing);
    EXPECT_EQ(t.state, FloorCellState::Normal);
}
