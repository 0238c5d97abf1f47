// data/planes.png: nine 32 x 32 die faces on a 128 x 128 sheet (cell k at
// column k mod 4, row k div 4) showing 1 to 9 as pips. data/stage.png: two
// 32 x 32 stone tiles. data/img/vanish.dds: sixteen 128 x 128 frames of rising light.
#include "PuzzleArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Palette.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;

float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

uint8_t Channel(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

Rgba Scale(Rgba c, float k) { return {Channel(c.r * k), Channel(c.g * k), Channel(c.b * k), c.a}; }

// Signed distance from a rounded square of half size h and corner radius r.
float RoundedBox(float x, float y, float h, float r) {
    const float qx = std::fabs(x) - (h - r), qy = std::fabs(y) - (h - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Pip positions on a 3 x 3 grid (-1, 0, 1) per value.
struct Pip {
    int gx, gy;
};
int Pips(int value, Pip* out) {
    static const Pip kCentre = {0, 0};
    static const Pip kCorners[4] = {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}};
    static const Pip kSides[2] = {{-1, 0}, {1, 0}};
    static const Pip kEdges[2] = {{0, -1}, {0, 1}};
    int n = 0;
    const bool centre = value % 2 == 1;
    if (centre) out[n++] = kCentre;
    if (value >= 2) out[n++] = kCorners[0], out[n++] = kCorners[1];
    if (value >= 4) out[n++] = kCorners[2], out[n++] = kCorners[3];
    if (value >= 6) out[n++] = kSides[0], out[n++] = kSides[1];
    if (value >= 8) out[n++] = kEdges[0], out[n++] = kEdges[1];
    return n;
}

void PaintFace(Canvas& c, int x0, int y0, int value) {
    const Rgba face = DieFaceColour(value);
    // Dark pips on light faces, a red pip for the one, light pips on deep colours.
    const float lum = 0.3f * face.r + 0.59f * face.g + 0.11f * face.b;
    Rgba pip = lum > 150.0f ? Rgba{40, 30, 36, 255} : Rgba{250, 246, 236, 255};
    if (value == 1) pip = {200, 28, 36, 255};
    Pip pips[9];
    const int n = Pips(value, pips);
    const float pipRadius = value == 1 ? 5.5f : (value >= 7 ? 3.0f : 3.4f);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float px = x + 0.5f - 16.0f, py = y + 0.5f - 16.0f;
            // Opaque everywhere: a darker rim, a soft bevel, then the face.
            const float d = RoundedBox(px, py, 15.0f, 5.0f);
            Rgba base = Scale(face, 0.55f);
            c.Set(x0 + x, y0 + y, base);
            const float bevel = 1.0f + 0.18f * (1.0f - Smooth(-4.0f, 0.0f, d)) * (-py / 16.0f);
            c.Blend(x0 + x, y0 + y, Scale(face, bevel), std::clamp(0.5f - d, 0.0f, 1.0f));
            for (int i = 0; i < n; ++i) {
                const float cx = pips[i].gx * 8.5f, cy = pips[i].gy * 8.5f;
                const float r = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
                c.Blend(x0 + x, y0 + y, pip, std::clamp(pipRadius + 0.5f - r, 0.0f, 1.0f));
            }
        }
}

void PaintTile(Canvas& c, int x0, Rgba stone) {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            float k = 1.0f + 0.02f * PaperGrain(x0 + x, y);
            // A bevelled edge: lighter along the top and left, darker along the bottom and right.
            const float edge = std::min(std::min(px, py), std::min(32.0f - px, 32.0f - py));
            if (edge < 2.5f) k *= px + py < 32.0f ? 1.18f : 0.72f;
            c.Set(x0 + x, y, Scale(stone, k));
        }
}

}  // namespace

Rgba DieFaceColour(int value) {
    // 1 to 6 follow the die palette's entries 0 to 5: white, red, yellow, green, blue, violet.
    static const Rgba kFaces[9] = {
        {244, 242, 236, 255}, {214, 58, 52, 255},  {238, 196, 48, 255}, {64, 164, 84, 255}, {52, 104, 200, 255},
        {136, 76, 184, 255},  {236, 128, 40, 255}, {48, 180, 190, 255}, {222, 96, 156, 255},
    };
    return value >= 1 && value <= 9 ? kFaces[value - 1] : Rgba{128, 128, 128, 255};
}

bool MakePlanes(std::string* out) {
    Canvas c(128, 128);
    c.Fill({60, 60, 60, 255});
    for (int k = 0; k < 9; ++k) PaintFace(c, (k % 4) * 32, (k / 4) * 32, k + 1);
    return c.EncodePng(out);
}

bool MakeStage(std::string* out) {
    Canvas c(64, 32);
    PaintTile(c, 0, {178, 168, 150, 255});  // even cells: light stone
    PaintTile(c, 32, {104, 96, 88, 255});   // odd cells: dark stone
    return c.EncodePng(out);
}

bool MakeVanishGlow(std::string* out) {
    Canvas c(512, 512);
    for (int frame = 0; frame < 16; ++frame) {
        const int x0 = (frame % 4) * 128, y0 = (frame / 4) * 128;
        const float phase = frame / 16.0f;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const float u = (x + 0.5f) / 128.0f, v = (y + 0.5f) / 128.0f;  // v 0 at the top
                // Brightest at the base, fading upward and toward the sides.
                const float side = std::sin(u * kPi);
                const float rise = Smooth(0.0f, 0.6f, v) * (0.3f + 0.7f * v);
                // Flame tongues drifting upward: they loop seamlessly over 16 frames.
                const float tongues = 0.5f + 0.5f * std::sin(2.0f * kPi * (3.0f * u + 2.0f * v - phase * 2.0f)) *
                                                 std::sin(2.0f * kPi * (v * 1.5f + phase));
                float a = side * rise * (0.55f + 0.45f * tongues);
                a = std::clamp(a, 0.0f, 1.0f);
                const float heat = std::clamp(a * 1.2f, 0.0f, 1.0f);
                c.Set(x0 + x, y0 + y,
                      {Channel(255.0f), Channel(200.0f + 55.0f * heat), Channel(110.0f + 140.0f * heat * heat),
                       Channel(a * 255.0f)});
            }
    }
    *out = EncodeDds32(c);
    return true;
}

std::string EncodeDds32(const Canvas& c) {
    std::string s;
    auto u32 = [&s](uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const uint32_t w = static_cast<uint32_t>(c.Width()), h = static_cast<uint32_t>(c.Height());
    s.append("DDS ");
    u32(124);                         // header size
    u32(0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    u32(h);
    u32(w);
    u32(w * 4);  // pitch
    u32(0);      // depth
    u32(0);      // mip levels
    for (int i = 0; i < 11; ++i) u32(0);
    u32(32);            // pixel format size
    u32(0x1 | 0x40);    // alpha pixels, RGB
    u32(0);             // no four-character code
    u32(32);            // bits per pixel
    u32(0x00FF0000u);   // red
    u32(0x0000FF00u);   // green
    u32(0x000000FFu);   // blue
    u32(0xFF000000u);   // alpha
    u32(0x1000);        // texture
    for (int i = 0; i < 4; ++i) u32(0);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            const Rgba p = c.Get(x, y);
            s.push_back(static_cast<char>(p.b));
            s.push_back(static_cast<char>(p.g));
            s.push_back(static_cast<char>(p.r));
            s.push_back(static_cast<char>(p.a));
        }
    return s;
}

}  // namespace assetgen
