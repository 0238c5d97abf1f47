// The play screen's frame and head-up display: the frame around the field
// with the number labels, the held-die frame and its empty cover, the danger
// gauge, the pause veil and the difficulty badges.
#include "Captions.h"
#include "Manifest.h"
#include "Palette.h"

namespace assetgen {

namespace {

// The field's viewport starts at x 30 and would end at x 560; the panel takes
// its right part, so that the numbers, the clock and the gauge stand on wood.
// Where the field shows the picture is fully transparent.
constexpr int kFieldLeft = 30, kPanelLeft = 512, kScreenW = 800, kScreenH = 600;

// Difficulty colours: easy green, normal blue, hard red, luna violet.
constexpr Rgba kLevelColours[4] = {{70, 150, 84, 255}, {58, 102, 186, 255}, {184, 52, 40, 255}, {118, 70, 170, 255}};
const char* const kLevelNames[4] = {"EASY", "NORMAL", "HARD", "LUNA"};

Rgba PanelAt(int x, int y) { return Shade(WoodAt(x * 1.2f + 300.0f, y * 1.2f, 1.0f), 0.42f); }

// A recessed slot with a gilt rim over the box's pixels [x0, x1) x [y0, y1).
void PaintSlot(Canvas& c, float x0, float y0, float x1, float y1) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f, hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f;
    auto slot = [=](float px, float py) { return SdRoundBox(px, py, cx, cy, hw, hh, 6.0f); };
    const Box b{static_cast<int>(x0) - 2, static_cast<int>(y0) - 2, static_cast<int>(x1) + 2, static_cast<int>(y1) + 2};
    PaintShape(c, b, slot, {10, 8, 10, 255}, 0.6f);
    PaintShape(c, b, [&](float px, float py) { return std::fabs(slot(px, py)) - 0.7f; }, Palette::kGoldDark);
}

}  // namespace

// The boxes follow the displays' own geometry: a number's glyphs of the bold
// 36-pixel font (22 wide) stand from y + 18 to y + 54 and end 11 pixels
// right of x 700; seven of them reach back to x 557, the clock's eight to
// x 535. The gauge's frame is 224 x 20 at (525, 520).
bool MakeHudFrame(std::string* out) {
    Canvas c(1024, 1024);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x)
            if (x < kFieldLeft || x >= kPanelLeft) c.Set(x, y, PanelAt(x, y));
    // A gilt edge where the panel meets the field, on the panel's side.
    for (int y = 0; y < kScreenH; ++y) {
        for (int x : {kFieldLeft - 2, kPanelLeft + 1}) c.Set(x, y, Palette::kGoldDark);
        for (int x : {kFieldLeft - 1, kPanelLeft}) c.Set(x, y, Palette::kGold);
    }
    const struct {
        int y;
        float left;
        const char* label;
    } rows[] = {{70, 547.0f, "HI-SCORE"}, {150, 547.0f, "SCORE"}, {230, 547.0f, "LEVEL"},
                {315, 547.0f, "MAX CHAIN"}, {400, 525.0f, "TIME"}};
    const TextStyle labelStyle{Font::SerifBold, 14.0f, 2.0f};
    for (const auto& r : rows) {
        PaintSlot(c, r.left, r.y + 14.0f, 722.0f, r.y + 58.0f);
        if (!LightText(c, labelStyle, r.label, r.left + 4.0f, r.y + 9.0f, Palette::kGoldLight)) return false;
    }
    PaintSlot(c, 519.0f, 514.0f, 755.0f, 546.0f);
    if (!LightText(c, labelStyle, "DANGER", 523.0f, 508.0f, Palette::kGoldLight)) return false;
    return c.EncodePng(out);
}

bool MakeHeldFrame(std::string* out) {
    // A gilt frame on the 96 x 96 close-up's own edge; the centre stays clear.
    Canvas c(128, 128);
    auto frame = [](float px, float py) { return std::fabs(SdRoundBox(px, py, 48.0f, 48.0f, 46.0f, 46.0f, 8.0f)) - 2.2f; };
    PaintSoft(c, {0, 0, 100, 100}, frame, Palette::kShadow, 2.0f, 0.5f);
    PaintShapeWith(c, {0, 0, 100, 100}, frame, [](int x, int y) { return Mix(Palette::kGoldLight, Palette::kGoldDark, (x + y) / 192.0f); });
    for (int i = 0; i < 4; ++i) {
        const float cx = i % 2 ? 88.0f : 8.0f, cy = i / 2 ? 88.0f : 8.0f;
        PaintShape(c, {0, 0, 100, 100}, [&](float px, float py) { return SdStar(px, py, cx, cy, 7.0f, 0.4f, 4, 0.0f); },
                   Palette::kGoldLight);
    }
    return c.EncodePng(out);
}

