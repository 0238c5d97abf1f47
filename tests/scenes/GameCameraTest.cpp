/*
 * Checks how a single mouse move changes the camera's yaw, pitch and distance, and that a newly
 * built Game ignores updates, drawing and activation. Each table row carries a starting camera,
 * the last mouse position, one mouse event and the result wanted. One parameterised body loads the
 * row into a new Game, so rows cannot affect one another.
 */
#include <gtest/gtest.h>

#include "scenes/Game.h"

namespace {

constexpr int kRight = 0x0002, kShift = 0x0004, kCtrl = 0x0008, kLeft = 0x0001;

struct CameraCase {
    const char* name;
    int yaw, pitch;
    float distance;
    int lastX, lastY;
    int flags, x, y;
    int wantYaw, wantPitch;
    float wantDistance;
};

class MouseCamera : public ::testing::TestWithParam<CameraCase> {};

TEST_P(MouseCamera, MovesAndClamps) {
    const CameraCase& c = GetParam();
    Game g;
    g.cameraYaw = c.yaw;
    g.cameraPitch = c.pitch;
    g.cameraDistance = c.distance;
    g.lastMouseX = c.lastX;
    g.lastMouseY = c.lastY;
    g.OnMouseMove(c.flags, c.x, c.y);
    EXPECT_EQ(g.cameraYaw, c.wantYaw);
    EXPECT_EQ(g.cameraPitch, c.wantPitch);
    EXPECT_FLOAT_EQ(g.cameraDistance, c.wantDistance);
    // The last position is stored whatever the buttons.
    EXPECT_EQ(g.lastMouseX, c.x);
    EXPECT_EQ(g.lastMouseY, c.y);
}

// Yaw falls by the horizontal move, so 0 with a move of 3 wraps to 357, while 80 with a move of
// -20 would reach 100 and is refused. Distance changes by 0.01 a pixel within 15 to 20, pitch by 1
// a pixel within 0 to 60.
INSTANTIATE_TEST_SUITE_P(Table, MouseCamera, ::testing::Values(
    CameraCase{"ShiftDragRightFromZeroWraps", 0, 25, 17.f, 100, 100, kRight | kShift, 103, 100, 357, 25, 17.f},
    CameraCase{"ShiftDragLeftFrom359Wraps", 359, 25, 17.f, 100, 100, kRight | kShift, 98, 100, 1, 25, 17.f},
    CameraCase{"FarSideRefused", 80, 25, 17.f, 100, 100, kRight | kShift, 80, 100, 80, 25, 17.f},
    CameraCase{"DistancePulledIntoRangeFromZoom", 325, 25, 500.f, 0, 0, kRight | kShift, 0, 0, 325, 25, 20.f},
    CameraCase{"DistanceFloor", 325, 25, 15.f, 0, 0, kRight | kShift, 0, 300, 325, 25, 15.f},
    CameraCase{"DistanceUpMovesAway", 325, 25, 16.f, 0, 200, kRight | kShift, 0, 100, 325, 25, 17.f},
    CameraCase{"RightButtonRaisesPitch", 325, 25, 0.f, 0, 100, kRight, 0, 90, 325, 35, 0.f},
    CameraCase{"PitchCeiling", 325, 55, 0.f, 0, 100, kRight, 0, 0, 325, 60, 0.f},
    CameraCase{"PitchFloor", 325, 5, 0.f, 0, 0, kRight, 0, 100, 325, 0, 0.f},
    CameraCase{"CtrlTurnsShiftDragIntoPitch", 0, 25, 17.f, 100, 100, kRight | kShift | kCtrl, 103, 95, 0, 30, 17.f},
    CameraCase{"LeftButtonToo", 0, 25, 17.f, 100, 100, kRight | kShift | kLeft, 103, 95, 0, 30, 17.f},
    CameraCase{"NoButtonOnlyRemembers", 325, 25, 17.f, 0, 0, 0, 50, 60, 325, 25, 17.f},
    CameraCase{"ShiftAloneOnlyRemembers", 325, 25, 17.f, 0, 0, kShift, 50, 60, 325, 25, 17.f}),
    [](const ::testing::TestParamInfo<CameraCase>& p) { return std::string(p.param.name); });

TEST(GameTick, NothingRunsBeforeInit) {
    Game g;
    EXPECT_FALSE(g.Update());
    g.Draw(InfoRun);  // must not touch a window it does not have
    g.Activate();
    EXPECT_EQ(g.active, 1);
    // The check after Activate alone proves little, as 1 could be the starting value; a Deactivate
    // that leaves 1 standing shows the call had no effect.
    g.Deactivate();
    EXPECT_EQ(g.active, 1) << "activation is ignored until Init";
}

}  // namespace
