/*
 * Drives MappedInput with simulated keys and virtual controllers and checks the state that each
 * Poll produces. SetKey or a virtual axis changes the device, Poll then turns keys and axes into
 * x, y, z and button bytes through the current maps, and the tests read state and changed. Poll
 * compares with the tick before it, so the number and order of polls matter as much as the keys
 * held. CompareStates and Release are also called directly on objects that were never initialised.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>

#include "InputFixture.h"
#include "platform/system/KeyCodes.h"

namespace {

using inputtest::InputFixture;

// An initialised input with the default maps and no controller attached, so that whatever shows up
// in the state comes from the keyboard.
class MappedKeys : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        ASSERT_TRUE(MakeInput());
        input->SetJoyMap(DefaultJoyMap());
        input->SetKeyMap(DefaultKeyMap());
    }
};

// In a button byte 0x80 means held and 0x40 means that held differs from the last tick. A press
// gives 0x80 + 0x40 = 0xC0, holding on leaves 0x80, and the release leaves 0x40 alone for one
// tick. The steps share one input, so their order is part of the test.
TEST_F(MappedKeys, HeldAndChangedBitsOverPressHoldRelease) {
    struct Step {
        const char* what;
        bool zDown;
        uint8_t button0;
        int changed;
    };
    const Step steps[] = {
        {"idle", false, 0x00, 0},
        {"press", true, 0xC0, 1},
        {"hold", true, 0x80, 0},
        {"still held", true, 0x80, 0},
        {"release", false, 0x40, 1},
        {"released", false, 0x00, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        SetKey(SDL_SCANCODE_Z, s.zDown);
        ASSERT_TRUE(input->Poll());
        EXPECT_EQ(input->state.button[0], s.button0);
        EXPECT_EQ(input->changed, s.changed);
        for (int i = 1; i < 9; ++i) EXPECT_EQ(input->state.button[i], 0) << "button " << i;
    }
}

// A direction key moves its axis to the end of the range, -1000 for up and left, 1000 for down and
// right.
TEST_F(MappedKeys, DefaultKeysDriveTheirButtonsAndAxes) {
    struct Case {
        SDL_Scancode key;
        int x, y, button;  // button -1: none
    };
    const Case cases[] = {
        {SDL_SCANCODE_UP, 0, -1000, -1},       {SDL_SCANCODE_DOWN, 0, 1000, -1},
        {SDL_SCANCODE_LEFT, -1000, 0, -1},     {SDL_SCANCODE_RIGHT, 1000, 0, -1},
        {SDL_SCANCODE_Z, 0, 0, 0},             {SDL_SCANCODE_X, 0, 0, 1},
        {SDL_SCANCODE_BACKSLASH, 0, 0, 3},     {SDL_SCANCODE_RSHIFT, 0, 0, 4},
        {SDL_SCANCODE_A, 0, 0, -1},  // unbound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        SetKey(c.key, true);
        ASSERT_TRUE(input->Poll());
        EXPECT_EQ(input->state.x, c.x);
        EXPECT_EQ(input->state.y, c.y);
        // Only the held bit is compared, as the first tick of a press also carries 0x40.
        for (int i = 0; i < 9; ++i) EXPECT_EQ(input->state.button[i] & 0x80, i == c.button ? 0x80 : 0) << i;
        // The release is polled too, so the next case starts from a tick with nothing held.
        SetKey(c.key, false);
        ASSERT_TRUE(input->Poll());
    }
}

// Keys are scanned in ascending code order, so of two held keys on one axis
// the higher code wins, whichever direction it is bound to.
TEST_F(MappedKeys, HigherKeyCodeWinsOnAnAxis) {
    // With the keys exchanged, 0xC8 is scanned first and sets y to 1000 for down, then 0xD0
    // overwrites it with -1000 for up. A rule that favoured down itself would pass the default map
    // but fail here.
    KeyMap swapped = DefaultKeyMap();
    swapped.up = plat::DIK_DOWN;  // 0xD0
    swapped.down = plat::DIK_UP;  // 0xC8
    swapped.left = plat::DIK_RIGHT;
    swapped.right = plat::DIK_LEFT;
    struct Case {
        const char* what;
        KeyMap map;
        std::initializer_list<SDL_Scancode> keys;
        int x, y;
    };
    const Case cases[] = {
        {"up and down: down", DefaultKeyMap(), {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}, 0, 1000},
        {"left and right: right", DefaultKeyMap(), {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, 1000, 0},
        {"all four", DefaultKeyMap(), {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT},
         1000, 1000},
        {"swapped map: up wins", swapped, {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}, 0, -1000},
        {"swapped map: left wins", swapped, {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, -1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input->SetKeyMap(c.map);
        for (SDL_Scancode k : c.keys) SetKey(k, true);
        ASSERT_TRUE(input->Poll());
        EXPECT_EQ(input->state.x, c.x);
        EXPECT_EQ(input->state.y, c.y);
        // No poll is needed here, because x and y are worked out anew each tick: the case with all
        // four keys ends at x = 1000 and the one after it expects 0.
        ReleaseAllKeys();
    }
}

TEST_F(MappedKeys, KeyOnADirectionIsNeverAlsoAButtonAndButtonsMayShareAKey) {
    KeyMap map = DefaultKeyMap();
    // The up key is now on a direction and on button 5, and the direction takes it. Z is on
    // buttons 0 and 6, and both must fire.
    map.button[5] = plat::DIK_UP;
    map.button[6] = plat::DIK_Z;
    input->SetKeyMap(map);
    SetKey(SDL_SCANCODE_UP, true);
    SetKey(SDL_SCANCODE_Z, true);
    ASSERT_TRUE(input->Poll());
    EXPECT_EQ(input->state.y, -1000);
    EXPECT_EQ(input->state.button[5], 0);
    EXPECT_EQ(input->state.button[0], 0xC0);
    EXPECT_EQ(input->state.button[6], 0xC0);
}

// Unbound entries hold code 0; no key may ever read as code 0.
TEST_F(MappedKeys, KeysWithoutACodeNeverFireUnboundButtons) {
    // Buttons 2 and 5 to 8 hold code 0 in the default map, so a key stored at keys[0] would press
    // all of them at once.
    SetKey(SDL_SCANCODE_F20, true);
    SetKey(SDL_SCANCODE_KP_HEXADECIMAL, true);
    ASSERT_TRUE(input->Poll());
    EXPECT_EQ(input->keys[0], 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(input->state.button[i], 0) << i;
    EXPECT_EQ(input->changed, 0);
}

// Keys override the controller's axis they drive, and only that one.
TEST_F(InputFixture, KeysOverrideTheControllerAxisTheyDrive) {
    // Attached before MakeInput, so that the enumeration during Init can find it.
    SDL_Joystick* pad = AttachPad();
    ASSERT_TRUE(MakeInput());
    input->SetKeyMap(DefaultKeyMap());
    SDL_JoystickSetVirtualAxis(pad, 0, 32767);
    // The controller is pushed fully up while the key says down, so the sign of y shows which of
    // them won.
    SDL_JoystickSetVirtualAxis(pad, 1, -32768);
    SetKey(SDL_SCANCODE_DOWN, true);
    ASSERT_TRUE(input->Poll());
    EXPECT_EQ(input->state.y, 1000);
    EXPECT_EQ(input->state.x, 1000);
}

// Any axis difference counts as a change, a drift of one unit too.
TEST_F(InputFixture, AxisDriftMakesTheTickChanged) {
    SDL_Joystick* pad = AttachPad();
    ASSERT_TRUE(MakeInput());
    SDL_JoystickSetVirtualAxis(pad, 2, 0);
    // The first poll may itself report a change from the starting state; the second compares two
    // equal ticks.
    ASSERT_TRUE(input->Poll());
    ASSERT_TRUE(input->Poll());
    EXPECT_EQ(input->changed, 0);
    SDL_JoystickSetVirtualAxis(pad, 2, 40);  // z moves by one unit of the range
    ASSERT_TRUE(input->Poll());
    EXPECT_EQ(input->state.z, 1);
    EXPECT_EQ(input->changed, 1);
}

// The change bits are written into the first argument, and the result tells whether anything
// differs. Button 1 is 0xC0 before and 0x80 now: it was held both times, so the old 0x40 does not
// count as a difference.
TEST(CompareStates, FlagsEachButtonWhoseHeldBitDiffers) {
    MappedInput in;
    InputState prev, cur;
    prev.button[0] = 0x80;
    prev.button[1] = 0xC0;
    cur.button[1] = 0x80;
    cur.button[2] = 0x80;
    EXPECT_TRUE(in.CompareStates(&cur, &prev));
    EXPECT_EQ(cur.button[0], 0x40);
    EXPECT_EQ(cur.button[1], 0x80);
    EXPECT_EQ(cur.button[2], 0xC0);

    InputState a, b;
    a.button[4] = b.button[4] = 0x80;
    EXPECT_FALSE(in.CompareStates(&a, &b));
    // An axis alone is enough for a change, with all the buttons equal.
    a.x = 1;
    EXPECT_TRUE(in.CompareStates(&a, &b));
}

TEST(MappedInputRelease, ClearsStatesAndMaps) {
    MappedInput in;
    in.SetKeyMap(DefaultKeyMap());
    JoyMap j{};
    in.SetJoyMap(j);
    in.state.x = 5;
    in.previous.button[0] = 0x80;
    in.changed = 1;
    in.keys[0x2C] = 0x80;
    EXPECT_TRUE(in.Release());
    EXPECT_EQ(in.state.x, 0);
    EXPECT_EQ(in.previous.button[0], 0);
    EXPECT_EQ(in.changed, 0);
    EXPECT_EQ(in.keyMap.button[0], 0);
    EXPECT_EQ(in.keyMap.up, 0);
    // A cleared controller map puts button i on i, since zeros would put all of them on controller
    // button 0. In the key map 0 means unbound.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(in.joyMap.button[i], i);
    EXPECT_EQ(in.keys[0x2C], 0x80);  // the key state stays as it was
}

}  // namespace
