/*
 * Keeps settings as text entries in an .ini file whose path SetPaths derives from another file's
 * path. The setters format their value and end in SetString; the getters look it up through a new
 * plat::ProfileFile on iniPath, so no value is held in memory. The window functions store each
 * number under its own key and, when loading, use the window's present values as defaults.
 */
#include "unused/IniFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system/FileSystem.h"
#include "platform/system/ProfileFile.h"
#include "platform/system/Process.h"
#include "resources/Utilities.h"

namespace {

// Room for any float in "%f" (FLT_MAX has 39 digits before the point).
constexpr int FloatTextSize = 64;

// right - left of values read from a file, which may be anything.
int Span(int from, int to) {
    // Subtracted in 64 bits, since int could overflow: from -2000000000 to 2000000000 is
    // 4000000000, which is clamped to 2147483647.
    return static_cast<int>(std::clamp<int64_t>(int64_t{to} - from, INT32_MIN, INT32_MAX));
}

std::string KeyName(const char* name, const char* field) { return std::string(name) + "." + field; }

}  // namespace

// exists stays 0 here, whether or not the .ini file is there; only Open sets it.
IniFile::IniFile() { SetPaths(plat::ExecutablePath().c_str()); }

bool IniFile::SetPaths(const char* path) {
    // Split as drive, folder, file name and extension; there are no drives here.
    const char* base = path;
    // base ends up just past the last separator, and the dot is searched for from there, so a dot
    // in a folder name cuts nothing: "/home/a.b/notes.txt" gives the folder "/home/a.b/" and the
    // file "/home/a.b/notes.ini". A path without a separator has an empty folder.
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    const char* dot = std::strrchr(base, '.');
    std::string dir(path, static_cast<size_t>(base - path));
    std::string name = dot ? std::string(base, static_cast<size_t>(dot - base)) : std::string(base);

    char newFolder[PathSize], newIni[PathSize];
    // Compared with the length rather than with 0, because an empty folder is valid and has length
    // 0 too. Both texts are built in local buffers and copied to the members only once both have
    // passed.
    if (FormatString(newFolder, PathSize, "%s", dir.c_str()) != static_cast<int>(dir.size())) return false;
    if (FormatString(newIni, PathSize, "%s%s.ini", dir.c_str(), name.c_str()) == 0) return false;
    std::memcpy(folder, newFolder, sizeof folder);
    std::memcpy(iniPath, newIni, sizeof iniPath);
    return true;
}

bool IniFile::Open(const char* path) {
    // Cleared first, so a failed Open leaves exists at 0 even after an earlier success, while the
    // earlier paths stay in use.
    exists = 0;
    // A read-only file counts as one that cannot be opened for writing, for root too.
    if (!path || !plat::IsWritableRegularFile(path)) return false;
    // Opened only to prove that it can be, and closed at once; the settings go to the .ini file
    // beside it.
    const plat::OpenedFile file = plat::OpenRegularFile(path, plat::FileAccess::ReadWrite);
    if (file.fd < 0) return false;
    plat::CloseFile(file.fd);
    if (!SetPaths(path)) return false;
    exists = 1;
    return true;
}

int IniFile::GetBool(const char* section, const char* key, int defaultValue) const {
    // The number is passed on as it is: an entry of 2 gives 2, so test for nonzero rather than for
    // 1.
    return GetInt(section, key, defaultValue);
}

bool IniFile::SetBool(const char* section, const char* key, int value) {
    return SetString(section, key, value ? "1" : "0");
}

int IniFile::GetInt(const char* section, const char* key, int defaultValue) const {
    if (!section || !key) return defaultValue;
    return plat::ProfileFile(iniPath).GetInt(section, key, defaultValue);
}

bool IniFile::SetInt(const char* section, const char* key, int value) {
    // The longest int, -2147483648, takes 11 characters and a terminator.
    char text[16];
    FormatString(text, sizeof text, "%d", value);
    return SetString(section, key, text);
}

float IniFile::GetFloat(const char* section, const char* key, float defaultValue) const {
    if (!section || !key) return defaultValue;
    // A missing entry gives the default itself: its "%f" text would lose
    // anything below a millionth.
    std::string value;
    if (!plat::ProfileFile(iniPath).Lookup(section, key, &value)) return defaultValue;
    char text[FloatTextSize];
    // The precision stops at 63 characters, which leaves room for the terminator; a longer entry
    // is cut.
    FormatString(text, sizeof text, "%.*s", FloatTextSize - 1, value.c_str());
    // atof gives 0 for text that is not a number, so such an entry reads as 0 and not as the
    // default.
    return static_cast<float>(std::atof(text));
}

