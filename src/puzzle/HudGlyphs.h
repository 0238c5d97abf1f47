#pragma once
#include <cstdio>

#include "graphics/GlyphTextures.h"
#include "platform/GfxTypes.h"

struct TextureList;

namespace plat {
struct FontRequest;
}

// The glyph sheet of a number or clock display, with who frees it and the
// size of glyph 0, which spaces every glyph. The four sources release a sheet
// the display made before taking the new one. On failure the display holds
// no glyphs and no glyph size; a sheet made only in part is freed.
struct HudGlyphSlot {
    TextureList*& glyphs;
    int& ownsGlyphs;
    int& glyphWidth;
    int& glyphHeight;
};

bool CreateHudGlyphs(HudGlyphSlot slot, const char* text, plat::Colour colour, const plat::FontRequest* font,
                     GlyphCells cells = GlyphCells::OwnAdvance);
// The list stays its maker's; a null list fails.
bool UseHudGlyphs(HudGlyphSlot slot, TextureList* list);
bool LoadHudGlyphsFromFile(HudGlyphSlot slot, const char* path, int cellW, int cellH, int cellCount);
bool LoadHudGlyphsFromStream(HudGlyphSlot slot, FILE* file, long size, int cellW, int cellH, int cellCount);
// Frees the sheet when the display made it; the slot is empty afterwards.
void FreeHudGlyphs(HudGlyphSlot slot);
// The top level's size of the sheet's first cell; false, sizes untouched, without one.
bool ReadHudGlyphSize(const TextureList* glyphs, int* width, int* height);
