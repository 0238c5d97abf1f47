#pragma once
// Small drawing tools shared by every picture: colour arithmetic, smooth
// noise, shapes given as signed distances (negative inside) painted with
// anti-aliased edges and soft shadows, and coverage masks for glows.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Canvas.h"

namespace assetgen {

constexpr float kPi = 3.14159265f;

inline float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

inline uint8_t Channel(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Linear mix of every channel, alpha included.
inline Rgba Mix(Rgba a, Rgba b, float t) {
    auto m = [t](uint8_t x, uint8_t y) { return Channel(x + (y - x) * t); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}
inline Rgba Shade(Rgba c, float k) { return {Channel(c.r * k), Channel(c.g * k), Channel(c.b * k), c.a}; }
inline Rgba Lift(Rgba c, float add) { return {Channel(c.r + add), Channel(c.g + add), Channel(c.b + add), c.a}; }
inline Rgba WithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, Channel(a * 255.0f)}; }

// Smooth noise in 0..1: value noise and a few octaves of it.
float Hash01(int x, int y, uint32_t seed);
float ValueNoise(float x, float y, uint32_t seed);
float Fbm(float x, float y, int octaves, uint32_t seed);

// Signed distances.
inline float SdCircle(float px, float py, float cx, float cy, float r) { return std::hypot(px - cx, py - cy) - r; }
inline float SdRoundBox(float px, float py, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::fabs(px - cx) - (hw - r), qy = std::fabs(py - cy) - (hh - r);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}
// Distance to the segment a-b minus a half width: a capsule.
inline float SdCapsule(float px, float py, float ax, float ay, float bx, float by, float r) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0.0f ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - ax - t * dx, py - ay - t * dy) - r;
}
// An ellipse distance to first order (the implicit value over its gradient), good near the edge.
inline float SdEllipse(float px, float py, float cx, float cy, float rx, float ry) {
    const float dx = px - cx, dy = py - cy;
    const float k = std::hypot(dx / rx, dy / ry);
    if (k < 1e-4f) return -std::min(rx, ry);
    const float g = std::hypot(dx / (rx * rx), dy / (ry * ry)) / k;
    return (k - 1.0f) / g;
}
// Inside a triangle (any winding), distance to its nearest edge.
float SdTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy);
// A star of `points` points, outer radius r, inner radius r * inner.
float SdStar(float px, float py, float cx, float cy, float r, float inner, int points, float turn);

// The pixels whose centres lie in [x0, x1) x [y0, y1), clipped to the canvas.
struct Box {
    int x0, y0, x1, y1;
};

// Paints colourAt(x, y) where sdf(px, py) < 0, with a one-pixel soft edge.
template <class Sdf, class ColourAt>
void PaintShapeWith(Canvas& c, Box b, Sdf sdf, ColourAt colourAt, float opacity = 1.0f) {
    b = {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, c.Width()), std::min(b.y1, c.Height())};
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const float d = sdf(x + 0.5f, y + 0.5f);
            if (d >= 0.5f) continue;
            c.Blend(x, y, colourAt(x, y), std::min(0.5f - d, 1.0f) * opacity);
        }
}
template <class Sdf>
void PaintShape(Canvas& c, Box b, Sdf sdf, Rgba colour, float opacity = 1.0f) {
    PaintShapeWith(c, b, sdf, [colour](int, int) { return colour; }, opacity);
}
// A shadow or glow: full strength `blur` pixels inside the shape, none `blur` outside.
template <class Sdf>
void PaintSoft(Canvas& c, Box b, Sdf sdf, Rgba colour, float blur, float opacity) {
    b = {std::max(b.x0 - static_cast<int>(blur) - 1, 0), std::max(b.y0 - static_cast<int>(blur) - 1, 0),
         std::min(b.x1 + static_cast<int>(blur) + 1, c.Width()), std::min(b.y1 + static_cast<int>(blur) + 1, c.Height())};
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const float a = 1.0f - Smooth(-blur, blur, sdf(x + 0.5f, y + 0.5f));
            if (a > 0.0f) c.Blend(x, y, colour, a * opacity);
        }
}

// A vertical gradient over the box, painted over what is there.
void FillGradient(Canvas& c, Box b, Rgba top, Rgba bottom);

// Coverage (0..1) per pixel, for text and glows.
struct Mask {
    int width = 0, height = 0;
    std::vector<float> a;
    Mask() = default;
    Mask(int w, int h) : width(w), height(h), a(static_cast<size_t>(w) * static_cast<size_t>(h), 0.0f) {}
    float At(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : a[static_cast<size_t>(y) * width + x];
    }
    float& Ref(int x, int y) { return a[static_cast<size_t>(y) * width + x]; }
};
// Three box blurs of the given radius: close to a Gaussian.
Mask Blur(const Mask& m, int radius);
// The mask, moved by (dx, dy) and scaled by opacity, painted in colour.
void PaintMask(Canvas& c, const Mask& m, Rgba colour, float opacity = 1.0f, int dx = 0, int dy = 0);

// Surfaces shared by several pictures.
Rgba WoodAt(float x, float y, float scale);     // table planks, planks running down
Rgba LeatherAt(float x, float y);               // the book cover
Rgba PaperAt(int x, int y, Rgba base);          // warm paper with fibres and mottling

}  // namespace assetgen
