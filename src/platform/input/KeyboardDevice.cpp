/*
 * Builds a 256-byte key state from SDL's keyboard array and queues a change for each key that
 * differs from the last look. The format must be set before the device is acquired, and the state
 * can be read only while it is acquired. Refresh does the work and GetDeviceState copies its
 * result from keys_.
 */
#include "platform/input/KeyboardDevice.h"

#include <SDL.h>

#include <cstring>

#include "platform/input/ScanCodeTable.h"

namespace plat {

int KeyboardDevice::Create(std::unique_ptr<InputDevice>* out) {
    if (!out) return InputErrInvalidParam;
    out->reset();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return InputErrNotInitialized;
    out->reset(new KeyboardDevice());
    return InputOk;
}

int KeyboardDevice::GetCapabilities(DeviceCaps* caps) {
    if (!caps || caps->size != sizeof(DeviceCaps)) return InputErrInvalidParam;
    std::memset(caps, 0, sizeof *caps);
    caps->size = sizeof(DeviceCaps);
    caps->buttons = KeyboardStateSize;
    return InputOk;
}

int KeyboardDevice::SetDataFormat(DataFormat format) {
    if (acquired_) return InputErrGeneric;
    if (format != DataFormat::Keyboard) return InputErrInvalidParam;
    formatSet_ = true;
    return InputOk;
}

int KeyboardDevice::EnumObjects(EnumObjectsCallback callback, void*, uint32_t) {
    // Keys are reported through the state only; a keyboard has no axes.
    return callback ? InputOk : InputErrInvalidParam;
}

int KeyboardDevice::Refresh() {
    uint8_t now[KeyboardStateSize] = {};
    int count = 0;
    const Uint8* sdl = SDL_GetKeyboardState(&count);
    for (int s = 0; sdl && s < count; ++s) {
        if (!sdl[s]) continue;
        uint8_t dik = DikFromScancode(s);
        // Keys are only ever set here, so if two scancodes share a code, either one holds it down.
        if (dik) now[dik] = 0x80;  // code 0 stands for "nothing bound": never held
    }
    // The key code doubles as the offset in the queued change. Slot 0 is never written, so it is
    // skipped.
    for (uint32_t k = 1; k < KeyboardStateSize; ++k)
        if (now[k] != keys_[k]) QueueChange(k, now[k]);
    std::memcpy(keys_, now, sizeof keys_);
    return InputOk;
}

int KeyboardDevice::GetDeviceState(uint32_t size, void* out) {
    if (!out || size != KeyboardStateSize) return InputErrInvalidParam;
    if (!acquired_) return InputErrNotAcquired;
    // Reading the state also queues the changes found on the way, so buffered events are not lost
    // to it. This Refresh cannot fail, hence the ignored result.
    Refresh();
    std::memcpy(out, keys_, sizeof keys_);
    return InputOk;
}

}  // namespace plat
