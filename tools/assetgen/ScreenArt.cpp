// The full-screen pictures before the book opens: the maker's splash and the
// title, the open book. 800 x 600 of content on 1024 x 1024 canvases.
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

namespace {

// The menu's view of the book: the eye at (0, 12, -5) looking at the origin,
// a quarter turn of vertical view at 4:3, the book at (0, -3, 0) scaled by 2.
// Where the ray through a screen point meets the plane at book height h,
// in the book's own x and z.
bool BookPointAt(float sx, float sy, float h, float* bx, float* bz) {
    const float ex = 0.0f, ey = 12.0f, ez = -5.0f;
    const float len = std::sqrt(ey * ey + ez * ez);
    // The camera's axes: forward towards the origin, right along x, up.
    const float fy = -ey / len, fz = -ez / len;
    const float uy = fz, uz = -fy;
    const float t = 1.0f / std::tan(kPi / 8.0f);
    const float nx = (sx - 400.0f) / 400.0f * (4.0f / 3.0f) / t, ny = (300.0f - sy) / 300.0f / t;
    const float dx = nx, dy = fy + ny * uy, dz = fz + ny * uz;
    const float planeY = 2.0f * (h - 3.0f);
    if (std::fabs(dy) < 1e-6f) return false;
    const float k = (planeY - ey) / dy;
    if (k <= 0.0f) return false;
    *bx = (ex + k * dx) * 0.5f;
    *bz = (ez + k * dz) * 0.5f;
    return true;
}

// The book's colour under a screen point, or alpha 0 where the table shows.
Rgba OpenBookAt(float sx, float sy) {
    float x = 0.0f, z = 0.0f;
    if (BookPointAt(sx, sy, 0.5f, &x, &z) && std::fabs(x) <= 4.5f && std::fabs(z) <= 2.5f) {
        const float u = std::fabs(x) / 4.5f, v = (2.5f - z) / 5.0f;
        const float k = 1.0f - 0.16f * (1.0f - Smooth(0.0f, 0.16f, u)) - 0.04f * Smooth(0.9f, 1.0f, u);
        return Shade(PaperAt(static_cast<int>(u * 512.0f), static_cast<int>(v * 512.0f), Palette::kPaperFront), k);
    }
    if (BookPointAt(sx, sy, 0.1f, &x, &z) && std::fabs(x) <= 4.75f && std::fabs(z) <= 2.75f)
        return Shade(LeatherAt(x * 27.0f + 128.0f, z * 23.0f + 64.0f), 0.95f);
    return {0, 0, 0, 0};
}

}  // namespace

// The open book on the table as the main menu first shows it, with the title
// across its pages, so that the cut to the menu and its first page turn read
// as one motion.
bool MakeTitle(std::string* out) {
    Canvas c(kCanvas, kCanvas);
    PaintTableTop(c, 0.9f);
    // The book's shadow on the table, then the book, four samples a pixel.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int s = 0; s < 4; ++s) {
                const Rgba p = OpenBookAt(x + 0.25f + 0.5f * (s % 2), y + 0.25f + 0.5f * (s / 2));
                if (p.a == 0) continue;
                r += p.r, g += p.g, b += p.b, ++n;
            }
            if (n > 0)
                c.Blend(x, y, {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n), 255},
                        n / 4.0f);
        }
    // No line down the gutter: the pages only darken into it, as the 3D
    // book's do, and the title reads across it unbroken.
    if (!GiltText(c, Fit({Font::SerifBold, 92.0f, 8.0f}, "VELKARIS", 560.0f), "VELKARIS", 400.0f, 330.0f, 0.5f)) return false;
    PaintShape(c, {0, 0, kW, kH}, [](float px, float py) { return SdRoundBox(px, py, 400.0f, 358.0f, 170.0f, 1.2f, 1.0f); },
               Palette::kGold);
    if (!DrawText(c, {Font::SerifBold, 22.0f, 5.0f}, "A PUZZLE OF DICE", 400.0f, 392.0f, Palette::kInkHighlight, 0.5f))
        return false;
    PaintDie(c, 290.0f, 462.0f, 30.0f, 1, 2, 3);
    PaintDie(c, 510.0f, 462.0f, 30.0f, 6, 4, 5);
    if (!DrawText(c, {Font::SansBold, 17.0f, 4.0f}, "PRESS Z", 400.0f, 500.0f, Palette::kInk, 0.5f)) return false;
    return c.EncodePng(out);
}

}  // namespace assetgen
