/*
 * Opens the archive produced by the build and checks that its images and sound have the expected
 * header layout. Small helpers decode numbers from the raw bytes, high byte first for PNG and low
 * byte first for WAV. The test is skipped when the archive is missing or empty.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestFiles.h"
#include "resources/ArchivePassword.h"
#include "resources/ZipArchive.h"

namespace {

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t Le(const uint8_t* p, int n) {
    uint32_t v = 0;
    // Starts at the last byte: 44 AC 00 00 builds up to 0xAC44, which is 44100.
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}
// v & (v - 1) clears the lowest set bit, so 1024 & 1023 is 0; zero itself is ruled out first.
bool PowerOfTwo(uint32_t v) { return v && !(v & (v - 1)); }

}  // namespace

// The pack the build made beside the game: it opens with the password setting
// and holds the start-up members in the formats the loaders take.
TEST(BuiltPack, HoldsTheStartUpMembers) {
    const std::string root = std::string(VELKARIS_BINARY_DIR) + "/";
    if (ReadBytes(root + "data/mvk.dat").empty()) GTEST_SKIP() << "data/mvk.dat not built";
    ZipArchive za(ArchivePassword().c_str());
    ASSERT_TRUE(za.SetRoot(root));
    ASSERT_TRUE(za.AddArchive("data/mvk.dat"));

    struct Image {
        const char* name;
        uint32_t minWidth, minHeight;
    } images[] = {{"data/img/turn_page0.png", 902, 600}, {"data/img/turn_page1.png", 800, 600},
                  // Uniform: the fade draws it over the screen through a screen-sized rectangle.
                  {"data/img/black.png", 1, 1}};
    for (const Image& im : images) {
        FileBuffer buf;
        ASSERT_TRUE(za.LoadFile(im.name, &buf)) << im.name;
        // 33 bytes hold the 8-byte signature and the whole first chunk, so the width at 16 and
        // height at 20 can be read.
        ASSERT_GE(buf.Size(), 33u);
        EXPECT_EQ(std::memcmp(buf.Data(), "\x89PNG\r\n\x1a\n", 8), 0) << im.name;
        const uint32_t w = Be32(buf.Data() + 16), h = Be32(buf.Data() + 20);
        EXPECT_TRUE(PowerOfTwo(w) && PowerOfTwo(h)) << im.name;
        EXPECT_GE(w, im.minWidth);
        EXPECT_GE(h, im.minHeight);
    }

    FileBuffer wav;
    ASSERT_TRUE(za.LoadFile("data/se/m00c0.wav", &wav));
    ASSERT_GT(wav.Size(), 44u);
    const uint8_t* p = wav.Data();
    EXPECT_EQ(std::memcmp(p, "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(p + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Le(p + 20, 2), 1u);  // PCM
    EXPECT_EQ(Le(p + 24, 4), 44100u);
    EXPECT_EQ(Le(p + 34, 2), 16u);
    EXPECT_EQ(std::memcmp(p + 36, "data", 4), 0);
    // The RIFF size leaves out the first 8 bytes and the data size the first 44, so both sums
    // matching rules out trailing chunks.
    EXPECT_EQ(Le(p + 4, 4) + 8, wav.Size());
    EXPECT_EQ(Le(p + 40, 4) + 44, wav.Size());
    // Whole-number division: 0 means fewer bytes than one second takes.
    EXPECT_LE(Le(p + 40, 4) / Le(p + 28, 4), 0u) << "a cursor blip stays under a second";
}
