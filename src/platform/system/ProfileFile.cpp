/*
 * Parses an INI text into sections and entries in memory, answers lookups from them, and edits the
 * file line by line when a value is written. Queries reach Load through Find or a state getter,
 * and it fills the mutable members once although the queries are const. WriteString does not work
 * from that parsed copy: it reads the file afresh, changes the lines concerned, replaces the file
 * through AtomicFile and then clears the members, so that the next query parses again.
 */
#include "platform/system/ProfileFile.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace plat {

namespace {

// '\n' is not in the set because lines are already split at it; '\r' is, so trimming also removes
// the first half of a Windows line ending.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view TrimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && Blank(s[b])) ++b;
    while (e > b && Blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string Trim(const std::string& s) { return std::string(TrimView(s)); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Neither name may be a prefix of the other: "key" against "KEYS" passes the loop but fails at the
// end, where b still holds 'S'. Only the letters A to Z are folded.
bool SameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size(); ++i)
        if (b[i] == '\0' || Lower(a[i]) != Lower(b[i])) return false;
    return b[i] == '\0';
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // Larger than any base ParseInt uses, so such a character ends the number.
    return 99;
}

bool HasLineBreak(const char* s) { return s && std::strpbrk(s, "\r\n") != nullptr; }

// A section header's name, or false for any other line (the rules of Load).
bool HeaderName(const std::string& trimmed, std::string* name) {
    if (trimmed.empty() || trimmed[0] != '[') return false;
    // In "[Keys] x" the bracket is at 5, so the 4 characters from index 1 give "Keys" and the rest
    // is ignored. Without a ']' the name runs to the end of the line.
    size_t close = trimmed.find(']');
    *name = Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// An entry line's trimmed name, or false for comments and lines without '='.
bool EntryName(const std::string& trimmed, std::string* name) {
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '[') return false;
    size_t eq = trimmed.find('=');
    if (eq == std::string::npos) return false;
    *name = Trim(trimmed.substr(0, eq));
    return true;
}

// The lines of a text, each with its own line ending (the last may have none).
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// Takes off one line ending at most; WriteString relies on the length of the result to find the
// ending it must put back.
std::string LineBody(const std::string& line) {
    size_t n = line.size();
    if (n && line[n - 1] == '\n') --n;
    if (n && line[n - 1] == '\r') --n;
    return line.substr(0, n);
}

}  // namespace

bool ProfileFile::ReadWholeFile(const std::string& path, std::string* out, bool* missing, std::string* problem) {
    out->clear();
    *missing = false;
    // The caller says what could not be read, in its own words.
    const OpenedFile file = OpenRegularFile(path.c_str(), FileAccess::Read, Refusal::Quiet);
    // Failures leave through here, so that an open descriptor is closed on the way out.
    auto refuse = [&](const std::string& why) {
        if (problem) *problem = why;
        if (file.fd >= 0) ::close(file.fd);
        return false;
    };
    // Told through *missing alone: the problem text is set empty, since an absent file is nothing
    // to complain about.
    if (file.at == FileAt::Missing) {
        *missing = true;
        return refuse("");
    }
    if (file.at == FileAt::NotRegular) return refuse("not a regular file");
    if (file.fd < 0) return refuse(std::strerror(file.error));
    if (file.size > MaxBytes) return refuse("larger than " + std::to_string(MaxBytes) + " bytes");
    // One block of the size the file has: the text is held once.
    out->resize(static_cast<size_t>(file.size));
    // All or nothing: if the file has become shorter since it was opened, no partial text reaches
    // the parser.
    if (!ReadExactly(file.fd, out->data(), out->size())) {
        out->clear();
        return refuse("cannot be read to its end");
    }
    ::close(file.fd);
    return true;
}

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {}

