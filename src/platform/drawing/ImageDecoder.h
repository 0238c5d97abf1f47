#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/drawing/GfxTypes.h"

namespace plat {

enum class ImageKind { Png, Dds };

struct ImageInfo {
    uint32_t width = 0, height = 0;
    Format format = FormatUnknown;  // the file's own format
    ImageKind kind = ImageKind::Png;
};

// Decoded texels, ARGB words (bytes B, G, R, A), rows from the top.
struct DecodedImage {
    uint32_t width = 0, height = 0;
    std::unique_ptr<uint32_t[]> texels;
};

// The largest side an image may have: 256 MB of texels at most, a size that
// OpenGL 2.1 hardware commonly holds, and eight times the pack's largest image.
constexpr uint32_t MaxImageSide = 8192;

// From the header alone; false when the bytes are neither PNG nor a DDS we read.
bool ProbeImage(const void* data, size_t size, ImageInfo* out);
// PNG through libpng; DDS of 32-bit or DXT1/3/5 texels. An image without
// alpha reads as opaque. An image wider or higher than MaxImageSide, or whose
// file is too short for its declared size, is refused with one line on
// standard error before its texels are allocated.
bool DecodeImage(const void* data, size_t size, DecodedImage* out);

}  // namespace plat
