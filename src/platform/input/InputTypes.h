#pragma once
#include <cstdint>
#include <string>

// Values and records of the input-device interface, with DirectInput's
// layouts and result codes: a negative result is a failure.
namespace plat {

constexpr int InputOk = 0;
constexpr int InputNoEffect = 1;        // already in the asked-for state
constexpr int InputBufferOverflow = 1;  // success, but buffered events were lost
constexpr int InputErrGeneric = static_cast<int>(0x80004005u);
constexpr int InputErrUnsupported = static_cast<int>(0x80004001u);
constexpr int InputErrNotFound = static_cast<int>(0x80070002u);
constexpr int InputErrHandle = static_cast<int>(0x80070006u);
constexpr int InputErrNotAcquired = static_cast<int>(0x8007000Cu);
constexpr int InputErrInputLost = static_cast<int>(0x8007001Eu);
constexpr int InputErrInvalidParam = static_cast<int>(0x80070057u);
constexpr int InputErrNotBuffered = static_cast<int>(0x80040207u);
constexpr int InputErrNotInitialized = static_cast<int>(0x80070015u);

// What an enumeration callback returns.
constexpr int EnumStop = 0;
constexpr int EnumContinue = 1;

// Cooperative-level flags.
constexpr uint32_t CoopExclusive = 0x1, CoopNonExclusive = 0x2, CoopForeground = 0x4, CoopBackground = 0x8;

// Object types for EnumObjects and the axis ids of SetAxisRange.
constexpr uint32_t ObjAll = 0x0, ObjAbsAxis = 0x2, ObjAxis = 0x3;
constexpr uint32_t AxisObjectType(uint32_t axisIndex) { return (axisIndex << 8) | ObjAbsAxis; }

enum class DataFormat { Keyboard, Joystick2 };
enum class AxisMode { Absolute = 0, Relative = 1 };

// The controller's state in DIJOYSTATE2 order.
struct JoystickState {
    int32_t x, y, z, rx, ry, rz;
    int32_t slider[2];
    uint32_t pov[4];          // hundredths of a degree, 0xFFFFFFFF centred
    uint8_t button[128];      // 0x80 held
    int32_t vx, vy, vz, vrx, vry, vrz;
    int32_t vslider[2];
    int32_t ax, ay, az, arx, ary, arz;
    int32_t aslider[2];
    int32_t fx, fy, fz, frx, fry, frz;
    int32_t fslider[2];
};
static_assert(sizeof(JoystickState) == 272, "DIJOYSTATE2 layout");

constexpr uint32_t KeyboardStateSize = 256;

// DIDEVCAPS: size must be set to 44 before GetCapabilities.
struct DeviceCaps {
    uint32_t size, flags, devType, axes, buttons, povs;
    uint32_t ffSamplePeriod, ffMinTimeResolution, firmwareRevision, hardwareRevision, ffDriverVersion;
};
static_assert(sizeof(DeviceCaps) == 44, "DIDEVCAPS layout");

// One buffered change: the offset of the field in the device state and its new value.
struct DeviceObjectData {
    uint32_t ofs, data, timeStamp, sequence;
    uintptr_t appData;
};

// An attached controller as the enumeration reports it.
struct DeviceInstance {
    int32_t instanceId = -1;
    uint8_t productGuid[16] = {};
    std::string name;
};

// One object (an axis) of a device as EnumObjects reports it.
struct DeviceObjectInstance {
    uint32_t type = 0;  // AxisObjectType(index): the id SetAxisRange takes
    uint32_t ofs = 0;   // offset in JoystickState
    std::string name;
};

// Plain functions, as the game's enumeration callbacks are.
using EnumDevicesCallback = int (*)(const DeviceInstance*, void* context);
using EnumObjectsCallback = int (*)(const DeviceObjectInstance*, void* context);

}  // namespace plat