void ProfileFile::Load() const {
    if (loaded_) return;
    // Set before reading, so a file that fails is not tried again at each query; a successful
    // WriteString resets it.
    loaded_ = true;
    std::string text;
    if (!ReadWholeFile(path_, &text, &missing_, &problem_)) return;
    readable_ = true;
    Section* current = nullptr;
    for (size_t start = 0; start < text.size();) {
        const size_t nl = text.find('\n', start);
        const size_t end = nl == std::string::npos ? text.size() : nl;
        const std::string_view t = TrimView(std::string_view(text).substr(start, end - start));
        // For a last line without '\n', end is the text's size and start goes one past it, which
        // ends the loop.
        start = end + 1;
        if (t.empty() || t[0] == ';') continue;
        if (t[0] == '[') {
            size_t close = t.find(']');
            sections_.push_back(
                {std::string(TrimView(t.substr(1, close == std::string::npos ? std::string::npos : close - 1))), {}});
            // Taken anew after each push_back, which may move the sections and leave an older
            // pointer dangling.
            current = &sections_.back();
            continue;
        }
        size_t eq = t.find('=');
        // Entries ahead of the first header belong to no section and are dropped.
        if (!current || eq == std::string::npos) continue;
        // Split at the first '=', so "a=b=c" is the name "a" with the value "b=c". Duplicates are
        // kept, and Find returns the earliest.
        current->entries.push_back({std::string(TrimView(t.substr(0, eq))), std::string(TrimView(t.substr(eq + 1)))});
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

// The pointer leads into sections_ and is good only until WriteString clears them, so callers copy
// or parse the value at once.
const std::string* ProfileFile::Find(const char* section, const char* key) const {
    Load();
    if (!section || !key) return nullptr;
    for (const Section& s : sections_) {
        if (!SameName(s.name, section)) continue;
        for (const Entry& e : s.entries)
            if (SameName(e.key, key)) return &e.value;
        // Sections of the same name are not merged: a key absent from the first is not looked for
        // in a later one.
        return nullptr;
    }
    return nullptr;
}

int ProfileFile::GetInt(const char* section, const char* key, int defaultValue) const {
    const std::string* value = Find(section, key);
    if (!value || value->empty()) return defaultValue;
    return ParseInt(*value);
}

bool ProfileFile::Lookup(const char* section, const char* key, std::string* value) const {
    const std::string* found = Find(section, key);
    if (!found) return false;
    if (value) *value = *found;
    return true;
}

int ProfileFile::GetString(const char* section, const char* key, const char* defaultValue, char* out,
                           int size) const {
    if (!out || size <= 0) return 0;
    std::string text;
    if (const std::string* found = Find(section, key)) {
        text = *found;
    } else if (defaultValue) {
        text = defaultValue;
        while (!text.empty() && Blank(text.back())) text.pop_back();
    }
    // One place is kept for the terminator: "abcdef" with size 4 copies 3 characters and puts '\0'
    // at out[3].
    size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<int>(n);
}

bool ProfileFile::WriteString(const char* section, const char* key, const char* value) {
    if (!section || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;

    // A link is followed, so that the file it names is the one rewritten.
    std::string target = path_;
    struct stat st;
    if (lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        // realpath fails when the link's target does not exist, so nothing is created through a
        // dangling link.
        if (!realpath(path_.c_str(), resolved)) return false;
        target = resolved;
    }
    std::string text;
    bool missing = false;
    // A missing file counts as empty text and is created below. With any other failure the write
    // stops, because replacing a file whose content is unknown would lose it.
    if (!ReadWholeFile(target, &text, &missing) && !missing) return false;
    // A rename asks for rights on the folder, not on the file, so it would replace a read-only
    // file; the owner's write bit is therefore checked here.
    if (!missing && (stat(target.c_str(), &st) != 0 || !(st.st_mode & S_IWUSR))) return false;

    // New lines follow the file's own line ending; a new file gets Windows'.
    std::string nl = "\r\n";
    size_t firstNl = text.find('\n');
    if (firstNl != std::string::npos && (firstNl == 0 || text[firstNl - 1] != '\r')) nl = "\n";

    std::vector<std::string> lines = SplitLines(text);
    // The line count stands for "not found" in header and entry; for end it means the section runs
    // to the last line. With the lines "[a]", "x=1", "[b]" and section "a", header is 0, entry 1
    // and end 2.
    size_t header = lines.size(), end = lines.size(), entry = lines.size();
    std::string entryName;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name, t = Trim(LineBody(lines[i]));
        if (header == lines.size()) {
            if (HeaderName(t, &name) && SameName(name, section)) header = i;
            continue;
        }
        if (HeaderName(t, &name)) {
            end = i;
            break;
        }
        if (key && entry == lines.size() && EntryName(t, &name) && SameName(name, key)) {
            entry = i;
            entryName = name;
        }
    }
    bool haveSection = header < lines.size();
    bool haveEntry = entry < lines.size();

    if (!key) {
        // Removing something that is not there succeeds without touching the file, as it does for
        // a single entry below.
        if (!haveSection) return true;
        // Takes the whole range up to the next header, including the section's comments and blank
        // lines.
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header), lines.begin() + static_cast<std::ptrdiff_t>(end));
    } else if (!value) {
        if (!haveEntry) return true;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(entry));
    } else if (haveEntry) {
        // The entry keeps its name as spelt in the file, and its line ending.
        const std::string& old = lines[entry];
        std::string ending = old.substr(LineBody(old).size());
        lines[entry] = entryName + "=" + value + ending;
    } else {
        // The file's last line may lack an ending; without one, the new text would be glued onto
        // it.
        auto endLine = [&](size_t i) {
            if (lines[i].empty() || lines[i].back() != '\n') lines[i] += nl;
        };
        std::string line = std::string(key) + "=" + value + nl;
        if (haveSection) {
            // In "[a]", "x=1", "", "[b]" last becomes 1 and the new entry goes in at 2, so the
            // blank line still separates the sections. An empty section gets it right under its
            // header.
            size_t last = header;  // after the section's last non-blank line
            for (size_t i = header + 1; i < end; ++i)
                if (!Trim(LineBody(lines[i])).empty()) last = i;
            endLine(last);
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last + 1), line);
        } else {
            if (!lines.empty()) endLine(lines.size() - 1);
            lines.push_back("[" + std::string(section) + "]" + nl);
            lines.push_back(line);
        }
    }

    std::string out;
    for (const std::string& l : lines) out += l;
    if (!AtomicFile::Replace(target, out)) return false;
    // The next query sees what was written.
    loaded_ = false;
    readable_ = missing_ = false;
    problem_.clear();
    sections_.clear();
    return true;
}

// "-0x10" gives -16: the sign is taken, the prefix selects base 16, and the digits 1 and 0 make
// 16. "12ab" stops at 'a', worth 10 in base 10, and gives 12.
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
        // Only a known prefix is skipped; "010" has none and stays decimal 10.
        if (base != 10) i += 2;
    }
    uint32_t v = 0;  // unsigned: overflow wraps as on Windows, never undefined
    for (; i < n; ++i) {
        int d = DigitValue(text[i]);
        if (d >= static_cast<int>(base)) break;
        v = v * base + static_cast<uint32_t>(d);
    }
    if (negative) v = 0u - v;
    // "4294967295" fills all 32 bits and comes out as -1.
    return static_cast<int>(v);
}

}  // namespace plat
