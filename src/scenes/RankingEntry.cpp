/*
 * Draws one record as a line of sprites taken from a glyph sheet and an icon sheet. Draw has
 * DrawColumns lay out the numbers, the difficulty icon and the time, then puts the name at the x
 * it returns. DrawText turns characters into sheet cells and QueueCell hands them to the renderer.
 * Create sets the cell size that column positions are built from, so it comes before drawing.
 */
#include "scenes/RankingEntry.h"

#include <cstdio>
#include <cstring>

#include "graphics/Renderer.h"
#include "graphics/TextureList.h"

namespace {

constexpr plat::Colour Black = 0xFF000000u;
// Room for any int32 as text, and for it padded to the widest column.
constexpr int NumberTextSize = 16;

void NumberText(char (&text)[NumberTextSize], int32_t value, int width) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    RankingEntry::PadLeft(text, width);
}

}  // namespace

void RankingEntry::Create(plat::GraphicsDevice* d, Renderer* r, TextureList* glyphSheet, TextureList* iconSheet) {
    device = d;
    renderer = r;
    glyphs = glyphSheet;
    icons = iconSheet;
    cellW = 24.f;
    cellH = 24.f;
}

// The record is copied, so the caller's own may change or go afterwards; r must not be null.
void RankingEntry::SetRecord(const float position[2], const RankingRecord* r) {
    SetPosition(position);
    record = *r;
}

void RankingEntry::SetPosition(const float position[2]) {
    x = position[0];
    y = position[1];
}

// Letters take cells 0 to 25 and digits 26 to 35, so 'C' is 2 and '7' is 33. Lower-case letters
// and spaces fall through to BlankGlyph.
int RankingEntry::CharToGlyph(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= '0' && c <= '9') return 26 + (c - '0');
    switch (c) {
        case '.': return 36;
        case '+': return 37;
        case '-': return 38;
        case '@': return 39;
        case '_': return 40;
        case ':': return 41;
        default: return BlankGlyph;
    }
}

// Pads in place, so text needs room for width characters and the NUL. "42" at width 7 gets five
// leading spaces; longer text is left whole.
void RankingEntry::PadLeft(char* text, int width) {
    const int len = static_cast<int>(std::strlen(text));
    if (len >= width) return;
    const int shift = width - len;
    // The ranges can overlap, hence memmove; the extra byte carries the NUL along.
    std::memmove(text + shift, text, static_cast<size_t>(len) + 1);
    std::memset(text, ' ', static_cast<size_t>(shift));
}

void RankingEntry::QueueCell(TextureList* sheet, int cell, float cx, float cy, plat::Colour colour, float scaleX,
                             float scaleY) {
    if (!renderer || !sheet) return;
    // A cell outside the sheet has no texture, and the renderer queues nothing for it.
    renderer->QueueSprite(sheet->GetAt(cell), nullptr, scaleX, scaleY, 0.f, 0.f, 0.f, cx, cy, colour, 0);
}

void RankingEntry::DrawText(const char* text, float tx, float ty, plat::Colour colour, float scaleX, float scaleY) {
    for (const char* p = text; *p; ++p) {
        const int g = CharToGlyph(*p);
        if (g != BlankGlyph) QueueCell(glyphs, g, tx, ty, colour, scaleX, scaleY);
        // A blank queues no sprite but still advances, which keeps padded numbers aligned on the
        // right.
        tx += scaleX * cellW;
    }
}

// Returns the x where the name begins. With x = 25 and 24-wide cells, the columns start at 121,
// 313, 409 and 505.
float RankingEntry::DrawColumns(plat::Colour colour, bool withRank) {
    char text[NumberTextSize];
    // Leaving the rank out moves nothing, as the other columns are measured from x.
    if (withRank) {
        NumberText(text, record.rank, 2);
        DrawText(text, x, y, colour, 1.f, 1.f);
    }
    const float x1 = x + 4.f * cellW;
    NumberText(text, record.score, 7);
    DrawText(text, x1, y, colour, 1.f, 1.f);
    const float x2 = x1 + 8.f * cellW;
    NumberText(text, record.maxChain, 3);
    DrawText(text, x2, y, colour, 1.f, 1.f);
    const float x3 = x2 + 4.f * cellW;
    QueueCell(icons, record.difficulty, x3, y + 5.f, colour, 1.f, 1.f);
    const float x4 = x3 + 4.f * cellW;
    // A record handed in from outside may lack its NUL; the copy keeps the walk inside the field.
    char time[sizeof record.time + 1] = {};
    std::memcpy(time, record.time, sizeof record.time);
    DrawText(time, x4, y, colour, 0.7f, 0.7f);
    // Leaves room for eleven characters at the time's 0.7 scale: 24 * 0.7 * 11 = 184.8.
    return x4 + cellW * 0.7f * 11.f;
}

void RankingEntry::Draw() {
    const float x5 = DrawColumns(Black, true);
    char name[sizeof record.name + 1] = {};
    std::memcpy(name, record.name, sizeof record.name);
    DrawText(name, x5, y, Black, 1.f, 1.f);
}
