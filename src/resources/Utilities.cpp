/*
 * Helpers without shared state for bounded text formatting, file checks, path separators,
 * Shift-JIS stepping, counted strings, a distance test and hexadecimal parsing.
 */
#include "resources/Utilities.h"

#include <sys/stat.h>

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/system/CodePage.h"
#include "platform/system/FileSystem.h"

int FormatString(char* buffer, unsigned size, const char* format, ...) {
    if (!buffer || !format || size == 0 || size > 0x7FFFFFFFu) return 0;
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    if (n < 0) {
        buffer[0] = '\0';
        return 0;
    }
    // vsnprintf returns the length the whole text needs: 1234 in a buffer of 4 gives 4, so the
    // result is 0 and the buffer holds 123. An empty text also gives 0.
    return static_cast<unsigned>(n) < size ? n : 0;
}

bool FileExists(const char* path) { return plat::IsWritableRegularFile(path); }

bool DirExists(const char* path) { return plat::IsDirectory(path); }

FILE* OpenFileForRead(const char* path, long* size, plat::Refusal refusal) {
    if (!path || !size) return nullptr;
    plat::OpenedFile opened;
    FILE* f = plat::OpenRegularStream(path, plat::FileAccess::Read, refusal, &opened);
    if (!f) return nullptr;
    // Read-only counts as missing, as in FileExists.
    const uint32_t ownerReadWrite = S_IRUSR | S_IWUSR;
    // The mode and size come from the open itself, not from a second look at the path. A length
    // above LONG_MAX would not fit in *size.
    if ((opened.mode & ownerReadWrite) != ownerReadWrite || opened.size > static_cast<uint64_t>(LONG_MAX)) {
        std::fclose(f);
        return nullptr;
    }
    *size = static_cast<long>(opened.size);
    return f;
}

bool AddTrailingSlash(char* path, size_t size) {
    if (!path) return false;
    size_t n = strnlen(path, size);
    if (n == size) return false;  // not even terminated within its buffer
    if (n == 0 || path[n - 1] == '/' || path[n - 1] == '\\') return true;
    // Room is needed for the separator and a new NUL: "abc" takes a buffer of at least 5 bytes.
    if (n + 2 > size) return false;
    path[n] = '/';
    path[n + 1] = '\0';
    return true;
}

void StripTrailingSlash(char* path) {
    if (!path) return;
    size_t n = std::strlen(path);
    if (n > 0 && (path[n - 1] == '/' || path[n - 1] == '\\')) path[n - 1] = '\0';
}

// Returns how many bytes to step. The bytes 0x82 0xA0 give 130 * 256 + 160 = 33440 and 2; a single
// byte is sign-extended, so 0xB1 gives -79 and 1. At the NUL it still returns 1, so the caller
// must stop there.
int DecodeChar(const char* s, int* code) {
    const unsigned char b0 = static_cast<unsigned char>(s[0]);
    if (plat::IsDBCSLeadByte(b0) && s[1] != '\0') {
        *code = b0 * 256 + static_cast<unsigned char>(s[1]);
        return 2;
    }
    *code = static_cast<signed char>(s[0]);
    return 1;
}

int CountChars(const char* s) {
    int n = 0;
    while (*s) {
        // The same stepping rule as DecodeChar; the two must agree, or counts and decoded
        // characters drift apart.
        s += (plat::IsDBCSLeadByte(static_cast<unsigned char>(*s)) && s[1] != '\0') ? 2 : 1;
        ++n;
    }
    return n;
}

int PascalToC(char* out, const char* counted, int outSize, int maxLength) {
    if (!counted || !out) return 0;
    const int n = static_cast<unsigned char>(counted[0]);
    // The extra byte is for the NUL. On refusal out is untouched; an empty counted string also
    // returns 0, but writes an empty text.
    if (outSize < n + 1 || maxLength < n) return 0;
    std::memcpy(out, counted + 1, static_cast<size_t>(n));
    out[n] = '\0';
    return n;
}

bool WithinRadius(float x1, float y1, float z1, float x2, float y2, float z2, int limit) {
    const double dx = static_cast<double>(x1) - x2;
    const double dy = static_cast<double>(y1) - y2;
    const double dz = static_cast<double>(z1) - z2;
    // limit is compared with the square: for a radius of 5 pass 25, and a point exactly 5 away is
    // then outside.
    return dx * dx + dy * dy + dz * dz < static_cast<double>(limit);
}

int ParseHex(const char* text, int maxLength, unsigned* value) {
    if (!text || !value || maxLength < 3) return 0;
    if (text[0] != '0' || text[1] != 'x') return 0;
    const char* digits = text + 2;
    // The digit run, at most maxLength + 1 characters of it.
    // No digits at all read as 0.
    size_t n = strnlen(digits, static_cast<size_t>(maxLength) + 1);
    // Works from the last digit back: 0x1F is 15 * 1 + 1 * 16 = 31. Unsigned arithmetic wraps, so
    // only the low 32 bits of a longer run remain. *value is written only after every digit
    // examined has passed.
    unsigned result = 0, weight = 1;
    for (size_t i = n; i-- > 0;) {
        const char c = digits[i];
        unsigned d;
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else return 0;
        result += d * weight;
        weight *= 16;
    }
    *value = result;
    return 1;
}
