/*
 * Edits the initials of a record by pad steps and draws them at the end of its row. HandleInput
 * moves slot and symbol, and keeps each choice twice: as a cell in glyphIndex for Draw, and as a
 * character in record.name. SetRecord seeds both arrays, so it comes first.
 */
#include "scenes/RankingNameEntry.h"

#include <cstring>

#include "input/InputState.h"
#include "scenes/ScreenPad.h"

namespace {

constexpr plat::Colour Yellow = 0xFFFFFF00u;
constexpr plat::Colour Black = 0xFF000000u;

}  // namespace

void RankingNameEntry::SetRecord(const float position[2], const RankingRecord* r) {
    RankingEntry::SetRecord(position, r);
    glyphIndex[0] = 0;
    glyphIndex[1] = UnsetGlyph;
    glyphIndex[2] = UnsetGlyph;
    // Clearing all five bytes keeps name[4] NUL, so the text stays terminated even when slot 3 is
    // filled.
    std::memset(record.name, 0, sizeof record.name);
    record.name[0] = 'A';
}

char RankingNameEntry::GlyphToChar(int index) {
    if (index >= 0 && index <= 25) return static_cast<char>('A' + index);
    if (index >= 26 && index <= 35) return static_cast<char>('0' + (index - 26));
    switch (index) {
        case 36: return '.';
        case 37: return '+';
        case 38: return '-';
        case 39: return '@';
        case 40: return '_';
        case 41: return ':';
        case EndGlyph: return '\0';
        default: return ' ';
    }
}

int RankingNameEntry::DirectionCode(const InputState& state, bool changed) {
    // PadDirection's value is passed on unconverted as the code, so both sets of numbers must
    // agree.
    static_assert(CodeUp == DirUp && CodeRight == DirRight && CodeDown == DirDown && CodeLeft == DirLeft);
    return changed ? PadDirection(state, AxisPriority::Horizontal) : 0;
}

bool RankingNameEntry::HandleInput(int code, bool confirm, bool back) {
    if (code == CodeUp) {
        symbol = (symbol + 1) % GlyphCount;
        glyphIndex[slot] = static_cast<uint8_t>(symbol);
    } else if (code == CodeDown) {
        symbol = symbol - 1;
        if (symbol < 0) symbol = EndGlyph;
        glyphIndex[slot] = static_cast<uint8_t>(symbol);
    } else if (code == CodeRight) {
        confirm = true;
    } else if (code == CodeLeft) {
        back = true;
    }
    if (confirm) {
        // A new position starts on the end symbol, so confirming twice after "A" finishes with
        // "A".
        if (slot == 3 || glyphIndex[slot] == EndGlyph) return true;
        ++slot;
        glyphIndex[slot] = EndGlyph;
        record.name[slot] = '\0';
        symbol = EndGlyph;
    }
    if (back) {
        // At slot 0 this empties the name, and the next confirm then finishes it empty.
        record.name[slot] = '\0';
        glyphIndex[slot] = EndGlyph;
        if (slot > 0) --slot;
        symbol = glyphIndex[slot];
    }
    record.name[slot] = GlyphToChar(symbol);
    return false;
}

void RankingNameEntry::Draw() {
    const bool ranked = record.rank != 0;
    float x5 = DrawColumns(Yellow, ranked);
    if (!ranked) return;
    for (int k = 0; k < 3 && record.name[k] != '\0'; ++k) {
        if (glyphIndex[k] != BlankGlyph) QueueCell(glyphs, glyphIndex[k], x5, y, Yellow, 1.f, 1.f);
        x5 += cellW;
    }
    // The end mark follows the last initial: with "AB" and slot 2 it lands two cells after the
    // first.
    if (record.name[slot] == '\0' || slot >= 3) QueueCell(glyphs, EndGlyph, x5, y, Black, 1.f, 1.f);
}