bool IniFile::SetFloat(const char* section, const char* key, float value) {
    char text[FloatTextSize];
    // Six decimals are kept: 0.1234567 is stored as "0.123457".
    FormatString(text, sizeof text, "%f", static_cast<double>(value));
    return SetString(section, key, text);
}

int IniFile::GetString(const char* section, const char* key, const char* defaultValue, char* out) const {
    if (!out) return 0;
    if (!section || !key) {
        FormatString(out, StringSize, "%s", defaultValue ? defaultValue : "");
        return 0;
    }
    return plat::ProfileFile(iniPath).GetString(section, key, defaultValue, out, StringSize);
}

bool IniFile::SetString(const char* section, const char* key, const char* value) {
    if (!section || !key) return false;
    return plat::ProfileFile(iniPath).WriteString(section, key, value);
}

bool IniFile::SaveWindowPlacement(const char* section, const char* name, plat::WindowHandle window) {
    plat::WindowPlacement p;
    if (!section || !name || !plat::GetWindowPlacement(window, &p)) return false;
    const struct {
        const char* field;
        int value;
    } keys[] = {
        {"Flags", static_cast<int>(p.flags)}, {"ShowCmd", static_cast<int>(p.showCmd)},
        {"MaxX", p.maxX},                     {"MaxY", p.maxY},
        {"MinX", p.minX},                     {"MinY", p.minY},
        {"Left", p.normal.left},              {"Top", p.normal.top},
        {"Right", p.normal.right},            {"Bottom", p.normal.bottom},
    };
    bool ok = true;
    // SetInt stands before the &&, so the remaining keys are still written after one has failed.
    for (const auto& k : keys) ok = SetInt(section, KeyName(name, k.field).c_str(), k.value) && ok;
    return ok;
}

void IniFile::LoadWindowPlacement(const char* section, const char* name, plat::WindowHandle window) const {
    plat::WindowPlacement p;
    if (!section || !name || !plat::GetWindowPlacement(window, &p)) return;
    // An absent key yields the window's current value, so a partly saved placement changes only
    // the fields it has.
    auto read = [&](const char* field, int current) { return GetInt(section, KeyName(name, field).c_str(), current); };
    p.flags = static_cast<uint32_t>(read("Flags", static_cast<int>(p.flags)));
    p.showCmd = static_cast<uint32_t>(read("ShowCmd", static_cast<int>(p.showCmd)));
    p.maxX = read("MaxX", p.maxX);
    p.maxY = read("MaxY", p.maxY);
    p.minX = read("MinX", p.minX);
    p.minY = read("MinY", p.minY);
    p.normal.left = read("Left", p.normal.left);
    p.normal.top = read("Top", p.normal.top);
    p.normal.right = read("Right", p.normal.right);
    p.normal.bottom = read("Bottom", p.normal.bottom);
    plat::SetWindowPlacement(window, p);
}

bool IniFile::SaveWindowRect(const char* section, const char* name, plat::WindowHandle window) {
    plat::Rect r;
    if (!section || !name || !plat::GetWindowRect(window, &r)) return false;
    bool ok = SetInt(section, KeyName(name, "Left").c_str(), r.left);
    ok = SetInt(section, KeyName(name, "Top").c_str(), r.top) && ok;
    ok = SetInt(section, KeyName(name, "Right").c_str(), r.right) && ok;
    ok = SetInt(section, KeyName(name, "Bottom").c_str(), r.bottom) && ok;
    return ok;
}

bool IniFile::LoadWindowRect(const char* section, const char* name, plat::WindowHandle window) const {
    plat::Rect r;
    if (!section || !name || !plat::GetWindowRect(window, &r)) return false;
    int left = GetInt(section, KeyName(name, "Left").c_str(), r.left);
    int top = GetInt(section, KeyName(name, "Top").c_str(), r.top);
    int right = GetInt(section, KeyName(name, "Right").c_str(), r.right);
    int bottom = GetInt(section, KeyName(name, "Bottom").c_str(), r.bottom);
    // The file holds edges but MoveWindow takes a size: Left 100 and Right 740 give a width of
    // 640. If only Left is stored, the current right edge stays and the width changes.
    return plat::MoveWindow(window, left, top, Span(left, right), Span(top, bottom));
}
