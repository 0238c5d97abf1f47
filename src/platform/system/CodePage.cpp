/*
 * Converts whole texts between CP932 and UTF-8 with iconv, handing over a result only when all of
 * it converted.
 */
#include "platform/system/CodePage.h"

#include <iconv.h>

#include <cerrno>

namespace plat {

// 0xA0 to 0xDF lie between the two ranges and are not lead bytes: 0x83 starts a pair, 0xB1 stands
// alone.
bool IsDBCSLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

namespace {

bool Convert(const char* to, const char* from, const std::string& text, std::string* out) {
    if (!out) return false;
    // text and *out must be different strings, since this empties *out before text is read.
    out->clear();
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string result;
    // Neither code page needs more than 4 bytes for one byte of the other.
    result.resize(text.size() * 4 + 4);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* dst = result.data();
    size_t dstLeft = result.size();
    // The second call, without input, flushes any pending output.
    bool ok = iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1) &&
              iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1) && inLeft == 0;
    iconv_close(cd);
    if (!ok) return false;
    // Trims the unused tail: one 2-byte kanji gets 12 bytes of room, uses 3 and leaves 9.
    result.resize(result.size() - dstLeft);
    *out = std::move(result);
    return true;
}

}  // namespace

bool Cp932ToUtf8(const std::string& text, std::string* out) { return Convert("UTF-8", "CP932", text, out); }

bool Utf8ToCp932(const std::string& text, std::string* out) { return Convert("CP932", "UTF-8", text, out); }

}  // namespace plat
