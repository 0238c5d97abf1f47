#pragma once
#include <string>

#include "input/InputDevices.h"
#include "input/InputState.h"
#include "input/JoyMap.h"
#include "input/KeyMap.h"

// The devices mapped to the game's three axes and nine buttons once per tick,
// through the key and joystick maps.
class MappedInput : public InputDevices {
public:
    MappedInput();
    ~MappedInput() override;

    // As InputDevices::Release, then the states, the changed flag and the key
    // map are cleared and the joystick map is the identity again.
    bool Release() override;
    // One tick: false when no device could be read, leaving state and previous.
    bool Poll() override;
    virtual void SetKeyMap(KeyMap map);
    virtual void SetJoyMap(JoyMap map);
    // key.ini in the program's folder (the name is not used). False, maps
    // kept, when it is not there; once it is, every entry it lacks is unbound
    // (keys) or bound to controller button 9.
    virtual bool LoadKeyIni(const char* name);

    // Adds the changed bits to current; true when anything changed.
    bool CompareStates(InputState* current, const InputState* previous);
    // LoadKeyIni for a program at programPath: key.ini beside it.
    bool LoadKeyIniBeside(const std::string& programPath);

    InputState state;
    InputState previous;
    int changed = 0;
    KeyMap keyMap;
    JoyMap joyMap = DefaultJoyMap();
};
