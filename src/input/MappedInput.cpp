/*
 * Turns the raw device states into three axes and nine logical buttons, and marks which buttons
 * changed. Poll has the base class read the devices, moves the current state to previous, rebuilds
 * it from the controller and then the keyboard, and compares the two. The bindings it reads
 * through come from SetKeyMap, SetJoyMap or a key.ini beside the program.
 */
#include "input/MappedInput.h"

#include <cstdio>

#include "platform/system/ProfileFile.h"
#include "platform/system/Process.h"

MappedInput::MappedInput() = default;

MappedInput::~MappedInput() = default;

bool MappedInput::Release() {
    InputDevices::Release();
    state = {};
    previous = {};
    changed = 0;
    keyMap = {};
    joyMap = DefaultJoyMap();
    return true;
}

void MappedInput::SetKeyMap(KeyMap map) { keyMap = map; }

void MappedInput::SetJoyMap(JoyMap map) { joyMap = map; }

bool MappedInput::Poll() {
    // Cleared before the devices are read, so a failed poll reports no change even though the old
    // state is kept.
    changed = 0;
    if (!InputDevices::Poll()) return false;
    previous = state;
    state = {};
    if (present & JoystickPresent) {
        state.x = joyState.x;
        state.y = joyState.y;
        state.z = joyState.z;
        for (int i = 0; i < 9; ++i) {
            uint8_t b = joyMap.button[i];
            if (b < 128 && (joyState.button[b] & 0x80)) state.button[i] = ButtonHeld;
        }
    }
    // Runs after the controller: a held direction key replaces the stick's value on that axis,
    // while buttons are combined, so either device can hold one down.
    if (present & KeyboardPresent) {
        // Ascending codes: of two keys on one axis the higher code wins.
        for (int k = 0; k < 256; ++k) {
            // A code bound to a direction stops there and drives no button, even if a button names
            // it too.
            if (!(keys[k] & 0x80)) continue;
            if (k == keyMap.up) state.y = AxisMin;
            else if (k == keyMap.down) state.y = AxisMax;
            else if (k == keyMap.right) state.x = AxisMax;
            else if (k == keyMap.left) state.x = AxisMin;
            else
                for (int i = 0; i < 9; ++i)
                    if (keyMap.button[i] == k) state.button[i] |= ButtonHeld;
        }
    }
    changed = CompareStates(&state, &previous) ? 1 : 0;
    return true;
}

bool MappedInput::CompareStates(InputState* current, const InputState* prev) {
    bool any = current->x != prev->x || current->y != prev->y || current->z != prev->z;
    for (int i = 0; i < 9; ++i) {
        // Only the held bits are compared, as prev still carries its own changed bits. Up then
        // down gives 0x80 | 0x40 = 0xC0; the next tick, still down, gives plain 0x80; letting go
        // gives 0x40.
        if ((current->button[i] & ButtonHeld) != (prev->button[i] & ButtonHeld)) {
            current->button[i] |= ButtonChanged;
            any = true;
        }
    }
    return any;
}

bool MappedInput::LoadKeyIni(const char*) { return LoadKeyIniBeside(plat::ExecutablePath()); }

bool MappedInput::LoadKeyIniBeside(const std::string& programPath) {
    // A program path with no folder, or only the root, has no key.ini.
    size_t cut = programPath.rfind('/');
    if (cut == std::string::npos || cut == 0) return false;
    std::string path = programPath.substr(0, cut + 1) + "key.ini";

    plat::ProfileFile ini(path);
    if (!ini.Readable()) {
        // Missing is the normal case; something there that cannot be read is worth a line.
        if (!ini.Missing())
            std::fprintf(stderr, "key.ini: cannot read %s (%s); keeping the current key bindings\n", path.c_str(),
                         ini.Problem().c_str());
        return false;
    }
    char name[16];
    for (int i = 0; i < 9; ++i) {
        std::snprintf(name, sizeof name, "%s%d", "Key", i);
        keyMap.button[i] = static_cast<uint8_t>(ini.GetInt("KEY", name, 0));
        std::snprintf(name, sizeof name, "%s%d", "Joy", i);
        joyMap.button[i] = static_cast<uint8_t>(ini.GetInt("JOY", name, 9));
    }
    keyMap.up = static_cast<uint8_t>(ini.GetInt("KEY", "up", 0));
    keyMap.down = static_cast<uint8_t>(ini.GetInt("KEY", "down", 0));
    keyMap.left = static_cast<uint8_t>(ini.GetInt("KEY", "left", 0));
    keyMap.right = static_cast<uint8_t>(ini.GetInt("KEY", "right", 0));
    return true;
}
