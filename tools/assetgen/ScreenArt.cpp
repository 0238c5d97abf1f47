// The full-screen pictures before the book opens: the maker's splash and the
// title, the book's closed cover. 800 x 600 of content on 1024 x 1024 canvases.
#include "Captions.h"
#include "Illustration.h"
#include "Manifest.h"
#include "Palette.h"

namespace assetgen {

namespace {

constexpr int kCanvas = 1024, kW = 800, kH = 600;

void PaintTableTop(Canvas& c, float light) {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float dx = (x - 400.0f) / 400.0f, dy = (y - 300.0f) / 300.0f;
            c.Set(x, y, Shade(WoodAt(x * 1.3f + 37.0f, y * 1.3f, 1.0f), light * (1.05f - 0.4f * (dx * dx + dy * dy) * 0.5f)));
        }
}

}  // namespace

bool MakeInfo(std::string* out) {
    Canvas c(kCanvas, kCanvas);
    PaintTableTop(c, 0.55f);
    // A paper card with the maker's mark: a small stack of dice and the hero.
    auto card = [](float px, float py) { return SdRoundBox(px, py, 400.0f, 290.0f, 230.0f, 170.0f, 10.0f); };
    PaintSoft(c, {0, 0, kW, kH}, [&](float px, float py) { return card(px - 6.0f, py - 10.0f); }, Palette::kShadow, 18.0f,
              0.6f);
    PaintShapeWith(c, {0, 0, kW, kH}, card, [](int x, int y) { return PaperAt(x, y, Palette::kPaperFront); });
    PaintShape(c, {0, 0, kW, kH}, [&](float px, float py) { return std::fabs(card(px, py) + 12.0f) - 1.0f; },
               Palette::kGoldDark, 0.8f);
    PaintDie(c, 435.0f, 228.0f, 40.0f, 5, 3, 2);
    PaintDie(c, 400.0f, 248.0f, 40.0f, 1, 6, 4);
    PaintHero(c, 400.0f, 230.0f, 1.6f, 4, 0);
    if (!DrawText(c, Fit({Font::SerifBold, 34.0f, 3.0f}, "THE VELKARIS PROJECT", 410.0f), "THE VELKARIS PROJECT", 400.0f,
                  352.0f, Palette::kInk, 0.5f))
        return false;
    if (!DrawText(c, {Font::Serif, 18.0f, 4.0f}, "PRESENTS", 400.0f, 386.0f, Palette::kInkHighlight, 0.5f)) return false;
    if (!LightText(c, {Font::SansBold, 18.0f, 3.0f}, "PRESS Z", 400.0f, 540.0f, Palette::kGoldLight, 0.5f)) return false;
    return c.EncodePng(out);
}

bool MakeTitle(std::string* out) {
    Canvas c(kCanvas, kCanvas);
    PaintTableTop(c, 0.8f);
    // The closed book: leather boards, a darker spine on the left, gilt rules.
    constexpr float kLeft = 120.0f, kRight = 690.0f, kTop = 36.0f, kBottom = 566.0f;
    const float cx = (kLeft + kRight) * 0.5f, cy = (kTop + kBottom) * 0.5f;
    auto cover = [&](float px, float py) {
        return SdRoundBox(px, py, cx, cy, (kRight - kLeft) * 0.5f, (kBottom - kTop) * 0.5f, 14.0f);
    };
    PaintSoft(c, {0, 0, kW, kH}, [&](float px, float py) { return cover(px - 10.0f, py - 14.0f); }, Palette::kShadow, 22.0f,
              0.75f);
    // Page block peeking out on the right edge.
    PaintShapeWith(c, {0, 0, kW, kH},
                   [&](float px, float py) { return SdRoundBox(px, py, cx + 6.0f, cy, (kRight - kLeft) * 0.5f, (kBottom - kTop) * 0.5f - 8.0f, 10.0f); },
                   [](int, int y) { return Shade(Palette::kPaperBack, 0.86f + 0.08f * std::sin(y * 1.7f)); });
    PaintShapeWith(c, {0, 0, kW, kH}, cover, [&](int x, int y) {
        Rgba l = LeatherAt(x, y);
        // Light from the upper left over the boards; the spine darker and rounded.
        const float shade = 1.08f - 0.25f * ((x - kLeft) / (kRight - kLeft) * 0.4f + (y - kTop) / (kBottom - kTop) * 0.6f);
        const float spine = x < kLeft + 62.0f ? 0.78f + 0.22f * std::sin((x - kLeft) / 62.0f * kPi) : 1.0f;
        return Shade(l, shade * spine);
    });
    // Raised bands across the spine.
    for (float by : {110.0f, 230.0f, 370.0f, 490.0f})
        PaintShape(c, {0, 0, kW, kH},
                   [&](float px, float py) { return SdRoundBox(px, py, kLeft + 31.0f, by, 30.0f, 5.0f, 3.0f); },
                   Palette::kGoldDark, 0.9f);
    // Gilt double border with corner diamonds.
    for (float inset : {92.0f, 100.0f})
        PaintShape(c, {0, 0, kW, kH}, [&](float px, float py) {
            return std::fabs(SdRoundBox(px, py, cx + 31.0f, cy, (kRight - kLeft) * 0.5f - inset + 50.0f,
                                        (kBottom - kTop) * 0.5f - inset + 60.0f, 6.0f)) -
                   (inset < 96.0f ? 1.6f : 0.8f);
        }, Palette::kGold);
    const float bx = cx + 31.0f, bw = (kRight - kLeft) * 0.5f - 42.0f, bh = (kBottom - kTop) * 0.5f - 32.0f;
    for (int i = 0; i < 4; ++i) {
        const float dx = bx + (i % 2 ? bw : -bw), dy = cy + (i / 2 ? bh : -bh);
        PaintShape(c, {0, 0, kW, kH}, [&](float px, float py) { return SdStar(px, py, dx, dy, 13.0f, 0.35f, 4, 0.0f); },
                   Palette::kGold);
    }
    if (!GiltText(c, Fit({Font::SerifBold, 84.0f, 6.0f}, "VELKARIS", 430.0f), "VELKARIS", bx, 200.0f, 0.5f)) return false;
    PaintShape(c, {0, 0, kW, kH}, [&](float px, float py) { return SdRoundBox(px, py, bx, 226.0f, 150.0f, 1.2f, 1.0f); },
               Palette::kGold);
    if (!GiltText(c, {Font::SerifBold, 20.0f, 5.0f}, "A PUZZLE OF DICE", bx, 260.0f, 0.5f)) return false;
    // The emblem: three dice in a little tower.
    PaintDie(c, bx + 38.0f, 378.0f, 44.0f, 4, 5, 6);
    PaintDie(c, bx, 400.0f, 44.0f, 1, 2, 3);
    PaintDie(c, bx, 356.0f, 44.0f, 6, 4, 5);
    if (!GiltText(c, {Font::SansBold, 17.0f, 4.0f}, "PRESS Z", bx, 500.0f, 0.5f)) return false;
    return c.EncodePng(out);
}

}  // namespace assetgen
