/*
 * Turns PNG and DDS files held in memory into rows of 32-bit ARGB texels, or reads just their size
 * and format. The signature picks the path: PNG goes through libpng, everything else must pass the
 * DDS header check. Both decoders compare the declared size with the bytes present before they
 * allocate texels, and they fill the caller's result only at the very end, so a failed decode
 * leaves it as it was. Rows come out top to bottom in file order with no padding between them.
 */
#include "platform/drawing/ImageDecoder.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "platform/system/Refusals.h"

namespace plat {

namespace {

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint32_t Be32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// The size test comes first because the signature compare reads eight bytes.
bool IsPng(const uint8_t* p, size_t size) { return size >= 8 && png_sig_cmp(p, 0, 8) == 0; }

// Checked before the texels are allocated: an image the device cannot use, or
// a file too short for the texels it declares, is refused with one line.
// needed and present are bytes of image data in the file.
bool WithinLimits(const uint8_t* file, size_t size, const char* kind, uint32_t w, uint32_t h, uint64_t needed,
                  uint64_t present) {
    // Size is tested before data, so an image failing both is reported as too large. Zero sides
    // pass here and are refused by the callers.
    char line[160];
    if (w > MaxImageSide || h > MaxImageSide) {
        std::snprintf(line, sizeof line, "%s image refused: %u x %u is larger than %u x %u", kind, w, h, MaxImageSide,
                      MaxImageSide);
    } else if (present < needed) {
        std::snprintf(line, sizeof line, "%s image refused: %u x %u needs %llu bytes of data, the file has %llu", kind,
                      w, h, static_cast<unsigned long long>(needed), static_cast<unsigned long long>(present));
    } else {
        return true;
    }
    ReportRefusal(file, size, line);
    return false;
}

// ---- PNG

struct PngSource {
    const uint8_t* data;
    size_t size, pos;
};

void PngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // pos never exceeds size, so the subtraction cannot wrap. png_error does not return; it ends
    // in PngError, and the copy below is skipped.
    if (n > src->size - src->pos) png_error(png, "truncated");
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
}

// libpng requires that an error handler not return. The jump lands at the setjmp in DecodePng,
// which frees the libpng structs and reports failure.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Deflate packs at most about 1032 bytes into one, so the image data chunks
// bound the rows they can hold.
constexpr uint64_t MaxDeflateRatio = 1032;

// The size the header declares, against the image data chunks that follow it.
bool PngWithinLimits(const uint8_t* p, size_t size) {
    // 29 bytes cover the signature, the chunk's length and type, and its 13 bytes of data, so the
    // fixed offsets below stay inside the file.
    if (size < 8 + 8 + 13 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
    const uint32_t w = Be32(p + 16), h = Be32(p + 20);
    const uint32_t depth = p[24], colourType = p[25];
    // Samples per pixel by colour type: 2 is RGB, 4 is grey with alpha, 6 is RGBA. Grey and
    // palette images store one.
    const uint32_t channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    uint64_t compressed = 0;
    // A chunk takes 12 bytes besides its data: length, type and checksum. Testing the length
    // against what is left keeps at from passing size, so size - at cannot wrap; a chunk that runs
    // past the end stops the walk and is not counted.
    for (size_t at = 8; size - at >= 12;) {
        const uint64_t length = Be32(p + at);
        if (length > size - at - 12) break;
        if (std::memcmp(p + at + 4, "IDAT", 4) == 0) compressed += length;
        at += 12 + static_cast<size_t>(length);
    }
    // A filter byte per row, then the row's packed samples.
    const uint64_t rowBytes = 1 + (static_cast<uint64_t>(w) * depth * channels + 7) / 8;
    const uint64_t raw = static_cast<uint64_t>(h) * rowBytes;
    // The division gives a floor, not the exact size. An 8-bit RGBA image of 256 x 256 has rows of
    // 1025 bytes, 262400 in all, so it needs at least 254 bytes of compressed data.
    return WithinLimits(p, size, "PNG", w, h, raw / MaxDeflateRatio, compressed);
}

bool DecodePng(const uint8_t* data, size_t size, DecodedImage* out) {
    if (!PngWithinLimits(data, size)) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource src{data, size, 0};
    // Everything the longjmp can skip lives outside this frame's locals.
    std::unique_ptr<uint32_t[]> texels;
    std::vector<png_bytep> rows;
    // setjmp gives 0 on the first pass and 1 after an error in any libpng call below, so this one
    // branch is the cleanup for all of them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, PngRead);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || w > MaxImageSide || h > MaxImageSide) png_error(png, "size");
    int colourType = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    // The transforms from here on bring each colour type and depth to four 8-bit samples per
    // pixel. They must be set before png_read_update_info, which works out the row size that
    // results.
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Opaque alpha is added only to pixels without an alpha channel, so alpha from the file or
    // from tRNS is kept.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below step by w texels. A row of any other length would write past its
    // place, so it is refused before reading.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "layout");
    texels.reset(new (std::nothrow) uint32_t[static_cast<size_t>(w) * h]);
    if (!texels) png_error(png, "memory");
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(texels.get() + static_cast<size_t>(y) * w);
    png_read_image(png, rows.data());
    // Reading through to the end chunk comes before the result is filled, so an error raised there
    // still fails the decode.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // Bytes B, G, R, A are the ARGB word on a little-endian machine.
    out->width = w;
    out->height = h;
    out->texels = std::move(texels);
    return true;
}

// ---- DDS

constexpr uint32_t DdsMagic = 0x20534444u;  // "DDS "
constexpr uint32_t PfAlphaPixels = 0x1, PfFourCc = 0x4, PfRgb = 0x40;

struct DdsHeader {
    uint32_t width, height, pfFlags, fourCc, bits, rMask, gMask, bMask, aMask;
};

bool ReadDdsHeader(const uint8_t* p, size_t size, DdsHeader* h) {
    // The header is 4 bytes of magic and 124 of fields, with a 32-byte pixel format at offset 76.
    // Once this passes, every read below is within the 128 bytes, and callers may subtract 128
    // from size.
    if (size < 128 || Le32(p) != DdsMagic || Le32(p + 4) != 124 || Le32(p + 76) != 32) return false;
    h->height = Le32(p + 12);
    h->width = Le32(p + 16);
    h->pfFlags = Le32(p + 80);
    h->fourCc = Le32(p + 84);
    h->bits = Le32(p + 88);
    h->rMask = Le32(p + 92);
    h->gMask = Le32(p + 96);
    h->bMask = Le32(p + 100);
    h->aMask = Le32(p + 104);
    if (h->width == 0 || h->height == 0) return false;
    // A four-character code takes precedence over the RGB flag. Without one, only 32-bit RGB is
    // accepted.
    if (h->pfFlags & PfFourCc)
        return h->fourCc == FormatDxt1 || h->fourCc == FormatDxt3 || h->fourCc == FormatDxt5;
    return (h->pfFlags & PfRgb) && h->bits == 32;
}

Format DdsFormat(const DdsHeader& h) {
    if (h.pfFlags & PfFourCc) return static_cast<Format>(h.fourCc);
    return (h.pfFlags & PfAlphaPixels) ? FormatA8R8G8B8 : FormatX8R8G8B8;
}

// Moves the masked bits down to zero and scales them to 0..255. With mask 0xF800 the shift is 11
// and max is 31, so a field of 16 becomes 131. An empty mask returns early, as the search for its
// lowest set bit would find none.
uint32_t Channel(uint32_t v, uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    uint32_t max = mask >> shift;
    return ((v & mask) >> shift) * 255u / max;
}

uint32_t Rgb565(uint16_t c) {
    uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return ((r * 255 / 31) << 16) | ((g * 255 / 63) << 8) | (b * 255 / 31);
}

// Weighted average of each colour byte. Red 0xFF0000 and blue 0x0000FF at 2:1 over 3 give
// 0xAA0055. The top byte stays zero, which lets the caller OR alpha in.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb, uint32_t div) {
    uint32_t r = 0;
    for (int s = 0; s < 24; s += 8) r |= ((((a >> s) & 0xFF) * wa + ((b >> s) & 0xFF) * wb) / div) << s;
    return r;
}

// The colour half of a DXT block: four RGB values and two index bits per texel.
void ColourBlock(const uint8_t* b, bool dxt1, uint32_t rgb[16], bool transparent[16]) {
    uint16_t c0 = static_cast<uint16_t>(b[0] | (b[1] << 8)), c1 = static_cast<uint16_t>(b[2] | (b[3] << 8));
    uint32_t p[4] = {Rgb565(c0), Rgb565(c1), 0, 0};
    // In DXT1 the order of the two end colours selects the mode: c0 above c1 gives four colours,
    // otherwise three, with index 3 left black and transparent. The other formats use four
    // whatever the order.
    bool fourColours = !dxt1 || c0 > c1;
    if (fourColours) {
        p[2] = Mix(p[0], p[1], 2, 1, 3);
        p[3] = Mix(p[0], p[1], 1, 2, 3);
    } else {
        p[2] = Mix(p[0], p[1], 1, 1, 2);
    }
    uint32_t bits = Le32(b + 4);
    for (int i = 0; i < 16; ++i) {
        uint32_t k = (bits >> (2 * i)) & 3;
        rgb[i] = p[k];
        transparent[i] = !fourColours && k == 3;
    }
}

bool DecodeDds(const uint8_t* data, size_t size, DecodedImage* out) {
    DdsHeader h;
    if (!ReadDdsHeader(data, size, &h)) return false;
    const size_t n = static_cast<size_t>(h.width) * h.height;
    // Partial blocks at the right and bottom edges are stored whole, so the counts round up: a 5 x
    // 5 DXT1 image has 2 x 2 blocks and needs 32 bytes.
    const uint32_t bw = (h.width + 3) / 4, bh = (h.height + 3) / 4;
    const bool dxt1 = h.fourCc == FormatDxt1;
    const size_t blockBytes = dxt1 ? 8 : 16;
    const uint64_t needed = (h.pfFlags & PfFourCc) ? static_cast<uint64_t>(bw) * bh * blockBytes : uint64_t(n) * 4;
    const uint8_t* p = data + 128;
    const size_t avail = size - 128;
    if (!WithinLimits(data, size, "DDS", h.width, h.height, needed, avail)) return false;
    std::unique_ptr<uint32_t[]> texels(new (std::nothrow) uint32_t[n]);
    if (!texels) return false;
    if (!(h.pfFlags & PfFourCc)) {
        // Without the alpha flag or with an empty alpha mask, texels become opaque instead of
        // taking the zero that Channel returns.
        bool alpha = (h.pfFlags & PfAlphaPixels) && h.aMask;
        for (size_t i = 0; i < n; ++i) {
            uint32_t v = Le32(p + i * 4);
            uint32_t a = alpha ? Channel(v, h.aMask) : 255;
            texels[i] = (a << 24) | (Channel(v, h.rMask) << 16) | (Channel(v, h.gMask) << 8) | Channel(v, h.bMask);
        }
    } else {
        for (uint32_t by = 0; by < bh; ++by) {
            for (uint32_t bx = 0; bx < bw; ++bx) {
                const uint8_t* b = p + (static_cast<size_t>(by) * bw + bx) * blockBytes;
                uint32_t alpha[16];
                uint32_t rgb[16];
                bool clear[16];
                // DXT3 and DXT5 blocks hold 8 bytes of alpha before the colour half; a DXT1 block
                // is the colour half alone.
                ColourBlock(dxt1 ? b : b + 8, dxt1, rgb, clear);
                for (int i = 0; i < 16; ++i) alpha[i] = clear[i] ? 0 : 255;
                if (h.fourCc == FormatDxt3) {
                    // Four bits per texel, low half of each byte first. Multiplying by 17 maps 15
                    // to exactly 255.
                    for (int i = 0; i < 16; ++i) alpha[i] = ((b[i / 2] >> (4 * (i & 1))) & 0xF) * 17;
                } else if (h.fourCc == FormatDxt5) {
                    uint32_t a0 = b[0], a1 = b[1];
                    uint32_t pal[8] = {a0, a1};
                    // The order of the end values picks the ramp. 200 and 60 give six steps
                    // between, starting at 180; 50 and 200 give four, starting at 80, and the last
                    // two entries become 0 and 255.
                    if (a0 > a1) {
                        for (uint32_t k = 1; k < 7; ++k) pal[k + 1] = ((7 - k) * a0 + k * a1) / 7;
                    } else {
                        for (uint32_t k = 1; k < 5; ++k) pal[k + 1] = ((5 - k) * a0 + k * a1) / 5;
                        pal[6] = 0;
                        pal[7] = 255;
                    }
                    // The sixteen 3-bit indices fill 48 bits and can straddle bytes, as texel 5
                    // does with bits 15 to 17, so they are joined into one word first.
                    uint64_t bits = 0;
                    for (int k = 0; k < 6; ++k) bits |= static_cast<uint64_t>(b[2 + k]) << (8 * k);
                    for (int i = 0; i < 16; ++i) alpha[i] = pal[(bits >> (3 * i)) & 7];
                }
                for (int i = 0; i < 16; ++i) {
                    uint32_t x = bx * 4 + static_cast<uint32_t>(i % 4), y = by * 4 + static_cast<uint32_t>(i / 4);
                    // Drops the texels that pad an edge block; at width 5 the second block
                    // supplies only column 4.
                    if (x < h.width && y < h.height)
                        texels[static_cast<size_t>(y) * h.width + x] = (alpha[i] << 24) | rgb[i];
                }
            }
        }
    }
    out->width = h.width;
    out->height = h.height;
    out->texels = std::move(texels);
    return true;
}

}  // namespace

