#pragma once
#include <cstdio>

#include "graphics/GlyphTextures.h"
#include "platform/drawing/GfxTypes.h"

struct TextureList;

namespace plat {
struct FontRequest;
}

// The glyph sheet of a number or clock display, with who frees it and the
// size of glyph 0, which spaces every glyph. The four sources release a sheet
// the display made before taking the new one; each gives 1, or 0 on failure,
// when the display holds no glyphs and no glyph size (a sheet made only in
// part is freed).
class HudGlyphs {
public:
    HudGlyphs(const HudGlyphs&) = delete;
    HudGlyphs& operator=(const HudGlyphs&) = delete;

    int CreateGlyphs(const char* text, plat::Colour colour, const plat::FontRequest* font);
    // The list stays its maker's; a null list fails.
    int UseGlyphs(TextureList* list);
    int LoadGlyphsFromFile(const char* path, int cellW, int cellH, int cellCount);
    int LoadGlyphsFromStream(FILE* file, long size, int cellW, int cellH, int cellCount);
    // The top level's size of the sheet's first cell; 0, sizes untouched, without one.
    int ReadGlyphSize();

    TextureList* glyphs = nullptr;
    int glyphWidth = 0, glyphHeight = 0;
    int ownsGlyphs = 0;

protected:
    // How CreateGlyphs lays out its cells.
    explicit HudGlyphs(GlyphCells cells = GlyphCells::OwnAdvance) : cells_(cells) {}
    // Frees the sheet when the display made it.
    ~HudGlyphs();

private:
    void Reset();
    // Takes what a source made (or was given) as the display's sheet.
    int Take(TextureList* made, bool ok, bool owned);

    GlyphCells cells_;
};
