#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "input/MappedInput.h"
#include "platform/system/Window.h"

namespace inputtest {

// The object the enumeration callbacks reach, as the game's callbacks reach Game::input.
inline MappedInput* current = nullptr;

inline int EnumJoysticks(const plat::DeviceInstance* d, void* context) {
    return current ? current->OnJoystickFound(d, context) : plat::EnumStop;
}
inline int EnumAxes(const plat::DeviceObjectInstance* o, void* context) {
    return current ? current->OnJoystickAxis(o, context) : plat::EnumStop;
}

// A real window and SDL's virtual controllers; the input under test is made
// and set up the way the game does it.
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::InitVideo());
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
        window = plat::NativeWindow::Create({800, 600, "Velkaris"});
        ASSERT_TRUE(window);
    }

    void TearDown() override {
        SDL_ResetKeyboard();
        input.reset();
        current = nullptr;
        for (SDL_Joystick* j : pads) SDL_JoystickClose(j);
        pads.clear();
        while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        plat::QuitVideo();
    }

    // A gamepad with three axes and twelve buttons; the handle sets its values.
    SDL_Joystick* AttachPad(int axes = 3, int buttons = 12) {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, 1);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        EXPECT_TRUE(j) << SDL_GetError();
        if (j) pads.push_back(j);
        return j;
    }

    void DetachPad(SDL_Joystick* j) {
        SDL_JoystickID id = SDL_JoystickInstanceID(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        SDL_JoystickClose(j);
        std::erase(pads, j);
    }

    // Init as the game's start-up does: the owner holds the object first.
    bool MakeInput(bool joystickWanted = true, bool keyboardWanted = true, plat::NativeWindow* win = nullptr) {
        input = std::make_unique<MappedInput>();
        current = input.get();
        input->SetEnumCallbacks(EnumJoysticks, EnumAxes);
        return input->Init(nullptr, win ? win : window.get(), joystickWanted, keyboardWanted);
    }

    // SDL has no public way to feed its keyboard state, so do what its own
    // event source does: mark the key in the state and queue the event, then
    // let the window pump it.
    void SetKey(SDL_Scancode s, bool down) {
        auto* state = const_cast<Uint8*>(SDL_GetKeyboardState(nullptr));
        state[s] = down ? 1 : 0;
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(window->Sdl());
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = s;
        e.key.keysym.sym = SDL_GetKeyFromScancode(s);
        SDL_PushEvent(&e);
        window->Pump();
    }

    void ReleaseAllKeys() {
        SDL_ResetKeyboard();
        window->Pump();
    }

    std::unique_ptr<plat::NativeWindow> window;
    std::unique_ptr<MappedInput> input;
    std::vector<SDL_Joystick*> pads;
};

}  // namespace inputtest
