/*
 * Turns SDL's joystick readings into a JoystickState snapshot plus queued changes of single
 * fields. Open finds the controller by instance id; the caller then sets the format, acquires the
 * device and reads it by Poll or GetDeviceState. Both go through Refresh, which scales the axes,
 * compares them with state_ and then replaces it. Attached notices an unplugged controller, closes
 * the handle and clears acquired_, so reading resumes only after a new Acquire. The SDL axis
 * number is also the index into the offset, name and range arrays.
 */
#include "platform/input/JoystickDevice.h"

#include <SDL.h>

#include <cstddef>
#include <cstring>

namespace plat {

namespace {

constexpr uint32_t AxisOffsets[JoystickDevice::MaxAxes] = {
    offsetof(JoystickState, x),  offsetof(JoystickState, y),  offsetof(JoystickState, z),
    offsetof(JoystickState, rx), offsetof(JoystickState, ry), offsetof(JoystickState, rz),
    offsetof(JoystickState, slider), offsetof(JoystickState, slider) + sizeof(int32_t),
};
constexpr const char* AxisNames[JoystickDevice::MaxAxes] = {
    "X Axis", "Y Axis", "Z Axis", "X Rotation", "Y Rotation", "Z Rotation", "Slider", "Slider",
};

// Reaches an axis field through its byte offset, so the loops in Refresh can treat the eight axes
// alike: axis 3 has offset 12 and lands on rx, axis 7 has offset 28 and lands on slider[1]. The
// index must be below MaxAxes.
int32_t* AxisField(JoystickState& s, int axis) {
    return reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(&s) + AxisOffsets[axis]);
}

// An all-zero pov would mean a hat pushed to 0 degrees, so the hats need their own centred value
// after the memset.
void CentredState(JoystickState* s) {
    std::memset(s, 0, sizeof *s);
    for (uint32_t& p : s->pov) p = 0xFFFFFFFFu;
}

}  // namespace

int JoystickDevice::Open(const DeviceInstance& instance, std::unique_ptr<InputDevice>* out) {
    if (!out) return InputErrInvalidParam;
    out->reset();
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return InputErrNotInitialized;
    // Device indices shift as controllers come and go; the instance id does not.
    int index = -1;
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance.instanceId) index = i;
    if (index < 0) return InputErrNotFound;
    SDL_Joystick* joy = SDL_JoystickOpen(index);
    if (!joy) return InputErrGeneric;

    std::unique_ptr<JoystickDevice> dev(new JoystickDevice());
    // Once joystick_ holds the handle, the destructor closes it if a later step throws, such as
    // the allocation for the name.
    dev->joystick_ = joy;
    SDL_JoystickGUID guid = SDL_JoystickGetGUID(joy);
    static_assert(sizeof guid.data == sizeof dev->productGuid_);
    // The GUID and the name are kept past an unplugging: Acquire recognises the returning
    // controller by them, since its instance id will be a new one.
    std::memcpy(dev->productGuid_, guid.data, sizeof dev->productGuid_);
    const char* name = SDL_JoystickName(joy);
    dev->name_ = name ? name : "";
    dev->axes_ = SDL_JoystickNumAxes(joy);
    dev->buttons_ = SDL_JoystickNumButtons(joy);
    dev->hats_ = SDL_JoystickNumHats(joy);
    // SDL reports a failed count as a negative number; zero keeps the loops and the unsigned casts
    // in GetCapabilities right.
    if (dev->axes_ < 0) dev->axes_ = 0;
    if (dev->buttons_ < 0) dev->buttons_ = 0;
    if (dev->hats_ < 0) dev->hats_ = 0;
    for (int a = 0; a < MaxAxes; ++a) {
        dev->rangeMin_[a] = 0;
        dev->rangeMax_[a] = 65535;
    }
    CentredState(&dev->state_);
    out->reset(dev.release());
    return InputOk;
}

JoystickDevice::~JoystickDevice() { Close(); }

void JoystickDevice::Close() {
    if (joystick_) SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
}

// Has a side effect: the first call after an unplugging closes the handle and drops the
// acquisition. Code that needs joystick_ or acquired_ afterwards must read them after this call,
// not before.
bool JoystickDevice::Attached() {
    if (joystick_ && !SDL_JoystickGetAttached(joystick_)) {
        Close();
        acquired_ = false;
    }
    return joystick_ != nullptr;
}

int JoystickDevice::GetCapabilities(DeviceCaps* caps) {
    if (!caps || caps->size != sizeof(DeviceCaps)) return InputErrInvalidParam;
    if (!Attached()) return InputErrInputLost;
    std::memset(caps, 0, sizeof *caps);
    caps->size = sizeof(DeviceCaps);
    caps->flags = 0x1 | 0x2;  // attached, polled
    caps->axes = static_cast<uint32_t>(axes_ < MaxAxes ? axes_ : MaxAxes);
    caps->buttons = static_cast<uint32_t>(buttons_ < MaxButtons ? buttons_ : MaxButtons);
    caps->povs = static_cast<uint32_t>(hats_ < 4 ? hats_ : 4);
    return InputOk;
}

int JoystickDevice::SetDataFormat(DataFormat format) {
    if (acquired_) return InputErrGeneric;
    if (format != DataFormat::Joystick2) return InputErrInvalidParam;
    formatSet_ = true;
    return InputOk;
}

int JoystickDevice::SetCooperativeLevel(NativeWindow* window, uint32_t flags) {
    // The hint below holds for the whole process, not for one device: a later call on another
    // controller replaces it. A level the base class refuses leaves it unchanged.
    int r = InputDevice::SetCooperativeLevel(window, flags);
    if (r < 0) return r;
    // SDL drops controller input while none of its windows has focus unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, (flags & CoopBackground) ? "1" : "0");
    return r;
}

