/*
 * Ties SDL's joystick subsystem to the life of one object and hands out input devices. Create
 * starts the subsystem and the destructor gives it back, once for each successful Create. A caller
 * takes a record from EnumDevices and passes it to CreateDevice, which finds the controller again
 * by the record's instance id.
 */
#include "platform/input/InputSystem.h"

#include <SDL.h>

#include <cstring>

#include "platform/input/JoystickDevice.h"
#include "platform/input/KeyboardDevice.h"

namespace plat {

int InputSystem::Create(std::unique_ptr<InputSystem>* out) {
    if (!out) return InputErrInvalidParam;
    out->reset();
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return InputErrGeneric;
    out->reset(new InputSystem());
    return InputOk;
}

InputSystem::~InputSystem() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }

int InputSystem::EnumDevices(EnumDevicesCallback callback, void* context) {
    if (!callback) return InputErrInvalidParam;
    int n = SDL_NumJoysticks();
    if (n < 0) return InputErrGeneric;
    for (int i = 0; i < n; ++i) {
        DeviceInstance inst;
        inst.instanceId = SDL_JoystickGetDeviceInstanceID(i);
        // SDL answers -1 for an index it can no longer resolve; such a record could not be opened
        // later.
        if (inst.instanceId < 0) continue;
        SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(i);
        static_assert(sizeof guid.data == sizeof inst.productGuid);
        std::memcpy(inst.productGuid, guid.data, sizeof inst.productGuid);
        const char* name = SDL_JoystickNameForIndex(i);
        inst.name = name ? name : "";
        // inst lives for one pass of the loop, so a callback that keeps the record must copy it,
        // not its pointer.
        if (callback(&inst, context) == EnumStop) break;
    }
    return InputOk;
}

int InputSystem::CreateDevice(const DeviceInstance& instance, std::unique_ptr<InputDevice>* out) {
    return JoystickDevice::Open(instance, out);
}

int InputSystem::CreateKeyboard(std::unique_ptr<InputDevice>* out) { return KeyboardDevice::Create(out); }

}  // namespace plat