bool MakeEmptyFrame(std::string* out) {
    // Covers the close-up while nothing is held: a dim slot with a dashed die outline.
    Canvas c(128, 128);
    PaintShape(c, {0, 0, 96, 96}, [](float px, float py) { return SdRoundBox(px, py, 48.0f, 48.0f, 44.0f, 44.0f, 7.0f); },
               {24, 18, 22, 255}, 0.82f);
    auto dashed = [](float px, float py) {
        const float d = std::fabs(SdRoundBox(px, py, 48.0f, 42.0f, 20.0f, 20.0f, 5.0f)) - 1.3f;
        const float along = std::atan2(py - 42.0f, px - 48.0f) * 12.0f / kPi;
        return std::max(d, std::sin(along * kPi) * 2.0f);
    };
    PaintShape(c, {0, 0, 96, 96}, dashed, Palette::kGold, 0.8f);
    if (!DrawText(c, Fit({Font::SansBold, 12.0f, 1.5f}, "NO DIE", 80.0f), "NO DIE", 48.0f, 82.0f, Palette::kGoldLight, 0.5f))
        return false;
    return c.EncodePng(out);
}

bool MakeMeterBar(std::string* out) {
    // Warm and light so that the red warning tint still shows; a tick every
    // 20 pixels, one per row of dice.
    Canvas c(256, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x) {
            const float t = y / 15.0f;
            Rgba col = t < 0.3f ? Mix(Rgba{255, 246, 214, 255}, Rgba{252, 214, 120, 255}, t / 0.3f)
                                : Mix(Rgba{252, 214, 120, 255}, Rgba{232, 150, 58, 255}, (t - 0.3f) / 0.7f);
            if (x % 20 == 19) col = Shade(col, 0.8f);
            c.Set(x, y, col);
        }
    return c.EncodePng(out);
}

bool MakeMeterFrame(std::string* out) {
    // A 2-pixel rim around the 220 x 16 opening at (2, 2).
    Canvas c(256, 32);
    auto rim = [](float px, float py) {
        return std::max(SdRoundBox(px, py, 112.0f, 10.0f, 112.0f, 10.0f, 2.0f), -SdRoundBox(px, py, 112.0f, 10.0f, 110.0f, 8.0f, 0.5f));
    };
    PaintShapeWith(c, {0, 0, 256, 32}, rim, [](int, int y) { return Mix(Palette::kGoldLight, Palette::kGoldDark, y / 20.0f); });
    return c.EncodePng(out);
}

bool MakePause(std::string* out) {
    Canvas c(1024, 1024);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) c.Set(x, y, {12, 10, 24, 150});
    // A paper ribbon across the field with the word on it.
    auto ribbon = [](float px, float py) { return SdRoundBox(px, py, 295.0f, 300.0f, 170.0f, 44.0f, 6.0f); };
    PaintSoft(c, {0, 0, kScreenW, kScreenH}, [&](float px, float py) { return ribbon(px - 4.0f, py - 6.0f); },
              Palette::kShadow, 10.0f, 0.6f);
    PaintShapeWith(c, {0, 0, kScreenW, kScreenH}, ribbon, [](int x, int y) { return PaperAt(x, y, Palette::kPaperFront); });
    PaintShape(c, {0, 0, kScreenW, kScreenH}, [&](float px, float py) { return std::fabs(ribbon(px, py) + 6.0f) - 0.8f; },
               Palette::kGoldDark);
    if (!DrawText(c, {Font::SerifBold, 46.0f, 10.0f}, "PAUSE", 300.0f, 317.0f, Palette::kInk, 0.5f)) return false;
    return c.EncodePng(out);
}

bool MakeLevelNames(std::string* out) {
    // A badge per difficulty in the top 56 pixels of each 64 x 64 cell.
    Canvas c(256, 64);
    for (int i = 0; i < 4; ++i) {
        const float cx = i * 64 + 32.0f;
        auto badge = [&](float px, float py) { return SdRoundBox(px, py, cx, 20.0f, 30.0f, 13.0f, 6.0f); };
        const Box cell{i * 64, 0, i * 64 + 64, 64};
        PaintSoft(c, cell, [&](float px, float py) { return badge(px - 1.0f, py - 2.0f); }, Palette::kShadow, 2.0f, 0.6f);
        PaintShapeWith(c, cell, badge, [&](int, int y) { return Shade(kLevelColours[i], 1.2f - 0.4f * (y - 7) / 26.0f); });
        PaintShape(c, cell, [&](float px, float py) { return std::fabs(badge(px, py) + 2.0f) - 0.6f; }, Palette::kGoldLight,
                   0.8f);
        const TextStyle s = Fit({Font::SansBold, 13.0f, 1.0f}, kLevelNames[i], 52.0f);
        if (!LightText(c, s, kLevelNames[i], cx, 25.0f, Palette::kWhite, 0.5f, 0.5f)) return false;
    }
    return c.EncodePng(out);
}

}  // namespace assetgen
