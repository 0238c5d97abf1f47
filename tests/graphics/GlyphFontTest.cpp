/*
 * Checks the metrics and glyph bitmaps that a GlyphFont gives for the game's font requests. Each
 * test creates a font from a request, asks for glyphs by character code, and compares boxes,
 * advances and coverage with the cell or with one another. No graphics device is needed. What the
 * installed face decides is tested by relations and ranges, not by exact bitmaps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "graphics/GlyphTextures.h"
#include "platform/drawing/GlyphFont.h"

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; on failure the
// caller still gets g.
plat::GlyphBitmap GlyphOf(const plat::GlyphFont& font, int code) {
    plat::GlyphBitmap g;
    EXPECT_TRUE(font.Glyph(code, &g)) << "code " << code;
    return g;
}

bool SameGlyph(const plat::GlyphBitmap& a, const plat::GlyphBitmap& b) {
    return a.blackBoxX == b.blackBoxX && a.blackBoxY == b.blackBoxY && a.originX == b.originX &&
           a.originY == b.originY && a.cellIncX == b.cellIncX && a.coverage == b.coverage;
}

}  // namespace

TEST(GlyphFontTest, GameFontsHaveTheRequestedCellAndDigitsSitInIt) {
    for (int height : {24, 36}) {
        SCOPED_TRACE(height);
        auto font = plat::GlyphFont::Create(GameFont(height));
        ASSERT_NE(font, nullptr);
        EXPECT_FALSE(font->FamilyName().empty());
        const plat::FontMetrics m = font->Metrics();
        // A positive height asks for the whole cell, so it comes back unchanged as the metrics'
        // height.
        EXPECT_EQ(m.height, height);
        EXPECT_GT(m.ascent, height / 2);
        EXPECT_LT(m.ascent, height);
        for (const char* c = "0123456789:."; *c; ++c) {
            SCOPED_TRACE(*c);
            const plat::GlyphBitmap g = GlyphOf(*font, *c);
            ASSERT_GT(g.blackBoxX, 0u);
            ASSERT_GT(g.blackBoxY, 0u);
            // Black box inside the cell: right of the pen, within the advance,
            // below the cell's top and above its bottom.
            EXPECT_GE(g.originX, 0);
            // The casts keep the sums signed, since blackBoxX and blackBoxY are unsigned. In the
            // check of the bottom edge both sides can be negative: an ascent of 19 in a cell of 24
            // allows ink down to -5.
            EXPECT_LE(g.originX + static_cast<int>(g.blackBoxX), g.cellIncX);
            EXPECT_LE(g.originY, m.ascent);
            EXPECT_GE(g.originY - static_cast<int>(g.blackBoxY), m.ascent - m.height);
        }
        // Digits stand on the baseline.
        const plat::GlyphBitmap one = GlyphOf(*font, '1');
        // originY is the box's top above the baseline, so taking off its height gives the bottom
        // edge; one row either way is allowed for rounding.
        EXPECT_NEAR(one.originY - static_cast<int>(one.blackBoxY), 0, 1);
    }
}

TEST(GlyphFontTest, NegativeHeightSizesTheEmSoTheCellIsTaller) {
    auto font = plat::GlyphFont::Create(GameFont(-24));
    ASSERT_NE(font, nullptr);
    // Here 24 is the size of the em, and the cell around it has to come out larger. Height 0 gives
    // no font at all.
    EXPECT_GT(font->Metrics().height, 24);
    EXPECT_EQ(plat::GlyphFont::Create(GameFont(0)), nullptr);
}

TEST(GlyphFontTest, BitmapsHoldSeventeenLevelsInRowsPaddedToFourBytes) {
    auto font = plat::GlyphFont::Create(GameFont(36));
    ASSERT_NE(font, nullptr);
    // The space is left out: its coverage is empty, so there would be no largest level to look up.
    for (int code : std::initializer_list<int>{'0', '1', '8', ':', '.', 'A', 0x82A0}) {
        SCOPED_TRACE(code);
        const plat::GlyphBitmap g = GlyphOf(*font, code);
        // Together these three checks fix the pitch as the width rounded up to a multiple of 4:
        // width 5 gives 8, and width 8 stays 8.
        EXPECT_EQ(g.pitch % 4, 0u);
        EXPECT_GE(g.pitch, g.blackBoxX);
        EXPECT_LT(g.pitch, g.blackBoxX + 4);
        ASSERT_EQ(g.coverage.size(), size_t{g.pitch} * g.blackBoxY);
        EXPECT_LE(*std::max_element(g.coverage.begin(), g.coverage.end()), 16);
        for (uint32_t r = 0; r < g.blackBoxY; ++r)
            for (uint32_t c = g.blackBoxX; c < g.pitch; ++c) EXPECT_EQ(g.coverage[r * g.pitch + c], 0) << r << "," << c;
        // Solid strokes and anti-aliased edges.
        EXPECT_NE(std::count(g.coverage.begin(), g.coverage.end(), 16), 0);
        EXPECT_NE(std::count_if(g.coverage.begin(), g.coverage.end(), [](uint8_t v) { return v > 0 && v < 16; }), 0);
    }
}

TEST(GlyphFontTest, SpaceIsBlankWithAnAdvance) {
    auto font = plat::GlyphFont::Create(GameFont(36));
    ASSERT_NE(font, nullptr);
    const plat::GlyphBitmap g = GlyphOf(*font, ' ');
    EXPECT_EQ(g.blackBoxX, 0u);
    EXPECT_EQ(g.blackBoxY, 0u);
    EXPECT_TRUE(g.coverage.empty());
    EXPECT_GT(g.cellIncX, 0);
}

// "Verdana" matches a Latin face; Shift-JIS characters it lacks come from an
// installed face that has them, not as the missing-character box.
TEST(GlyphFontTest, ShiftJisCharactersComeFromAFaceThatHasThem) {
    auto font = plat::GlyphFont::Create(GameFont(36));
    ASSERT_NE(font, nullptr);
    // A lead byte without its trail byte is no character, so its glyph serves as the missing one.
    // The cast gives the code -127, the value a signed char holds for that byte.
    const plat::GlyphBitmap missing = GlyphOf(*font, static_cast<signed char>(0x81));
    const plat::GlyphBitmap zero = GlyphOf(*font, '0');
    const plat::GlyphBitmap a = GlyphOf(*font, 0x82A0);     // hiragana a
    const plat::GlyphBitmap i = GlyphOf(*font, 0x82A2);     // hiragana i
    const plat::GlyphBitmap kana = GlyphOf(*font, static_cast<signed char>(0xB1));  // half-width katakana a
    EXPECT_FALSE(SameGlyph(a, missing));
    EXPECT_FALSE(SameGlyph(i, missing));
    // Two different characters must differ, or a single substitute box used for both would pass
    // the checks above.
    EXPECT_FALSE(SameGlyph(a, i));
    EXPECT_FALSE(SameGlyph(kana, missing));
    EXPECT_GT(a.cellIncX, zero.cellIncX);  // full width
    EXPECT_LT(kana.cellIncX, a.cellIncX);  // half width
    EXPECT_GT(a.blackBoxX, 0u);
}

TEST(GlyphFontTest, CodesThatAreNoCharacterGetTheMissingGlyph) {
    auto font = plat::GlyphFont::Create(GameFont(24));
    ASSERT_NE(font, nullptr);
    const plat::GlyphBitmap missing = GlyphOf(*font, static_cast<signed char>(0x81));  // lone lead byte
    EXPECT_GT(missing.cellIncX, 0);
    struct Case {
        const char* what;
        // 0x817F joins the lead byte 0x81 with 0x7F, a value Shift-JIS leaves out of its trail
        // bytes; 0x12345 needs 17 bits. The single bytes are sign-extended, as in text.
        int code;
    } cases[] = {
        {"unassigned byte 0x80", static_cast<signed char>(0x80)},
        {"unassigned byte 0xFD", static_cast<signed char>(0xFD)},
        {"trail byte below range", 0x817F},
        {"beyond 16 bits", 0x12345},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(SameGlyph(GlyphOf(*font, c.code), missing));
    }
    // The code is valid here, so the null destination alone causes the failure.
    EXPECT_FALSE(font->Glyph('0', nullptr));
}

TEST(GlyphFontTest, AnUnknownFaceFallsBackToTheNearestInstalledOne) {
    plat::FontRequest r = GameFont(24);
    r.faceName = "No Such Face Anywhere";
    auto font = plat::GlyphFont::Create(r);
    ASSERT_NE(font, nullptr);
    // The substitute face still has to keep the requested cell height.
    EXPECT_EQ(font->Metrics().height, 24);
    EXPECT_GT(GlyphOf(*font, '5').blackBoxX, 0u);
}

// The pairs agree with value * 16 / 255 rounded to the nearest: 7 gives 0.44 and so 0, 8 gives
// 0.502 and so 1, 247 gives 15.498 and so 15.
TEST(GlyphFontTest, CoverageQuantisesToSeventeenLevels) {
    struct Case {
        int value, grey;
    } cases[] = {{0, 0}, {7, 0}, {8, 1}, {128, 8}, {247, 15}, {248, 16}, {255, 16}};
    for (const Case& c : cases)
        EXPECT_EQ(plat::CoverageToGrey(static_cast<uint8_t>(c.value)), c.grey) << c.value;
}
