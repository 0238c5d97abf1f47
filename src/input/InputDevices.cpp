/*
 * Opens a controller and the keyboard and reads their raw states into members. Init creates the
 * input system, then creates and sets up each wanted device; the controller arrives by way of
 * enumeration callbacks that lead back to OnJoystickFound and OnJoystickAxis. Poll then copies
 * fresh states over joyState and keys, and a device that cannot be read keeps its last one.
 * ReleaseDevices serves both Release and a new Init after a failed one.
 */
#include "input/InputDevices.h"

#include <cstring>

namespace {
constexpr uint32_t Cooperation = plat::CoopNonExclusive | plat::CoopBackground;  // 10
constexpr uint32_t BufferEvents = 100;
}

InputDevices::InputDevices() = default;

InputDevices::~InputDevices() { InputDevices::Release(); }

void InputDevices::SetEnumCallbacks(plat::EnumDevicesCallback joysticks, plat::EnumObjectsCallback axes) {
    joysticksCallback_ = joysticks;
    axesCallback_ = axes;
}

bool InputDevices::SetUpDevice(plat::InputDevice* device, plat::NativeWindow* window) {
    // These settings come before Acquire, since DirectInput refuses to change them on an acquired
    // device.
    if (device->SetCooperativeLevel(window, Cooperation) < 0) return false;
    if (device->EnumObjects(axesCallback_, nullptr, plat::ObjAxis) < 0) return false;
    if (device->SetAxisMode(plat::AxisMode::Absolute) < 0) return false;
    if (device->SetBufferSize(BufferEvents) < 0) return false;
    device->Acquire();
    return true;
}

bool InputDevices::Init(void*, plat::NativeWindow* window, bool joystickWanted, bool keyboardWanted) {
    if (initialised) return false;
    // What a failed earlier attempt left behind goes first.
    ReleaseDevices();
    present = 0;
    if (plat::InputSystem::Create(&directInput) < 0) return false;

    bool last = false;
    if (joystickWanted) {
        last = CreateJoystick(window);
        // A device that cannot be created only leaves its present bit clear, but one that is
        // created and cannot be set up ends Init at once.
        if (last) {
            if (!SetUpDevice(joystick.get(), window)) return false;
            present |= JoystickPresent;
        }
    }
    if (keyboardWanted) {
        last = CreateKeyboard(window);
        if (last) {
            if (!SetUpDevice(keyboard.get(), window)) return false;
            present |= KeyboardPresent;
        }
    }
    if (present == 0) return false;
    // The last device asked for decides: no controller but a working keyboard gives present 2 and
    // true, while a working controller and a keyboard that cannot be created give present 1 and
    // false, and Poll then reads nothing.
    initialised = last ? 1 : 0;
    return last;
}

bool InputDevices::CreateJoystick(plat::NativeWindow*) {
    if (!directInput) return false;
    if (directInput->EnumDevices(joysticksCallback_, nullptr) < 0) return false;
    // EnumDevices has run the callback by now, so an empty joystick means that none opened.
    if (!joystick) return false;
    return joystick->SetDataFormat(plat::DataFormat::Joystick2) >= 0;
}

bool InputDevices::CreateKeyboard(plat::NativeWindow*) {
    if (!directInput) return false;
    if (directInput->CreateKeyboard(&keyboard) < 0) return false;
    return keyboard->SetDataFormat(plat::DataFormat::Keyboard) >= 0;
}

int InputDevices::OnJoystickFound(const plat::DeviceInstance* device, void*) {
    if (!directInput || !device) return plat::EnumStop;
    joystick.reset();
    if (directInput->CreateDevice(*device, &joystick) < 0) return plat::EnumContinue;
    // The system needs the structure's size filled in before it writes the capabilities.
    joyCaps.size = sizeof joyCaps;
    if (joystick->GetCapabilities(&joyCaps) >= 0) return plat::EnumStop;
    joystick.reset();
    return plat::EnumContinue;
}

int InputDevices::OnJoystickAxis(const plat::DeviceObjectInstance* object, void*) {
    if (!joystick || !object) return plat::EnumStop;
    if (joystick->SetAxisRange(object->type, AxisMin, AxisMax) < 0) return plat::EnumStop;
    return plat::EnumContinue;
}

void InputDevices::ReleaseDevices() {
    // Devices go before the system they were made from.
    if (joystick) joystick->Unacquire();
    joystick.reset();
    if (keyboard) keyboard->Unacquire();
    keyboard.reset();
    directInput.reset();
}

bool InputDevices::Release() {
    ReleaseDevices();
    joyState = {};
    bufferedEvent = {};
    present = 0;
    initialised = 0;
    return true;
}

bool InputDevices::Poll() {
    if (!initialised) return false;
    // Both reads are made before the results are joined, so a good controller read does not skip
    // the keyboard.
    bool joyRead = (present & JoystickPresent) && PollJoystick();
    bool keysRead = (present & KeyboardPresent) && PollKeyboard();
    return joyRead || keysRead;
}

bool InputDevices::PollJoystick() {
    if (!joystick) return false;
    if (joystick->Poll() < 0) {
        int r = joystick->Acquire();
        // The first Acquire counts as attempt one, so with ReacquireAttempts at 3 the loop adds
        // two more at most. It adds none before AcquireAll or after StopReacquiring, when
        // keepReacquiring is 0.
        for (int attempt = 1; keepReacquiring == 1 && r == plat::InputErrInputLost && attempt < ReacquireAttempts;
             ++attempt)
            r = joystick->Acquire();
    }
    // A failed read leaves the last state.
    plat::JoystickState read;
    if (joystick->GetDeviceState(sizeof read, &read) < 0) return false;
    joyState = read;
    return true;
}

bool InputDevices::PollKeyboard() {
    if (!keyboard) return false;
    uint8_t read[plat::KeyboardStateSize];
    if (keyboard->GetDeviceState(sizeof read, read) < 0) return false;
    std::memcpy(keys, read, sizeof keys);
    return true;
}

int InputDevices::ReadBufferedEvent(plat::InputDevice* device) {
    if (!device) return 0;
    // Going in, count is the room for events; coming back, it is the number read, so 0 means
    // nothing was waiting.
    uint32_t count = 1;
    plat::DeviceObjectData event;
    int r = device->GetDeviceData(sizeof event, &event, &count, 0);
    // A lost device is only re-acquired here; reading is left to the next call.
    if (r == plat::InputErrInputLost) {
        device->Acquire();
        return 0;
    }
    if (r < 0 || count == 0) return 0;
    bufferedEvent = event;
    return 1;
}

void InputDevices::AcquireAll() {
    if (joystick) joystick->Acquire();
    if (keyboard) keyboard->Acquire();
    keepReacquiring = 1;
}

void InputDevices::StopReacquiring() { keepReacquiring = 0; }
