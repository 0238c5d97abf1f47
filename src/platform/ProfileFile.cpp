/*
 * Reads an INI-style text file once, on first use, into ordered sections of key and value strings,
 * and answers lookups from that copy. Each query goes through Load, which reads the whole file and
 * splits it into lines; Find then matches names without regard to ASCII case, and GetInt passes
 * the text it finds to ParseInt.
 */
#include "platform/ProfileFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <sstream>

namespace plat {

namespace {

// Carriage return counts as blank, so Trim also cleans lines that end in CR LF.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && Blank(s[b])) ++b;
    while (e > b && Blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const char* b) {
    size_t i = 0;
    // The terminator test comes first, so b is never read past its end when a is longer.
    for (; i < a.size(); ++i)
        if (b[i] == '\0' || Lower(a[i]) != Lower(b[i])) return false;
    return b[i] == '\0';
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // 99 is above every base ParseInt uses, so any other character ends the number.
    return 99;
}

}  // namespace

bool ProfileFile::ReadWholeFile(const std::string& path, std::string* out, bool* missing) {
    out->clear();
    *missing = false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *missing = errno == ENOENT || errno == ENOTDIR;
        return false;
    }
    // On Linux a folder opens for reading too; Windows refuses it.
    struct stat st;
    bool ok = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    char buf[4096];
    size_t n;
    while (ok && (n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
    // A read error partway discards what was already gathered: callers get the whole file or an
    // empty string.
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    if (!ok) out->clear();
    return ok;
}

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {}

void ProfileFile::Load() const {
    if (loaded_) return;
    // Set before the read, so a failed attempt is remembered too and not repeated.
    loaded_ = true;
    std::string text;
    if (!ReadWholeFile(path_, &text, &missing_)) return;
    readable_ = true;
    std::istringstream lines(text);
    std::string line;
    Section* current = nullptr;
    while (std::getline(lines, line)) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == ';') continue;
        if (t[0] == '[') {
            size_t close = t.find(']');
            // Without a closing bracket the name runs to the end of the line; text after a bracket
            // is dropped.
            sections_.push_back({Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)), {}});
            current = &sections_.back();
            continue;
        }
        size_t eq = t.find('=');
        // Entries ahead of the first section header are ignored.
        if (!current || eq == std::string::npos) continue;
        // Only the first equals sign splits: "a=b=c" gives key "a" and value "b=c".
        current->entries.push_back({Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))});
    }
}

bool ProfileFile::Readable() const {
    Load();
    return readable_;
}

bool ProfileFile::Missing() const {
    Load();
    return missing_;
}

const std::string* ProfileFile::Find(const char* section, const char* key) const {
    Load();
    if (!section || !key) return nullptr;
    for (const Section& s : sections_) {
        if (!SameName(s.name, section)) continue;
        for (const Entry& e : s.entries)
            if (SameName(e.key, key)) return &e.value;
        // The first section of that name decides; a later duplicate is not searched.
        return nullptr;
    }
    return nullptr;
}

int ProfileFile::GetInt(const char* section, const char* key, int defaultValue) const {
    const std::string* value = Find(section, key);
    // The default covers absent or empty values only; "abc" gives 0.
    if (!value || value->empty()) return defaultValue;
    return ParseInt(*value);
}

int ProfileFile::ParseInt(const std::string& text) {
    size_t i = 0, n = text.size();
    while (i < n && Blank(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    unsigned base = 10;
    if (i + 1 < n && text[i] == '0') {
        char p = Lower(text[i + 1]);
        if (p == 'x') base = 16;
        else if (p == 'o') base = 8;
        else if (p == 'b') base = 2;
        // "0x1F" skips the prefix, then 1 * 16 + 15 gives 31.
        if (base != 10) i += 2;
    }
    uint32_t v = 0;  // unsigned: overflow wraps as on Windows, never undefined
    for (; i < n; ++i) {
        int d = DigitValue(text[i]);
        // Trailing text is tolerated: "12px" gives 12.
        if (d >= static_cast<int>(base)) break;
        v = v * base + static_cast<uint32_t>(d);
    }
    if (negative) v = 0u - v;
    return static_cast<int>(v);
}

}  // namespace plat
