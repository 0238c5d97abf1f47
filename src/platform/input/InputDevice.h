#pragma once
#include <cstdint>
#include <deque>

#include "platform/input/InputTypes.h"

namespace plat {

class NativeWindow;

// One input device with DirectInput's device operations and results: set up
// (format, cooperative level, properties), acquire, read the whole state or
// the buffered changes. The keyboard and the controllers derive from it.
class InputDevice {
public:
    virtual ~InputDevice() = default;
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    // caps->size must be sizeof(DeviceCaps).
    virtual int GetCapabilities(DeviceCaps* caps) = 0;
    // Each device accepts its own format only; acquiring needs one.
    virtual int SetDataFormat(DataFormat format) = 0;
    // Exactly one of exclusive/non-exclusive and one of foreground/background.
    virtual int SetCooperativeLevel(NativeWindow* window, uint32_t flags);
    virtual int EnumObjects(EnumObjectsCallback callback, void* context, uint32_t types) = 0;
    // Linear scaling of one axis, by the type EnumObjects reported.
    virtual int SetAxisRange(uint32_t axisType, int32_t min, int32_t max);
    int SetAxisMode(AxisMode mode);
    // Room for this many buffered changes; 0 turns buffering off.
    int SetBufferSize(uint32_t events);

    virtual int Acquire();
    int Unacquire();
    virtual int Poll();
    // size must be the format's state size.
    virtual int GetDeviceState(uint32_t size, void* out) = 0;
    // Up to *count changes, oldest first; *count receives how many were read.
    int GetDeviceData(uint32_t recordSize, DeviceObjectData* out, uint32_t* count, uint32_t flags);

    bool Acquired() const { return acquired_; }

protected:
    InputDevice() = default;
    // Brings the device's view of the hardware up to date, queueing the changes.
    virtual int Refresh() = 0;
    void QueueChange(uint32_t ofs, uint32_t data);

    bool acquired_ = false;
    bool formatSet_ = false;

private:
    NativeWindow* window_ = nullptr;
    uint32_t cooperation_ = 0;
    std::deque<DeviceObjectData> buffer_;
    uint32_t bufferSize_ = 0;
    uint32_t sequence_ = 0;
    bool overflowed_ = false;
};

}  // namespace plat
