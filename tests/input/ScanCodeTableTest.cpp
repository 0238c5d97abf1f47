#include <SDL.h>
#include <gtest/gtest.h>

#include "InputFixture.h"
#include "platform/input/ScanCodeTable.h"

namespace {

using inputtest::InputFixture;

struct KeyCode {
    SDL_Scancode sdl;
    uint8_t dik;
};

// The keys of the default bindings and a spread of the rest of the board.
const KeyCode kKeys[] = {
    {SDL_SCANCODE_Z, 0x2C},         {SDL_SCANCODE_X, 0x2D},         {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_RSHIFT, 0x36},    {SDL_SCANCODE_UP, 0xC8},        {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_LEFT, 0xCB},      {SDL_SCANCODE_RIGHT, 0xCD},     {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},         {SDL_SCANCODE_0, 0x0B},         {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_P, 0x19},         {SDL_SCANCODE_A, 0x1E},         {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_M, 0x32},         {SDL_SCANCODE_SLASH, 0x35},     {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_SPACE, 0x39},     {SDL_SCANCODE_LSHIFT, 0x2A},    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_RCTRL, 0x9D},     {SDL_SCANCODE_LALT, 0x38},      {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_F1, 0x3B},        {SDL_SCANCODE_F10, 0x44},       {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},       {SDL_SCANCODE_KP_0, 0x52},      {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_ENTER, 0x9C},  {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_INTERNATIONAL1, 0x73}, {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
    {SDL_SCANCODE_HOME, 0xC7},      {SDL_SCANCODE_PAGEDOWN, 0xD1},  {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_PAUSE, 0xC5},   {SDL_SCANCODE_APPLICATION, 0xDD},
    {SDL_SCANCODE_LGUI, 0xDB},
};

TEST(ScanCodeTable, MapsSdlScancodesToDirectInputCodes) {
    for (const KeyCode& k : kKeys) EXPECT_EQ(plat::DikFromScancode(k.sdl), k.dik) << SDL_GetScancodeName(k.sdl);
    for (int s : {0, -1, 9999, static_cast<int>(SDL_SCANCODE_F20), static_cast<int>(SDL_NUM_SCANCODES)})
        EXPECT_EQ(plat::DikFromScancode(s), 0) << s;
}

// Each key of the board lands on a distinct code: no two SDL keys collide
// except the one key left of Return that HID names twice, and the two mutes.
TEST(ScanCodeTable, CodesAreDistinct) {
    int owner[256];
    for (int& o : owner) o = -1;
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        uint8_t d = plat::DikFromScancode(s);
        if (!d) continue;
        if (owner[d] >= 0) {
            bool allowed = (d == 0x2B) || (d == 0xA0);
            EXPECT_TRUE(allowed) << SDL_GetScancodeName(static_cast<SDL_Scancode>(s)) << " and "
                                 << SDL_GetScancodeName(static_cast<SDL_Scancode>(owner[d])) << " share 0x" << std::hex
                                 << int(d);
        }
        owner[d] = s;
    }
}

// The real keyboard device: a key pressed in the window reads as held under its code.
TEST_F(InputFixture, KeyboardStateIsIndexedByDirectInputCode) {
    ASSERT_TRUE(MakeInput(false, true));
    for (const KeyCode& k : kKeys) {
        SCOPED_TRACE(SDL_GetScancodeName(k.sdl));
        SetKey(k.sdl, true);
        ASSERT_TRUE(input->PollKeyboard());
        for (int code = 0; code < 256; ++code) EXPECT_EQ(input->keys[code], code == k.dik ? 0x80 : 0) << code;
        SetKey(k.sdl, false);
        ASSERT_TRUE(input->PollKeyboard());
        EXPECT_EQ(input->keys[k.dik], 0);
    }
}

}  // namespace
