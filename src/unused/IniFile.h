#pragma once
#include "platform/system/WindowPlacement.h"

// A settings file named after the program (or a document), read and written
// with the Windows profile rules. Every operation opens the file afresh, so
// what one call writes the next one reads.
class IniFile {
public:
    static constexpr int PathSize = 260;
    // Room GetString's out buffer must have, terminator included.
    static constexpr int StringSize = 254;

    // The program's own path with its extension replaced by ".ini".
    IniFile();
    virtual ~IniFile() = default;

    // Moves the settings beside a document: path must name an existing file
    // that may be written. False, with the paths unchanged, otherwise.
    bool Open(const char* path);

    // Readers give the default and writers do nothing (false) for a null section or key.
    int GetBool(const char* section, const char* key, int defaultValue) const;
    bool SetBool(const char* section, const char* key, int value);
    int GetInt(const char* section, const char* key, int defaultValue) const;
    bool SetInt(const char* section, const char* key, int value);
    float GetFloat(const char* section, const char* key, float defaultValue) const;
    bool SetFloat(const char* section, const char* key, float value);
    // Copies the value (or the default) into out, which holds StringSize bytes;
    // the number of characters copied, 0 for a null section or key.
    int GetString(const char* section, const char* key, const char* defaultValue, char* out) const;
    bool SetString(const char* section, const char* key, const char* value);

    // The keys "<name>.Flags" ... "<name>.Bottom" in section.
    bool SaveWindowPlacement(const char* section, const char* name, plat::WindowHandle window);
    void LoadWindowPlacement(const char* section, const char* name, plat::WindowHandle window) const;
    // The keys "<name>.Left" ... "<name>.Bottom": the outer frame in screen coordinates.
    bool SaveWindowRect(const char* section, const char* name, plat::WindowHandle window);
    bool LoadWindowRect(const char* section, const char* name, plat::WindowHandle window) const;

    bool Exists() const { return exists != 0; }
    const char* IniPath() const { return iniPath; }
    const char* Folder() const { return folder; }

private:
    // Sets folder and iniPath from a file's path; false, both unchanged, when
    // either would not fit (a cut path would name some other file).
    bool SetPaths(const char* path);

    int exists = 0;
    char iniPath[PathSize] = {};
    char folder[PathSize] = {};
};
