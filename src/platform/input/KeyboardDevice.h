#pragma once
#include <cstdint>
#include <memory>

#include "platform/input/InputDevice.h"

namespace plat {

// The system keyboard: 256 bytes by DirectInput key code, 0x80 = held, taken
// from SDL's keyboard state as the game window's event pump left it. SDL keeps
// that state only while the window has focus and clears it on focus loss.
class KeyboardDevice : public InputDevice {
public:
    // Fails while video is not running: the keyboard belongs to the window.
    static int Create(std::unique_ptr<InputDevice>* out);

    int GetCapabilities(DeviceCaps* caps) override;
    int SetDataFormat(DataFormat format) override;
    int EnumObjects(EnumObjectsCallback callback, void* context, uint32_t types) override;
    int GetDeviceState(uint32_t size, void* out) override;

protected:
    int Refresh() override;

private:
    KeyboardDevice() = default;
    uint8_t keys_[KeyboardStateSize] = {};
};

}  // namespace plat
