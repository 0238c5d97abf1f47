/*
 * Finds an installed outline font with fontconfig and renders single characters of it with
 * FreeType into grey bitmaps of 17 levels. Create sorts the installed faces by how well they
 * match, opens the best usable one as the primary and leaves the rest as candidates. Glyph turns a
 * character code into Unicode, looks it up in the primary face and then in the candidates, and
 * renders what it finds. Candidate faces are opened on first need and cached even from const
 * calls, so concurrent Glyph calls on one font need outside locking.
 */
#include "platform/drawing/GlyphFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cstdio>
#include <map>
#include <utility>

#include "platform/system/CodePage.h"

namespace plat {

namespace {

// One UTF-8 sequence holding exactly one code point.
bool SingleCodePoint(const std::string& utf8, char32_t* out) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    if (n == 0) return false;
    size_t len;
    char32_t cp;
    // The high bits of the lead byte give the length, and the mask keeps its share of the code
    // point.
    if (s[0] < 0x80) {
        len = 1;
        cp = s[0];
    } else if ((s[0] & 0xE0) == 0xC0) {
        len = 2;
        cp = s[0] & 0x1F;
    } else if ((s[0] & 0xF0) == 0xE0) {
        len = 3;
        cp = s[0] & 0x0F;
    } else if ((s[0] & 0xF8) == 0xF0) {
        len = 4;
        cp = s[0] & 0x07;
    } else {
        return false;
    }
    if (n != len) return false;
    for (size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80) return false;
        // Each further byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    *out = cp;
    return true;
}

// The game's codes are Shift-JIS; ASCII is the same in both.
bool CodeToUnicode(int code, char32_t* out) {
    if (code >= 0 && code < 0x80) {
        *out = static_cast<char32_t>(code);
        return true;
    }
    std::string bytes;
    // A single byte that went through a signed char arrives negative: -79 is the byte 0xB1.
    if (code < 0 && code >= -128) {
        bytes.push_back(static_cast<char>(code));
    } else if (code >= 0x80 && code <= 0xFF) {
        bytes.push_back(static_cast<char>(code));
    } else if (code > 0xFF && code <= 0xFFFF) {
        bytes.push_back(static_cast<char>(code >> 8));
        bytes.push_back(static_cast<char>(code & 0xFF));
    } else {
        return false;
    }
    std::string utf8;
    return Cp932ToUtf8(bytes, &utf8) && SingleCodePoint(utf8, out);
}

struct SizedFace {
    FT_Face face = nullptr;
    int ascent = 0, descent = 0;
};

// Sizes the face the way the glyph-outline interface reads a font height: a
// positive height is the whole cell (the OS/2 Windows ascent and descent), a
// negative one the em.
bool SizeFace(FT_Face face, int height, SizedFace* out) {
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return false;
    long up = 0, down = 0;
    // Fonts without an OS/2 table fall through to the face's own ascender and descender, and
    // failing those to the em.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        up = os2->usWinAscent;
        down = os2->usWinDescent;
    }
    if (up + down <= 0) {
        up = face->ascender;
        down = -face->descender;
    }
    if (up + down <= 0) {
        up = face->units_per_EM;
        down = 0;
    }
    const long em = face->units_per_EM;
    const long total = up + down;
    long ppem26;  // pixels per em in 26.6
    int ascent, descent;
    if (height > 0) {
        // Half the divisor is added to round. With em 1000, up 1000, down 250 and height 20 the em
        // becomes 1024/64 = 16 pixels, the ascent 16 and the descent the remaining 4, so the two
        // always add up to the height.
        ppem26 = (static_cast<long>(height) * em * 64 + total / 2) / total;
        ascent = static_cast<int>((up * height + total / 2) / total);
        descent = height - ascent;
    } else {
        const long ppem = -static_cast<long>(height);
        // Height -16 with the same font asks for an em of 16 pixels, giving ascent 16 and descent
        // 4, a cell of 20.
        ppem26 = ppem * 64;
        ascent = static_cast<int>((up * ppem + em / 2) / em);
        descent = static_cast<int>((down * ppem + em / 2) / em);
    }
    if (ppem26 <= 0) return false;
    // 72 dpi makes the 26.6 size a pixel size.
    if (FT_Set_Char_Size(face, 0, ppem26, 72, 72) != 0) return false;
    out->face = face;
    out->ascent = ascent;
    out->descent = descent;
    return true;
}

