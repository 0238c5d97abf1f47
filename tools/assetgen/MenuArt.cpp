// The captions of the book's menus: each row as a normal cell and a
// highlighted one beside it, the clear-records question and the volume meter.
#include "Captions.h"
#include "Manifest.h"
#include "Palette.h"

namespace assetgen {

namespace {

// Rows of captions, two cells per image row: normal on the left, highlighted on the right.
bool CaptionSheet(std::string* out, int width, int height, int cellW, int cellH, int inkHeight, float size,
                  const std::vector<std::vector<std::string>>& rows) {
    Canvas c(width, height);
    std::vector<std::string> all;
    for (const auto& row : rows) all.insert(all.end(), row.begin(), row.end());
    size = CommonCaptionSize(all, size, cellW);
    for (size_t i = 0; i < rows.size(); ++i)
        for (int hl = 0; hl < 2; ++hl) {
            const int cell = static_cast<int>(i) * 2 + hl, perRow = width / cellW;
            const int x0 = (cell % perRow) * cellW, y0 = (cell / perRow) * cellH;
            if (!InkCaption(c, {x0, y0, x0 + cellW, y0 + cellH}, rows[i], size, hl == 1, inkHeight)) return false;
        }
    return c.EncodePng(out);
}

}  // namespace

bool MakeMenuRows(std::string* out) {
    return CaptionSheet(out, 256, 256, 128, 40, 40, 23.0f, {{"START"}, {"ENDLESS"}, {"RANKING"}, {"OPTION"}, {"EXIT"}});
}

bool MakeLevelRows(std::string* out) {
    // Rows are 64 tall but 50 apart: ink in the top 40.
    return CaptionSheet(out, 256, 256, 128, 64, 40, 23.0f, {{"EASY"}, {"NORMAL"}, {"HARD"}, {"LUNA"}});
}

bool MakeTypeRows(std::string* out) {
    return CaptionSheet(out, 256, 256, 128, 64, 40, 23.0f, {{"1 \u2013 4"}, {"1 \u2013 6"}, {"1 & 5 \u2013 9"}});
}

bool MakeOptionRows(std::string* out) {
    // The middle row is two lines; the rows are 60 and 80 pixels apart.
    Canvas c(256, 256);
    const std::vector<std::string> rows[3] = {{"VOLUME"}, {"CLEAR", "RECORDS"}, {"BACK"}};
    const float size = CommonCaptionSize({"VOLUME", "CLEAR", "RECORDS", "BACK"}, 23.0f, 128);
    for (int i = 0; i < 3; ++i)
        for (int hl = 0; hl < 2; ++hl) {
            const int x0 = hl * 128, y0 = i * 64;
            if (!InkCaption(c, {x0, y0, x0 + 128, y0 + 64}, rows[i], size, hl == 1, i == 1 ? 58 : 40)) return false;
        }
    return c.EncodePng(out);
}

bool MakeOptionQuestion(std::string* out) {
    // Drawn at (500, 260) on the right page: 128 wide, so that it ends well
    // inside the page's frame; two lines above the answers at y 310.
    Canvas c(128, 64);
    const TextStyle q = Fit({Font::SerifBold, 20.0f, 1.0f}, "RECORDS?", 122.0f);
    if (!DrawText(c, q, "CLEAR", 3.0f, 20.0f, Palette::kInkHighlight)) return false;
    if (!DrawText(c, q, "RECORDS?", 3.0f, 42.0f, Palette::kInkHighlight)) return false;
    return c.EncodePng(out);
}

bool MakeYesNo(std::string* out) {
    // Cells: 0 YES, 1 YES selected, 2 NO, 3 NO selected; ink in the top 40 pixels.
    Canvas c(128, 128);
    const char* words[2] = {"YES", "NO"};
    const float size = CommonCaptionSize({"YES", "NO"}, 22.0f, 64);
    for (int cell = 0; cell < 4; ++cell) {
        const int x0 = (cell % 2) * 64, y0 = (cell / 2) * 64;
        if (!InkCaption(c, {x0, y0, x0 + 64, y0 + 64}, {words[cell / 2]}, size, cell % 2 == 1, 40)) return false;
    }
    return c.EncodePng(out);
}

bool MakeVolumeMeter(std::string* out) {
    // Ten bars rising in height and warming from gold to vermilion. Each cell
    // is drawn 12 pixels right of the one before, so a bar keeps to the left 11.
    Canvas c(128, 128);
    for (int i = 0; i < 10; ++i) {
        const float x0 = (i % 4) * 32.0f, y0 = (i / 4) * 32.0f;
        const float h = 9.0f + 2.1f * i;
        const float cx = x0 + 5.5f, cy = y0 + 29.0f - h * 0.5f;
        const Rgba colour = Mix(Palette::kGold, Palette::kInkHighlight, i / 9.0f);
        const Box b{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x0) + 12, static_cast<int>(y0) + 32};
        auto bar = [&](float px, float py) { return SdRoundBox(px, py, cx, cy, 4.5f, h * 0.5f, 1.5f); };
        PaintShape(c, b, [&](float px, float py) { return bar(px, py) - 1.0f; }, Palette::kInk);
        PaintShapeWith(c, b, bar, [&](int, int y) { return Shade(colour, 1.15f - 0.3f * ((y - (cy - h * 0.5f)) / h)); });
    }
    return c.EncodePng(out);
}

}  // namespace assetgen
