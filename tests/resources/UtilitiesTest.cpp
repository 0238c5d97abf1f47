/*
 * Checks small helpers for text, paths, files and code page 932, mostly through tables of inputs
 * and expected results. The buffer tests look at the edges: exact fits, one byte too many, missing
 * terminators and null pointers. Where a helper must not touch memory beyond its limit, the test
 * uses marker bytes or heap blocks of the exact size to show it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>

#include "TestFiles.h"
#include "platform/system/CodePage.h"
#include "platform/system/FileSystem.h"
#include "resources/Utilities.h"

TEST(FormatString, FitsOrReportsZeroAndStaysTerminated) {
    // A size of 8 holds seven characters and the terminator: "1234567" fits and returns 7, while
    // "12345678" returns 0 but keeps the first seven. An empty text also returns 0, so that result
    // alone does not tell a cut from an empty output.
    struct Case {
        unsigned size;
        const char* text;
        int result;
        const char* kept;
    } cases[] = {
        {8, "1234567", 7, "1234567"},
        {8, "12345678", 0, "1234567"},
        {1, "x", 0, ""},
        {8, "", 0, ""},
    };
    for (const Case& c : cases) {
        char buf[16];
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(FormatString(buf, c.size, "%s", c.text), c.result) << c.text;
        EXPECT_STREQ(buf, c.kept);
        // The byte at index size is the first one outside the stated buffer; it must still hold
        // the '#' from the fill.
        EXPECT_EQ(buf[c.size], '#') << "wrote past the buffer";
    }
    char untouched[4] = {'a', 'b', 'c', '\0'};
    EXPECT_EQ(FormatString(untouched, 0, "%s", "x"), 0);
    // This size has only its top bit set and would be negative as a 32-bit int. Like size zero it
    // is refused, and not even a terminator is written.
    EXPECT_EQ(FormatString(untouched, 0x80000000u, "%s", "x"), 0);
    EXPECT_STREQ(untouched, "abc");
    char num[16];
    EXPECT_EQ(FormatString(num, sizeof num, "%d,%s", -42, "ab"), 6);
    EXPECT_STREQ(num, "-42,ab");
}

TEST(FileExists, NeedsARegularFileTheOwnerMayReadAndWrite) {
    TempDir dir;
    // Both owner bits are needed: 0644 has them, 0444 lacks write and 0200 lacks read.
    const std::string writable = dir.Write("rw.txt", "x", 0644);
    const std::string readOnly = dir.Write("ro.txt", "x", 0444);
    const std::string writeOnly = dir.Write("wo.txt", "x", 0200);
    const std::string folder = dir.Path() + "sub";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    EXPECT_TRUE(FileExists(writable.c_str()));
    EXPECT_FALSE(FileExists(readOnly.c_str()));
    EXPECT_FALSE(FileExists(writeOnly.c_str()));
    EXPECT_FALSE(FileExists(folder.c_str()));
    EXPECT_FALSE(FileExists((dir.Path() + "missing").c_str()));
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_TRUE(DirExists(folder.c_str()));
    EXPECT_FALSE(DirExists(writable.c_str()));
    EXPECT_FALSE(DirExists(nullptr));
    EXPECT_TRUE(plat::RemoveFile(writable.c_str()));
    EXPECT_FALSE(FileExists(writable.c_str()));
    EXPECT_FALSE(plat::RemoveFile(folder.c_str()));
}

TEST(TrailingSlash, AddAndStrip) {
    struct Case {
        const char* in;
        const char* added;
        // At most one slash is added or stripped, so "a//" gains nothing and becomes "a/". A
        // backslash counts as a slash already there, and an empty path stays empty though the call
        // still succeeds.
        const char* stripped;
    } cases[] = {
        {"", "", ""},
        {"dir", "dir/", "dir"},
        {"dir/", "dir/", "dir"},
        {"dir\\", "dir\\", "dir"},
        {"a//", "a//", "a/"},
    };
    for (const Case& c : cases) {
        char buf[16];
        std::strcpy(buf, c.in);
        EXPECT_TRUE(AddTrailingSlash(buf, sizeof buf));
        EXPECT_STREQ(buf, c.added);
        std::strcpy(buf, c.in);
        StripTrailingSlash(buf);
        EXPECT_STREQ(buf, c.stripped);
    }
}

TEST(TrailingSlash, AFullBufferIsRefusedNotOverrun) {
    // Exactly sized: "abc" + NUL fills 4 bytes, so the slash has no room.
    auto buf = std::make_unique<char[]>(4);
    std::memcpy(buf.get(), "abc", 4);
    EXPECT_FALSE(AddTrailingSlash(buf.get(), 4));
    EXPECT_STREQ(buf.get(), "abc");
    // With no terminator in the three bytes, the search for the end has to stop at the given size.
    auto unterminated = std::make_unique<char[]>(3);
    std::memcpy(unterminated.get(), "abc", 3);
    EXPECT_FALSE(AddTrailingSlash(unterminated.get(), 3));
}

TEST(DoubleByteText, StepsOverLeadBytesButNeverOverTheEnd) {
    // Heap copies without slack, so an over-read is caught by the sanitizer.
    auto heap = [](const char* s) {
        size_t n = std::strlen(s) + 1;
        auto p = std::make_unique<char[]>(n);
        std::memcpy(p.get(), s, n);
        return p;
    };
    // A lead byte and its trail count as one character, so "A\x82\xa0" gives 2. A lead byte right
    // before the terminator counts alone, and 0xA0 and 0xDF are no lead bytes, so they give 2.
    struct Case {
        const char* text;
        int count;
    } cases[] = {
        {"", 0}, {"A", 1}, {"A\x82\xa0", 2}, {"A\x81", 2}, {"\xe0", 1}, {"\x82\xa0\x82\xa2", 2}, {"\xa0\xdf", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(CountChars(heap(c.text).get()), c.count) << c.text;

    int code = 0;
    auto sjis = heap("\x82\xa0");
    EXPECT_EQ(DecodeChar(sjis.get(), &code), 2);
    // The lead byte goes in the high half: 0x82 * 256 + 0xA0 = 0x82A0.
    EXPECT_EQ(code, 0x82a0);
    auto last = heap("\x81");
    EXPECT_EQ(DecodeChar(last.get(), &code), 1);
    // A single byte is sign-extended, so 0x81 comes back as -127 and not 129.
    EXPECT_EQ(code, static_cast<signed char>(0x81));
    auto kana = heap("\xb1");  // half-width kana: one byte, negative code
    EXPECT_EQ(DecodeChar(kana.get(), &code), 1);
    EXPECT_EQ(code, static_cast<signed char>(0xb1));
    auto ascii = heap("7");
    EXPECT_EQ(DecodeChar(ascii.get(), &code), 1);
    EXPECT_EQ(code, '7');
}

TEST(CodePage, LeadBytesAndConversions) {
    for (int b = 0; b < 256; ++b) {
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(plat::IsDBCSLeadByte(static_cast<unsigned char>(b)), lead) << b;
    }
    std::string utf8, back;
    ASSERT_TRUE(plat::Cp932ToUtf8("A\x82\xa0\x93\xfa", &utf8));  // A, hiragana a, "day"
    EXPECT_EQ(utf8, "A\xe3\x81\x82\xe6\x97\xa5");
    ASSERT_TRUE(plat::Utf8ToCp932(utf8, &back));
    EXPECT_EQ(back, "A\x82\xa0\x93\xfa");
    EXPECT_FALSE(plat::Cp932ToUtf8("\x81", &utf8));  // a lead byte with no trail
    // The failed call must clear the text left by the conversion above.
    EXPECT_TRUE(utf8.empty());
    EXPECT_FALSE(plat::Utf8ToCp932("\xf0\x9f\x98\x80", &back));  // not in the code page
    EXPECT_FALSE(plat::Utf8ToCp932("x", nullptr));
}

TEST(SmallRoutines, ParseHexPascalToCWithinRadius) {
    struct Hex {
        const char* text;
        int result;
        // Looked at only when result is 1. The prefix needs a small x, the digits may be of either
        // case, and a bare "0x" succeeds with 0.
        unsigned value;
    } hex[] = {{"0x1F", 1, 31}, {"0x1f", 1, 31}, {"0X1F", 0, 0}, {"1F", 0, 0}, {"0x1G", 0, 0}, {"0xff", 1, 255}, {"0x", 1, 0}};
    for (const Hex& h : hex) {
        unsigned v = 0;
        EXPECT_EQ(ParseHex(h.text, 8, &v), h.result) << h.text;
        if (h.result) {
            EXPECT_EQ(v, h.value) << h.text;
        }
    }
    unsigned v = 0;
    EXPECT_EQ(ParseHex("0x1F", 2, &v), 0);
    EXPECT_EQ(ParseHex(nullptr, 8, &v), 0);

    char out[4];
    // The first byte is the length, 3, and the text plus terminator fills all 4 bytes of out. The
    // literal is split because "\x03abc" would read a, b and c as further hex digits.
    EXPECT_EQ(PascalToC(out, "\x03" "abc", 4, 3), 3);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(PascalToC(out, "\x04" "abcd", 4, 8), 0);  // needs 5 bytes
    EXPECT_EQ(PascalToC(out, "\x03" "abc", 4, 2), 0);
    EXPECT_EQ(PascalToC(out, nullptr, 4, 3), 0);

    // The last argument is compared with the squared distance, and strictly: points 3 apart give
    // 9, which is not below 9 but is below 10.
    EXPECT_FALSE(WithinRadius(0, 0, 0, 3, 0, 0, 9));
    EXPECT_TRUE(WithinRadius(0, 0, 0, 3, 0, 0, 10));
}
