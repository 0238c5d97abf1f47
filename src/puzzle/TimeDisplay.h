#pragma once
#include "platform/drawing/GfxTypes.h"
#include "puzzle/HudGlyphs.h"

class Renderer;

// Which parts of the clock show; any other value shows the raw millisecond count.
enum ClockLayout : int { HoursMinutesSeconds = 0, MinutesSeconds = 1, Seconds = 2 };

// A millisecond count shown as a clock text, drawn from its right end with
// glyphs 0 to 9 for the digits, 10 for ':' and 11 for '.'.
class TimeDisplay : public HudGlyphs {
public:
    explicit TimeDisplay(Renderer* renderer);
    virtual ~TimeDisplay();
    TimeDisplay(const TimeDisplay&) = delete;
    TimeDisplay& operator=(const TimeDisplay&) = delete;

    void Configure(int x, int y, int zeroPad, int detail, int layout, int value);
    // Writes text from value.
    void FormatText();
    // Nothing to fill: the clock is placed by its right end only.
    int GetRect(plat::Rect* out) const;
    // Formats, then queues the glyphs in opaque white.
    void Draw();

    Renderer* renderer = nullptr;  // not owned
    int value = 0;                 // milliseconds
    int x = 0, y = 0;              // the text's right end
    int zeroPad = 0;  // two digits for hours, minutes and seconds, three for milliseconds
    int detail = 1;   // 0 coarsest, 1 with seconds, 2 or more with milliseconds
    int layout = Seconds;
    char text[36] = {};  // the last formatted text; the result screen copies it
};
