/*
 * Checks the path from a glyph's coverage to texels, first in plain memory and then in textures
 * made on a real device. RenderGlyphTexels is tested with small hand-made bitmaps whose texels can
 * be worked out by hand. CreateGlyphTextures and AppendGlyphTextures are then given text, and
 * their textures are compared with a cell rebuilt from the font's own glyph. Both take the device
 * from the global textureDevice, which the fixture sets after the device is made and clears before
 * it is released. The failure tests also fix what is left in the caller's list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "GfxTestSupport.h"
#include "graphics/GlyphTextures.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/Texture.h"
#include "resources/LinkedList.h"
#include "resources/Utilities.h"

namespace {

// A 3 x 2 black box, pitch 4, with the levels 1, 8, 16 and 5.
plat::GlyphBitmap SmallGlyph(int originX, int originY) {
    plat::GlyphBitmap g;
    g.blackBoxX = 3;
    g.blackBoxY = 2;
    g.pitch = 4;
    g.originX = originX;
    g.originY = originY;
    g.cellIncX = 5;
    // The fourth byte of each row is padding and must not show up as a texel.
    g.coverage = {1, 8, 16, 0,
                  16, 0, 5, 0};
    return g;
}

}  // namespace

// A texel's alpha is grey * k - 1, where k follows from the colour's alpha. With k 16, grey 8
// gives 127 (0x7F) and grey 16 gives 255; with k 8, grey 5 gives 39 (0x27). For k 0 the formula
// would give -1, and the last case expects alpha 0 instead.
TEST(GlyphTexelsTest, AlphaIsGreyTimesKMinusOneOverTheColour) {
    struct Case {
        const char* what;
        plat::Colour colour;
        uint32_t g1, g5, g8, g16;  // expected texels for each grey level
    } cases[] = {
        {"opaque white, k 16", 0xFFFFFFFF, 0x0FFFFFFF, 0x4FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFF},
        {"white of alpha 128, k 8", 0x80FFFFFF, 0x07FFFFFF, 0x27FFFFFF, 0x3FFFFFFF, 0x7FFFFFFF},
        {"red of alpha 20, k 1", 0x14FF0000, 0x00FF0000, 0x04FF0000, 0x07FF0000, 0x0FFF0000},
        {"cyan of alpha 10, k 0: stays transparent", 0x0A00FFFF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF},
    };
    // A 5 x 4 cell whose rows carry 4 bytes of padding; baseline row 3, box
    // top two rows above it and one texel right of the pen.
    const int width = 5, height = 4, pitch = 24;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fill value shows any byte left unwritten. The padding is expected to be 0 as well,
        // so the whole pitch of each row must be cleared.
        std::vector<uint8_t> cell(pitch * height, 0xCD);
        ASSERT_TRUE(RenderGlyphTexels(SmallGlyph(1, 2), 3, c.colour, cell.data(), pitch, width, height));
        std::vector<uint32_t> expected(pitch / 4 * height, 0);
        // Each row is 24 / 4 = 6 texels long, the sixth being padding. The box starts at row 3 - 2
        // = 1 (baseline less originY) and column 1 (originX), so its first level lands at index 7.
        expected[1 * 6 + 1] = c.g1;
        expected[1 * 6 + 2] = c.g8;
        expected[1 * 6 + 3] = c.g16;
        expected[2 * 6 + 1] = c.g16;
        // The level between 16 and 5 is 0, so index 2 * 6 + 2 keeps the cleared value.
        expected[2 * 6 + 3] = c.g5;
        std::vector<uint32_t> got(expected.size());
        std::memcpy(got.data(), cell.data(), cell.size());
        EXPECT_EQ(got, expected);
    }
}

TEST(GlyphTexelsTest, AlphaZeroClearsTheCellAndFails) {
    std::vector<uint8_t> cell(20 * 4, 0xCD);
    // The call fails and still clears the cell, so a caller that ignores the result is left with
    // transparent texels.
    EXPECT_FALSE(RenderGlyphTexels(SmallGlyph(1, 2), 3, 0x00FFFFFF, cell.data(), 20, 5, 4));
    EXPECT_EQ(std::vector<uint8_t>(cell.size(), 0), cell);
}

TEST(GlyphTexelsTest, TexelsOutsideTheCellAreSkipped) {
    plat::GlyphBitmap g;
    g.blackBoxX = 4;
    g.blackBoxY = 4;
    g.pitch = 4;
    // Every level is 16, so with an opaque black colour each texel the box reaches becomes
    // 0xFF000000.
    g.coverage.assign(16, 16);
    // The box's top row is ascent - originY and its left column is originX. In the first case both
    // are -1, so the 4 x 4 box spans -1 to 2 and covers the cell. In the third the top row is 1 +
    // 2 = 3, below the last row 1. In the last, rows -3 to 0 from column 1 on leave only the top
    // right texel.
    struct Case {
        const char* what;
        int originX, originY, ascent;
        std::vector<uint32_t> expected;  // the 2 x 2 cell
    } cases[] = {
        {"box over every edge", -1, 2, 1, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
        {"box wholly left", -4, 1, 1, {0, 0, 0, 0}},
        {"box wholly below", 0, -2, 1, {0, 0, 0, 0}},
        {"box above, its last row in the top row", 1, 4, 1, {0, 0xFF000000, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.originX = c.originX;
        g.originY = c.originY;
        // Exactly the cell, so a write outside it is caught.
        auto cell = std::make_unique<uint32_t[]>(4);
        ASSERT_TRUE(RenderGlyphTexels(g, c.ascent, 0xFF000000, cell.get(), 8, 2, 2));
        EXPECT_EQ(std::vector<uint32_t>(cell.get(), cell.get() + 4), c.expected);
    }
    // A bitmap shorter than its black box: only the rows it holds are read.
    g.originX = 0;
    // With ascent 2 the box starts at row 0. The four bytes hold just its first row, so the second
    // row of the cell stays 0 although blackBoxY still says 4.
    g.originY = 2;
    g.coverage.assign(4, 16);
    // Asks for storage no larger than the four bytes, so that a memory checker can notice a read
    // beyond them.
    g.coverage.shrink_to_fit();
    std::vector<uint32_t> cell(4, 0xCDCDCDCD);
    ASSERT_TRUE(RenderGlyphTexels(g, 2, 0xFF000000, cell.data(), 8, 2, 2));
    EXPECT_EQ(cell, (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0, 0}));
}

namespace {

class GlyphTexturesTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // The functions under test find their device here; with a null pointer they fail, as the
        // failure tests show.
        textureDevice = device;
    }
    void TearDown() override {
        // The textures go before the device that made them. This also frees the list when an
        // ASSERT ends a test early.
        DeleteTextureList(list_);
        textureDevice = nullptr;
        DeviceTest::TearDown();
    }

    TextureList* list_ = nullptr;
};

// Compares a texture with the glyph the font gives: the black box placed by
// its origin against the baseline, alpha g * k - 1 over the colour, the rest 0;
// in a cell wider than its advance, the advance centred in it.
void ExpectGlyphTexture(plat::Texture* texture, const plat::GlyphFont& font, int code, plat::Colour colour, int k,
                        int cellWidth = 0) {
    ASSERT_NE(texture, nullptr);
    plat::GlyphBitmap g;
    ASSERT_TRUE(font.Glyph(code, &g));
    const plat::FontMetrics m = font.Metrics();
    // A cellWidth of 0 leaves the cell as wide as the glyph's own advance.
    const int width = std::max(g.cellIncX, cellWidth);
    ASSERT_EQ(texture->Width(), static_cast<uint32_t>(width));
    ASSERT_EQ(texture->Height(), static_cast<uint32_t>(m.height));
    std::vector<uint32_t> expected(texture->Width() * texture->Height(), 0);
    for (uint32_t r = 0; r < g.blackBoxY; ++r)
        for (uint32_t c = 0; c < g.blackBoxX; ++c) {
            const int grey = g.coverage[r * g.pitch + c];
            // Half of the spare width goes to the left: an advance of 10 in a cell of 21 moves the
            // glyph by 11 / 2 = 5 texels, and the odd one stays on the right.
            const int x = g.originX + (width - g.cellIncX) / 2 + static_cast<int>(c);
            const int y = m.ascent - g.originY + static_cast<int>(r);
            // Grey 0 has to be skipped: 0 * k - 1 is -1, which would turn into alpha 255. Ink
            // outside the cell is dropped, as in the renderer.
            if (grey == 0 || x < 0 || y < 0 || x >= width || y >= m.height) continue;
            expected[y * texture->Width() + x] = static_cast<uint32_t>(grey * k - 1) << 24 | (colour & 0xFFFFFF);
        }
    plat::LockedRect locked{};
    ASSERT_FALSE(plat::GfxFailed(texture->LockRect(0, &locked, nullptr, plat::LockReadOnly)));
    std::vector<uint32_t> got;
    for (uint32_t y = 0; y < texture->Height(); ++y) {
        // Rows are found by the pitch, in bytes, and only Width() texels are taken, so padding
        // never enters the comparison.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) + y * locked.pitch);
        got.insert(got.end(), row, row + texture->Width());
    }
    texture->UnlockRect(0);
    EXPECT_EQ(got, expected) << "code " << code;
}

int CountAlpha(plat::Texture* texture, uint32_t alpha) {
    int n = 0;
    // The shift binds tighter than the comparison, so this adds 1 for each texel whose alpha
    // equals the one asked for.
    for (uint32_t i = 0; i < texture->Width() * texture->Height(); ++i) n += texture->Texels()[i] >> 24 == alpha;
    return n;
}

}  // namespace

TEST_F(GlyphTexturesTest, OneTexturePerCharacterInTheGlyphsCell) {
    struct Case {
        const char* text;
        plat::Colour colour;
        int height, k;
    } cases[] = {
        {"0123456789:.", 0xFFFFFFFF, 36, 16},  // the head-up display
        {"12", 0xFF00FFFF, 24, 16},            // a chain number
        {"7", 0x80FFFFFF, 24, 8},
        {" 1", 0xFFFF0000, 24, 16},            // a blank glyph: a cleared cell of its advance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const plat::FontRequest request = GameFont(c.height);
        auto font = plat::GlyphFont::Create(request);
        ASSERT_NE(font, nullptr);
        ASSERT_TRUE(CreateGlyphTextures(&list_, c.text, c.colour, &request));
        ASSERT_NE(list_, nullptr);
        ASSERT_EQ(list_->count, static_cast<int>(std::strlen(c.text)));
        // Indexing the text by i works because every text here has one byte per character.
        for (int i = 0; i < list_->count; ++i) ExpectGlyphTexture(list_->GetAt(i), *font, c.text[i], c.colour, c.k);
        // The list is given up before the next case fills list_ again.
        DeleteTextureList(list_);
    }
}

// The clock's sheet: its colon and point, narrower than a digit, centred in
// a digit's cell; the digits keep theirs.
TEST_F(GlyphTexturesTest, CellsAsWideAsTheFirstCentreTheNarrowerGlyphs) {
    const char* const text = "0123456789:.";
    const plat::FontRequest request = GameFont(36);
    auto font = plat::GlyphFont::Create(request);
    ASSERT_NE(font, nullptr);
    plat::GlyphBitmap digit, colon;
    ASSERT_TRUE(font->Glyph('0', &digit) && font->Glyph(':', &colon));
    // With equal advances the centring offset would be 0, and the test would pass without showing
    // anything.
    ASSERT_LT(colon.cellIncX, digit.cellIncX) << "the font's colon is as wide as a digit: nothing to see";
    ASSERT_TRUE(CreateGlyphTextures(&list_, text, 0xFFFFFFFF, &request, GlyphCells::AsWideAsFirst));
    // All twelve cells share the advance of '0'. A glyph with that same advance gets offset 0, so
    // only narrower ones move.
    ASSERT_EQ(list_->count, 12);
    for (int i = 0; i < list_->count; ++i)
        ExpectGlyphTexture(list_->GetAt(i), *font, text[i], 0xFFFFFFFF, 16, digit.cellIncX);
}

TEST_F(GlyphTexturesTest, FullCoverageGivesAlpha255AndHalfCoverage127) {
    const plat::FontRequest request = GameFont(36);
    ASSERT_TRUE(CreateGlyphTextures(&list_, "0", 0xFFFFFFFF, &request));
    ASSERT_EQ(list_->count, 1);
    EXPECT_EQ(list_->items[0]->Height(), 36u);
    // At k 16, alpha 255 is level 16, found inside the strokes, and alpha 127 is level 8, found on
    // half-covered edges.
    EXPECT_GT(CountAlpha(list_->items[0], 255), 0);
    EXPECT_GT(CountAlpha(list_->items[0], 127), 0);
}

TEST_F(GlyphTexturesTest, DoubleByteCharactersAreOneTextureEach) {
    const plat::FontRequest request = GameFont(36);
    auto font = plat::GlyphFont::Create(request);
    ASSERT_NE(font, nullptr);
    // The literal is split because a hex escape takes every hex digit that follows: \xA01 would be
    // read as one escape. The text is four bytes long and must give three textures.
    ASSERT_TRUE(CreateGlyphTextures(&list_, "A\x82\xA0" "1", 0xFFFFFFFF, &request));
    ASSERT_EQ(list_->count, 3);
    ExpectGlyphTexture(list_->items[0], *font, 'A', 0xFFFFFFFF, 16);
    ExpectGlyphTexture(list_->items[1], *font, 0x82A0, 0xFFFFFFFF, 16);
    ExpectGlyphTexture(list_->items[2], *font, '1', 0xFFFFFFFF, 16);
    EXPECT_GT(CountAlpha(list_->items[1], 255), 0);
}

// A lead byte at the end of the text is a character of its own: the text is
// never read past its NUL.
TEST_F(GlyphTexturesTest, ALeadByteBeforeTheEndIsOneByte) {
    const plat::FontRequest request = GameFont(24);
    auto font = plat::GlyphFont::Create(request);
    ASSERT_NE(font, nullptr);
    // The array ends exactly at the NUL. Were 0x81 paired with the NUL as its trail byte, the scan
    // would carry on past the allocation, where a memory checker can see it.
    const auto text = std::unique_ptr<char[]>(new char[3]{'A', '\x81', '\0'});
    ASSERT_TRUE(CreateGlyphTextures(&list_, text.get(), 0xFFFFFFFF, &request));
    ASSERT_EQ(list_->count, 2);
    ExpectGlyphTexture(list_->items[0], *font, 'A', 0xFFFFFFFF, 16);
    // The lone byte is looked up sign-extended, as code -127, which gives the missing-character
    // glyph.
    ExpectGlyphTexture(list_->items[1], *font, static_cast<signed char>(0x81), 0xFFFFFFFF, 16);
}

TEST_F(GlyphTexturesTest, FailuresWithNoListLeft) {
    const plat::FontRequest request = GameFont(24);
    plat::FontRequest noHeight = request;
    // No font can be made for height 0, so this request fails after the arguments have been
    // accepted.
    noHeight.height = 0;
    struct Case {
        const char* what;
        bool withResult;
        const char* text;
        const plat::FontRequest* font;
    } cases[] = {
        {"empty text", true, "", &request},
        {"font that cannot be made", true, "12", &noHeight},
        {"no text", true, nullptr, &request},
        {"no font", true, "12", nullptr},
        {"no result place", false, "12", &request},
    };
    TextureList stale{nullptr, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from a non-null pointer tells the two outcomes apart: still &stale means the
        // place was not touched, null means it was emptied.
        TextureList* result = &stale;
        EXPECT_FALSE(CreateGlyphTextures(c.withResult ? &result : nullptr, c.text, 0xFFFFFFFF, c.font));
        // Missing arguments leave the place alone; later failures empty it.
        EXPECT_EQ(result, c.withResult && c.text && c.font ? nullptr : &stale);
    }
    // list_ is null before this call and must remain so when there is no device.
    textureDevice = nullptr;
    EXPECT_FALSE(CreateGlyphTextures(&list_, "12", 0xFFFFFFFF, &request));
    EXPECT_EQ(list_, nullptr);
}

TEST_F(GlyphTexturesTest, ColourAlphaZeroFailsAndLeavesTheEmptyCells) {
    const plat::FontRequest request = GameFont(24);
    EXPECT_FALSE(CreateGlyphTextures(&list_, "12", 0x00FFFFFF, &request));
    // Unlike the failures above, this one hands back a list, with a null item for each character.
    // It still has to be deleted, which TearDown does.
    ASSERT_NE(list_, nullptr);
    ASSERT_EQ(list_->count, 2);
    EXPECT_EQ(list_->items[0], nullptr);
    EXPECT_EQ(list_->items[1], nullptr);
}

namespace {

// Textures are released before Clear, because afterwards the entries can no longer be reached
// through the list. Entries for line feeds have a null texture and are passed over.
void ReleaseEntries(LinkedList& list) {
    for (int i = 0; i < list.Count(); ++i) {
        auto* entry = static_cast<GlyphEntry*>(list.GetAt(i));
        if (entry && entry->texture) entry->texture->Release();
    }
    list.Clear();
}

}  // namespace

TEST_F(GlyphTexturesTest, AppendAddsOneEntryPerCharacterAndEmptyOnesForLineFeeds) {
    const plat::FontRequest request = GameFont(24);
    LinkedList list;
    char* first = NewListString("kept");
    ASSERT_TRUE(list.Append(first, 5));

    ASSERT_TRUE(AppendGlyphTextures(&list, "1\n\x82\xA0", 0xFFFFFFFF, &request));
    // The kept item plus three characters: the four bytes of text are '1', the line feed and one
    // double-byte character.
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetAt(0), first);
    // With the string removed, everything left is a GlyphEntry, which the casts here and in
    // ReleaseEntries rely on, and the indexes match the characters.
    list.RemoveAt(0, 0);
    auto entry = [&](int i) { return static_cast<GlyphEntry*>(list.GetAt(i)); };
    ASSERT_NE(entry(0)->texture, nullptr);
    EXPECT_EQ(entry(1)->texture, nullptr);
    ASSERT_NE(entry(2)->texture, nullptr);
    EXPECT_EQ(entry(0)->texture->Height(), 24u);
    // The hiragana is full width, so its cell must be wider than the digit's.
    EXPECT_GT(entry(2)->texture->Width(), entry(0)->texture->Width());
    list.ResetCursor();
    void* item = nullptr;
    while (list.Next(&item)) EXPECT_EQ(list.GetCurrentKey(), 0);

    // Empty text counts as success here and adds nothing, whereas CreateGlyphTextures fails on it.
    EXPECT_TRUE(AppendGlyphTextures(&list, "", 0xFFFFFFFF, &request));
    EXPECT_EQ(list.Count(), 3);
    ReleaseEntries(list);
}

TEST_F(GlyphTexturesTest, AppendFailuresKeepWhatWasAppended) {
    const plat::FontRequest request = GameFont(24);
    LinkedList list;
    // The line feed needs no glyph, so it goes in before the colour fails.
    EXPECT_FALSE(AppendGlyphTextures(&list, "\n1", 0x00FFFFFF, &request));
    // The call failed at '1', but the entry added for the line feed stays and belongs to the
    // caller.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(static_cast<GlyphEntry*>(list.GetAt(0))->texture, nullptr);

    plat::FontRequest noHeight = request;
    noHeight.height = 0;
    EXPECT_FALSE(AppendGlyphTextures(&list, "1", 0xFFFFFFFF, &noHeight));
    EXPECT_FALSE(AppendGlyphTextures(nullptr, "1", 0xFFFFFFFF, &request));
    EXPECT_FALSE(AppendGlyphTextures(&list, nullptr, 0xFFFFFFFF, &request));
    EXPECT_FALSE(AppendGlyphTextures(&list, "1", 0xFFFFFFFF, nullptr));
    // Cleared last, since without a device each of the calls above could fail for that reason
    // instead of its own.
    textureDevice = nullptr;
    EXPECT_FALSE(AppendGlyphTextures(&list, "1", 0xFFFFFFFF, &request));
    // Still the single line feed entry: none of the failed calls after the first added anything.
    EXPECT_EQ(list.Count(), 1);
    ReleaseEntries(list);
}