// Reads headers only, so success does not promise that DecodeImage will accept the file: size
// limits and image data are not checked here.
bool ProbeImage(const void* data, size_t size, ImageInfo* out) {
    if (!data || !out) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    if (IsPng(p, size)) {
        // Signature, then the IHDR chunk: length, type, width, height, depth, colour type.
        if (size < 8 + 8 + 13 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
        uint32_t w = Be32(p + 16), h = Be32(p + 20);
        if (w == 0 || h == 0) return false;
        uint8_t colourType = p[25];
        out->width = w;
        out->height = h;
        out->kind = ImageKind::Png;
        // Colour types 4 and 6 contain this bit and store alpha with each pixel.
        out->format = (colourType & 4) ? FormatA8R8G8B8 : FormatX8R8G8B8;
        return true;
    }
    DdsHeader h;
    if (ReadDdsHeader(p, size, &h)) {
        out->width = h.width;
        out->height = h.height;
        out->kind = ImageKind::Dds;
        out->format = DdsFormat(h);
        return true;
    }
    return false;
}

bool DecodeImage(const void* data, size_t size, DecodedImage* out) {
    if (!data || !out) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    if (IsPng(p, size)) return DecodePng(p, size, out);
    return DecodeDds(p, size, out);
}

}  // namespace plat
