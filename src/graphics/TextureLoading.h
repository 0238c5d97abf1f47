#pragma once
#include <cstddef>
#include <cstdio>

#include "graphics/TextureList.h"
#include "platform/drawing/GfxTypes.h"

class Directory;

namespace plat {
class GraphicsDevice;
class Texture;
}

// The one device every texture is made on; set by the TextureBank's constructor.
extern plat::GraphicsDevice* textureDevice;

// A texture from an image file in memory (PNG or DDS), sized as the device's
// default creation sizes it. With both size places, the header's pixel size.
bool CreateTextureFromMemory(const void* data, size_t size, plat::Texture** out, int* width, int* height);
bool CreateTextureFromFile(const char* path, plat::Texture** out, int* width, int* height);
// The pixel size from the file header; 0 and 0 when it cannot be read;
// nothing when either place is missing.
void GetImageSizeFromMemory(const void* data, size_t size, int* width, int* height);
void GetImageSizeFromFile(const char* path, int* width, int* height);
// Copies a rectangle of the source's top level into the destination's (none:
// the whole), one texel for one; 0x00FF00FF becomes transparent black.
bool CopyTextureRegion(plat::Texture* source, plat::Texture* dest, const plat::Rect* sourceRect,
                       const plat::Rect* destRect);
// Cuts cellCount cells of cellW × cellH (0: the image's side) from the image,
// measured in the header's pixels; a cell is only ever taken wholly inside.
bool SplitTextureIntoCells(plat::Texture* image, TextureList* list, int cellW, int cellH, int cellCount, int imageW,
                           int imageH);
// A new sheet: the whole image when the three numbers are 0, else the cells.
// On failure the result place is left empty.
bool LoadTextureCells(TextureList** result, const void* image, size_t size, int cellW, int cellH, int cellCount);
bool LoadTextureCellsFromFile(TextureList** result, const char* path, int cellW, int cellH, int cellCount);
// size bytes from the stream's position; the stream is put back where it was.
bool LoadTextureCellsFromStream(TextureList** result, FILE* stream, long size, int cellW, int cellH, int cellCount);
// Reads the named file now and starts decoding it on a worker, for a sheet
// loaded from it a little later by LoadTextureCellsFromSource, which then
// reads nothing. The source must hold the same file until then.
void DecodeTextureFileAhead(Directory* files, const char* name);
// The named file read whole from the file source, then as LoadTextureCells.
bool LoadTextureCellsFromSource(TextureList** result, Directory* files, const char* name, int cellW, int cellH,
                                int cellCount);
