// The right-hand page pictures of the level and die-kind selects: 256 x 256
// cells, a small plate over a caption in ink and, below it, a few words on
// how to play: the rules under the levels, the controls under the kinds, so
// that a new player reads them on the way into the first game.
#include "Captions.h"
#include "Illustration.h"
#include "Manifest.h"
#include "Palette.h"

namespace assetgen {

namespace {

// The cells are drawn at the page's top edge, where its ruled frame runs
// from y 1 to y 4: whatever a cell shows starts below PageTopClear.
constexpr float PageTopClear = 12.0f;

void PlateFrame(Canvas& c, Box cell, const SkyStyle& sky, int towers) {
    const float cx = cell.x0 + 128.0f, cy = cell.y0 + 70.0f;
    auto plate = [&](float px, float py) {
        return SdRoundBox(px, py, cx, cy, 112.0f, 70.0f - PageTopClear - 2.0f, 10.0f);
    };
    Canvas pic(256, 256);
    PaintLandscape(pic, {0, 0, 256, 256}, sky, 130.0f);
    for (int i = 0; i < towers; ++i)
        for (int level = 0; level <= i; ++level)
            PaintDie(pic, 70.0f + i * 38.0f, 148.0f - level * 26.0f, 26.0f, (i + level) % 6 + 1, (i + 2) % 6 + 1, (level + 4) % 6 + 1);
    PaintHero(pic, 70.0f + (towers - 1) * 38.0f, 148.0f - (towers - 1) * 26.0f - 13.0f, 1.0f, 4, 0);
    PaintSoft(c, cell, [&](float px, float py) { return plate(px - 2.0f, py - 3.0f); }, Palette::kShadow, 4.0f, 0.35f);
    PaintShapeWith(c, cell, plate, [&](int x, int y) {
        const Rgba p = pic.Get(x - cell.x0, y - cell.y0 + 42);
        return Rgba{p.r, p.g, p.b, 255};
    });
    PaintShape(c, cell, [&](float px, float py) { return std::fabs(plate(px, py)) - 1.2f; }, Palette::kGoldDark);
}

// Each text is fitted on its own to 240 of the cell's 256 pixels, so a long line does not change
// the size of the title.
bool Caption(Canvas& c, Box cell, const char* title, const char* line) {
    const float cx = cell.x0 + 128.0f;
    if (!DrawText(c, Fit({Font::SerifBold, 22.0f, 2.0f}, title, 240.0f), title, cx, cell.y0 + 151.0f, Palette::kInk, 0.5f))
        return false;
    return DrawText(c, Fit({Font::Serif, 14.0f, 1.0f}, line, 240.0f), line, cx, cell.y0 + 171.0f, Palette::kInkHighlight, 0.5f);
}

// Three short lines under a thin rule, in the cell's lowest 70 pixels.
bool HowToPlay(Canvas& c, Box cell, const char* const lines[3]) {
    const float cx = cell.x0 + 128.0f;
    PaintShape(c, cell, [&](float px, float py) { return SdRoundBox(px, py, cx, cell.y0 + 186.0f, 90.0f, 0.6f, 0.3f); },
               Palette::kGoldDark);
    float size = 13.0f;
    // Each line starts from the size the line before ended with, so all three are drawn at one
    // common size.
    for (int i = 0; i < 3; ++i) size = Fit({Font::SansBold, size, 0.3f}, lines[i], 244.0f).size;
    for (int i = 0; i < 3; ++i)
        if (!DrawText(c, {Font::SansBold, size, 0.3f}, lines[i], cx, cell.y0 + 206.0f + i * 19.0f, Palette::kInk, 0.5f))
            return false;
    return true;
}

}  // namespace

bool MakeLevelPictures(std::string* out) {
    // Values follow SkyStyle's field order. Glow positions are in scratch-canvas pixels: the first
    // sky's glowY of 100 appears at cell row 50.
    const SkyStyle skies[4] = {
        {{120, 140, 196, 255}, {250, 200, 160, 255}, {150, 130, 160, 255}, {86, 112, 92, 255}, {255, 236, 190, 255}, 190, 100, 16, false, 21},
        {{80, 150, 220, 255}, {190, 224, 244, 255}, {120, 170, 140, 255}, {92, 150, 70, 255}, {255, 252, 230, 255}, 200, 50, 14, false, 22},
        {{76, 70, 130, 255}, {250, 150, 90, 255}, {130, 80, 100, 255}, {70, 56, 70, 255}, {255, 190, 110, 255}, 190, 110, 20, false, 23},
        {{8, 12, 36, 255}, {40, 50, 100, 255}, {34, 40, 76, 255}, {18, 22, 44, 255}, {250, 244, 220, 255}, 196, 52, 14, true, 24},
    };
    const char* const titles[4] = {"EASY", "NORMAL", "HARD", "LUNA"};
    const char* const lines[4] = {"A GENTLE DAWN STROLL", "THE DICE PICK UP PACE", "TALL TOWERS AT SUNSET",
                                  "ONLY FOR THE BRAVE"};
    Canvas c(512, 512);
    for (int i = 0; i < 4; ++i) {
        // Cells fill left to right, then down: i = 2 gives the box from (0, 256) to (256, 512).
        const Box cell{(i % 2) * 256, (i / 2) * 256, (i % 2) * 256 + 256, (i / 2) * 256 + 256};
        PlateFrame(c, cell, skies[i], i + 1);
        static const char* const kRules[3] = {"TOUCHING DICE OF ONE NUMBER VANISH", "ONCE AT LEAST THAT MANY MEET",
                                              "A 1 ROLLED ONTO A 1 CRUSHES IT"};
        // One text that fails ends the whole sheet before anything is encoded.
        if (!Caption(c, cell, titles[i], lines[i]) || !HowToPlay(c, cell, kRules)) return false;
    }
    return c.EncodePng(out);
}

bool MakeTypePictures(std::string* out) {
    // Each kind's die, showing three of its faces, over the list of its faces.
    const int shown[3][3] = {{1, 2, 3}, {1, 2, 3}, {5, 7, 9}};
    const int second[3][3] = {{4, 3, 2}, {6, 5, 4}, {1, 8, 6}};
    const char* const titles[3] = {"1 \u2013 4", "1 \u2013 6", "1 & 5 \u2013 9"};
    const char* const lines[3] = {"FACES 1 2 2 3 3 4", "FACES 1 TO 6", "FACES 1 5 6 7 8 9"};
    Canvas c(512, 512);
    for (int i = 0; i < 3; ++i) {
        const Box cell{(i % 2) * 256, (i / 2) * 256, (i % 2) * 256 + 256, (i / 2) * 256 + 256};
        // A die's top corner and outline stand a little more than its size above its centre.
        PaintDie(c, cell.x0 + 94.0f, cell.y0 + PageTopClear + 46.0f, 44.0f, shown[i][0], shown[i][1], shown[i][2]);
        PaintDie(c, cell.x0 + 166.0f, cell.y0 + PageTopClear + 56.0f, 38.0f, second[i][0], second[i][1], second[i][2]);
        static const char* const kControls[3] = {"ARROWS WALK AND ROLL THE HELD DIE",
                                                 "Z GRABS, LETS GO, CLIMBS THE DIE AHEAD",
                                                 "X PAUSES, ESC QUITS, RIGHT-DRAG TILTS"};
        if (!Caption(c, cell, titles[i], lines[i]) || !HowToPlay(c, cell, kControls)) return false;
    }
    return c.EncodePng(out);
}

}  // namespace assetgen
