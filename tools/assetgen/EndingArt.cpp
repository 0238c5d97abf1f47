// The endings: ten illustrations, framed like plates in a book, following the
// hero from dawn (easy) through day and dusk to a moonlit night (luna); and
// the text strips, one 1024 x 80 line per page, light on clear over the dark
// blue of the ending screen.
#include <vector>

#include "Captions.h"
#include "Illustration.h"
#include "Manifest.h"
#include "Palette.h"

namespace assetgen {

namespace {

// The plate fills only the top-left 480 x 420 pixels of a 512 x 512 image, so the rest stays
// untouched. The mat leaves a picture of 452 x 392, from (14, 14) to (466, 406).
constexpr int kPlateW = 480, kPlateH = 420, kMat = 14;

struct Stack {
    float x;     // centre of the column's base, in plate pixels
    int height;  // dice in the column
};

// One ending picture, in plate pixels with y growing downward. heroX counts only when no column
// matches heroStack; otherwise that column's x replaces it. Sector and pose go to PaintHero
// unchanged, so sector 4 faces the viewer, 0 shows the hero's back, 2 turns him to screen right
// and 6 to screen left.
struct Plate {
    SkyStyle sky;
    float horizon;
    std::vector<Stack> stacks;
    int heroStack;  // the column the hero stands on (-1: on the ground at heroX)
    float heroX;
    int sector, pose;
    bool sparkles;
};

// Works in layers: paper first, then the scene on a canvas of its own, copied in through a rounded
// mask, and the gilt rule last. The separate canvas lets dice, sparkles and hero run past the
// picture's edge without spilling onto the mat.
bool PaintPlate(const Plate& p, std::string* out) {
    Canvas c(512, 512);
    // The paper mount with a gilt rule, then the picture inside it.
    auto mount = [](float px, float py) { return SdRoundBox(px, py, kPlateW * 0.5f, kPlateH * 0.5f, kPlateW * 0.5f, kPlateH * 0.5f, 6.0f); };
    PaintShapeWith(c, {0, 0, kPlateW, kPlateH}, mount, [](int x, int y) { return PaperAt(x, y, Palette::kPaperFront); });
    // The same size as the plate, so picture and plate share one coordinate system and the copy
    // needs no offset.
    Canvas pic(kPlateW, kPlateH);
    const Box inner{kMat, kMat, kPlateW - kMat, kPlateH - kMat};
    PaintLandscape(pic, inner, p.sky, p.horizon);
    // The ground line is y = 420 - 14 - 40 = 366, well below every horizon used here, so the
    // columns stand in the near hills.
    const float ground = kPlateH - kMat - 40.0f;
    const float s = 38.0f;
    float heroFeet = ground, heroX = p.heroX;
    for (size_t i = 0; i < p.stacks.size(); ++i) {
        const Stack& st = p.stacks[i];
        // Built from the bottom up: each die's lower corner covers the top face of the one below,
        // so the reverse order would break the column.
        for (int level = 0; level < st.height; ++level) {
            // A fixed pattern keeps the values in 1..9 and the three visible faces different: left
            // is one step on from the top and right four steps, both wrapping after 9. Column 1,
            // level 2 gives (3 + 10) % 9 + 1 = 5 on top, 6 on the left and 9 on the right.
            const int v = static_cast<int>((i * 3 + level * 5) % 9) + 1;
            PaintDie(pic, st.x, ground - s * 0.5f - level * s, s, v, v % 9 + 1, (v + 3) % 9 + 1);
        }
        // The feet go to the middle of the uppermost top face, half an edge above that die's
        // centre. The sum comes to ground - height * s: a column of three gives 366 - 114 = 252.
        if (static_cast<int>(i) == p.heroStack) heroFeet = ground - s * 0.5f - (st.height - 1) * s - s * 0.5f, heroX = st.x;
    }
    if (p.sparkles)
        for (int i = 0; i < 14; ++i) {
            // The sky's seed also places the sparkles, so changing it moves hills, stars and
            // sparkles together. The third argument's neighbour (5, 6, 7) keeps x, y and size
            // independent of each other.
            const float x = kMat + 20 + Hash01(i, 5, p.sky.seed) * (kPlateW - 2 * kMat - 40);
            const float y = kMat + 30 + Hash01(i, 6, p.sky.seed) * (p.horizon - kMat);
            const float r = 5.0f + 7.0f * Hash01(i, 7, p.sky.seed);
            // The box reaches three radii out from the star, leaving room for its soft edge.
            PaintSoft(pic, {static_cast<int>(x - 3 * r), static_cast<int>(y - 3 * r), static_cast<int>(x + 3 * r), static_cast<int>(y + 3 * r)},
                      [&](float px, float py) { return SdStar(px, py, x, y, r, 0.25f, 4, 0.0f); }, Palette::kGoldLight, 2.0f, 0.9f);
        }
    // Painted after dice and sparkles, so that nothing covers the hero.
    PaintHero(pic, heroX, heroFeet, 1.5f, p.sector, p.pose);
    for (int y = inner.y0; y < inner.y1; ++y)
        for (int x = inner.x0; x < inner.x1; ++x) {
            // Distance to the picture's rounded edge, taken at the pixel's centre. Coverage is 0.5
            // - d clamped to 0..1, so a pixel centred on the edge is half paper, half picture.
            const float d = SdRoundBox(x + 0.5f, y + 0.5f, kPlateW * 0.5f, kPlateH * 0.5f, kPlateW * 0.5f - kMat, kPlateH * 0.5f - kMat, 4.0f);
            const Rgba px = pic.Get(x, y);
            // The picture's own alpha goes into the weight while the colour is passed as opaque;
            // passing it in both places would count it twice.
            c.Blend(x, y, {px.r, px.g, px.b, 255}, std::clamp(0.5f - d, 0.0f, 1.0f) * px.a / 255.0f);
        }
    PaintShape(c, {0, 0, kPlateW, kPlateH}, [&](float px, float py) {
        return std::fabs(SdRoundBox(px, py, kPlateW * 0.5f, kPlateH * 0.5f, kPlateW * 0.5f - kMat + 3.0f, kPlateH * 0.5f - kMat + 3.0f, 5.0f)) - 0.8f;
    }, Palette::kGoldDark);
    return c.EncodePng(out);
}

// In each sky the five colours are followed by the centre and radius of the sun or moon in plate
// pixels, the moon flag and the seed. Hills are painted later, so a low disc like this one at y
// 250 can be partly hidden by them.
SkyStyle Dawn() { return {{120, 140, 196, 255}, {250, 200, 160, 255}, {150, 130, 160, 255}, {86, 112, 92, 255}, {255, 236, 190, 255}, 330, 250, 26, false, 1}; }
SkyStyle Morning() { return {{110, 170, 226, 255}, {214, 232, 240, 255}, {130, 170, 150, 255}, {84, 140, 80, 255}, {255, 250, 220, 255}, 120, 90, 22, false, 2}; }
SkyStyle Noon() { return {{80, 150, 220, 255}, {190, 224, 244, 255}, {120, 170, 140, 255}, {92, 150, 70, 255}, {255, 252, 230, 255}, 380, 70, 20, false, 3}; }
SkyStyle Afternoon() { return {{96, 150, 206, 255}, {236, 220, 180, 255}, {150, 160, 130, 255}, {110, 130, 70, 255}, {255, 236, 170, 255}, 90, 130, 24, false, 4}; }
SkyStyle Sunset() { return {{76, 70, 130, 255}, {250, 150, 90, 255}, {130, 80, 100, 255}, {70, 56, 70, 255}, {255, 190, 110, 255}, 250, 255, 34, false, 5}; }
SkyStyle Dusk() { return {{40, 36, 90, 255}, {200, 110, 130, 255}, {90, 60, 100, 255}, {48, 40, 64, 255}, {255, 200, 160, 255}, 110, 260, 22, false, 6}; }
// The moon flag is already set here, so this sky gets stars and a crescent although its plate
// belongs to the hard endings.
SkyStyle Twilight() { return {{22, 26, 70, 255}, {120, 90, 140, 255}, {60, 52, 90, 255}, {32, 30, 52, 255}, {250, 236, 200, 255}, 360, 90, 18, true, 7}; }
SkyStyle Night(float x, float y, float r, uint32_t seed) {
    return {{8, 12, 36, 255}, {40, 50, 100, 255}, {34, 40, 76, 255}, {18, 22, 44, 255}, {250, 244, 220, 255}, x, y, r, true, seed};
}

}  // namespace

bool MakeEndingEasy1(std::string* out) { return PaintPlate({Dawn(), 300, {{240, 1}}, 0, 0, 0, 0, false}, out); }
// The one plate with the hero on the ground: he strides to the right at x 240, between the columns
// at 140 and 330.
bool MakeEndingEasy2(std::string* out) { return PaintPlate({Morning(), 290, {{140, 1}, {330, 2}}, -1, 240, 2, 1, false}, out); }
bool MakeEndingEasy3(std::string* out) { return PaintPlate({Noon(), 290, {{150, 1}, {230, 2}, {320, 1}}, 1, 0, 4, 7, true}, out); }
bool MakeEndingNormal1(std::string* out) { return PaintPlate({Afternoon(), 280, {{130, 1}, {210, 2}, {290, 3}, {370, 1}}, 2, 0, 3, 0, false}, out); }
bool MakeEndingHard1(std::string* out) { return PaintPlate({Sunset(), 290, {{170, 2}, {250, 4}, {330, 2}}, 1, 0, 4, 0, false}, out); }
bool MakeEndingHard2(std::string* out) { return PaintPlate({Dusk(), 290, {{120, 2}, {200, 3}, {290, 1}, {370, 2}}, 1, 0, 6, 5, true}, out); }
bool MakeEndingHard3(std::string* out) { return PaintPlate({Twilight(), 290, {{240, 3}, {320, 2}}, 0, 0, 1, 6, false}, out); }
bool MakeEndingLuna1(std::string* out) { return PaintPlate({Night(340, 110, 30, 8), 300, {{200, 4}, {280, 2}}, 0, 0, 0, 0, false}, out); }
bool MakeEndingLuna2(std::string* out) { return PaintPlate({Night(110, 90, 22, 9), 300, {{160, 1}, {240, 5}, {320, 1}}, 1, 0, 4, 7, true}, out); }
// Six dice put the feet at 366 - 228 = 138, so the hero's head stands before the moon at (240,
// 120). Much taller columns would push the hat out of the picture.
bool MakeEndingLuna3(std::string* out) { return PaintPlate({Night(240, 120, 40, 10), 300, {{150, 2}, {240, 6}, {330, 2}}, 1, 0, 4, 4, true}, out); }

namespace {

// One page per 80-pixel strip; a page may hold two lines.
bool TextStrips(std::string* out, int canvasHeight, const std::vector<std::vector<std::string>>& pages) {
    // The canvas must be at least 80 pixels high per page; nothing here checks that the pages fit.
    Canvas c(1024, canvasHeight);
    const TextStyle style{Font::Serif, 24.0f, 1.5f};
    for (size_t p = 0; p < pages.size(); ++p) {
        const float top = p * 80.0f;
        const std::vector<std::string>& lines = pages[p];
        for (size_t i = 0; i < lines.size(); ++i) {
            // A single line sits at 48 in its strip, two lines at 34 and 64. On the third strip,
            // which starts at 160, that is 208, or 194 and 224.
            const float y = lines.size() == 1 ? top + 48.0f : top + 34.0f + 30.0f * i;
            // Each line is fitted to 740 pixels on its own and centred on x 385, so it stays
            // within about 15 to 755. A failed line ends the whole image before out is written.
            if (!LightText(c, Fit(style, lines[i], 740.0f), lines[i], 385.0f, y, Palette::kPaperFront, 0.5f)) return false;
        }
    }
    return c.EncodePng(out);
}

}  // namespace

bool MakeEasyText(std::string* out) {
    // Six strips need 480 rows, so 512 is enough. The third page holds two lines in one strip.
    return TextStrips(out, 512, {{"AT DAWN THE LAST DIE SANK INTO THE FLOOR."},
                                 {"THE LITTLE WANDERER LOOKED UP AT THE RISING SUN."},
                                 {"THE ROAD AHEAD WAS LONG,", "BUT THE FIRST STEPS WERE TAKEN."},
                                 {"ONE, TWO, THREE... EVERY FACE HAD ITS PLACE."},
                                 {"THE DICE WILL ROLL AGAIN TOMORROW."},
                                 {"WELL DONE! TRY THE NORMAL PATH NEXT."}});
}

bool MakeNormalText(std::string* out) {
    return TextStrips(out, 512, {{"THE DAY GREW WARM AND THE DICE GREW MANY."},
                                 {"STILL THE WANDERER WENT ON, STEP BY STEP."},
                                 {"STAIRS OF DICE ROSE TOWARD THE AFTERNOON SKY."},
                                 {"EACH CHAIN RANG OUT LIKE A SMALL BELL."},
                                 {"AND THE BOARD FELL QUIET AGAIN."},
                                 {"SPLENDID! THE HARD PATH AWAITS."}});
}

bool MakeHardText(std::string* out) {
    // Eight strips need 640 rows, which is why this sheet is 1024 high.
    return TextStrips(out, 1024, {{"THE SUN SANK LOW AND THE TOWERS STOOD TALL."},
                                  {"FROM THE TOP, THE WHOLE BOARD COULD BE SEEN."},
                                  {"THE WANDERER REMEMBERED THE FIRST DAWN."},
                                  {"HOW FAR THE ROAD HAD COME SINCE THEN."},
                                  {"NO DIE WAS TOO HEAVY, NO ROW TOO LONG."},
                                  {"AT DUSK THE LAST TOWER CRUMBLED INTO LIGHT."},
                                  {"THE FIRST STARS CAME OUT ONE BY ONE."},
                                  {"MAGNIFICENT! BUT ONE MORE PATH REMAINS..."}});
}

bool MakeLunaText(std::string* out) {
    // Ten strips take 800 rows. Sentences that run on here continue on the next page, since each
    // line has its own inner braces and thus its own strip.
    return TextStrips(out, 1024, {{"NIGHT FELL, AND THE MOON ROSE OVER THE BOARD."},
                                  {"IN ITS SILVER LIGHT THE DICE ROLLED ON."},
                                  {"FASTER AND FASTER THEY CAME,"},
                                  {"BUT THE WANDERER NEVER LOST THE WAY."},
                                  {"CHAIN AFTER CHAIN LIT UP THE DARK."},
                                  {"THE TALLEST TOWER REACHED FOR THE STARS."},
                                  {"AND AT ITS TOP, THE WANDERER STOOD AT LAST."},
                                  {"EVERY FACE, EVERY ROLL, EVERY STEP"},
                                  {"HAD LED TO THIS QUIET, SHINING NIGHT."},
                                  {"THE END. THANK YOU FOR PLAYING VELKARIS!"}});
}

}  // namespace assetgen
