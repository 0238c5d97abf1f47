/*
 * Turns a count of milliseconds into clock text and draws it as glyph sprites that end at a fixed
 * right edge. Configure only stores the settings; Draw builds the text anew each time through
 * FormatText and then places it from the last character to the first. The layout chooses the
 * units, detail how many of them are shown, and zeroPad whether leading zeros are kept.
 */
#include "puzzle/TimeDisplay.h"

#include <cstdint>

#include "graphics/PlainSprite.h"
#include "graphics/Renderer.h"
#include "graphics/TextureList.h"
#include "resources/Utilities.h"

// Every character is drawn one digit apart: the colon fills its cell.
TimeDisplay::TimeDisplay(Renderer* target) : HudGlyphs(GlyphCells::AsWideAsFirst), renderer(target) {}

TimeDisplay::~TimeDisplay() = default;

void TimeDisplay::Configure(int anchorX, int anchorY, int pad, int detailLevel, int clockLayout, int milliseconds) {
    x = anchorX;
    y = anchorY;
    zeroPad = pad;
    detail = detailLevel;
    layout = clockLayout;
    value = milliseconds;
}

int TimeDisplay::GetRect(plat::Rect*) const { return 1; }

void TimeDisplay::FormatText() {
    // For 3723045 this leaves 45 in msPart and 3723 in whole, which the first layout splits into 1
    // hour, 2 minutes and 3 seconds, "01:02:03.045" when padded at full detail.
    const int msPart = value % 1000;
    const int whole = (value - msPart) / 1000;
    // Each part is a 16-bit count, as the clock has always kept them, except
    // the plain seconds count, which would wrap to 0 after 18 hours.
    const int ms = static_cast<uint16_t>(msPart);
    char* out = text;
    const unsigned size = sizeof text;
    const bool pad = zeroPad != 0;
    // Values of detail outside 0 to 2 are brought to the nearer end. In the two layouts with
    // minutes, 0 stops at minutes, 1 adds seconds and 2 adds milliseconds.
    const int level = detail <= 0 ? 0 : detail == 1 ? 1 : 2;

    // Without padding, leading parts that are zero are dropped along with their colon: at level 1,
    // 65 seconds read "1:5", 5 seconds "5" and none "0".
    if (layout == HoursMinutesSeconds) {
        const int s = static_cast<uint16_t>(whole % 60), m = static_cast<uint16_t>((whole / 60) % 60);
        const int h = static_cast<uint16_t>(whole / 3600);
        if (level == 0) {
            if (pad) FormatString(out, size, "%02d:%02d", h, m);
            else if (h > 0) FormatString(out, size, "%d:%d", h, m);
            else if (m > 0) FormatString(out, size, "%d", m);
            else FormatString(out, size, "0");
        } else if (level == 1) {
            if (pad) FormatString(out, size, "%02d:%02d:%02d", h, m, s);
            else if (h > 0) FormatString(out, size, "%d:%d:%d", h, m, s);
            else if (m > 0) FormatString(out, size, "%d:%d", m, s);
            else if (s > 0) FormatString(out, size, "%d", s);
            else FormatString(out, size, "0");
        } else {
            if (pad) FormatString(out, size, "%02d:%02d:%02d.%03d", h, m, s, ms);
            else if (h > 0) FormatString(out, size, "%d:%d:%d.%d", h, m, s, ms);
            else if (m > 0) FormatString(out, size, "%d:%d.%d", m, s, ms);
            else if (s > 0) FormatString(out, size, "%d.%d", s, ms);
            else FormatString(out, size, "%d", ms);
        }
    } else if (layout == MinutesSeconds) {
        // Minutes are not reduced to 60 here, as there is no hour to carry them: 3723 seconds read
        // "62:03" when padded.
        const int s = static_cast<uint16_t>(whole % 60), m = static_cast<uint16_t>(whole / 60);
        if (level == 0) {
            if (pad) FormatString(out, size, "%02d", m);
            else if (m > 0) FormatString(out, size, "%d", m);
            else FormatString(out, size, "0");
        } else if (level == 1) {
            if (pad) FormatString(out, size, "%02d:%02d", m, s);
            else if (m > 0) FormatString(out, size, "%d:%d", m, s);
            else if (s > 0) FormatString(out, size, "%d", s);
            else FormatString(out, size, "0");
        } else {
            if (pad) FormatString(out, size, "%02d:%02d.%03d", m, s, ms);
            else if (m > 0) FormatString(out, size, "%d:%d.%d", m, s, ms);
            else if (s > 0) FormatString(out, size, "%d.%d", s, ms);
            else FormatString(out, size, "%d", ms);
        }
    } else if (layout == Seconds) {
        const int t = whole;
        if (level < 2) {
            if (pad) FormatString(out, size, "%02d", t);
            else if (level == 1 && t > 0) FormatString(out, size, "%d", t);
            else FormatString(out, size, "0");
        } else {
            if (pad) FormatString(out, size, "%02d.%03d", t, ms);
            else if (t > 0) FormatString(out, size, "%d.%d", t, ms);
            else FormatString(out, size, "%d", ms);
        }
    } else {
        // A layout outside the three shows the milliseconds as a plain number.
        FormatString(out, size, "%d", value);
    }
}

void TimeDisplay::Draw() {
    FormatText();
    // The text is already built at this point, so it is up to date even when there is no renderer
    // to draw it.
    if (!renderer) return;
    int len = 0;
    while (text[len]) ++len;
    const int hw = glyphWidth / 2, hh = glyphHeight / 2;
    // px is the middle of the cell that ends at x: with x 100 and a glyph width of 16 it starts at
    // 92, then goes to 76. Working backwards keeps the right edge in place however long the text
    // gets.
    float px = static_cast<float>(x - glyphWidth + hw);
    const float py = static_cast<float>(y + hh);
    for (int i = len - 1; i >= 0; --i) {
        const char c = text[i];
        // The glyph list has to hold the digits 0 to 9 first, then the colon and the point.
        int glyph = -1;
        if (c == ':') glyph = 10;
        else if (c == '.') glyph = 11;
        else if (c >= '0' && c <= '9') glyph = c - '0';
        if (plat::Texture* t = glyphs ? glyphs->GetAt(glyph) : nullptr)
            QueuePlainSprite(renderer, t, px, py);
        px -= static_cast<float>(glyphWidth);
    }
}
