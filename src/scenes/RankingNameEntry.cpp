#include "scenes/RankingNameEntry.h"

#include <cstring>

#include "input/InputState.h"
#include "scenes/ScreenPad.h"

namespace {

constexpr plat::Colour kYellow = 0xFFFFFF00u;
constexpr plat::Colour kBlack = 0xFF000000u;

}  // namespace

void RankingNameEntry::SetRecord(const float position[2], const RankingRecord* r) {
    RankingEntry::SetRecord(position, r);
    glyphIndex[0] = 0;
    glyphIndex[1] = kUnset;
    glyphIndex[2] = kUnset;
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
        case kEndGlyph: return '\0';
        default: return ' ';
    }
}

int RankingNameEntry::DirectionCode(const InputState& state, bool changed) {
    static_assert(kCodeUp == DirUp && kCodeRight == DirRight && kCodeDown == DirDown && kCodeLeft == DirLeft);
    return changed ? PadDirection(state, AxisPriority::Horizontal) : 0;
}

bool RankingNameEntry::HandleInput(int code, bool confirm, bool back) {
    if (code == kCodeUp) {
        symbol = (symbol + 1) % kGlyphCount;
        glyphIndex[slot] = static_cast<uint8_t>(symbol);
    } else if (code == kCodeDown) {
        symbol = symbol - 1;
        if (symbol < 0) symbol = kEndGlyph;
        glyphIndex[slot] = static_cast<uint8_t>(symbol);
    } else if (code == kCodeRight) {
        confirm = true;
    } else if (code == kCodeLeft) {
        back = true;
    }
    if (confirm) {
        if (slot == 3 || glyphIndex[slot] == kEndGlyph) return true;
        ++slot;
        glyphIndex[slot] = kEndGlyph;
        record.name[slot] = '\0';
        symbol = kEndGlyph;
    }
    if (back) {
        record.name[slot] = '\0';
        glyphIndex[slot] = kEndGlyph;
        if (slot > 0) --slot;
        symbol = glyphIndex[slot];
    }
    record.name[slot] = GlyphToChar(symbol);
    return false;
}

void RankingNameEntry::Draw() {
    const bool ranked = record.rank != 0;
    float x5 = DrawColumns(kYellow, ranked);
    if (!ranked) return;
    for (int k = 0; k < 3 && record.name[k] != '\0'; ++k) {
        if (glyphIndex[k] != kBlankGlyph) QueueCell(glyphs, glyphIndex[k], x5, y, kYellow, 1.f, 1.f);
        x5 += cellW;
    }
    if (record.name[slot] == '\0' || slot >= 3) QueueCell(glyphs, kEndGlyph, x5, y, kBlack, 1.f, 1.f);
}
