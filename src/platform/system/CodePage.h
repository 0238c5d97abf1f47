#pragma once
#include <string>

namespace plat {

// The game's own texts are Shift-JIS (code page 932), whatever the locale.
// Lead bytes of a double-byte character: 0x81-0x9F and 0xE0-0xFC.
bool IsDBCSLeadByte(unsigned char byte);

// Whole-text conversions through iconv. False, with *out empty, when the text
// is not valid in its code page or cannot be represented in the other one.
bool Cp932ToUtf8(const std::string& text, std::string* out);
bool Utf8ToCp932(const std::string& text, std::string* out);

}  // namespace plat
