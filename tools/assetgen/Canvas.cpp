/*
 * Keeps a picture as rows of four-byte RGBA pixels in one buffer and encodes it through libpng.
 * Blend reads through Get and writes through Set, and both check the bounds, so painting off the
 * canvas changes nothing. EncodePng reads the pixels without altering them.
 */
#include "Canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>

namespace assetgen {

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {}

void Canvas::Set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &px_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

Rgba Canvas::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const uint8_t* p = &px_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Colours are stored unmultiplied, so the weighted sum is divided by the resulting alpha. White at
// half coverage over opaque black gives 128 with alpha 255; over an empty pixel it stays white
// with alpha 128.
void Canvas::Blend(int x, int y, Rgba c, float coverage) {
    coverage = std::clamp(coverage, 0.0f, 1.0f);
    const float sa = c.a / 255.0f * coverage;
    // Leaving here also guarantees that oa is above zero for the division.
    if (sa <= 0.0f) return;
    const Rgba d = Get(x, y);
    const float da = d.a / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    auto mix = [&](uint8_t s, uint8_t dst) {
        return static_cast<uint8_t>(std::lround((s * sa + dst * da * (1.0f - sa)) / oa));
    };
    Set(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), static_cast<uint8_t>(std::lround(oa * 255.0f))});
}

void Canvas::Fill(Rgba c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) Set(x, y, c);
}

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t n) {
    // The pointer is the string handed to png_set_write_fn; libpng calls this repeatedly, so the
    // bytes are appended.
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), n);
}

void NoFlush(png_structp) {}

}  // namespace

bool Canvas::EncodePng(std::string* out) const {
    out->clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Built before setjmp, so that a jump back from libpng does not skip the vector's construction
    // or its destructor.
    std::vector<png_const_bytep> rows(static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y) rows[static_cast<size_t>(y)] = &px_[static_cast<size_t>(y) * static_cast<size_t>(width_) * 4];
    // Errors in the libpng calls below land here, where the partial output is dropped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out->clear();
        return false;
    }
    png_set_write_fn(png, out, AppendBytes, NoFlush);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace assetgen
