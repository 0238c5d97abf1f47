/*
 * Measures a number and queues it as glyph sprites, from the last digit toward the first and then
 * the sign. Configure stores the settings and derives width and height, which GetRect and Draw use
 * without measuring again. The glyph list and glyph sizes come from HudGlyphs and must be set
 * before measuring.
 */
#include "puzzle/DigitDisplay.h"

#include <cstdint>

#include "graphics/PlainSprite.h"
#include "graphics/Renderer.h"
#include "graphics/TextureList.h"
#include "resources/Utilities.h"

namespace {

bool Horizontal(int alignment) { return alignment == AlignLeft || alignment == AlignCenter || alignment == AlignRight; }
bool HasSignGlyph(int signMode) { return signMode >= 1 && signMode <= 4; }

// The magnitude without overflow, also for the most negative int.
uint32_t Magnitude(int v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

}  // namespace

DigitDisplay::DigitDisplay(Renderer* target) : renderer(target) {}

DigitDisplay::~DigitDisplay() = default;

void DigitDisplay::Configure(int places, int anchorX, int anchorY, int pad, int align, int signing, int number) {
    digits = places;
    x = anchorX;
    y = anchorY;
    zeroPad = pad;
    alignment = align;
    signMode = signing;
    value = number;
    // The measures read the digits, padding, alignment, sign mode and value, so they come after
    // all of these are stored.
    width = MeasureWidth();
    height = MeasureHeight();
}

int DigitDisplay::CountDigits() {
    // 64 bits, so that ten-digit magnitudes count without overflow.
    const uint64_t n = Magnitude(value);
    // Starts at 1 because zero still shows one digit. For -120 in sign mode 1 the loop ends at 3
    // and the result is 4, with valueDigits left at 3.
    int count = 1;
    for (uint64_t p = 10; p <= n; p *= 10) ++count;
    valueDigits = count;
    return count + (HasSignGlyph(signMode) ? 1 : 0);
}

// With padding the value does not matter, and valueDigits is not refreshed on that path.
int DigitDisplay::MeasuredPlaces() {
    if (!zeroPad) return CountDigits();
    return digits + (HasSignGlyph(signMode) ? 1 : 0);
}

int DigitDisplay::MeasureWidth() {
    if (Horizontal(alignment)) return glyphWidth * MeasuredPlaces();
    if (alignment == AlignVertical) return glyphWidth;
    return 0;
}

int DigitDisplay::MeasureHeight() {
    if (Horizontal(alignment)) return glyphHeight;
    if (alignment == AlignVertical) return glyphHeight * MeasuredPlaces();
    return 0;
}

int DigitDisplay::GetRect(plat::Rect* out) const {
    if (!out) return 0;
    switch (alignment) {
        case AlignLeft:
        case AlignVertical:
            *out = {x, y, x + width, y + height};
            return 1;
        case AlignCenter:
            *out = {x - width / 2, y - height / 2, x + width / 2, y + height / 2};
            return 1;
        case AlignRight:
            *out = {x - width, y, x, y + height};
            return 1;
        default:
            return 0;
    }
}

void DigitDisplay::Draw(plat::Colour colour) {
    if (!renderer) return;
    char text[16];
    const int len = FormatString(text, sizeof text, "%u", Magnitude(value));
    // All digits become 9 and the loop below draws as many as there are places: 1234 in three
    // places shows 999.
    if (len > digits)
        for (int i = 0; i < len; ++i) text[i] = '9';

    const int hw = glyphWidth / 2, hh = glyphHeight / 2;
    float px = 0.f, py = 0.f;
    switch (alignment) {
        case AlignLeft:
            // The middle of the last glyph's cell. With x = 100, three places and glyphs 16 wide,
            // it is 100 + 48 - 16 + 8 = 140.
            px = static_cast<float>(x + width - glyphWidth + hw), py = static_cast<float>(y + hh);
            break;
        case AlignCenter:
            px = static_cast<float>(x + width / 2 - glyphWidth + hw), py = static_cast<float>(y + hh);
            break;
        case AlignRight:
            px = static_cast<float>(x - glyphWidth + hw), py = static_cast<float>(y + hh);
            break;
        case AlignVertical:
            px = static_cast<float>(x + hw), py = static_cast<float>(y + height - glyphHeight + hh);
            break;
        default:
            break;
    }
    // A missing glyph texture leaves a gap, as step moves on regardless.
    const auto queue = [&](int glyph) {
        if (plat::Texture* t = glyphs ? glyphs->GetAt(glyph) : nullptr)
            QueuePlainSprite(renderer, t, px, py, colour);
    };
    const auto step = [&] {
        if (Horizontal(alignment))
            px -= static_cast<float>(glyphWidth);
        else if (alignment == AlignVertical)
            py -= static_cast<float>(glyphHeight);
    };

    // i counts places from the units upward, so the text is read backward. A padded 7 in three
    // places queues 7, 0, 0; unpadded it stops after the 7.
    for (int i = 0; i < digits; ++i) {
        int glyph = 0;
        if (i < len)
            glyph = text[len - 1 - i] - '0';
        else if (!zeroPad)
            break;
        queue(glyph);
        step();
    }

    int sign = -1;
    if (signMode >= 1 && signMode <= 3) {
        if (value > 0) sign = 10;
        if (value < 0) sign = 11;
    } else if (signMode == 4) {
        sign = value > 0 ? 10 : value == 0 ? 11 : 12;
    }
    // The last step has already moved one place past the leading glyph, so the sign lands left of
    // the number, or above it when vertical. Zero has no sign in modes 1 to 3.
    if (sign >= 0) queue(sign);
}
