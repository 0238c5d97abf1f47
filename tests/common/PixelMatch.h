#pragma once
#include <cstdint>

struct TextureList;
namespace plat {
class Texture;
}

// One 8-bit channel of an 0xAARRGGBB colour; shift 16 red, 8 green, 0 blue.
int Channel(uint32_t argb, int shift);
// Squared distance of the red, green and blue channels.
long ColourDistance(uint32_t a, uint32_t b);
// The mean colour of a texture's top level, opaque.
uint32_t MeanColour(const plat::Texture* t);
// The sheet cell whose colour is nearest to a drawn pixel: by a cell's mean,
// or by its texel (20, 20), between a die face's pips.
int NearestCell(const TextureList* sheet, uint32_t argb, bool mean);
