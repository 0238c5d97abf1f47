// The book and what lies around it: the page paper, the cover and page-edge
// texture, the table under the book, the opening sparks and the unused menu picture.
#include "ArtKit.h"
#include "Manifest.h"
#include "Palette.h"
#include "TextRenderer.h"

namespace assetgen {

bool MakePagePaper(std::string* out) {
    // u 0 is the spine: the paper darkens into the gutter and a little at the
    // outer edges, with a faint ruled margin so the page reads as a page.
    constexpr int kSize = 512;
    Canvas c(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            Rgba p = PaperAt(x, y, Palette::kPaperFront);
            float k = 1.0f - 0.16f * (1.0f - Smooth(0.0f, 0.16f, u)) - 0.04f * Smooth(0.9f, 1.0f, u);
            k -= 0.03f * (Smooth(0.92f, 1.0f, v) + 1.0f - Smooth(0.0f, 0.08f, v));
            c.Set(x, y, Shade(p, k));
        }
    // A thin double rule inside the page, in faded ink, clear of every
    // sprite the book's screens draw over it: their rectangles start at
    // screen y 200 (v 0.015), so the top rules hug the far edge; on the
    // spine side the level and type pictures start at u 0.14, on the outer
    // side they end at u 0.90; nothing reaches below v 0.7.
    const Rgba rule = WithAlpha(Palette::kGoldDark, 0.28f);
    const struct {
        float top, spine, outer, bottom;
    } rules[] = {{1.5f, 40.0f, 497.0f, 494.0f}, {4.5f, 44.0f, 493.0f, 490.0f}};
    for (const auto& r : rules) {
        auto frame = [r](float px, float py) {
            const float cx = (r.spine + r.outer) * 0.5f, cy = (r.top + r.bottom) * 0.5f;
            return std::fabs(SdRoundBox(px, py, cx, cy, (r.outer - r.spine) * 0.5f, (r.bottom - r.top) * 0.5f, 2.0f)) - 0.6f;
        };
        PaintShape(c, {0, 0, kSize, kSize}, frame, rule);
    }
    return c.EncodePng(out);
}

bool MakeBookCover(std::string* out) {
    // Top half: leather with a gilt rule, for the cover boards. Bottom half:
    // the edges of the stacked pages, fine lines along u.
    constexpr int kSize = 256;
    Canvas c(kSize, kSize);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < kSize; ++x) c.Set(x, y, LeatherAt(x * 2.0f, y * 2.0f));
    auto rule = [](float px, float py) { return std::fabs(SdRoundBox(px, py, 128.0f, 64.0f, 118.0f, 54.0f, 6.0f)) - 1.2f; };
    PaintShape(c, {0, 0, kSize, 128}, rule, Palette::kGold, 0.9f);
    for (int y = 128; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float line = 0.5f + 0.5f * std::sin((y - 128) * 2.1f + Fbm(x / 30.0f, y / 4.0f, 2, 3) * 4.0f);
            Rgba p = Shade(Palette::kPaperBack, 0.9f + 0.08f * line);
            c.Set(x, y, Lift(p, PaperGrain(x, y) * 1.5f));
        }
    return c.EncodePng(out);
}

bool MakeTable(std::string* out) {
    // The table top, planks running away from the viewer, lit towards the middle
    // where the book lies; v 0 is the far side.
    constexpr int kSize = 512;
    Canvas c(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (x - 256.0f) / 256.0f, dy = (y - 300.0f) / 300.0f;
            const float light = 1.08f - 0.42f * std::min(1.0f, dx * dx * 0.8f + dy * dy * 0.7f);
            c.Set(x, y, Shade(WoodAt(x + 0.5f, y + 0.5f, 0.8f), light));
        }
    return c.EncodePng(out);
}

bool MakeSparks(std::string* out) {
    // Four glints on a 2 x 2 sheet of 128 x 128 cells: a four-point star, a
    // six-point star, a round sparkle and an eight-point twinkle, warm gold to white.
    Canvas c(256, 256);
    for (int cell = 0; cell < 4; ++cell) {
        const float cx = (cell % 2) * 128 + 64.0f, cy = (cell / 2) * 128 + 64.0f;
        const Box b{(cell % 2) * 128, (cell / 2) * 128, (cell % 2) * 128 + 128, (cell / 2) * 128 + 128};
        const Rgba warm = cell % 2 == 0 ? Palette::kGold : Rgba{255, 206, 120, 255};
        // A broad soft halo first.
        PaintSoft(c, b, [&](float px, float py) { return SdCircle(px, py, cx, cy, 14.0f); }, warm, 34.0f, 0.55f);
        auto star = [&](float px, float py) {
            switch (cell) {
                case 0: return SdStar(px, py, cx, cy, 58.0f, 0.16f, 4, 0.0f);
                case 1: return SdStar(px, py, cx, cy, 50.0f, 0.3f, 6, 0.0f);
                case 2: return std::min(SdCircle(px, py, cx, cy, 16.0f), SdStar(px, py, cx, cy, 44.0f, 0.2f, 4, kPi / 4));
                default:
                    return std::min(SdStar(px, py, cx, cy, 58.0f, 0.12f, 4, 0.0f),
                                    SdStar(px, py, cx, cy, 34.0f, 0.2f, 4, kPi / 4));
            }
        };
        PaintSoft(c, b, star, Palette::kGoldLight, 4.0f, 0.9f);
        PaintShape(c, b, star, Palette::kGoldLight);
        PaintSoft(c, b, [&](float px, float py) { return SdCircle(px, py, cx, cy, 5.0f); }, Palette::kWhite, 7.0f, 1.0f);
    }
    return c.EncodePng(out);
}

bool MakeMenuPicture(std::string* out) {
    // Never shown on screen: a small ribbon bookmark.
    Canvas c(64, 64);
    auto ribbon = [](float px, float py) {
        return std::max(SdRoundBox(px, py, 32.0f, 28.0f, 12.0f, 28.0f, 2.0f),
                        -SdTriangle(px, py, 20.0f, 64.0f, 44.0f, 64.0f, 32.0f, 50.0f));
    };
    PaintShape(c, {0, 0, 64, 64}, ribbon, Palette::kInkHighlight);
    return c.EncodePng(out);
}

}  // namespace assetgen