int JoystickDevice::EnumObjects(EnumObjectsCallback callback, void* context, uint32_t types) {
    if (!callback) return InputErrInvalidParam;
    if (types != ObjAll && (types & ObjAbsAxis) == 0) return InputOk;  // only axes are enumerated
    int n = axes_ < MaxAxes ? axes_ : MaxAxes;
    for (int a = 0; a < n; ++a) {
        DeviceObjectInstance obj;
        // The type carries the axis index in its upper bits, so axis 3 is reported as 0x302 with
        // offset 12. SetAxisRange expects exactly this value back.
        obj.type = AxisObjectType(static_cast<uint32_t>(a));
        obj.ofs = AxisOffsets[a];
        obj.name = AxisNames[a];
        if (callback(&obj, context) == EnumStop) break;
    }
    return InputOk;
}

int JoystickDevice::SetAxisRange(uint32_t axisType, int32_t min, int32_t max) {
    // An equal or reversed pair is refused, which keeps the span in Scale above zero.
    if (min >= max) return InputErrInvalidParam;
    int n = axes_ < MaxAxes ? axes_ : MaxAxes;
    for (int a = 0; a < n; ++a) {
        if (AxisObjectType(static_cast<uint32_t>(a)) != axisType) continue;
        rangeMin_[a] = min;
        rangeMax_[a] = max;
        return InputOk;
    }
    return InputErrNotFound;
}

int32_t JoystickDevice::Scale(int axis, int16_t raw) const {
    // min + (raw + 32768) * (max - min) / 65535, rounded to nearest.
    int64_t span = static_cast<int64_t>(rangeMax_[axis]) - rangeMin_[axis];
    int64_t num = (static_cast<int64_t>(raw) + 32768) * span;
    // Adding half the divisor rounds to nearest; both sides are doubled so that the half stays
    // whole. With a range of -1000 to 1000, raw 0 gives num 65,536,000 and q 1000, hence 0, while
    // raw -32768 gives -1000 and raw 32767 gives 1000.
    int64_t q = (2 * num + 65535) / (2 * 65535);
    return static_cast<int32_t>(rangeMin_[axis] + q);
}

int JoystickDevice::Acquire() {
    if (!formatSet_) return InputErrInvalidParam;
    // The format and the axis ranges stay in the object, so a reopened controller needs neither
    // set again. Of several controllers with the same GUID and name, the first that opens is
    // taken.
    if (!Attached()) {
        // Reopen the same product when it is attached again.
        for (int i = 0, n = SDL_NumJoysticks(); i < n && !joystick_; ++i) {
            SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(i);
            const char* name = SDL_JoystickNameForIndex(i);
            if (std::memcmp(guid.data, productGuid_, sizeof productGuid_) != 0) continue;
            if (name_ != (name ? name : "")) continue;
            SDL_Joystick* joy = SDL_JoystickOpen(i);
            if (!joy) continue;
            joystick_ = joy;
            // Counted anew, because Refresh and GetCapabilities rely on the counts of the handle
            // that is open now.
            axes_ = SDL_JoystickNumAxes(joy) > 0 ? SDL_JoystickNumAxes(joy) : 0;
            buttons_ = SDL_JoystickNumButtons(joy) > 0 ? SDL_JoystickNumButtons(joy) : 0;
            hats_ = SDL_JoystickNumHats(joy) > 0 ? SDL_JoystickNumHats(joy) : 0;
        }
        if (!joystick_) return InputErrInputLost;
        SDL_JoystickUpdate();  // its present values, not those from before the opening
    }
    return InputDevice::Acquire();
}

int JoystickDevice::Refresh() {
    if (!Attached()) return InputErrInputLost;
    JoystickState now;
    CentredState(&now);
    int nAxes = axes_ < MaxAxes ? axes_ : MaxAxes;
    for (int a = 0; a < nAxes; ++a)
        *AxisField(now, a) = Scale(a, SDL_JoystickGetAxis(joystick_, a));
    int nButtons = buttons_ < MaxButtons ? buttons_ : MaxButtons;
    for (int b = 0; b < nButtons; ++b)
        now.button[b] = SDL_JoystickGetButton(joystick_, b) ? 0x80 : 0;
    // The comparison is between scaled values, so a new range from SetAxisRange can queue a change
    // although the stick has not moved.
    for (int a = 0; a < nAxes; ++a)
        if (*AxisField(now, a) != *AxisField(state_, a))
            QueueChange(AxisOffsets[a], static_cast<uint32_t>(*AxisField(now, a)));
    for (int b = 0; b < nButtons; ++b)
        if (now.button[b] != state_.button[b])
            QueueChange(static_cast<uint32_t>(offsetof(JoystickState, button) + b), now.button[b]);
    // Replaced last: the loops above need the previous state to find the changes.
    state_ = now;
    return InputOk;
}

int JoystickDevice::Poll() {
    // After an unplugging both are cleared, and the caller should hear that the controller is
    // lost, not merely that it is not acquired.
    if (!joystick_ && !acquired_) return InputErrInputLost;
    if (!acquired_) return InputErrNotAcquired;
    SDL_JoystickUpdate();
    return Refresh();
}

int JoystickDevice::GetDeviceState(uint32_t size, void* out) {
    if (!out || size != sizeof(JoystickState)) return InputErrInvalidParam;
    // Tested before acquired_, because Attached clears that flag; the other way round, later calls
    // would report a lost controller as not acquired.
    if (!Attached()) return InputErrInputLost;
    if (!acquired_) return InputErrNotAcquired;
    int r = Refresh();
    if (r < 0) return r;
    std::memcpy(out, &state_, sizeof state_);
    return InputOk;
}

}  // namespace plat
