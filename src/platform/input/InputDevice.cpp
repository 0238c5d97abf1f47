/*
 * Holds what the input devices share: set-up checks, the acquired state and a bounded queue of
 * changes. A derived class's Refresh reports changes through QueueChange, and GetDeviceData
 * refreshes before it hands them out, oldest first. Acquire needs formatSet_ to be true
 * beforehand, and axis mode and buffer size are accepted only while the device is not acquired.
 */
#include "platform/input/InputDevice.h"

#include <SDL.h>

namespace plat {

int InputDevice::SetCooperativeLevel(NativeWindow* window, uint32_t flags) {
    if (!window) return InputErrHandle;
    bool oneSharing = ((flags & CoopExclusive) != 0) != ((flags & CoopNonExclusive) != 0);
    bool oneFocus = ((flags & CoopForeground) != 0) != ((flags & CoopBackground) != 0);
    if (!oneSharing || !oneFocus) return InputErrInvalidParam;
    window_ = window;
    cooperation_ = flags;
    return InputOk;
}

int InputDevice::SetAxisRange(uint32_t, int32_t, int32_t) { return InputErrNotFound; }

int InputDevice::SetAxisMode(AxisMode mode) {
    if (acquired_) return InputErrGeneric;
    // SDL reports positions only.
    return mode == AxisMode::Absolute ? InputOk : InputErrUnsupported;
}

int InputDevice::SetBufferSize(uint32_t events) {
    if (acquired_) return InputErrGeneric;
    // A smaller size drops the newest queued changes and keeps the oldest.
    bufferSize_ = events;
    while (buffer_.size() > bufferSize_) buffer_.pop_back();
    return InputOk;
}

int InputDevice::Acquire() {
    if (!formatSet_) return InputErrInvalidParam;
    if (acquired_) return InputNoEffect;
    acquired_ = true;
    // Changes from before the acquisition are not reported.
    Refresh();
    buffer_.clear();
    overflowed_ = false;
    return InputOk;
}

int InputDevice::Unacquire() {
    if (!acquired_) return InputNoEffect;
    acquired_ = false;
    return InputOk;
}

int InputDevice::Poll() { return acquired_ ? InputOk : InputErrNotAcquired; }

void InputDevice::QueueChange(uint32_t ofs, uint32_t data) {
    if (bufferSize_ == 0) return;
    if (buffer_.size() >= bufferSize_) {
        // When the queue is full the new change is dropped and the older ones stay; the flag tells
        // the next GetDeviceData.
        overflowed_ = true;
        return;
    }
    buffer_.push_back({ofs, data, SDL_GetTicks(), ++sequence_, 0});
}

int InputDevice::GetDeviceData(uint32_t recordSize, DeviceObjectData* out, uint32_t* count, uint32_t flags) {
    if (!count || recordSize != sizeof(DeviceObjectData) || flags != 0) return InputErrInvalidParam;
    if (bufferSize_ == 0) return InputErrNotBuffered;
    if (!acquired_) return InputErrNotAcquired;
    int r = Refresh();
    if (r < 0) {
        *count = 0;
        return r;
    }
    uint32_t n = 0;
    while (n < *count && !buffer_.empty()) {
        // A null out still removes the changes, so a caller can discard them and learn their
        // number.
        if (out) out[n] = buffer_.front();
        buffer_.pop_front();
        ++n;
    }
    *count = n;
    // An overflow is reported once, together with the records that did fit.
    bool lost = overflowed_;
    overflowed_ = false;
    return lost ? InputBufferOverflow : InputOk;
}

}  // namespace plat
