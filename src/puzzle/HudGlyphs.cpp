/*
 * Fills a display's glyph sheet from one of four sources. Each source first calls Reset, which
 * frees an owned sheet and zeroes the sizes, then makes or receives a list and ends in Take, which
 * keeps it with its ownership and reads the glyph size. A borrowed list is dropped without being
 * freed.
 */
#include "puzzle/HudGlyphs.h"

#include "graphics/GlyphTextures.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GlyphFont.h"
#include "platform/drawing/Texture.h"

HudGlyphs::~HudGlyphs() {
    if (ownsGlyphs) DeleteTextureList(glyphs);
}

void HudGlyphs::Reset() {
    if (ownsGlyphs) DeleteTextureList(glyphs);
    glyphs = nullptr;
    ownsGlyphs = 0;
    glyphWidth = 0;
    glyphHeight = 0;
}

int HudGlyphs::Take(TextureList* made, bool ok, bool owned) {
    if (!ok) {
        // A sheet cut short would leave the display half drawn and without size.
        if (owned) DeleteTextureList(made);
        return 0;
    }
    glyphs = made;
    ownsGlyphs = owned ? 1 : 0;
    // Without a readable first cell both sizes stay at the 0 that Reset gave them.
    ReadGlyphSize();
    return 1;
}

int HudGlyphs::ReadGlyphSize() {
    const plat::Texture* first = glyphs ? glyphs->GetAt(0) : nullptr;
    plat::SurfaceDesc desc{};
    if (!first || first->GetLevelDesc(0, &desc) < 0) return 0;
    glyphWidth = static_cast<int>(desc.width);
    glyphHeight = static_cast<int>(desc.height);
    return 1;
}

int HudGlyphs::CreateGlyphs(const char* text, plat::Colour colour, const plat::FontRequest* font) {
    Reset();
    TextureList* made = nullptr;
    const bool ok = CreateGlyphTextures(&made, text, colour, font, cells_);
    return Take(made, ok, true);
}

int HudGlyphs::UseGlyphs(TextureList* list) {
    // Reset frees an owned sheet before the new list is taken, so the list passed in must not be
    // that sheet.
    Reset();
    return Take(list, list != nullptr, false);
}

int HudGlyphs::LoadGlyphsFromFile(const char* path, int cellW, int cellH, int cellCount) {
    Reset();
    TextureList* made = nullptr;
    const bool ok = LoadTextureCellsFromFile(&made, path, cellW, cellH, cellCount);
    return Take(made, ok, true);
}

int HudGlyphs::LoadGlyphsFromStream(FILE* file, long size, int cellW, int cellH, int cellCount) {
    Reset();
    TextureList* made = nullptr;
    const bool ok = LoadTextureCellsFromStream(&made, file, size, cellW, cellH, cellCount);
    return Take(made, ok, true);
}
