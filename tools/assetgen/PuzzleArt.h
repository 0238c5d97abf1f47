#pragma once
#include <string>

#include "Canvas.h"

namespace assetgen {

// The board's pictures: the nine die faces, the two floor tiles and the glow loop.
bool MakePlanes(std::string* out);
bool MakeStage(std::string* out);
bool MakeVanishGlow(std::string* out);

// The face colour of a die value 1 to 9, painted into the face sheet (dice
// take their colour from the texture alone).
Rgba DieFaceColour(int value);

// A canvas as an uncompressed 32-bit DDS with alpha (B, G, R, A bytes).
std::string EncodeDds32(const Canvas& c);

}  // namespace assetgen
