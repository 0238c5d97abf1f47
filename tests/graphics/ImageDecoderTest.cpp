/*
 * Feeds ProbeImage and DecodeImage with PNG and DDS files built in memory and compares the result
 * texel by texel. Good input comes from the encoders of the test support header; compressed and
 * damaged input is made by patching or cutting such a file. Probing needs only the header, so a
 * file can probe well and still fail to decode.
 */
#include <gtest/gtest.h>

#include "GfxTestSupport.h"
#include "platform/drawing/ImageDecoder.h"

using namespace plat;

TEST(ImageDecoder, PngAndDdsDecodeToArgbRowsFromTheTop) {
    // Alpha differs between texels so that its loss shows: without alpha, 0x12345678 must come
    // back as 0xFF345678.
    const std::vector<uint32_t> texels = {0x80FF0000u, 0xFF00FF00u, 0x000000FFu, 0xFFFFFFFFu, 0x12345678u, 0xFF000000u};
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        bool keepsAlpha;
        ImageKind kind;
    } cases[] = {{"png with alpha", EncodePng(3, 2, texels, true), true, ImageKind::Png},
                 {"png without alpha", EncodePng(3, 2, texels, false), false, ImageKind::Png},
                 {"dds 32-bit", EncodeDds32(3, 2, texels), true, ImageKind::Dds}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageInfo info;
        ASSERT_TRUE(ProbeImage(c.file.data(), c.file.size(), &info));
        EXPECT_EQ(info.width, 3u);
        EXPECT_EQ(info.height, 2u);
        EXPECT_EQ(info.kind, c.kind);
        DecodedImage img;
        ASSERT_TRUE(DecodeImage(c.file.data(), c.file.size(), &img));
        ASSERT_EQ(img.width, 3u);
        // Rows follow each other without padding, so index 3 is the first texel of the second row.
        for (size_t i = 0; i < texels.size(); ++i)
            EXPECT_EQ(img.texels[i], c.keepsAlpha ? texels[i] : (texels[i] | 0xFF000000u)) << i;
    }
}

TEST(ImageDecoder, DxtBlocks) {
    // One 4 × 4 block: colour 0 red, colour 1 blue; first row indices 0, 1, 2, 3.
    std::vector<uint8_t> dds = EncodeDds32(4, 4, std::vector<uint32_t>(16));
    // Keeps the 4-byte magic and the 124-byte header and drops the 64 bytes of texels.
    dds.resize(128);
    dds[80] = 0x4;  // four-character code
    dds[84] = 'D'; dds[85] = 'X'; dds[86] = 'T'; dds[87] = '1';
    std::vector<uint8_t> dxt1 = dds;
    // Colours are little-endian 5:6:5 values, 0xF800 and 0x001F. Indices take two bits each from
    // the low end, so 0xE4 reads 0, 1, 2, 3. Index 2 is two thirds red and one third blue: 0xAA
    // and 0x55.
    dxt1.insert(dxt1.end(), {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0});
    DecodedImage img;
    ASSERT_TRUE(DecodeImage(dxt1.data(), dxt1.size(), &img));
    EXPECT_EQ(img.texels[0], 0xFFFF0000u);
    EXPECT_EQ(img.texels[1], 0xFF0000FFu);
    EXPECT_EQ(img.texels[2], 0xFFAA0055u);
    EXPECT_EQ(img.texels[4], 0xFFFF0000u);
    // Colour 0 not above colour 1: index 3 is transparent black.
    std::vector<uint8_t> punch = dds;
    punch.insert(punch.end(), {0x1F, 0x00, 0x00, 0xF8, 0xC0, 0, 0, 0});
    ASSERT_TRUE(DecodeImage(punch.data(), punch.size(), &img));
    EXPECT_EQ(img.texels[3], 0x00000000u);
    // DXT5: alpha endpoints 255 and 0, first texel index 1 (alpha 0).
    std::vector<uint8_t> dxt5 = dds;
    dxt5[87] = '5';
    // Eight alpha bytes come before the colour block. Their indices are three bits wide, so 0x01
    // gives texel 1 index 0, alpha 255.
    dxt5.insert(dxt5.end(), {255, 0, 0x01, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0});
    ASSERT_TRUE(DecodeImage(dxt5.data(), dxt5.size(), &img));
    EXPECT_EQ(img.texels[0], 0x00FF0000u);
    EXPECT_EQ(img.texels[1], 0xFFFF0000u);
    // A block short: refused, not read past the end.
    dxt5.resize(dxt5.size() - 1);
    EXPECT_FALSE(DecodeImage(dxt5.data(), dxt5.size(), &img));
}

TEST(ImageDecoder, DamagedFilesAreRefused) {
    std::vector<uint8_t> png = EncodePng(8, 8, std::vector<uint32_t>(64, 0xFF102030u));
    std::vector<uint8_t> ddsHeader = EncodeDds32(4, 4, std::vector<uint32_t>(16));
    ddsHeader.resize(128);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool probes;
    } cases[] = {{"truncated png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2), true},
                 {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8), false},
                 {"text", std::vector<uint8_t>({'h', 'e', 'l', 'l', 'o'}), false},
                 {"dds header without texels", ddsHeader, true},
                 {"empty", {}, false}};
    // The empty vector may hand over a null pointer with size 0, which both calls must refuse.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageInfo info;
        EXPECT_EQ(ProbeImage(c.bytes.data(), c.bytes.size(), &info), c.probes);
        DecodedImage img;
        EXPECT_FALSE(DecodeImage(c.bytes.data(), c.bytes.size(), &img));
    }
}
