#pragma once
#include <cstddef>
#include <cstdio>

#include "platform/system/FileSystem.h"

// Bounded printf-style formatting. Returns the text's length; 0 when it did not
// fit (the buffer then holds its first size-1 characters), when formatting
// failed, or when size is 0 or above 0x7FFFFFFF (the buffer is then untouched).
// The buffer always ends in a NUL once size is at least 1.
int FormatString(char* buffer, unsigned size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// A regular file with owner read and write permission; a read-only file counts as missing.
bool FileExists(const char* path);
bool DirExists(const char* path);
// A file that exists as above, opened for reading with its length in *size;
// null when it cannot be opened or measured. Nothing at the name can block
// the open; anything but a regular file is refused as plat::OpenRegularFile says.
FILE* OpenFileForRead(const char* path, long* size, plat::Refusal refusal = plat::Refusal::Say);

// Appends '/' unless the path is empty or already ends in a separator. False,
// with the path unchanged, when the buffer of `size` bytes has no room for it.
bool AddTrailingSlash(char* path, size_t size);
// Removes one trailing '/' or '\\'.
void StripTrailingSlash(char* path);

// Shift-JIS stepping. A lead byte followed by the terminating NUL counts as a
// single byte, so neither function reads past the end of the text.
int DecodeChar(const char* s, int* code);
int CountChars(const char* s);

// A counted string (length byte first) into out; 0 when it does not fit.
int PascalToC(char* out, const char* counted, int outSize, int maxLength);
// Whether the squared distance is strictly below limit.
bool WithinRadius(float x1, float y1, float z1, float x2, float y2, float z2, int limit);
// "0x" followed by hexadecimal digits; 1 with *value set, else 0.
int ParseHex(const char* text, int maxLength, unsigned* value);
