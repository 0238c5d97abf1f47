#pragma once
#include "platform/drawing/GfxTypes.h"
#include "puzzle/HudGlyphs.h"

class Renderer;

// Where a number stands against its anchor. Horizontal numbers are laid from
// the right; vertical ones are stacked with the last digit at the bottom. Any
// other value measures 0 and draws every glyph at (0, 0).
enum DigitAlign : int { AlignLeft = 0, AlignCenter = 1, AlignRight = 2, AlignVertical = 3 };

// An integer shown as sprites of one glyph texture per digit, in a fixed
// number of places: glyphs 0 to 9 the digits, then the sign glyphs 10 to 12.
// Whoever changes value measures width and height again.
class DigitDisplay : public HudGlyphs {
public:
    explicit DigitDisplay(Renderer* renderer);
    virtual ~DigitDisplay();
    DigitDisplay(const DigitDisplay&) = delete;
    DigitDisplay& operator=(const DigitDisplay&) = delete;

    // Stores the settings, then measures.
    void Configure(int digits, int x, int y, int zeroPad, int alignment, int signMode, int value);
    // Decimal digits of the magnitude, plus one place for a sign glyph in
    // sign modes 1 to 4.
    int CountDigits();
    int MeasureWidth();
    int MeasureHeight();
    // The number's box by the alignment; 0 for no place or another alignment.
    int GetRect(plat::Rect* out) const;
    // Queues the glyphs in colour. A number too long for its places shows
    // that many nines.
    void Draw(plat::Colour colour);

    Renderer* renderer = nullptr;  // not owned
    int value = 0;
    int alignment = AlignLeft;
    int signMode = 0;  // 1-3: glyph 10 before a positive, 11 before a negative value; 4: 10, 11 for 0, 12
    int x = 0, y = 0;
    int width = 0, height = 0;
    int valueDigits = 0;
    int digits = 0;
    int zeroPad = 0;  // places left of the first digit show glyph 0

private:
    // Places counted by the measures: the number's own, or every place when padded.
    int MeasuredPlaces();
};
