#pragma once
#include <cstdint>

#include "graphics/TextureList.h"
#include "platform/drawing/GfxTypes.h"
#include "platform/drawing/GlyphFont.h"

class LinkedList;

// An entry of AppendGlyphTextures: the character's texture, none for a line feed.
// The list does not release it; whoever empties the list does that first.
struct GlyphEntry {
    plat::Texture* texture;
};

// One texture per character of a Shift-JIS text, in text order, on
// textureDevice: the character's advance wide and the font's height tall, the
// glyph's coverage as alpha over the colour's red, green and blue.
// False with *result empty for missing arguments, a font that cannot be made
// or an empty text. False with the cells made so far left in *result (the
// caller's to delete) when a texture cannot be made or locked, or when the
// colour's alpha is 0.
// The font the game sets its numbers in: the number effects ask for height 24,
// the head-up display for 36.
plat::FontRequest GameFont(int height);

// AsWideAsFirst: a character narrower than the first is centred in a cell as
// wide as the first's, so that a clock's colon, set one digit apart from its
// neighbours, stands midway between them.
enum class GlyphCells { OwnAdvance, AsWideAsFirst };

bool CreateGlyphTextures(TextureList** result, const char* text, plat::Colour colour, const plat::FontRequest* font,
                         GlyphCells cells = GlyphCells::OwnAdvance);

// The same textures appended to the list as GlyphEntry records with key 0; a
// line feed appends an entry with no texture. An empty text appends nothing
// and succeeds. A failure keeps the entries appended before it.
bool AppendGlyphTextures(LinkedList* list, const char* text, plat::Colour colour, const plat::FontRequest* font);

// Fills a locked cell of width x height texels (pitch in bytes): every texel
// cleared to 0x00000000, then each inked texel of the glyph, placed by its
// origin against the baseline row `ascent`, set to the colour's RGB with alpha
// g * k - 1 for grey g and k = 16 * A / 255, never below 0. Texels outside the
// cell are skipped. False, after the clearing, when the colour's alpha is 0.
bool RenderGlyphTexels(const plat::GlyphBitmap& glyph, int ascent, plat::Colour colour, void* bits, int pitch,
                       int width, int height);