bool IsOutline(FcPattern* font) {
    FcBool outline = FcFalse;
    return FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
}

}  // namespace

// Maps 0..255 to 0..16, rounded to nearest: 7 gives 0, 8 gives 1, 128 gives 8 and 255 gives 16.
uint8_t CoverageToGrey(uint8_t value) { return static_cast<uint8_t>((value * 16 + 127) / 255); }

struct GlyphFont::Impl {
    FT_Library library = nullptr;
    FcFontSet* candidates = nullptr;  // installed faces, best match first
    int height = 0;                   // the request's height
    SizedFace primary;
    std::string family;
    // Faces opened for characters the primary lacks, by candidate position (null: unusable).
    mutable std::map<int, SizedFace> fallbacks;

    // Faces belong to the library, so they are closed before it. The pointers may still be null
    // when Create gives up halfway.
    ~Impl() {
        for (auto& entry : fallbacks) {
            if (entry.second.face) FT_Done_Face(entry.second.face);
        }
        if (primary.face) FT_Done_Face(primary.face);
        if (candidates) FcFontSetDestroy(candidates);
        if (library) FT_Done_FreeType(library);
    }

    bool Open(FcPattern* font, SizedFace* out) const {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return false;
        // The index picks a face within a collection file and stays 0 if the pattern has none.
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FT_Face face = nullptr;
        if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) != 0) return false;
        if (!SizeFace(face, height, out)) {
            FT_Done_Face(face);
            return false;
        }
        return true;
    }

    // The first other candidate face that has the character, sized like the primary.
    FT_Face FallbackFor(char32_t cp) const {
        // Position 0 is the primary, swapped there by Create.
        for (int i = 1; i < candidates->nfont; ++i) {
            FcPattern* font = candidates->fonts[i];
            FcCharSet* chars = nullptr;
            // The pattern's character set is asked first, so that a file is opened only when it
            // claims the character.
            if (!IsOutline(font) || FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch ||
                !FcCharSetHasChar(chars, cp)) {
                continue;
            }
            auto it = fallbacks.find(i);
            if (it == fallbacks.end()) {
                SizedFace sized;
                if (!Open(font, &sized)) sized.face = nullptr;
                // A failed open is stored too, as a null face, so it is not tried again for the
                // next character.
                it = fallbacks.emplace(i, sized).first;
            }
            // The pattern's set and the face's character map can disagree, so the face has the
            // last word.
            if (it->second.face && FT_Get_Char_Index(it->second.face, cp) != 0) return it->second.face;
        }
        return nullptr;
    }
};

GlyphFont::GlyphFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlyphFont::~GlyphFont() = default;

