#pragma once
#include <cstdint>

#include "scenes/RankingEntry.h"

struct InputState;

// The row of the result just played: up to three initials chosen from the
// glyph sheet with the pad.
class RankingNameEntry : public RankingEntry {
public:
    // Direction codes of the pad, as HandleInput reads them.
    static constexpr int CodeUp = 1, CodeRight = 2, CodeDown = 4, CodeLeft = 8;
    static constexpr int UnsetGlyph = 44;

    // Starts the name as "A" with the first position being edited.
    void SetRecord(const float position[2], const RankingRecord* record) override;
    void Draw() override;
    // Up and down step the symbol, right or confirm takes the position, left
    // or back steps back. True once the initials are finished.
    virtual bool HandleInput(int code, bool confirm, bool back);
    // The character of a glyph cell: the blank and anything unknown give a
    // space, the end symbol gives NUL.
    static char GlyphToChar(int index);

    // The pad's direction on a tick on which the input changed, else 0: a
    // sideways push wins over up and down.
    static int DirectionCode(const InputState& state, bool changed);

    int Slot() const { return slot; }
    int Symbol() const { return symbol; }
    int GlyphAt(int position) const { return position >= 0 && position < 4 ? glyphIndex[position] : UnsetGlyph; }

private:
    uint8_t glyphIndex[4] = {};
    int slot = 0;    // 0 to 3; 3 = all three initials given
    int symbol = 0;  // the glyph shown at the edited position
};
