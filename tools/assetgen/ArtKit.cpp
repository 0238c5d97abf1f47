/*
 * Computes the noise, signed distances, blurs and surface colours that the picture makers combine
 * pixel by pixel. Hash01 feeds ValueNoise, which feeds Fbm, and the wood, leather and paper
 * functions draw on Fbm, so a change to the hash alters each of those surfaces. The functions keep
 * no state between calls; the surface functions carry their own seeds. FillGradient and PaintMask
 * write to a canvas through Canvas::Blend, while the rest return values.
 */
#include "ArtKit.h"

#include "Palette.h"

namespace assetgen {

float Hash01(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps, so negative coordinates and large products stay well defined.
    uint32_t h = static_cast<uint32_t>(x) * 0x27D4EB2Du ^ static_cast<uint32_t>(y) * 0x165667B1u ^ seed * 0x9E3779B9u;
    h ^= h >> 15;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    // The low 24 bits fit a float exactly, so the result covers 0 to 1 with both ends included.
    return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}

float ValueNoise(float x, float y, uint32_t seed) {
    // Floor, unlike a plain cast, keeps cells even below zero: x = -0.3 gives cell -1 and tx 0.7,
    // where truncation would give cell 0 and tx -0.3.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = x - fx, ty = y - fy;
    // These weights have zero slope at 0 and 1, which hides creases along the lattice lines.
    const float sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
    const float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
    const float c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Dividing by the summed amplitudes (0.875 for three octaves) keeps the result in 0..1. At least
// one octave is needed, or the division is 0 / 0.
float Fbm(float x, float y, int octaves, uint32_t seed) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * ValueNoise(x, y, seed + static_cast<uint32_t>(i) * 101u);
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}

float SdTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
    auto edge = [&](float x0, float y0, float x1, float y1) {
        const float ex = x1 - x0, ey = y1 - y0;
        const float len = std::hypot(ex, ey);
        return ((px - x0) * ey - (py - y0) * ex) / len;  // > 0 on the right of the edge
    };
    // Twice the signed area; its sign tells the winding, and s flips the edge distances so that
    // inside is negative either way.
    const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    const float s = area < 0.0f ? -1.0f : 1.0f;
    return std::max({s * edge(ax, ay, bx, by), s * edge(bx, by, cx, cy), s * edge(cx, cy, ax, ay)});
}

float SdStar(float px, float py, float cx, float cy, float r, float inner, int points, float turn) {
    // The star as the union of its point triangles: exact enough for soft edges.
    float d = 1e9f;
    const float step = 2.0f * kPi / points;
    for (int i = 0; i < points; ++i) {
        const float a = turn + i * step;
        const float tipX = cx + r * std::sin(a), tipY = cy - r * std::cos(a);
        // The inner corners sit half a step to each side of the tip: with 4 points, 45 degrees
        // either way.
        const float lx = cx + r * inner * std::sin(a - step / 2), ly = cy - r * inner * std::cos(a - step / 2);
        const float rx = cx + r * inner * std::sin(a + step / 2), ry = cy - r * inner * std::cos(a + step / 2);
        d = std::min(d, std::min(SdTriangle(px, py, tipX, tipY, lx, ly, cx, cy),
                                 SdTriangle(px, py, tipX, tipY, cx, cy, rx, ry)));
    }
    // The planes of thin points reach far past their tips; no point is longer than r.
    return std::max(d, std::hypot(px - cx, py - cy) - r);
}

void FillGradient(Canvas& c, Box b, Rgba top, Rgba bottom) {
    for (int y = std::max(b.y0, 0); y < std::min(b.y1, c.Height()); ++y) {
        // The fraction is taken from the unclipped box, so clipping does not shift the gradient.
        // Rows 10 to 19 run from 0 / 9 to 9 / 9; a single row takes the top colour.
        const Rgba row = Mix(top, bottom, b.y1 - b.y0 > 1 ? static_cast<float>(y - b.y0) / (b.y1 - b.y0 - 1) : 0.0f);
        for (int x = std::max(b.x0, 0); x < std::min(b.x1, c.Width()); ++x) c.Blend(x, y, row, 1.0f);
    }
}