std::unique_ptr<GlyphFont> GlyphFont::Create(const FontRequest& request) {
    if (request.height == 0) {
        std::fprintf(stderr, "font \"%s\": no height given\n", request.faceName.c_str());
        return nullptr;
    }
    // From here on, each early return frees what was opened so far through Impl's destructor.
    auto impl = std::make_unique<Impl>();
    impl->height = request.height;
    if (FT_Init_FreeType(&impl->library) != 0) {
        // Null keeps the destructor from closing a library that never started.
        impl->library = nullptr;
        std::fprintf(stderr, "font \"%s\": FreeType cannot start\n", request.faceName.c_str());
        return nullptr;
    }

    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    if (!request.faceName.empty()) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.faceName.c_str()));
    }
    // Outline faces only: the glyphs are rendered from outlines at any size.
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // fontconfig has its own weight scale: 400 becomes 80 and 700 becomes 200. A weight of 0 or
    // less leaves the choice to the defaults.
    if (request.weight > 0) FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(request.weight));
    if (request.italic) FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse keeps faces that add no characters over earlier ones.
    impl->candidates = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!impl->candidates || impl->candidates->nfont == 0) {
        std::fprintf(stderr, "font \"%s\": no installed font matches\n", request.faceName.c_str());
        return nullptr;
    }

    // The best outline candidate becomes the primary face; it goes first so
    // that the fallback search skips it.
    for (int i = 0; i < impl->candidates->nfont; ++i) {
        FcPattern* font = impl->candidates->fonts[i];
        if (!IsOutline(font) || !impl->Open(font, &impl->primary)) continue;
        // font still points at the chosen pattern after the swap, as only the array slots change
        // places.
        std::swap(impl->candidates->fonts[0], impl->candidates->fonts[i]);
        FcChar8* family = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch) {
            impl->family = reinterpret_cast<const char*>(family);
        }
        break;
    }
    if (!impl->primary.face) {
        std::fprintf(stderr, "font \"%s\": no installed outline font can be opened\n", request.faceName.c_str());
        return nullptr;
    }
    return std::unique_ptr<GlyphFont>(new GlyphFont(std::move(impl)));
}

FontMetrics GlyphFont::Metrics() const {
    return FontMetrics{impl_->primary.ascent + impl_->primary.descent, impl_->primary.ascent};
}

std::string GlyphFont::FamilyName() const { return impl_->family; }

bool GlyphFont::Glyph(int code, GlyphBitmap* out) const {
    // The result is written to out only at the end, so a failed call leaves it as it was.
    if (!out) return false;
    // A code that is no character of the code page (a lone lead byte, an
    // unassigned byte) gets the missing-character glyph, as a system font would.
    char32_t cp = 0;
    const bool mapped = CodeToUnicode(code, &cp);
    FT_Face face = impl_->primary.face;
    FT_UInt index = mapped ? FT_Get_Char_Index(face, cp) : 0;
    if (mapped && index == 0) {
        if (FT_Face other = impl_->FallbackFor(cp)) {
            face = other;
            index = FT_Get_Char_Index(face, cp);
        }
        // Otherwise the primary face's missing-character glyph stands in.
    }
    // Embedded bitmaps are skipped so that the slot holds an outline to render.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face->glyph;

    GlyphBitmap glyph;
    // The advance is in 1/64 pixel and rounded: 680 gives 712 >> 6 = 11.
    glyph.cellIncX = static_cast<int>((slot->advance.x + 32) >> 6);
    // A space has no contours: it succeeds with its advance and no coverage.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_contours > 0) {
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
        if (bitmap.width > 0 && bitmap.rows > 0) {
            glyph.blackBoxX = bitmap.width;
            glyph.blackBoxY = bitmap.rows;
            // Rows are padded to a multiple of 4 bytes: a width of 13 gives 16.
            glyph.pitch = (bitmap.width + 3u) & ~3u;
            glyph.originX = slot->bitmap_left;
            glyph.originY = slot->bitmap_top;
            glyph.coverage.assign(static_cast<size_t>(glyph.pitch) * glyph.blackBoxY, 0);
            const int step = bitmap.pitch;
            for (uint32_t r = 0; r < bitmap.rows; ++r) {
                // A negative pitch stores the bottom row first.
                const unsigned char* src =
                    step >= 0 ? bitmap.buffer + static_cast<size_t>(r) * step
                              : bitmap.buffer + static_cast<size_t>(bitmap.rows - 1 - r) * static_cast<size_t>(-step);
                uint8_t* dst = glyph.coverage.data() + static_cast<size_t>(r) * glyph.pitch;
                for (uint32_t c = 0; c < bitmap.width; ++c) dst[c] = CoverageToGrey(src[c]);
            }
        }
    } else if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
        return false;
    }
    *out = std::move(glyph);
    return true;
}

}  // namespace plat
