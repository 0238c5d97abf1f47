/*
 * Drives MappedInput and the joystick device under it with SDL virtual controllers and simulated
 * keys, checking what Init reports, what a poll leaves in state, and what happens when a
 * controller goes and comes back. The usual order is to attach a pad, make the input, set a
 * virtual axis or button, poll and compare; a change shows in state only after a poll. A button in
 * state combines 0x80 for held with 0x40 for changed since the previous poll.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>

#include "InputFixture.h"
#include "platform/input/JoystickDevice.h"
#include "platform/system/KeyCodes.h"

namespace {

using inputtest::InputFixture;

// Covers the mapped state as well as the changed field, so a failed poll must leave neither a held
// button nor a reported change.
void ExpectNothingHeld(const MappedInput& in) {
    EXPECT_EQ(in.state.x, 0);
    EXPECT_EQ(in.state.y, 0);
    EXPECT_EQ(in.state.z, 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(in.state.button[i], 0) << "button " << i;
    EXPECT_EQ(in.changed, 0);
}

// Without video there is no keyboard; without a controller attached there is
// nothing else: the game then runs without input.
TEST(InputWithoutDevices, InitFailsAndPollingReadsNothing) {
    // The test holds only while SDL video is off, so a test that left it running is caught here
    // instead of showing up as an odd Init result.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    MappedInput in;
    inputtest::current = &in;
    in.SetEnumCallbacks(inputtest::EnumJoysticks, inputtest::EnumAxes);
    EXPECT_FALSE(in.Init(nullptr, nullptr, true, true));
    EXPECT_EQ(in.present, 0);
    EXPECT_EQ(in.initialised, 0);
    EXPECT_FALSE(in.Poll());
    ExpectNothingHeld(in);
    // Asking for the devices to be acquired when none was made must be harmless and must not turn
    // the next poll into a success.
    in.AcquireAll();
    EXPECT_FALSE(in.Poll());
    ExpectNothingHeld(in);
    // Cleared before in goes out of scope, so the global does not keep a pointer to a dead object.
    inputtest::current = nullptr;
}

// Without video the keyboard cannot be made, while a controller still opens:
// the result is the keyboard's, so the game runs without input.
TEST(InputWithoutDevices, KeyboardFailureDisablesAWorkingController) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    // A virtual controller with 3 axes, 12 buttons and 1 hat; the call returns a device index, or
    // a negative value on failure.
    ASSERT_GE(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 3, 12, 1), 0) << SDL_GetError();
    // The devices only keep the handle; nothing reaches a window through it.
    alignas(std::max_align_t) unsigned char handle[64] = {};
    auto* window = reinterpret_cast<plat::NativeWindow*>(handle);
    {
        // The inner block ends the life of in before the controller is detached and the joystick
        // subsystem shut down below.
        MappedInput in;
        inputtest::current = &in;
        in.SetEnumCallbacks(inputtest::EnumJoysticks, inputtest::EnumAxes);
        EXPECT_FALSE(in.Init(nullptr, window, true, true));
        // The controller did open, so its bit 1 is set in present, yet initialised stays 0 and
        // Poll refuses to read it.
        EXPECT_EQ(in.present, 1);
        EXPECT_EQ(in.initialised, 0);
        EXPECT_FALSE(in.Poll());
        ExpectNothingHeld(in);

        // Release makes a second Init possible on the same object. With the keyboard no longer
        // asked for, the same controller is now enough for success.
        in.Release();
        EXPECT_TRUE(in.Init(nullptr, window, true, false));
        EXPECT_EQ(in.present, 1);
        EXPECT_EQ(in.initialised, 1);
        EXPECT_TRUE(in.Poll());
        inputtest::current = nullptr;
    }
    while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST_F(InputFixture, InitResultFollowsTheLastDeviceAskedFor) {
    struct Case {
        const char* what;
        bool attachPad, joystickWanted, keyboardWanted;
        bool result;
        int present;
    };
    // In present the controller counts 1 and the keyboard 2, so both give 3. The keyboard is asked
    // for last: in the second case the missing controller is forgotten and the result is true,
    // with present at 2.
    const Case cases[] = {
        {"keyboard and controller", true, true, true, true, 3},
        {"no controller attached: the keyboard decides", false, true, true, true, 2},
        {"controller only", true, true, false, true, 1},
        {"controller wanted, none attached", false, true, false, false, 0},
        {"nothing wanted", true, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Joystick* pad = c.attachPad ? AttachPad() : nullptr;
        EXPECT_EQ(MakeInput(c.joystickWanted, c.keyboardWanted), c.result);
        EXPECT_EQ(input->present, c.present);
        EXPECT_EQ(input->initialised, c.result ? 1 : 0);
        EXPECT_EQ(input->Poll(), c.result);
        // The input is destroyed while its pad is still attached; the pad goes afterwards, so that
        // the next case starts with no controller left over.
        input.reset();
        if (pad) DetachPad(pad);
    }
}

TEST_F(InputFixture, SecondInitAndReleaseTwice) {
    ASSERT_TRUE(MakeInput());
    // An object already initialised refuses another Init until it is released.
    EXPECT_FALSE(input->Init(nullptr, window.get(), true, true));
    EXPECT_TRUE(input->Release());
    EXPECT_EQ(input->present, 0);
    EXPECT_EQ(input->initialised, 0);
    EXPECT_FALSE(input->Poll());
    // Releasing again with nothing left still reports success.
    EXPECT_TRUE(input->Release());
}

// The cooperative level needs the window: failing it ends Init at once.
TEST_F(InputFixture, SetUpCallFailingMakesInitFail) {
    // With a pad attached and the fixture's keyboard available, the null window passed to Init
    // below is what makes it fail.
    AttachPad();
    input = std::make_unique<MappedInput>();
    inputtest::current = input.get();
    input->SetEnumCallbacks(inputtest::EnumJoysticks, inputtest::EnumAxes);
    EXPECT_FALSE(input->Init(nullptr, nullptr, true, true));
    EXPECT_EQ(input->initialised, 0);
    EXPECT_FALSE(input->Poll());
}

TEST_F(InputFixture, FirstControllerThatOpensIsKept) {
    // The two pads differ in their axes and buttons, so the capabilities read below tell which one
    // was kept.
    SDL_Joystick* first = AttachPad(3, 12);
    AttachPad(2, 4);
    ASSERT_TRUE(MakeInput());
    plat::DeviceCaps caps{};
    caps.size = sizeof caps;
    ASSERT_GE(input->joystick->GetCapabilities(&caps), 0);
    EXPECT_EQ(caps.axes, 3u);
    EXPECT_EQ(caps.buttons, 12u);
    SDL_JoystickSetVirtualButton(first, 0, 1);
    input->Poll();
    // 0xC0 is held and changed together, since this is the first poll after the press.
    EXPECT_EQ(input->state.button[0], 0xC0);
}

// Raw SDL positions through the range the game sets, and through the
// device's own range before one is set.
TEST_F(InputFixture, AxesScaleLinearlyToTheRange) {
    SDL_Joystick* pad = AttachPad();
    ASSERT_TRUE(MakeInput());
    struct Case {
        int16_t raw;
        int32_t scaled;
    };
    // The results are rounded, not cut off: 16383 lies at about 499.99 on the scale from -1000 to
    // 1000 and must come out as 500.
    const Case cases[] = {{-32768, -1000}, {-16384, -500}, {0, 0}, {16383, 500}, {32767, 1000}};
    for (const Case& c : cases) {
        for (int axis = 0; axis < 3; ++axis) SDL_JoystickSetVirtualAxis(pad, axis, c.raw);
        ASSERT_TRUE(input->Poll());
        EXPECT_EQ(input->state.x, c.scaled) << c.raw;
        EXPECT_EQ(input->state.y, c.scaled) << c.raw;
        EXPECT_EQ(input->state.z, c.scaled) << c.raw;
    }

    // A second device opened on the same pad, on which no range is set, so it shows the default
    // one.
    std::unique_ptr<plat::InputDevice> raw;
    plat::DeviceInstance inst;
    inst.instanceId = SDL_JoystickInstanceID(pad);
    ASSERT_GE(plat::JoystickDevice::Open(inst, &raw), 0);
    ASSERT_GE(raw->SetDataFormat(plat::DataFormat::Joystick2), 0);
    ASSERT_GE(raw->Acquire(), 0);
    plat::JoystickState s{};
    // The default range is 0 to 65535, which amounts to the raw value plus 32768: raw 0 gives
    // 32768.
    const Case defaults[] = {{-32768, 0}, {0, 32768}, {32767, 65535}};
    for (const Case& c : defaults) {
        SDL_JoystickSetVirtualAxis(pad, 0, c.raw);
        ASSERT_GE(raw->Poll(), 0);
        ASSERT_GE(raw->GetDeviceState(sizeof s, &s), 0);
        EXPECT_EQ(s.x, c.scaled) << c.raw;
    }
    // An axis the pad does not have is reported as not found, and a range whose ends are equal as
    // an invalid parameter.
    EXPECT_EQ(raw->SetAxisRange(plat::AxisObjectType(7), -1, 1), plat::InputErrNotFound);
    EXPECT_EQ(raw->SetAxisRange(plat::AxisObjectType(0), 5, 5), plat::InputErrInvalidParam);
}

TEST_F(InputFixture, ControllerButtonsThroughTheJoystickMap) {
    SDL_Joystick* pad = AttachPad(3, 12);
    ASSERT_TRUE(MakeInput());
    JoyMap map = DefaultJoyMap();
    map.button[2] = 11;
    map.button[3] = 200;  // beyond the 128 buttons: never held
    input->SetJoyMap(map);
    // Pad buttons 0 to 11 are all pressed, so mapped button 2 is held through pad button 11, while
    // button 3, mapped to 200, stays 0.
    for (int b = 0; b < 12; ++b) SDL_JoystickSetVirtualButton(pad, b, 1);
    ASSERT_TRUE(input->Poll());
    const uint8_t expected[9] = {0xC0, 0xC0, 0xC0, 0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(input->state.button[i], expected[i]) << "button " << i;
    SDL_JoystickSetVirtualButton(pad, 11, 0);
    ASSERT_TRUE(input->Poll());
    // Released since the last poll: the held bit is gone and only the change bit 0x40 remains.
    // Button 0 is still down and unchanged, hence 0x80 alone.
    EXPECT_EQ(input->state.button[2], 0x40);
    EXPECT_EQ(input->state.button[0], 0x80);
}

// An unplugged controller keeps its last state (a held direction stays held)
// while the keyboard goes on; plugging the same kind in again picks it up.
TEST_F(InputFixture, LostControllerKeepsItsLastStateUntilReacquired) {
    SDL_Joystick* pad = AttachPad();
    ASSERT_TRUE(MakeInput());
    input->AcquireAll();
    SDL_JoystickSetVirtualAxis(pad, 1, -32768);
    ASSERT_TRUE(input->Poll());
    ASSERT_EQ(input->state.y, -1000);

    DetachPad(pad);
    // Polling the controller by itself shows the loss, which the combined Poll below hides because
    // the keyboard still succeeds.
    EXPECT_FALSE(input->PollJoystick());
    EXPECT_TRUE(input->Poll());  // the keyboard was read
    EXPECT_EQ(input->state.y, -1000);
    EXPECT_EQ(input->changed, 0);

    SDL_Joystick* again = AttachPad();
    SDL_JoystickSetVirtualAxis(again, 1, 32767);
    SDL_JoystickSetVirtualButton(again, 1, 1);
    // This call picks up the newly attached pad; the Poll after it carries the new position into
    // state, replacing the -1000 kept until now.
    ASSERT_TRUE(input->PollJoystick());
    ASSERT_TRUE(input->Poll());
    EXPECT_EQ(input->state.y, 1000);
    EXPECT_EQ(input->state.button[1] & 0x80, 0x80);
}

// Deactivation stops the repeated attempts but a poll still tries once, and
// nothing is unacquired.
TEST_F(InputFixture, DeactivationKeepsDevicesAcquired) {
    SDL_Joystick* pad = AttachPad();
    ASSERT_TRUE(MakeInput());
    input->AcquireAll();
    EXPECT_EQ(input->keepReacquiring, 1);
    // Only the flag that AcquireAll set is cleared; both devices stay acquired.
    input->StopReacquiring();
    EXPECT_EQ(input->keepReacquiring, 0);
    EXPECT_TRUE(input->joystick->Acquired());
    EXPECT_TRUE(input->keyboard->Acquired());

    DetachPad(pad);
    EXPECT_FALSE(input->PollJoystick());
    SDL_Joystick* again = AttachPad();
    SDL_JoystickSetVirtualButton(again, 0, 1);
    // One call is enough to take up the new pad although keepReacquiring is 0.
    EXPECT_TRUE(input->PollJoystick());
    // joyState holds the device's own reading, so a pressed button is plain 0x80 without the
    // change bit found in state.
    EXPECT_EQ(input->joyState.button[0], 0x80);
}

TEST_F(InputFixture, BufferedEventsReportEachChangeOnce) {
    ASSERT_TRUE(MakeInput(false, true));
    // The queue starts empty; 0 means no event was read, 1 that one was placed in bufferedEvent.
    EXPECT_EQ(input->ReadBufferedEvent(input->keyboard.get()), 0);
    SetKey(SDL_SCANCODE_Z, true);
    ASSERT_EQ(input->ReadBufferedEvent(input->keyboard.get()), 1);
    EXPECT_EQ(input->bufferedEvent.ofs, plat::DIK_Z);
    EXPECT_EQ(input->bufferedEvent.data, 0x80u);
    // Reading takes the event out, so a key that stays down is not reported a second time.
    EXPECT_EQ(input->ReadBufferedEvent(input->keyboard.get()), 0);
    SetKey(SDL_SCANCODE_Z, false);
    ASSERT_EQ(input->ReadBufferedEvent(input->keyboard.get()), 1);
    // A release is an event of its own, with data 0 where the press had 0x80.
    EXPECT_EQ(input->bufferedEvent.data, 0u);
    EXPECT_EQ(input->ReadBufferedEvent(nullptr), 0);
}

}  // namespace
