/*
 * Sets a line of UTF-8 text with FreeType and lays its glyph coverage into a mask or, coloured,
 * onto a canvas. Measuring and drawing share one walk over the glyphs, so a measured width agrees
 * with where the glyphs land. Faces are opened on first use and kept per thread; one face serves
 * every size of its font, so its size is set again whenever it is fetched. Painting a caption
 * measures the line, shifts it by its alignment, renders it into a fresh mask and paints that.
 */
#include "TextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <map>
#include <vector>

namespace assetgen {

namespace {

const char* FontPath(Font f) {
    switch (f) {
        case Font::Serif: return "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
        case Font::SerifBold: return "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
        case Font::SansBold: return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        case Font::SansCondensedBold: return "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";
        case Font::MonoBold: return "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
    }
    return "";
}

// One FreeType library per thread, so that generators may run side by side.
class Faces {
public:
    // Faces go before the library: FT_Done_FreeType frees faces still open, which would leave the
    // handles here dangling.
    ~Faces() {
        for (auto& f : faces_) FT_Done_Face(f.second);
        if (lib_) FT_Done_FreeType(lib_);
    }
    FT_Face Get(Font font, float size) {
        if (!lib_ && FT_Init_FreeType(&lib_) != 0) return nullptr;
        auto it = faces_.find(font);
        if (it == faces_.end()) {
            FT_Face face = nullptr;
            if (FT_New_Face(lib_, FontPath(font), 0, &face) != 0) {
                std::fprintf(stderr, "assetgen: cannot open %s (install fonts-dejavu-core)\n", FontPath(font));
                return nullptr;
            }
            it = faces_.emplace(font, face).first;
        }
        // At 72 dpi a point is a pixel, so the size is pixels per em in 64ths: 24.5 becomes 1568.
        // Cached faces need this too, as the last caller may have used another size.
        if (FT_Set_Char_Size(it->second, 0, static_cast<FT_F26Dot6>(std::lround(size * 64.0f)), 72, 72) != 0)
            return nullptr;
        return it->second;
    }

private:
    FT_Library lib_ = nullptr;
    std::map<Font, FT_Face> faces_;
};

FT_Face FaceFor(const TextStyle& s) {
    thread_local Faces faces;
    return faces.Get(s.font, s.size);
}

std::vector<uint32_t> Decode(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // Strips the length bits from the lead byte. For C3 A9 the lead gives 3, and 3 << 6 | 0x29
        // is 0xE9.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        ++i;
        for (; extra > 0 && i < s.size(); --extra, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

// Walks the line: for each glyph its outline rendered at the pen position.
template <class OnGlyph>
float Walk(FT_Face face, const TextStyle& style, const std::string& text, float x, OnGlyph onGlyph) {
    float pen = x;
    FT_UInt previous = 0;
    for (uint32_t cp : Decode(text)) {
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        // Index 0 is the missing glyph, which takes no part in kerning.
        if (previous && index && FT_HAS_KERNING(face)) {
            FT_Vector k;
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &k) == 0) pen += k.x / 64.0f;
        }
        onGlyph(index, pen);
        // Loaded after onGlyph, because rendering there overwrites the face's single glyph slot.
        // The linear advance is 16.16 and unhinted, so widths keep their fractions.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) == 0) pen += face->glyph->linearHoriAdvance / 65536.0f;
        pen += style.tracking;
        previous = index;
    }
    // Tracking belongs between letters: three letters at tracking 2 added 6, of which 4 count.
    return pen - x - (text.empty() ? 0.0f : style.tracking);
}

}  // namespace

float TextWidth(const TextStyle& style, const std::string& text) {
    FT_Face face = FaceFor(style);
    if (!face) return 0.0f;
    return Walk(face, style, text, 0.0f, [](FT_UInt, float) {});
}

float CapHeight(const TextStyle& style) {
    FT_Face face = FaceFor(style);
    if (!face || FT_Load_Char(face, 'H', FT_LOAD_NO_HINTING) != 0) return style.size * 0.73f;
    return face->glyph->metrics.horiBearingY / 64.0f;
}

bool RenderText(Mask* mask, const TextStyle& style, const std::string& text, float x, float y) {
    FT_Face face = FaceFor(style);
    if (!face) return false;
    const float baseY = std::floor(y);
    Walk(face, style, text, x, [&](FT_UInt index, float pen) {
        // The fraction of a pixel goes into the outline, so spacing stays even.
        const float whole = std::floor(pen);
        FT_Vector delta{static_cast<FT_Pos>(std::lround((pen - whole) * 64.0f)),
                        static_cast<FT_Pos>(std::lround((baseY - y) * -64.0f))};
        FT_Set_Transform(face, nullptr, &delta);
        const bool ok = FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0;
        // The face is cached and shared, so the shift must not linger for the next glyph or
        // caller.
        FT_Set_Transform(face, nullptr, nullptr);
        if (!ok) return;
        const FT_Bitmap& bm = face->glyph->bitmap;
        const int left = static_cast<int>(whole) + face->glyph->bitmap_left;
        const int top = static_cast<int>(baseY) - face->glyph->bitmap_top;
        for (unsigned r = 0; r < bm.rows; ++r)
            for (unsigned col = 0; col < bm.width; ++col) {
                const int px = left + static_cast<int>(col), py = top + static_cast<int>(r);
                if (px < 0 || py < 0 || px >= mask->width || py >= mask->height) continue;
                const float a = bm.buffer[r * static_cast<unsigned>(bm.pitch) + col] / 255.0f;
                float& dst = mask->Ref(px, py);
                // Overlapping glyphs combine without passing 1: 0.5 over 0.5 gives 0.75.
                dst = dst + a - dst * a;
            }
    });
    return true;
}

// Steps down by half a pixel and stops at 6 or just below, whether or not the line fits by then.
TextStyle Fit(TextStyle style, const std::string& text, float maxWidth) {
    while (style.size > 6.0f && TextWidth(style, text) > maxWidth) style.size -= 0.5f;
    return style;
}

bool DrawText(Canvas& c, const TextStyle& style, const std::string& text, float x, float y, Rgba colour,
              float align) {
    // With x 400, align 0.5 and a width of 80, the line starts at 360.
    Mask m(c.Width(), c.Height());
    if (!RenderText(&m, style, text, x - align * TextWidth(style, text), y)) return false;
    PaintMask(c, m, colour);
    return true;
}

}  // namespace assetgen
