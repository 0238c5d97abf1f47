// Image files as the texture loader reads them: the header, then the texels.
#include <cstddef>
#include <cstdint>

#include "platform/drawing/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::ImageInfo info;
    if (!plat::ProbeImage(data, size, &info)) return 0;
    plat::DecodedImage image;
    plat::DecodeImage(data, size, &image);
    return 0;
}
