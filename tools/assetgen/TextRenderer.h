#pragma once
// Captions set with FreeType from the DejaVu faces (Debian's fonts-dejavu-core),
// anti-aliased, into coverage masks.
#include <string>

#include "ArtKit.h"

namespace assetgen {

enum class Font { Serif, SerifBold, SansBold, SansCondensedBold, MonoBold };

struct TextStyle {
    Font font = Font::SerifBold;
    float size = 24.0f;     // pixels per em
    float tracking = 0.0f;  // extra pixels between letters
};

// The pen advance of a UTF-8 line; 0 when the face cannot be loaded.
float TextWidth(const TextStyle& style, const std::string& text);
// The height of a capital letter above the baseline.
float CapHeight(const TextStyle& style);
// Adds the line's coverage to the mask, left end at x, baseline at y.
// False when the face cannot be loaded.
bool RenderText(Mask* mask, const TextStyle& style, const std::string& text, float x, float y);
// The largest size not above style.size at which the line fits in maxWidth.
TextStyle Fit(TextStyle style, const std::string& text, float maxWidth);

// A line painted straight onto a canvas; align 0 puts x at the left end,
// 0.5 at the middle, 1 at the right end.
bool DrawText(Canvas& c, const TextStyle& style, const std::string& text, float x, float y, Rgba colour,
              float align = 0.0f);

}  // namespace assetgen
