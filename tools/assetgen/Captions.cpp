/*
 * Draws three kinds of lettering: ink captions fitted to a cell, light text over a blurred shadow,
 * and gilt text with a vertical gradient. Each renders its text into a mask the size of the canvas
 * and then paints that mask, with any shadow or wash put down before the letters. They return
 * false as soon as RenderText fails.
 */
#include "Captions.h"

#include "Palette.h"

namespace assetgen {

namespace {
constexpr float kCaptionIndent = 20.0f;
// Room for the bullet on the left and the marker wash on the right.
float CaptionWidth(int cellWidth) { return static_cast<float>(cellWidth) - kCaptionIndent - 9.0f; }
}  // namespace

bool InkCaption(Canvas& c, Box cell, const std::vector<std::string>& lines, float size, bool highlighted,
                int inkHeight) {
    const float x = cell.x0 + kCaptionIndent;
    TextStyle style{Font::SerifBold, size, 1.0f};
    // Each line starts from the style the previous one left, so the whole caption shares one
    // style.
    for (const std::string& line : lines) style = Fit(style, line, CaptionWidth(cell.x1 - cell.x0));
    const float cap = CapHeight(style);
    const float lineStep = cap + size * 0.42f;
    // There must be at least one line, as size() - 1 is unsigned and would wrap. With size 20, cap
    // 14 and two lines, the step is 22.4 and the block 36.4; an inkHeight of 60 puts the first
    // baseline 25.8 below the cell top.
    const float blockHeight = cap + lineStep * static_cast<float>(lines.size() - 1);
    float baseline = cell.y0 + (inkHeight - blockHeight) * 0.5f + cap;
    float widest = 0.0f;
    for (const std::string& line : lines) widest = std::max(widest, TextWidth(style, line));
    if (highlighted) {
        // A marker stroke behind the words, slightly uneven like a real one.
        const float top = baseline - cap - 5.0f, bottom = baseline + lineStep * (lines.size() - 1) + 5.0f;
        auto wash = [&](float px, float py) {
            // Moves the edge of the wash by at most 0.6 pixels either way.
            const float wobble = 1.2f * (ValueNoise(px / 9.0f, py / 9.0f, 5) - 0.5f);
            return SdRoundBox(px, py, x + widest * 0.5f, (top + bottom) * 0.5f, widest * 0.5f + 7.0f,
                              (bottom - top) * 0.5f, 4.0f) + wobble;
        };
        PaintSoft(c, cell, wash, Palette::kHighlightWash, 1.5f, 0.6f);
        // A small diamond bullet at the first line.
        const float by = baseline - cap * 0.5f, bx = cell.x0 + 8.0f;
        // The diamond reaches about 5.1 pixels from its centre, so it ends near x0 + 13, where the
        // wash begins, and clear of the text at x0 + 20.
        PaintShape(c, cell,
                   [&](float px, float py) { return (std::fabs(px - bx) + std::fabs(py - by)) * 0.7071f - 3.6f; },
                   Palette::kInkHighlight);
    }
    const Rgba ink = highlighted ? Palette::kInkHighlight : Palette::kInk;
    Mask m(c.Width(), c.Height());
    for (const std::string& line : lines) {
        // A failure here can leave the highlight already painted on the canvas.
        if (!RenderText(&m, style, line, x, baseline)) return false;
        baseline += lineStep;
    }
    // Clip to the cell, so nothing spills into a neighbour.
    for (int y = 0; y < m.height; ++y)
        for (int xx = 0; xx < m.width; ++xx)
            if (xx < cell.x0 || xx >= cell.x1 || y < cell.y0 || y >= cell.y1) m.Ref(xx, y) = 0.0f;
    PaintMask(c, m, ink);
    return true;
}

// Uses the same font and caption width as InkCaption, so the returned size can be passed to it for
// a group of captions that should match.
float CommonCaptionSize(const std::vector<std::string>& lines, float size, int cellWidth) {
    TextStyle style{Font::SerifBold, size, 1.0f};
    for (const std::string& line : lines) style = Fit(style, line, CaptionWidth(cellWidth));
    return style.size;
}

bool LightText(Canvas& c, const TextStyle& style, const std::string& text, float x, float y, Rgba colour, float align,
               float shadow) {
    Mask m(c.Width(), c.Height());
    // An align of 0 starts the text at x, 0.5 centres it and 1 ends it there; y is the baseline.
    if (!RenderText(&m, style, text, x - align * TextWidth(style, text), y)) return false;
    const int r = std::max(1, static_cast<int>(style.size / 14.0f));
    // At size 42 the blur radius is 3 and the shadow moves 2 pixels right and down.
    PaintMask(c, Blur(m, r), Palette::kShadow, shadow, r / 2 + 1, r / 2 + 1);
    PaintMask(c, m, colour);
    return true;
}

bool GiltText(Canvas& c, const TextStyle& style, const std::string& text, float x, float y, float align) {
    Mask m(c.Width(), c.Height());
    if (!RenderText(&m, style, text, x - align * TextWidth(style, text), y)) return false;
    const float cap = CapHeight(style);
    const int r = std::max(1, static_cast<int>(style.size / 12.0f));
    PaintMask(c, Blur(m, r * 2), Palette::kShadow, 0.8f, r, r + 1);
    // Blurred by one pixel and moved down by one, this leaves a dark gold rim once the face covers
    // the middle.
    PaintMask(c, Blur(m, 1), Palette::kGoldDark, 0.9f, 0, 1);
    for (int py = 0; py < c.Height(); ++py) {
        // Runs from 0 at the cap line to 1 at the baseline; descenders keep the bottom colour.
        const float t = std::clamp((py - (y - cap)) / std::max(cap, 1.0f), 0.0f, 1.0f);
        // Light at the top, a bright band a third of the way down, darker below.
        const Rgba g = t < 0.35f ? Mix(Palette::kGoldLight, Palette::kGold, t / 0.35f)
                                 : Mix(Palette::kGold, Shade(Palette::kGold, 0.72f), (t - 0.35f) / 0.65f);
        for (int px = 0; px < c.Width(); ++px) {
            const float a = m.At(px, py);
            if (a > 0.002f) c.Blend(px, py, g, a);
        }
    }
    return true;
}

}  // namespace assetgen
