#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// What the game asks of a font, in the terms of a Windows LOGFONTA.
struct FontRequest {
    int height = 0;  // > 0: cell height (ascent + descent); < 0: character height
    int weight = 0;  // 0: any, else 100..900
    bool italic = false, underline = false, strikeOut = false;
    uint8_t charset = 0, outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::string faceName;
};

constexpr uint8_t CharsetShiftJis = 128;
constexpr uint8_t OutTrueTypeOnly = 7;
constexpr uint8_t QualityProof = 2;
constexpr uint8_t FixedPitchModern = 0x31;

struct FontMetrics {
    int height;  // the cell: ascent + descent
    int ascent;  // rows from the cell's top down to the baseline
};

// One character's coverage in 17 grey levels (0..16), as the glyph-outline
// interface delivers it. A blank character has an empty black box.
struct GlyphBitmap {
    uint32_t blackBoxX = 0, blackBoxY = 0;
    int originX = 0;  // black box left, from the pen position
    int originY = 0;  // black box top, upward from the baseline
    int cellIncX = 0;  // advance in pixels
    uint32_t pitch = 0;  // bytes per row: blackBoxX rounded up to a multiple of 4
    std::vector<uint8_t> coverage;  // pitch * blackBoxY bytes, padding 0
};

// An installed outline face matched to the request through fontconfig and
// rasterised by FreeType.
class GlyphFont {
public:
    // Null, with a line on standard error, when no face can be had.
    static std::unique_ptr<GlyphFont> Create(const FontRequest& request);
    ~GlyphFont();
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;

    FontMetrics Metrics() const;
    // code: a byte (as a signed value) or lead * 256 + trail of a Shift-JIS
    // character. A character missing from the matched face comes from another
    // installed face that has it; one that no face has, or a code that is no
    // character of the code page, gets the missing-character glyph. False,
    // with *out untouched, only when the rasteriser fails.
    bool Glyph(int code, GlyphBitmap* out) const;

    // The family of the face that was matched, for diagnostics.
    std::string FamilyName() const;

private:
    struct Impl;
    explicit GlyphFont(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The grey-level bitmap for an 8-bit coverage row set: level = (v * 16 + 127) / 255.
uint8_t CoverageToGrey(uint8_t value);

}  // namespace plat