namespace {
// Averages 2r + 1 samples along each row or column with a running sum, so the cost does not grow
// with r. Samples outside count as zero, which fades the borders. The two vectors must differ,
// because samples already passed are read again when they leave the window.
void BoxPass(const std::vector<float>& in, std::vector<float>& out, int w, int h, int r, bool horizontal) {
    const int n = horizontal ? w : h, lines = horizontal ? h : w;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> float {
            if (i < 0 || i >= n) return 0.0f;
            return horizontal ? in[static_cast<size_t>(line) * w + i] : in[static_cast<size_t>(i) * w + line];
        };
        float sum = 0.0f;
        for (int i = -r; i <= r; ++i) sum += at(i);
        for (int i = 0; i < n; ++i) {
            const float v = sum / (2 * r + 1);
            if (horizontal)
                out[static_cast<size_t>(line) * w + i] = v;
            else
                out[static_cast<size_t>(i) * w + line] = v;
            // With r = 2 at i = 5 the window 3..7 gains sample 8 and loses 3.
            sum += at(i + r + 1) - at(i - r);
        }
    }
}
}  // namespace

// Each pass goes from out.a to tmp by rows and back by columns, so coverage spreads up to 3 *
// radius pixels each way. The size stays the same, and what spreads past the border is lost.
Mask Blur(const Mask& m, int radius) {
    Mask out = m;
    if (radius <= 0) return out;
    std::vector<float> tmp(out.a.size());
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(out.a, tmp, m.width, m.height, radius, true);
        BoxPass(tmp, out.a, m.width, m.height, radius, false);
    }
    return out;
}

void PaintMask(Canvas& c, const Mask& m, Rgba colour, float opacity, int dx, int dy) {
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            const float a = m.At(x - dx, y - dy);
            // Coverage below about half of 1/255 would hardly change an 8-bit channel.
            if (a > 0.002f) c.Blend(x, y, colour, a * opacity);
        }
}

Rgba WoodAt(float x, float y, float scale) {
    const float plankWidth = 86.0f * scale;
    const float plank = std::floor(x / plankWidth);
    const float within = x - plank * plankWidth;
    // A seed per plank gives neighbours different grain, tint and end positions.
    const uint32_t seed = static_cast<uint32_t>(static_cast<int>(plank) + 1000);
    // Grain: long rings bent by noise, running along the plank.
    const float bend = Fbm(x / (40.0f * scale), y / (300.0f * scale), 3, seed) * 9.0f;
    const float rings = 0.5f + 0.5f * std::sin((within / scale + bend * 3.0f) * 0.55f + Hash01(seed, 1, 7) * 6.0f);
    const float streak = Fbm(x / (6.0f * scale), y / (120.0f * scale), 3, seed + 50);
    // With noise in 0..1, t runs from 0.05 to 0.9.
    float t = 0.35f + 0.25f * rings * rings + 0.35f * (streak - 0.5f) + 0.25f * (Hash01(seed, 2, 9) - 0.5f);
    Rgba c = Mix(Palette::kWoodDark, Palette::kWoodLight, std::clamp(t, 0.0f, 1.0f));
    // Dark seams between planks, and the plank ends every few hundred pixels.
    const float seam = std::min(within, plankWidth - within);
    // The factor rises from 0.55 at the seam to 1 at 2.5 * scale, so the shading ends without a
    // step.
    if (seam < 2.5f * scale) c = Shade(c, 0.55f + 0.45f * seam / (2.5f * scale));
    const float endOffset = Hash01(seed, 3, 11) * 600.0f * scale;
    const float along = std::fmod(y + endOffset, 640.0f * scale);
    if (along < 2.0f * scale) c = Shade(c, 0.6f);
    return c;
}

Rgba LeatherAt(float x, float y) {
    const float pores = Fbm(x / 3.0f, y / 3.0f, 2, 77);
    const float mottle = Fbm(x / 60.0f, y / 60.0f, 4, 78);
    // Small only where the noise crosses its midpoint, which traces thin wandering lines.
    const float crease = std::fabs(Fbm(x / 25.0f, y / 25.0f, 3, 79) - 0.5f);
    float k = 0.82f + 0.28f * mottle + 0.1f * (pores - 0.5f) - (crease < 0.025f ? 0.1f : 0.0f);
    return Shade(Palette::kLeather, k);
}

Rgba PaperAt(int x, int y, Rgba base) {
    const float mottle = Fbm(x / 90.0f, y / 90.0f, 4, 31) - 0.5f;
    return Lift(base, PaperGrain(x, y) + mottle * 10.0f);
}

}  // namespace assetgen
