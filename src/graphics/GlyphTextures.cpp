/*
 * Turns text into one texture per character, either as a TextureList or as entries appended to a
 * LinkedList. Both routes make a GlyphFont, step through the text with DecodeChar and have
 * MakeGlyphTexture create, lock and fill each cell through RenderGlyphTexels. They need
 * textureDevice set beforehand and fail without it. The metrics are read once per text, so its
 * cells share one height and one baseline.
 */
#include "graphics/GlyphTextures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "graphics/TextureLoading.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/Texture.h"
#include "resources/LinkedList.h"
#include "resources/Utilities.h"

// Row r of the bitmap lands at ascent - originY + r, so ascent 20 and originY 15 put the first row
// at y 5. The cell is cleared before the alpha test, so a refused colour still leaves defined
// texels.
bool RenderGlyphTexels(const plat::GlyphBitmap& glyph, int ascent, plat::Colour colour, void* bits, int pitch,
                       int width, int height) {
    auto* base = static_cast<uint8_t*>(bits);
    std::memset(base, 0, static_cast<size_t>(pitch) * static_cast<size_t>(height));
    const uint32_t a = colour >> 24;
    if (a == 0) return false;
    // Scales the colour's alpha to 0..16 with the fraction dropped: 255 gives 16 and 128 gives 8.
    // At k 16 a grey of 16 becomes alpha 16 * 16 - 1 = 255, and a grey of 1 becomes 15.
    const int k = static_cast<int>(16 * a / 255);
    const uint32_t rgb = colour & 0x00FFFFFFu;
    // Never more rows than the bitmap holds.
    const size_t rows = glyph.pitch == 0 ? 0 : std::min<size_t>(glyph.blackBoxY, glyph.coverage.size() / glyph.pitch);
    for (uint32_t r = 0; r < rows; ++r) {
        const int y = ascent - glyph.originY + static_cast<int>(r);
        // An originY above the ascent makes y negative, so the row is dropped before the cast to
        // size_t could turn it into a huge offset.
        if (y < 0 || y >= height) continue;
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * static_cast<size_t>(pitch));
        const uint8_t* grey = glyph.coverage.data() + static_cast<size_t>(r) * glyph.pitch;
        for (uint32_t c = 0; c < glyph.pitch; ++c) {
            const int g = grey[c];
            if (g == 0) continue;
            const int x = glyph.originX + static_cast<int>(c);
            if (x < 0 || x >= width) continue;
            // An alpha below 16 gives k 0: such a glyph stays transparent rather
            // than wrapping to opaque.
            const int alpha = g * k - 1 < 0 ? 0 : g * k - 1;
            row[x] = static_cast<uint32_t>(alpha) << 24 | rgb;
        }
    }
    return true;
}

namespace {

// The texture of one character; null when any step fails.
plat::Texture* MakeGlyphTexture(const plat::GlyphFont& font, const plat::FontMetrics& metrics, int code,
                                plat::Colour colour, int minWidth) {
    plat::GlyphBitmap glyph;
    if (!font.Glyph(code, &glyph)) {
        std::fprintf(stderr, "glyph textures: no glyph for character code %d\n", code);
        return nullptr;
    }
    if (glyph.cellIncX <= 0 || metrics.height <= 0) {
        std::fprintf(stderr, "glyph textures: character code %d has an empty cell\n", code);
        return nullptr;
    }
    // A minWidth of 0 keeps the character's own advance. Otherwise half the added width goes to
    // the left: an advance of 6 in a cell of 14 moves originX by 4. An odd remainder leaves the
    // extra texel on the right.
    const auto width = static_cast<uint32_t>(std::max(glyph.cellIncX, minWidth));
    glyph.originX += (static_cast<int>(width) - glyph.cellIncX) / 2;
    const auto height = static_cast<uint32_t>(metrics.height);
    plat::Texture* texture = nullptr;
    // A dynamic texture is tried first and a plain one only if that fails, so a device that
    // refuses dynamic textures still gets its glyphs.
    if (plat::GfxFailed(textureDevice->CreateTexture(width, height, 1, plat::UsageDynamic, plat::FormatA8R8G8B8,
                                                     plat::PoolDefault, &texture)) &&
        plat::GfxFailed(textureDevice->CreateTexture(width, height, 1, 0, plat::FormatA8R8G8B8,
                                                     plat::PoolDefault, &texture))) {
        std::fprintf(stderr, "glyph textures: cannot create a %ux%u texture\n", width, height);
        return nullptr;
    }
    plat::LockedRect locked{};
    // Discarding the old contents loses nothing, as RenderGlyphTexels clears the whole cell. The
    // second try, without the flag, serves a texture that does not accept it.
    if (plat::GfxFailed(texture->LockRect(0, &locked, nullptr, plat::LockDiscard)) &&
        plat::GfxFailed(texture->LockRect(0, &locked, nullptr, 0))) {
        std::fprintf(stderr, "glyph textures: cannot lock a glyph texture\n");
        texture->Release();
        return nullptr;
    }
    const bool drawn = RenderGlyphTexels(glyph, metrics.ascent, colour, locked.bits, locked.pitch,
                                         static_cast<int>(width), static_cast<int>(height));
    // Unlocked before the result is tested, so that the texture is not released while still
    // locked.
    texture->UnlockRect(0);
    if (!drawn) {
        texture->Release();
        return nullptr;
    }
    return texture;
}

}  // namespace

