#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace plat {

// An INI file read with the Windows profile functions' rules: "[section]"
// and "name=value" lines, names compared without regard to case, blanks
// around names and values trimmed, ';' lines are comments, the first
// matching section and the first matching name in it win. The file is read
// once, at the first query; a file that cannot be read has no entries.
class ProfileFile {
public:
    explicit ProfileFile(std::string path);

    // GetPrivateProfileInt: defaultValue when the entry is missing or its value
    // empty; else the value's integer as Windows reads it: leading blanks, an
    // optional sign, then "0x" hex, "0o" octal, "0b" binary or decimal digits
    // up to the first other character (none: 0), wrapping at 32 bits.
    int GetInt(const char* section, const char* key, int defaultValue) const;
    // GetPrivateProfileString: the entry's value (empty when it is empty), else
    // the default without its trailing blanks ("" for null), cut to size - 1
    // characters and terminated. The number of characters copied; 0 for a null
    // or empty buffer.
    int GetString(const char* section, const char* key, const char* defaultValue, char* out, int size) const;
    // The entry's value; false when there is no such entry.
    bool Lookup(const char* section, const char* key, std::string* value) const;

    // WritePrivateProfileString: sets "key=value" in the first section of that
    // name, creating the file, the section or the entry as needed; a null value
    // removes the entry, a null key the whole section. Every other line stays
    // as it was. The new text goes to a temporary beside the file and replaces
    // it in one rename, so a failed write leaves the old file whole. False when
    // nothing could be written: a null section, a file that is read-only or
    // cannot be read, or a line break in the section, key or value (it would
    // turn into entries of its own).
    bool WriteString(const char* section, const char* key, const char* value);

    // True when the file could be read.
    bool Readable() const;
    // True when nothing is there at all (as against something unreadable).
    bool Missing() const;
    // Why a file that is there could not be read, for one line on standard error.
    const std::string& Problem() const {
        Load();
        return problem_;
    }

    // The largest file read: the game's key.ini is a few hundred bytes.
    static constexpr size_t MaxBytes = 64 * 1024;

    // The integer text rule of GetInt on its own.
    static int ParseInt(const std::string& text);
    // A regular file's bytes, at most MaxBytes of them; false (and *out empty)
    // for anything that cannot be read, *missing telling whether nothing was
    // there and *problem why, when given.
    static bool ReadWholeFile(const std::string& path, std::string* out, bool* missing, std::string* problem = nullptr);

private:
    struct Entry {
        std::string key, value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    void Load() const;
    const std::string* Find(const char* section, const char* key) const;

    std::string path_;
    mutable bool loaded_ = false;
    mutable bool readable_ = false;
    mutable bool missing_ = false;
    mutable std::string problem_;
    mutable std::vector<Section> sections_;
};

}  // namespace plat
