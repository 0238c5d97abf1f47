#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/input/InputDevice.h"

struct _SDL_Joystick;

namespace plat {

// One game controller through SDL's raw joystick interface: SDL axes 0 to 7
// fill x, y, z, rx, ry, rz and the two sliders, scaled linearly to each
// axis's range (0 to 65535 until set, no dead zone); buttons 0 to 127; hats
// are not read. An unplugged controller reports InputErrInputLost until
// Acquire finds the same product attached again.
class JoystickDevice : public InputDevice {
public:
    static int Open(const DeviceInstance& instance, std::unique_ptr<InputDevice>* out);
    ~JoystickDevice() override;

    int GetCapabilities(DeviceCaps* caps) override;
    int SetDataFormat(DataFormat format) override;
    // Background: read whether or not the window has focus.
    int SetCooperativeLevel(NativeWindow* window, uint32_t flags) override;
    int EnumObjects(EnumObjectsCallback callback, void* context, uint32_t types) override;
    int SetAxisRange(uint32_t axisType, int32_t min, int32_t max) override;
    int Acquire() override;
    int Poll() override;
    int GetDeviceState(uint32_t size, void* out) override;

    static constexpr int MaxAxes = 8;
    static constexpr int MaxButtons = 128;

protected:
    int Refresh() override;

private:
    JoystickDevice() = default;
    bool Attached();
    void Close();
    int32_t Scale(int axis, int16_t raw) const;

    _SDL_Joystick* joystick_ = nullptr;
    uint8_t productGuid_[16] = {};
    std::string name_;
    int axes_ = 0, buttons_ = 0, hats_ = 0;
    int32_t rangeMin_[MaxAxes] = {};
    int32_t rangeMax_[MaxAxes] = {};
    JoystickState state_ = {};
};

}  // namespace plat
