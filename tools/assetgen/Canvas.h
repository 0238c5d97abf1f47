#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    uint8_t r, g, b, a;
};

// An 8-bit RGBA picture, all transparent at first; transparency lives in alpha only.
class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    void Set(int x, int y, Rgba c);
    Rgba Get(int x, int y) const;
    // Paints c over the pixel with the given coverage (0..1), alpha compositing.
    void Blend(int x, int y, Rgba c, float coverage);
    void Fill(Rgba c);

    // The picture as a PNG (colour type 6, no time or text chunks, so the
    // bytes depend on the pixels alone). False when libpng fails.
    bool EncodePng(std::string* out) const;

private:
    int width_, height_;
    std::vector<uint8_t> px_;
};

}  // namespace assetgen
