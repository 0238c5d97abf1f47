// The records and result screens: the ledger background, the ranking font and
// the difficulty icons. The font and icons are white on clear, because the
// screen tints them black, or yellow on the row being entered.
#include "Captions.h"
#include "Manifest.h"
#include "Palette.h"

namespace assetgen {

namespace {
// A mid-tone under the rows, so that black and yellow both read on it.
constexpr Rgba kLedger{128, 100, 72, 255};
}  // namespace

bool MakeResultBackground(std::string* out) {
    Canvas c(1024, 1024);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) c.Set(x, y, Shade(WoodAt(x * 1.1f + 80.0f, y * 1.1f, 1.0f), 0.55f));
    auto panel = [](float px, float py) { return SdRoundBox(px, py, 400.0f, 306.0f, 388.0f, 212.0f, 8.0f); };
    PaintSoft(c, {0, 0, 800, 600}, [&](float px, float py) { return panel(px - 3.0f, py - 5.0f); }, Palette::kShadow, 8.0f, 0.7f);
    PaintShapeWith(c, {0, 0, 800, 600}, panel, [](int x, int y) {
        // Faint stripes behind the ten rows (36 apart from y 105) and the entry row at 480.
        const int row = (y - 103) / 36;
        const float stripe = y >= 103 && row < 10 && row % 2 == 1 ? 0.94f : 1.0f;
        return Shade(Lift(kLedger, (Fbm(x / 40.0f, y / 40.0f, 3, 9) - 0.5f) * 12.0f), stripe);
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
    return c.EncodePng(out);
}

bool MakeRankingGlyphs(std::string* out) {
    // Cells 0-25 A-Z, 26-35 0-9, then . + - @ _ :, a blank and the end mark.
    // Letters keep to the 24-pixel advance; digits, '.' and ':' to 16, for the time.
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
        const TextStyle s = Fit({Font::SansBold, 21.0f, 0.0f}, glyph, narrow ? 15.0f : 23.0f);
        if (!DrawText(c, s, glyph, x0 + (narrow ? 8.0f : 12.0f), y0 + 24.0f, Palette::kWhite, 0.5f)) return false;
    }
    return c.EncodePng(out);
}

bool MakeLevelIcons(std::string* out) {
    // The difficulty's name over one to four diamonds, in the top 30 pixels.
    static const char* const kNames[4] = {"EASY", "NORMAL", "HARD", "LUNA"};
    Canvas c(256, 64);
    for (int i = 0; i < 4; ++i) {
        const float x0 = i * 64.0f;
        const TextStyle s = Fit({Font::SansBold, 13.0f, 1.0f}, kNames[i], 60.0f);
        if (!DrawText(c, s, kNames[i], x0 + 2.0f, 14.0f, Palette::kWhite)) return false;
        for (int d = 0; d <= i; ++d) {
            const float cx = x0 + 6.0f + d * 11.0f, cy = 23.0f;
            PaintShape(c, {static_cast<int>(x0), 0, static_cast<int>(x0) + 64, 32},
                       [&](float px, float py) { return (std::fabs(px - cx) + std::fabs(py - cy)) * 0.7071f - 3.2f; },
                       Palette::kWhite);
        }
    }
    return c.EncodePng(out);
}

}  // namespace assetgen
