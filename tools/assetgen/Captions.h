#pragma once
// The one caption style of the menus: ink-dark capitals on the page, and the
// highlighted variant in vermilion over a gold marker wash with a bullet.
#include <string>
#include <vector>

#include "ArtKit.h"
#include "TextRenderer.h"

namespace assetgen {

// Lines set left-aligned in the cell, centred vertically in its top inkHeight
// pixels, shrunk to fit the width.
bool InkCaption(Canvas& c, Box cell, const std::vector<std::string>& lines, float size, bool highlighted,
                int inkHeight);

// The size at which every one of the lines fits a cell of that width, so
// that a sheet's captions match.
float CommonCaptionSize(const std::vector<std::string>& lines, float size, int cellWidth);

// Light text with a soft dark shadow, for dark backgrounds; align as DrawText.
bool LightText(Canvas& c, const TextStyle& style, const std::string& text, float x, float y, Rgba colour,
               float align = 0.0f, float shadow = 0.7f);

// Gilt text: a gold gradient from light to dark down the letters, a dark
// soft shadow and a thin dark rim.
bool GiltText(Canvas& c, const TextStyle& style, const std::string& text, float x, float y, float align = 0.0f);

}  // namespace assetgen
