#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/drawing/GfxTypes.h"
#include "platform/drawing/ImageDecoder.h"

namespace plat {

class GraphicsDevice;
class Surface;
class Texture;

enum ImageFilter : uint32_t { ImageFilterNone = 1 };

int GetImageInfoFromFileInMemory(const void* data, size_t size, ImageInfo* out);
int GetImageInfoFromFile(const char* path, ImageInfo* out);

// The default creation from an image file: each side rounded up to a power of
// two (the image stretched to fit), no colour key. PNG and DDS.
int CreateTextureFromFileInMemory(GraphicsDevice* device, const void* data, size_t size, Texture** out);
// Decodes an image file on a worker, for a creation from the same bytes a
// little later (a few at most are held; the oldest goes first). The decodes
// run in order, a large picture only once those before it are textures.
// The creation waits only for what is left of its decode, or decodes the
// file itself when its decode has not started.
void DecodeImageAhead(const void* data, size_t size);
// Makes every image decoded ahead whose decode has finished into its
// texture on the device now, so that its texels are not held until the
// creation asks for it (which then gets that texture), and starts the
// decodes that waited for room. Game thread, between frames.
void UploadImagesDecodedAhead(GraphicsDevice* device);
// Forgets every image decoded ahead, and the textures made of them; before the device goes.
void DropImagesDecodedAhead();
// The same from a path; '\' is read as '/'.
int CreateTextureFromFile(GraphicsDevice* device, const char* path, Texture** out);
// A texture of exactly the size asked (the device has no size limits to fit).
int MakeTexture(GraphicsDevice* device, uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t usage,
                Format format, Pool pool, Texture** out);
// Copies a rectangle of one top level into another, converted to A8R8G8B8.
// A source texel equal to colourKey (0: no key) becomes 0x00000000.
// Without filtering the rectangles must have the same size.
int LoadSurfaceFromSurface(Surface* dest, const Rect* destRect, Surface* src, const Rect* srcRect, uint32_t filter,
                           Colour colourKey);

}  // namespace plat
