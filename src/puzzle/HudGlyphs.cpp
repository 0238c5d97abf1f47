#include "puzzle/HudGlyphs.h"

#include "graphics/GlyphTextures.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "platform/GlyphFont.h"
#include "platform/Texture.h"

namespace {

// Takes what a source made (or was given) as the display's sheet.
bool Take(HudGlyphSlot slot, TextureList* made, bool ok, bool owned) {
    if (!ok) {
        // A sheet cut short would leave the display half drawn and without size.
        if (owned) DeleteTextureList(made);
        return false;
    }
    slot.glyphs = made;
    slot.ownsGlyphs = owned ? 1 : 0;
    ReadHudGlyphSize(made, &slot.glyphWidth, &slot.glyphHeight);
    return true;
}

void Reset(HudGlyphSlot slot) {
    FreeHudGlyphs(slot);
    slot.glyphWidth = 0;
    slot.glyphHeight = 0;
}

}  // namespace

void FreeHudGlyphs(HudGlyphSlot slot) {
    if (slot.ownsGlyphs) DeleteTextureList(slot.glyphs);
    slot.glyphs = nullptr;
    slot.ownsGlyphs = 0;
}

bool ReadHudGlyphSize(const TextureList* glyphs, int* width, int* height) {
    const plat::Texture* first = glyphs ? glyphs->GetAt(0) : nullptr;
    plat::SurfaceDesc desc{};
    if (!first || first->GetLevelDesc(0, &desc) < 0) return false;
    *width = static_cast<int>(desc.width);
    *height = static_cast<int>(desc.height);
    return true;
}

bool CreateHudGlyphs(HudGlyphSlot slot, const char* text, plat::Colour colour, const plat::FontRequest* font,
                     GlyphCells cells) {
    Reset(slot);
    TextureList* made = nullptr;
    const bool ok = CreateGlyphTextures(&made, text, colour, font, cells);
    return Take(slot, made, ok, true);
}

bool UseHudGlyphs(HudGlyphSlot slot, TextureList* list) {
    Reset(slot);
    return Take(slot, list, list != nullptr, false);
}

bool LoadHudGlyphsFromFile(HudGlyphSlot slot, const char* path, int cellW, int cellH, int cellCount) {
    Reset(slot);
    TextureList* made = nullptr;
    const bool ok = LoadTextureCellsFromFile(&made, path, cellW, cellH, cellCount);
    return Take(slot, made, ok, true);
}

bool LoadHudGlyphsFromStream(HudGlyphSlot slot, FILE* file, long size, int cellW, int cellH, int cellCount) {
    Reset(slot);
    TextureList* made = nullptr;
    const bool ok = LoadTextureCellsFromStream(&made, file, size, cellW, cellH, cellCount);
    return Take(slot, made, ok, true);
}
