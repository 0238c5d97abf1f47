// The 2D page-turn overlays and the black fade sheet. The page pictures are
// 1024 x 600 of content on a 1024 x 1024 canvas; below row 600 is transparent.
#include <algorithm>
#include <cmath>

#include "Canvas.h"
#include "Manifest.h"
#include "Palette.h"

namespace assetgen {

namespace {

constexpr int kCanvas = 1024;
constexpr int kContentHeight = 600;

float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Brightness offset of paper at distance d from its free edge: a light lip
// where the paper curls, a soft crease shadow behind it, then flat paper.
float CurlShade(float d) {
    if (d < 36.0f) return 10.0f - 38.0f * Smooth(0.0f, 36.0f, d);
    return -28.0f * (1.0f - Smooth(36.0f, 130.0f, d));
}

Rgba Shade(Rgba c, float offset) {
    auto ch = [offset](uint8_t v) { return static_cast<uint8_t>(std::clamp(std::lround(v + offset), 0L, 255L)); };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

// d: distance into the paper from its free edge (negative outside it).
void PaintPagePixel(Canvas& c, int x, int y, float d, Rgba paper, float extraShade) {
    if (d < 0.0f) {
        // The curled page casts a short soft shadow beyond its edge.
        const float a = 72.0f * std::exp(d / 7.0f);
        if (a >= 1.0f) c.Blend(x, y, {Palette::kShadow.r, Palette::kShadow.g, Palette::kShadow.b, 255}, a / 255.0f);
    }
    float shade = CurlShade(std::max(d, 0.0f)) + extraShade + PaperGrain(x, y);
    if (d >= 0.0f && d < 1.5f) shade -= 34.0f;  // a crisp edge line
    c.Blend(x, y, Shade(paper, shade), d + 0.5f);
}

bool MakePage(std::string* out, bool front) {
    Canvas c(kCanvas, kCanvas);
    for (int y = 0; y < kContentHeight; ++y) {
        const float t = static_cast<float>(y) / (kContentHeight - 1);
        // The free edge bows: it lies further out towards the lifted lower corner.
        const float edge = front ? 14.0f + 72.0f * t * t : 1010.0f - 72.0f * (1.0f - t) * (1.0f - t);
        for (int x = 0; x < kCanvas; ++x) {
            const float px = x + 0.5f;
            const float d = front ? px - edge : edge - px;
            // The back of the page darkens a little towards the spine side.
            const float spine = front ? -8.0f * Smooth(700.0f, 1024.0f, px) : -12.0f * (1.0f - Smooth(0.0f, 90.0f, px));
            PaintPagePixel(c, x, y, d, front ? Palette::kPaperFront : Palette::kPaperBack, spine);
        }
    }
    return c.EncodePng(out);
}

}  // namespace

bool MakeTurnPage0(std::string* out) { return MakePage(out, true); }

bool MakeTurnPage1(std::string* out) { return MakePage(out, false); }

// Uniform, so a few texels do: the fade draws it over the whole screen with
// a source rectangle the size of the screen, and every texel it samples is black.
bool MakeBlack(std::string* out) {
    Canvas c(8, 8);
    c.Fill({0, 0, 0, 255});
    return c.EncodePng(out);
}

}  // namespace assetgen
