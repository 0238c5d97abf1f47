/*
 * Paints the hero, the dice and the landscapes from signed distance functions, which are negative
 * inside a shape and measured in pixels. The hero is collected as a list of parts from back to
 * front, then outlined and filled in one go; a die is a shadow and a dark hull with three skewed
 * faces laid over it; a landscape goes from sky through stars and sun or moon to the hills. Later
 * paint covers earlier paint, so the order of calls is part of each picture. Nothing is kept
 * between calls except a constant pose table.
 */
#include "Illustration.h"

#include <functional>
#include <vector>

#include "Palette.h"
#include "PuzzleArt.h"

namespace assetgen {

namespace {

constexpr Rgba kSkin{248, 212, 178, 255};
constexpr Rgba kHair{96, 58, 34, 255};
constexpr Rgba kCoat{54, 84, 164, 255};
constexpr Rgba kHat{44, 64, 132, 255};
constexpr Rgba kBoots{70, 44, 30, 255};
// Also the colour of the eyes.
constexpr Rgba kOutline{34, 24, 22, 255};

struct Part {
    // The functions run only after PaintHero's loops have ended, so they must capture their
    // numbers by value.
    std::function<float(float, float)> sdf;
    Rgba colour;
};

// Parts painted in order over one shared dark outline, so the figure reads
// on light and dark floors alike.
void PaintParts(Canvas& c, Box b, const std::vector<Part>& parts, float outline) {
    // The smallest distance gives the union of all parts. Widening that union and painting it
    // first leaves the dark rim only around the figure, not between coat, arms and head. An empty
    // list stays at 1e9 and paints nothing.
    auto all = [&](float px, float py) {
        float d = 1e9f;
        for (const Part& p : parts) d = std::min(d, p.sdf(px, py));
        return d;
    };
    PaintShape(c, b, [&](float px, float py) { return all(px, py) - outline; }, kOutline);
    for (const Part& p : parts) PaintShape(c, b, p.sdf, p.colour);
}

}  // namespace

// All body measures are multiples of k, so k alone scales the figure; feetY is the floor line, and
// cx the middle. Parts are pushed from back to front: legs, arms, coat, belt, head, face, hat.
void PaintHero(Canvas& c, float cx, float feetY, float k, int sector, int pose) {
    // Sector 4 gives 0, sector 2 gives +90 degrees (screen right), sector 6 gives -90 and sector 0
    // gives 180, the back view.
    const float angle = (4 - sector) * kPi / 4.0f;  // 0 facing the viewer, + turning to screen right
    const float side = std::sin(angle), front = std::cos(angle);
    // Pose: body lift, stride (forward along the facing), arm raise, knee lift.
    struct PoseShape {
        // Lift, stride, knee and crouch are in units of k. Positive lift raises the whole figure,
        // feet included, and arms runs from hanging at 0 to raised at 1.
        float lift, stride, arms, knee, crouch;
    };
    static const PoseShape kPoses[8] = {
        {0, 0, 0, 0, 0},  {0, 3.2f, 0.2f, 0, 0}, {1.0f, 0, 0.1f, 0, 0}, {0, -3.2f, -0.2f, 0, 0},
        {2.0f, 0, 1.0f, 0, 0}, {1.0f, 1.5f, 0.7f, 4.0f, 0}, {-3.0f, 0.8f, 0.35f, 0, 1.0f}, {3.0f, 1.2f, 0.8f, 2.5f, 0},
    };
    // The mask wraps the pose into 0..7, so 8 reads as 0 and the table is never overrun.
    const PoseShape& p = kPoses[pose & 7];
    const float y0 = feetY - p.lift * k;
    // The coat's centre, from which arms, belt and head are measured. A full crouch lowers it by
    // 2k and brings the head another 1k down.
    const float body = y0 - (10.0f - 2.0f * p.crouch) * k;
    const float headY = body - 11.0f * k + p.crouch * k;
    const float headR = 7.2f * k;
    std::vector<Part> parts;
    // Legs: the front one steps along the facing; on screen that is sideways
    // by sin and a little down by cos.
    for (int leg = -1; leg <= 1; leg += 2) {
        // The lower limit of 0.45 keeps the hips about 1k either side of the middle in profile,
        // where the cosine alone would put both legs in one place.
        const float hipX = cx + leg * 2.2f * k * std::max(std::fabs(front), 0.45f);
        // The legs take opposite halves of the stride. With stride 3.2 and k 1.5 in profile, the
        // feet move 2.4 pixels each way.
        const float step = leg * p.stride * 0.5f * k;
        const float knee = leg < 0 ? p.knee * k : p.knee * 0.3f * k;
        const float footX = hipX + step * side;
        const float footY = feetY - p.lift * k - knee + step * front * 0.25f - 1.6f * k;
        parts.push_back({[=](float px, float py) { return SdCapsule(px, py, hipX, body + 3.0f * k, footX, footY, 1.9f * k); },
                         kBoots});
    }
    // Arms behind the coat when seen from the front, beside it in profile.
    for (int arm = -1; arm <= 1; arm += 2) {
        const float sx = cx + arm * 5.2f * k * std::max(std::fabs(front), 0.35f);
        const float sy = body - 3.5f * k;
        // The sign is opposite to the leg's, so arms swing against legs. Seen from the front or
        // back, side is 0 and the swing vanishes.
        const float swing = -arm * p.stride * 0.6f * k * side;
        const float hx = sx + arm * (1.5f + 3.5f * p.arms) * k + swing;
        // The hand hangs 6.5k below the shoulder at arms 0 and is raised 8.5k above it at arms 1.
        const float hy = sy + (6.5f - 15.0f * p.arms) * k;
        parts.push_back({[=](float px, float py) { return SdCapsule(px, py, sx, sy, hx, hy, 1.7f * k); }, kCoat});
        parts.push_back({[=](float px, float py) { return SdCircle(px, py, hx, hy, 1.9f * k); }, kSkin});
    }
    // The coat, flaring to the hem, with a gold belt.
    parts.push_back({[=](float px, float py) {
                         // The half width grows with the row, from 4.8k at the shoulders to 7.2k
                         // just above the hem.
                         const float t = std::clamp((py - (body - 6.0f * k)) / (11.0f * k), 0.0f, 1.0f);
                         return SdRoundBox(px, py, cx, body, (4.8f + 2.4f * t) * k, 6.0f * k, 2.4f * k);
                     },
                     kCoat});
    parts.push_back({[=](float px, float py) { return SdRoundBox(px, py, cx, body + 1.0f * k, 6.2f * k, 0.9f * k, 0.5f * k); },
                     Palette::kGold});
    // The head: hair all round, the face where the hero looks.
    parts.push_back({[=](float px, float py) { return SdCircle(px, py, cx, headY, headR); }, kHair});
    // Profiles and three-quarter front views pass; the back views, at -0.71 and -1, show hair
    // only. A limit below 0 keeps the profiles clear of rounding in the cosine.
    if (front > -0.4f) {
        const float fx = cx + side * 3.0f * k, fy = headY + 1.6f * k;
        // The face narrows from 0.82 of the head's radius in front view to 0.42 in profile. The
        // larger of the two distances below is their intersection, which stops the shifted face
        // from leaving the head.
        const float rx = headR * (0.42f + 0.4f * std::max(front, 0.0f)), ry = headR * 0.62f;
        parts.push_back({[=](float px, float py) {
                             return std::max(SdEllipse(px, py, fx, fy, rx, ry), SdCircle(px, py, cx, headY, headR));
                         },
                         kSkin});
        const float spacing = 2.4f * k * std::max(front, 0.0f);
        const float ex = cx + side * 4.0f * k;
        for (int e = -1; e <= 1; e += 2) {
            // Facing right, side is 1, so the eye with e = -1 is left out; the spacing is 0 there.
            if (front < 0.3f && e * side < 0.0f) continue;  // the far eye is hidden in profile
            const float x = ex + e * spacing;
            parts.push_back({[=](float px, float py) { return SdEllipse(px, py, x, fy - 0.3f * k, 0.9f * k, 1.3f * k); },
                             kOutline});
        }
    }
    // A pointed hat leaning back, away from where the hero looks, with a scarf-red band.
    const float tipX = cx - side * 6.0f * k, tipY = headY - 14.0f * k;
    parts.push_back({[=](float px, float py) {
                         // Subtracting 0.6k from the distance rounds the triangle's corners.
                         return SdTriangle(px, py, cx - headR * 1.05f, headY - 2.2f * k, cx + headR * 1.05f,
                                           headY - 2.2f * k, tipX, tipY) - 0.6f * k;
                     },
                     kHat});
    parts.push_back({[=](float px, float py) { return SdEllipse(px, py, cx, headY - 2.6f * k, headR * 1.35f, 1.6f * k); },
                     kHat});
    parts.push_back({[=](float px, float py) { return SdRoundBox(px, py, cx, headY - 3.9f * k, headR * 0.95f, 0.9f * k, 0.4f * k); },
                     Palette::kInkHighlight});
    // The box must hold the tallest pose: the hat's tip can reach about 39k above the feet, and
    // the box goes up 52k. The outline has a floor of 0.8 pixels, which applies to the 32-pixel
    // sprites (k 0.84), while k 1.5 gives 1.35.
    const float bound = 40.0f * k;
    PaintParts(c, {static_cast<int>(cx - bound), static_cast<int>(feetY - bound * 1.3f), static_cast<int>(cx + bound) + 1,
                   static_cast<int>(feetY + 2)},
               parts, std::max(0.8f, 0.9f * k));
}

namespace {

// Writes the pip centres as steps of -1, 0 or 1 and returns their count, which equals the value
// for 1..9. Odd values start with the centre, then pairs are added: 7 is the centre, four corners
// and the middle row's two sides. Both arrays need room for nine.
int Pips(int value, float* xs, float* ys) {
    int n = 0;
    auto add = [&](float x, float y) { xs[n] = x, ys[n] = y, ++n; };
    if (value % 2 == 1) add(0, 0);
    if (value >= 2) add(-1, -1), add(1, 1);
    if (value >= 4) add(1, -1), add(-1, 1);
    if (value >= 6) add(-1, 0), add(1, 0);
    if (value >= 8) add(0, -1), add(0, 1);
    return n;
}

// One face: the parallelogram origin + u * a + v * b for u, v in 0..1.
void PaintDieFace(Canvas& c, float ox, float oy, float ax, float ay, float bx, float by, int value, float light,
                  float pixelsPerUnit) {
    // The edge vectors must not be parallel, since uv divides by this. It solves the two linear
    // equations that turn a pixel back into face coordinates.
    const float det = ax * by - ay * bx;
    const Rgba face = DieFaceColour(value);
    // Perceived brightness picks dark pips for light faces and light pips for dark ones; a one is
    // red either way.
    const float lum = 0.3f * face.r + 0.59f * face.g + 0.11f * face.b;
    Rgba pip = lum > 150.0f ? Rgba{40, 30, 36, 255} : Rgba{250, 246, 236, 255};
    if (value == 1) pip = {200, 28, 36, 255};
    float pxs[9], pys[9];
    const int n = Pips(value, pxs, pys);
    const float pipR = value == 1 ? 0.17f : value >= 7 ? 0.085f : 0.1f;
    const float minX = std::min({ox, ox + ax, ox + bx, ox + ax + bx}), maxX = std::max({ox, ox + ax, ox + bx, ox + ax + bx});
    const float minY = std::min({oy, oy + ay, oy + by, oy + ay + by}), maxY = std::max({oy, oy + ay, oy + by, oy + ay + by});
    const Box box{static_cast<int>(minX) - 1, static_cast<int>(minY) - 1, static_cast<int>(maxX) + 2, static_cast<int>(maxY) + 2};
    auto uv = [&](float px, float py, float* u, float* v) {
        const float dx = px - ox, dy = py - oy;
        *u = (dx * by - dy * bx) / det;
        *v = (ax * dy - ay * dx) / det;
    };
    auto faceSdf = [&](float px, float py) {
        float u, v;
        uv(px, py, &u, &v);
        // The rounded square is measured in face units, so it is scaled to approximate pixels to
        // keep the edge about a pixel soft.
        return SdRoundBox(u, v, 0.5f, 0.5f, 0.5f, 0.5f, 0.12f) * pixelsPerUnit;
    };
    PaintShapeWith(c, box, faceSdf, [&](int x, int y) {
        float u, v;
        uv(x + 0.5f, y + 0.5f, &u, &v);
        // A soft bevel: lighter toward the face's upper-left, darker at the rim.
        const float rim = -SdRoundBox(u, v, 0.5f, 0.5f, 0.5f, 0.5f, 0.12f);
        // At the face's centre both factors are 1, leaving just the side's light; at the rim the
        // first falls to 0.86.
        const float k = light * (0.86f + 0.14f * Smooth(0.0f, 0.1f, rim)) * (1.04f - 0.08f * (u + v) * 0.5f);
        return Shade(face, k);
    });
    // Pips sit at 0.23, 0.5 and 0.77 of the face. Being round in face coordinates, they skew with
    // it. Light pips on a dark face dim with the side's light; dark pips and the red one keep
    // their colour.
    for (int i = 0; i < n; ++i) {
        const float cu = 0.5f + pxs[i] * 0.27f, cv = 0.5f + pys[i] * 0.27f;
        PaintShape(c, box, [&](float px, float py) {
            float u, v;
            uv(px, py, &u, &v);
            return (std::hypot(u - cu, v - cv) - pipR) * pixelsPerUnit;
        }, Shade(pip, value == 1 || lum > 150.0f ? 1.0f : light));
    }
}

}  // namespace

void PaintDie(Canvas& c, float cx, float cy, float s, int top, int left, int right) {
    const float hx = 0.866f * s, hy = 0.5f * s;
    // A soft contact shadow, then an outline a little larger than the cube.
    PaintSoft(c, {static_cast<int>(cx - hx * 1.6f), static_cast<int>(cy + s * 0.6f), static_cast<int>(cx + hx * 1.6f),
                  static_cast<int>(cy + s * 1.6f)},
              [&](float px, float py) { return SdEllipse(px, py, cx, cy + s * 1.05f, hx * 1.1f, hy * 0.55f); },
              Palette::kShadow, s * 0.12f, 0.45f);
    auto hull = [&](float px, float py) {
        // The cube's hexagon outline.
        const float a = SdTriangle(px, py, cx, cy - s, cx + hx, cy - hy, cx - hx, cy - hy);
        // The upright middle of the hexagon, between the upper and lower triangles; the smallest
        // of the three distances joins them.
        const float b = SdRoundBox(px, py, cx, cy - hy + s * 0.5f, hx, s * 0.5f, 0.0f);
        const float d = SdTriangle(px, py, cx - hx, cy + s - hy, cx + hx, cy + s - hy, cx, cy + s);
        return std::min({a, b, d});
    };
    PaintShape(c, {static_cast<int>(cx - hx) - 3, static_cast<int>(cy - s) - 3, static_cast<int>(cx + hx) + 4,
                   static_cast<int>(cy + s) + 4},
               [&](float px, float py) { return hull(px, py) - std::max(1.0f, s * 0.03f); }, Palette::kShadow);
    const float ppu = s * 0.75f;
    // The top starts at the cube's left corner, as does the left side; the right side starts at
    // the near corner. Shared edges make them meet, and their rounded corners let the dark hull
    // show through as seams.
    PaintDieFace(c, cx - hx, cy - hy, hx, -hy, hx, hy, top, 1.06f, ppu);
    PaintDieFace(c, cx - hx, cy - hy, hx, hy, 0.0f, s, left, 0.84f, ppu);
    PaintDieFace(c, cx, cy, hx, -hy, 0.0f, s, right, 0.68f, ppu);
}

void PaintLandscape(Canvas& c, Box b, const SkyStyle& s, float horizon) {
    // The sky runs 60 pixels past the horizon so that dips in the near hills, which can lie below
    // it, still show sky.
    FillGradient(c, {b.x0, b.y0, b.x1, static_cast<int>(horizon) + 60}, s.top, s.horizon);
    if (s.moon) {
        for (int i = 0; i < 160; ++i) {
            const float x = b.x0 + Hash01(i, 1, s.seed) * (b.x1 - b.x0), y = b.y0 + Hash01(i, 2, s.seed) * (horizon - b.y0);
            // Multiplying two random values makes small stars far more common than large ones. The
            // fade then dims them toward the horizon, down to a fifth.
            const float r = 0.5f + 1.1f * Hash01(i, 3, s.seed) * Hash01(i, 4, s.seed);
            const float fade = 1.0f - Smooth(b.y0, horizon, y) * 0.8f;
            PaintSoft(c, {static_cast<int>(x) - 4, static_cast<int>(y) - 4, static_cast<int>(x) + 5, static_cast<int>(y) + 5},
                      [&](float px, float py) { return SdCircle(px, py, x, y, r * 0.5f); }, Palette::kGoldLight, r,
                      fade);
        }
    }
    // Five radii each way leave room for the halo, whose softness is three radii.
    const Box glowBox{static_cast<int>(s.glowX - s.glowR * 5), static_cast<int>(s.glowY - s.glowR * 5),
                      static_cast<int>(s.glowX + s.glowR * 5), static_cast<int>(s.glowY + s.glowR * 5)};
    PaintSoft(c, glowBox, [&](float px, float py) { return SdCircle(px, py, s.glowX, s.glowY, s.glowR); }, s.glow,
              s.glowR * 3.0f, 0.35f);
    if (s.moon)
        PaintShape(c, glowBox, [&](float px, float py) {
            // The crescent is the disc minus a second one, 0.85 of its radius, shifted right and
            // up, so the lit part lies at the lower left. The halo stays visible in the cut.
            return std::max(SdCircle(px, py, s.glowX, s.glowY, s.glowR),
                            -SdCircle(px, py, s.glowX + s.glowR * 0.45f, s.glowY - s.glowR * 0.2f, s.glowR * 0.85f));
        }, s.glow);
    else
        PaintShape(c, glowBox, [&](float px, float py) { return SdCircle(px, py, s.glowX, s.glowY, s.glowR); }, s.glow);
    // Two ranges of rolling hills, the far one hazier.
    for (int layer = 0; layer < 2; ++layer) {
        const Rgba hill = layer == 0 ? s.hillFar : s.hillNear;
        for (int x = b.x0; x < b.x1; ++x) {
            // Noise is sampled by column only, so each range is one continuous line. The layer
            // changes scale, row and seed, which keeps the two ridges from running parallel.
            const float n = Fbm(x / (layer == 0 ? 90.0f : 130.0f), layer * 7.0f, 4, s.seed + layer);
            // At middling noise the far ridge lies 38 pixels above the horizon and the near one 6
            // below it.
            const float ridge = horizon + (layer == 0 ? -38.0f : 6.0f) + (n - 0.5f) * (layer == 0 ? 70.0f : 50.0f);
            // Each range is filled to the bottom of the box, so the near one simply covers the far
            // one.
            for (int y = std::max(b.y0, static_cast<int>(ridge) - 1); y < b.y1; ++y) {
                const float depth = std::clamp((y - ridge) / 160.0f, 0.0f, 1.0f);
                // Coverage softens the ridge: at 200.3, row 199 gets 0, row 200 gets 0.2 and row
                // 201 is full.
                c.Blend(x, y, Shade(hill, 1.0f - 0.35f * depth), std::clamp(y + 0.5f - ridge, 0.0f, 1.0f));
            }
        }
    }
}

}  // namespace assetgen
