#pragma once
#include <memory>

#include "platform/input/InputDevice.h"
#include "platform/input/InputTypes.h"

namespace plat {

// The input system the devices are made from (DirectInput's top object):
// runs SDL's joystick subsystem for as long as it lives. Its devices must be
// released before it.
class InputSystem {
public:
    static int Create(std::unique_ptr<InputSystem>* out);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Every attached controller, in SDL's order, until the callback returns EnumStop.
    int EnumDevices(EnumDevicesCallback callback, void* context);
    // A controller the enumeration reported; *out stays empty on failure.
    int CreateDevice(const DeviceInstance& instance, std::unique_ptr<InputDevice>* out);
    int CreateKeyboard(std::unique_ptr<InputDevice>* out);

private:
    InputSystem() = default;
};

}  // namespace plat
