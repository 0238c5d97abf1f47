/*
 * Matches a drawn pixel to a sheet cell by comparing red, green and blue; alpha is ignored.
 */
#include "PixelMatch.h"

#include <cstddef>

#include "graphics/TextureList.h"
#include "platform/drawing/Texture.h"

int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

long ColourDistance(uint32_t a, uint32_t b) {
    long d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const long x = Channel(a, shift), y = Channel(b, shift);
        d += (x - y) * (x - y);
    }
    return d;
}

uint32_t MeanColour(const plat::Texture* t) {
    const size_t n = static_cast<size_t>(t->Width()) * t->Height();
    // 64-bit sums keep large textures from overflowing before the division.
    uint64_t sum[3] = {};
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) sum[c] += (t->Texels()[i] >> (8 * c)) & 0xFF;
    uint32_t out = 0xFF000000u;
    for (int c = 0; c < 3; ++c) out |= static_cast<uint32_t>(sum[c] / n) << (8 * c);
    return out;
}

int NearestCell(const TextureList* sheet, uint32_t argb, bool mean) {
    // -1 marks that no cell has been tried, and it is the result for an empty sheet. On a tie the
    // earlier cell wins.
    int best = -1;
    long bestDistance = 0;
    for (int cell = 0; cell < sheet->count; ++cell) {
        const plat::Texture* t = sheet->GetAt(cell);
        // Row 20, column 20, so without mean each cell must be more than 20 texels wide and high.
        const uint32_t ref = mean ? MeanColour(t) : t->Texels()[20 * t->Width() + 20];
        const long d = ColourDistance(argb, ref);
        if (best < 0 || d < bestDistance) best = cell, bestDistance = d;
    }
    return best;
}
