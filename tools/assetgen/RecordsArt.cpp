// The records and result screens: the ledger background, the ranking font and
// the difficulty icons. The font and icons are white on clear, because the
// screen tints them black, or yellow on the row being entered.
#include "Captions.h"
#include "Manifest.h"
#include "Palette.h"

namespace assetgen {

namespace {
// Light parchment under the rows: black ink reads on it, and the yellow of
// the row being entered reads by the glyphs' dark rims.
constexpr Rgba kLedger{232, 216, 182, 255};
constexpr Rgba kGlyphRim{34, 24, 18, 255};
const char* const kEntryHelp = "AFTER A GAME: UP AND DOWN CHANGE THE LETTER, Z OR RIGHT GOES ON, LEFT GOES BACK";

// The mask grown by one pixel in every direction, for a rim around it.
Mask Grow(const Mask& m) {
    Mask out(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            float a = 0.0f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) a = std::max(a, m.At(x + dx, y + dy));
            out.Ref(x, y) = a;
        }
    return out;
}

// White text with a dark rim: tinted black it is plain black, tinted yellow
// it keeps its dark outline on the light ledger.
bool RimmedText(Canvas& c, const TextStyle& style, const std::string& text, float x, float y, float align) {
    Mask m(c.Width(), c.Height());
    if (!RenderText(&m, style, text, x - align * TextWidth(style, text), y)) return false;
    PaintMask(c, Grow(m), kGlyphRim);
    PaintMask(c, m, Palette::kWhite);
    return true;
}
}  // namespace

bool MakeResultBackground(std::string* out) {
    Canvas c(1024, 1024);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) c.Set(x, y, Shade(WoodAt(x * 1.1f + 80.0f, y * 1.1f, 1.0f), 0.55f));
    auto panel = [](float px, float py) { return SdRoundBox(px, py, 400.0f, 306.0f, 388.0f, 212.0f, 8.0f); };
    PaintSoft(c, {0, 0, 800, 600}, [&](float px, float py) { return panel(px - 3.0f, py - 5.0f); }, Palette::kShadow, 8.0f, 0.7f);
    PaintShapeWith(c, {0, 0, 800, 600}, panel, [](int x, int y) {
        // Faint stripes behind the ten rows (36 apart from y 105) and the entry row at 480.
        const int row = (y - 105) / 36;
        const float stripe = y >= 105 && row < 10 && row % 2 == 1 ? 0.92f : 1.0f;
        return Shade(Lift(kLedger, (Fbm(x / 40.0f, y / 40.0f, 3, 9) - 0.5f) * 10.0f), stripe);
    });
    PaintShape(c, {0, 0, 800, 600}, [&](float px, float py) { return std::fabs(panel(px, py) + 4.0f) - 0.8f; },
               Palette::kGold);
    // The unranked result's row is set apart by a gilt rule above it.
    PaintShape(c, {0, 0, 800, 600}, [](float px, float py) { return SdRoundBox(px, py, 400.0f, 470.0f, 370.0f, 0.8f, 0.5f); },
               Palette::kGoldDark);
    if (!GiltText(c, {Font::SerifBold, 30.0f, 6.0f}, "RANKING", 400.0f, 46.0f, 0.5f)) return false;
    const struct {
        float x;
        const char* heading;
    } columns[] = {{25, "RANK"}, {121, "SCORE"}, {313, "CHAIN"}, {409, "LEVEL"}, {505, "TIME"}, {690, "NAME"}};
    for (const auto& col : columns)
        if (!LightText(c, {Font::SerifBold, 15.0f, 2.0f}, col.heading, col.x, 84.0f, Palette::kGoldLight)) return false;
    // Both screens draw this picture, the records screen too, where nothing is
    // entered: how to enter the initials after a game, and how to leave.
    const TextStyle help{Font::SansBold, 14.0f, 0.6f};
    if (!LightText(c, Fit(help, kEntryHelp, 760.0f), kEntryHelp, 400.0f, 550.0f, Palette::kGoldLight, 0.5f) ||
        !LightText(c, help, "Z RETURNS TO THE MENU", 400.0f, 576.0f, Palette::kGoldLight, 0.5f))
        return false;
    return c.EncodePng(out);
}

// Every glyph stands on the baseline at y 27 of its cell, its capitals 19
// high, so that a row's ink fills the band from y + 8 to y + 27.
bool MakeRankingGlyphs(std::string* out) {
    // Cells 0-25 A-Z, 26-35 0-9, then . + - @ _ :, a blank and the end mark.
    // Letters fill the 24-pixel advance; digits, '.' and ':' are narrow,
    // condensed, because the time sets them only 16.8 pixels apart.
    static const char* const kExtra[] = {".", "+", "-", "@", "_", ":", "", "\u21B5"};
    Canvas c(256, 256);
    for (int cell = 0; cell < 44; ++cell) {
        std::string glyph;
        if (cell < 26) glyph = std::string(1, static_cast<char>('A' + cell));
        else if (cell < 36) glyph = std::string(1, static_cast<char>('0' + cell - 26));
        else glyph = kExtra[cell - 36];
        if (glyph.empty()) continue;
        const bool narrow = (cell >= 26 && cell < 36) || cell == 36 || cell == 41;
        const float x0 = (cell % 8) * 32.0f, y0 = (cell / 8) * 32.0f;
        const TextStyle s = narrow ? TextStyle{Font::SansCondensedBold, 26.0f, 0.0f}
                                   : Fit({Font::SansBold, 26.0f, 0.0f}, glyph, 21.0f);
        const float centre = narrow ? 8.5f : 12.0f;
        if (!RimmedText(c, s, glyph, x0 + centre, y0 + 27.0f, 0.5f)) return false;
    }
    return c.EncodePng(out);
}

// A ring with the difficulty's name, 63 x 21 from y 3 of the cell: drawn 5
// below the row's top it spans the band of the row's letters. The ring is
// white with a dark rim like the glyphs, its name dark and the ring open
// inside, so that it reads in black and in yellow alike.
bool MakeLevelIcons(std::string* out) {
    static const char* const kNames[4] = {"EASY", "NORMAL", "HARD", "LUNA"};
    Canvas c(256, 64);
    for (int i = 0; i < 4; ++i) {
        const float x0 = i * 64.0f;
        const Box cell{static_cast<int>(x0), 0, static_cast<int>(x0) + 64, 64};
        auto ring = [&](float px, float py) {
            return std::fabs(SdRoundBox(px, py, x0 + 32.0f, 13.5f, 30.5f, 10.0f, 5.0f)) - 1.0f;
        };
        PaintShape(c, cell, [&](float px, float py) { return ring(px, py) - 1.0f; }, kGlyphRim);
        PaintShape(c, cell, ring, Palette::kWhite);
        // The name in the rim's dark ink: tinted black it is black as before,
        // tinted yellow it stays dark inside the yellow ring, where white
        // letters would turn as light as the ledger under them.
        const TextStyle s = Fit({Font::SansCondensedBold, 14.0f, 0.5f}, kNames[i], 52.0f);
        Mask m(c.Width(), c.Height());
        if (!RenderText(&m, s, kNames[i], x0 + 32.0f - TextWidth(s, kNames[i]) * 0.5f, 13.5f + CapHeight(s) * 0.5f))
            return false;
        PaintMask(c, m, kGlyphRim);
    }
    return c.EncodePng(out);
}

}  // namespace assetgen