bool CreateGlyphTextures(TextureList** result, const char* text, plat::Colour colour, const plat::FontRequest* font,
                         GlyphCells cells) {
    if (!textureDevice || !result || !text || !font) return false;
    *result = NewTextureList();
    if (!*result) return false;
    const std::unique_ptr<plat::GlyphFont> glyphs = plat::GlyphFont::Create(*font);
    // The list is sized from CountChars but filled by DecodeChar steps, so the two must agree on
    // what one character is.
    const int count = CountChars(text);
    if (!glyphs || count == 0 || !(*result)->Resize(count)) {
        DeleteTextureList(*result);
        return false;
    }
    const plat::FontMetrics metrics = glyphs->Metrics();
    const char* p = text;
    int minWidth = 0;
    for (int i = 0; i < count; ++i) {
        int code = 0;
        const int length = DecodeChar(p, &code);
        plat::Texture* texture = MakeGlyphTexture(*glyphs, metrics, code, colour, minWidth);
        // One failed character ends the whole text, whether its glyph is missing, its cell is
        // empty or its texture failed. The list is not deleted here, unlike in the failures above.
        if (!texture) return false;
        // Taken from the first texture, which was itself made with minWidth 0. If the first is 14
        // wide, a later advance of 6 is widened to 14, while one of 18 stays 18.
        if (i == 0 && cells == GlyphCells::AsWideAsFirst) minWidth = static_cast<int>(texture->Width());
        (*result)->items[i] = texture;
        p += length;
    }
    return true;
}

bool AppendGlyphTextures(LinkedList* list, const char* text, plat::Colour colour, const plat::FontRequest* font) {
    if (!list || !text || !font || !textureDevice) return false;
    const std::unique_ptr<plat::GlyphFont> glyphs = plat::GlyphFont::Create(*font);
    if (!glyphs) return false;
    const plat::FontMetrics metrics = glyphs->Metrics();
    for (const char* p = text; *p;) {
        int code = 0;
        const int length = DecodeChar(p, &code);
        p += length;
        plat::Texture* texture = nullptr;
        // A line feed never reaches the font, so it needs no glyph and cannot fail for lack of
        // one.
        if (code != '\n') {
            texture = MakeGlyphTexture(*glyphs, metrics, code, colour, 0);
            if (!texture) return false;
        }
        GlyphEntry* entry = NewListItem<GlyphEntry>(texture);
        if (!entry || !list->Append(entry, 0)) {
            // Until Append succeeds neither the list nor its later owner knows of the entry, so
            // the entry and its texture are given back here, each on its own.
            if (entry) FreeListItem(entry);
            if (texture) texture->Release();
            return false;
        }
    }
    return true;
}

namespace {
constexpr int BoldWeight = 700;
}

plat::FontRequest GameFont(int height) {
    plat::FontRequest f;
    f.height = height;
    f.charset = plat::CharsetShiftJis;
    f.outPrecision = plat::OutTrueTypeOnly;
    f.clipPrecision = 0;
    f.quality = plat::QualityProof;
    f.pitchAndFamily = plat::FixedPitchModern;
    f.faceName = "Verdana";
    // Bold: thin strokes blur where the chain numbers crowd over the field.
    f.weight = BoldWeight;
    return f;
}
