#pragma once
#include <cstdint>
#include <memory>

#include "platform/input/InputDevice.h"
#include "platform/input/InputSystem.h"
#include "platform/input/InputTypes.h"

namespace plat {
class NativeWindow;
}

// The input system, the first controller that opens and the keyboard, with
// their raw states.
class InputDevices {
public:
    InputDevices();
    virtual ~InputDevices();
    InputDevices(const InputDevices&) = delete;
    InputDevices& operator=(const InputDevices&) = delete;

    // The enumeration callbacks Init passes on; they reach this object through
    // its owner (OnJoystickFound, OnJoystickAxis), so the owner must hold the
    // object before Init runs. Without them no controller is found and, as a
    // failed axis enumeration, Init fails.
    void SetEnumCallbacks(plat::EnumDevicesCallback joysticks, plat::EnumObjectsCallback axes);

    // The result of the last device asked for, once at least one device is set
    // up; false when already initialised.
    virtual bool Init(void* instance, plat::NativeWindow* window, bool joystickWanted, bool keyboardWanted);
    // Releases both devices and the system; the key state stays as it was.
    virtual bool Release();
    virtual bool Poll();
    virtual bool PollJoystick();
    virtual bool PollKeyboard();
    // At most one buffered event of the device into bufferedEvent: 1 or 0.
    virtual int ReadBufferedEvent(plat::InputDevice* device);
    // On activation: acquire both devices, re-acquire a lost controller while polling.
    virtual void AcquireAll();
    // On deactivation; nothing is unacquired.
    virtual void StopReacquiring();

    bool CreateJoystick(plat::NativeWindow* window);
    bool CreateKeyboard(plat::NativeWindow* window);
    // The enumeration steps: keep the first controller that opens; range every axis.
    int OnJoystickFound(const plat::DeviceInstance* device, void* context = nullptr);
    int OnJoystickAxis(const plat::DeviceObjectInstance* object, void* context = nullptr);

    // A lost controller is re-acquired at most this many times per poll.
    static constexpr int ReacquireAttempts = 3;
    static constexpr int32_t AxisMin = -1000, AxisMax = 1000;
    enum : int { JoystickPresent = 1, KeyboardPresent = 2 };

    int initialised = 0;
    int present = 0;
    plat::JoystickState joyState = {};
    plat::DeviceObjectData bufferedEvent = {};
    uint8_t keys[plat::KeyboardStateSize] = {};
    std::unique_ptr<plat::InputSystem> directInput;
    std::unique_ptr<plat::InputDevice> joystick;
    std::unique_ptr<plat::InputDevice> keyboard;
    plat::DeviceCaps joyCaps = {};
    int keepReacquiring = 0;

private:
    bool SetUpDevice(plat::InputDevice* device, plat::NativeWindow* window);
    void ReleaseDevices();

    plat::EnumDevicesCallback joysticksCallback_ = nullptr;
    plat::EnumObjectsCallback axesCallback_ = nullptr;
};
