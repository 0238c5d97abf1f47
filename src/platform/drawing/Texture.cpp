/*
 * Keeps one-level 32-bit textures in GL, and finds which rectangles of their texels show and which
 * are opaque throughout, so that sprites can skip the rest or go unblended. Texels live in GL
 * storage, which may cover only the box held_, and at times also in copy_, a whole level in memory
 * that readers prefer when it exists. SetTexels, SetTexelsWithin and WriteRect bring both up to
 * date, count the change, and take or drop the layout of parts. LockRect hands out copy_, and
 * UnlockRect sends it through SetTexels. Init has to come first, as every upload binds name_.
 */
#include "platform/drawing/Texture.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/drawing/GlHeaders.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/Surface.h"

namespace plat {

namespace {

// Beyond this many bands a sheet is drawn as one rectangle round what shows.
constexpr size_t MaxVisibleBands = 32;
// A shorter transparent run is not worth a cut.
constexpr uint32_t MinTransparentRun = 8;
// Beyond this many bands a sheet has no solid parts; a shorter run is not one.
constexpr size_t MaxSolidBands = 32;
constexpr int32_t MinSolidRun = 16;
// Beyond this many pieces the parts are drawn blended, as they are.
constexpr size_t MaxBlendedPieces = 128;
// Zeros go up this many rows at a time.
constexpr int32_t ZeroRowsPerUpload = 16;

// What is left of a when b is taken out: up to four rectangles.
void Subtract(const Rect& a, const Rect& b, std::vector<Rect>* out) {
    // The overlap of the two; with none, a stays whole, and when b covers a nothing is added.
    const int32_t top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
    const int32_t left = std::max(a.left, b.left), right = std::min(a.right, b.right);
    if (left >= right || top >= bottom) {
        out->push_back(a);
        return;
    }
    // The strips above and below take the full width, those at the sides only the overlap's rows,
    // so no two pieces share a texel. Taking {2, 3, 8, 7} out of {0, 0, 10, 10} leaves {0, 0, 10,
    // 3}, {0, 7, 10, 10}, {0, 3, 2, 7} and {8, 3, 10, 7}.
    if (a.top < top) out->push_back({a.left, a.top, a.right, top});
    if (bottom < a.bottom) out->push_back({a.left, bottom, a.right, a.bottom});
    if (a.left < left) out->push_back({a.left, top, left, bottom});
    if (right < a.right) out->push_back({right, top, a.right, bottom});
}

// Texels of a format without alpha read as opaque: texels made so in
// storage, which is returned; the texels themselves for other formats.
const uint32_t* WithFormatAlpha(Format format, const uint32_t* texels, size_t n, std::unique_ptr<uint32_t[]>* storage) {
    if (format != FormatX8R8G8B8) return texels;
    // The result lives only as long as storage does. Null means no memory, and the callers then
    // return before they touch GL or copy_.
    storage->reset(new (std::nothrow) uint32_t[n]);
    if (!*storage) return nullptr;
    for (size_t i = 0; i < n; ++i) (*storage)[i] = texels[i] | 0xFF000000u;
    return storage->get();
}

}  // namespace

// Finds each row's longest transparent run, its gap, and joins neighbouring rows with the same gap
// into a band; a band gives one rectangle left of the gap and one right of it. In a sheet 256
// wide, a gap from 40 to 200 gives 0 to 40 and 200 to 256. The parts cover every texel that shows,
// but can also hold transparent ones, since shorter runs in a row stay in.
std::vector<Rect> FindVisibleParts(const uint32_t* texels, uint32_t width, uint32_t height) {
    const size_t w = width, h = height, words = (w + 63) / 64;
    std::vector<Rect> parts;
    if (!texels || w == 0 || h == 0) return parts;
    // Per row a bit for every texel with any alpha, widened by one texel to
    // either side; a texel shows when its row or a neighbouring one has its bit.
    std::vector<uint64_t> rows(words * h), row(words);
    for (size_t y = 0; y < h; ++y) {
        const uint32_t* t = texels + y * w;
        std::fill(row.begin(), row.end(), 0u);
        for (size_t x = 0; x < w; ++x)
            if (t[x] >> 24) row[x >> 6] |= uint64_t{1} << (x & 63);
        uint64_t* out = &rows[y * words];
        for (size_t i = 0; i < words; ++i) {
            // The neighbour of a word's first or last texel lies in the next word over: bit 63 of
            // the one before comes in at bit 0, bit 0 of the one after at bit 63.
            const uint64_t before = i ? row[i - 1] >> 63 : 0, after = i + 1 < words ? row[i + 1] << 63 : 0;
            out[i] = row[i] | row[i] << 1 | before | row[i] >> 1 | after;
        }
        // The widening can set a bit past the last texel, which would push box.right beyond the
        // sheet. At width 70 the second word keeps its low 6 bits.
        if (w % 64) out[words - 1] &= (uint64_t{1} << (w % 64)) - 1;
    }

    const int32_t iw = static_cast<int32_t>(w);
    // Starts inside out, so the first texel that shows sets all four sides; right stays -1 when
    // none does.
    Rect box{iw, static_cast<int32_t>(h), -1, -1};
    size_t bands = 0;
    // A left of -1 means no band is open yet. Row 0 finds a left of 0 or more, so it opens the
    // first band.
    int32_t gapLeft = -1, gapRight = -1, bandTop = 0;
    auto closeBand = [&](int32_t bottom) {
        if (bandTop >= bottom || gapLeft < 0) return;
        // A gap over the full width adds no rectangle and is not counted as a band; an empty gap
        // at 0 gives one rectangle of the full width.
        const size_t before = parts.size();
        if (gapLeft > 0) parts.push_back({0, bandTop, gapLeft, bottom});
        if (gapRight < iw) parts.push_back({gapRight, bandTop, iw, bottom});
        if (parts.size() != before) ++bands;
    };
    for (size_t y = 0; y < h; ++y) {
        int32_t bestLeft = 0, bestRight = 0, runStart = -1;
        for (size_t i = 0; i < words; ++i) {
            uint64_t v = rows[y * words + i];
            if (y > 0) v |= rows[(y - 1) * words + i];
            if (y + 1 < h) v |= rows[(y + 1) * words + i];
            const int32_t base = static_cast<int32_t>(i * 64), n = std::min<int32_t>(64, iw - base);
            // The bit counts are undefined for zero, hence the test. With base 64 and bits 3 to 10
            // set, left is 67 and right, one past the last, 75.
            if (v) {
                box.left = std::min(box.left, base + __builtin_ctzll(v));
                box.right = std::max(box.right, base + 64 - __builtin_clzll(v));
                box.top = std::min(box.top, static_cast<int32_t>(y));
                box.bottom = static_cast<int32_t>(y) + 1;
            }
            // Whole words are settled without looking at their bits: one that shows throughout
            // ends the run, one that shows nowhere lengthens it by n. runStart carries over from
            // word to word, so a run may span several.
            if (n == 64 && v == ~uint64_t{0}) {
                runStart = -1;
                continue;
            }
            if (v == 0) {
                if (runStart < 0) runStart = base;
                if (base + n - runStart > bestRight - bestLeft) {
                    bestLeft = runStart;
                    bestRight = base + n;
                }
                continue;
            }
            for (int32_t b = 0; b < n; ++b) {
                if ((v >> b) & 1) {
                    runStart = -1;
                    continue;
                }
                if (runStart < 0) runStart = base + b;
                // Of runs equally long the leftmost stays, so like rows choose the same gap and
                // share a band.
                if (base + b + 1 - runStart > bestRight - bestLeft) {
                    bestLeft = runStart;
                    bestRight = base + b + 1;
                }
            }
        }
        // Too short a gap becomes the empty one at 0, which draws the row whole. A gap as wide as
        // the sheet is kept even below the minimum: a transparent row of a sheet 5 wide still
        // draws nothing.
        if (static_cast<uint32_t>(bestRight - bestLeft) < MinTransparentRun && bestRight - bestLeft < iw)
            bestLeft = bestRight = 0;
        if (bestLeft != gapLeft || bestRight != gapRight) {
            closeBand(static_cast<int32_t>(y));
            bandTop = static_cast<int32_t>(y);
            gapLeft = bestLeft;
            gapRight = bestRight;
        }
    }
    closeBand(static_cast<int32_t>(h));
    if (box.right < 0) return {};
    if (bands > MaxVisibleBands) return {box};
    return parts;
}

// Takes the longest solid run of each row and joins neighbouring rows with the same run into one
// rectangle. Solid texels outside these are left to the blended pieces, which costs speed but no
// pixel. An opaque block 17 texels wide, away from the sheet's sides, has a solid run of 15 and so
// gives no part.
std::vector<Rect> FindSolidParts(const uint32_t* texels, uint32_t width, uint32_t height) {
    std::vector<Rect> parts;
    if (!texels || width == 0 || height == 0) return parts;
    const size_t w = width, h = height;
    // A texel is full when its alpha is; solid when it and its neighbours
    // (the edge texels standing in for those beyond, as clamping samples them) are.
    auto full = [&](size_t x, size_t y) { return texels[y * w + x] >> 24 == 0xFF; };
    // The test of a texel and its eight neighbours is split in two: first each row on its own,
    // then three rows of that result together.
    std::vector<uint8_t> across(w * h);
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x)
            across[y * w + x] = full(x, y) && full(x ? x - 1 : 0, y) && full(x + 1 < w ? x + 1 : x, y);
    int32_t runLeft = -1, runRight = -1, bandTop = 0;
    auto closeBand = [&](int32_t bottom) {
        if (runLeft >= 0 && bandTop < bottom) parts.push_back({runLeft, bandTop, runRight, bottom});
    };
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* above = &across[(y ? y - 1 : 0) * w];
        const uint8_t* row = &across[y * w];
        const uint8_t* below = &across[(y + 1 < h ? y + 1 : y) * w];
        int32_t bestLeft = -1, bestRight = -1, start = -1;
        // Goes one step past the row, where nothing is solid, so that a run reaching the right
        // edge is closed too.
        for (size_t x = 0; x <= w; ++x) {
            const bool solid = x < w && above[x] && row[x] && below[x];
            if (solid && start < 0) start = static_cast<int32_t>(x);
            if (!solid && start >= 0) {
                if (static_cast<int32_t>(x) - start > bestRight - bestLeft) {
                    bestLeft = start;
                    bestRight = static_cast<int32_t>(x);
                }
                start = -1;
            }
        }
        // A row without a long enough run gets -1, for which closeBand adds nothing.
        if (bestRight - bestLeft < MinSolidRun) bestLeft = bestRight = -1;
        if (bestLeft != runLeft || bestRight != runRight) {
            closeBand(static_cast<int32_t>(y));
            bandTop = static_cast<int32_t>(y);
            runLeft = bestLeft;
            runRight = bestRight;
        }
    }
    closeBand(static_cast<int32_t>(h));
    if (parts.size() > MaxSolidBands) parts.clear();
    return parts;
}

// The three sets are in texels of the level. The solid and blended rectangles together cover what
// parts covers and do not overlap, so a sprite drawn from both blends no texel twice.
TexelLayout FindTexelLayout(const uint32_t* texels, uint32_t width, uint32_t height) {
    TexelLayout layout;
    layout.parts = FindVisibleParts(texels, width, height);
    layout.solid = FindSolidParts(texels, width, height);
    // Solid texels are visible ones, so the two sets split the parts.
    layout.blended = layout.parts;
    for (const Rect& s : layout.solid) {
        std::vector<Rect> rest;
        // Each solid rectangle is cut out of all that the earlier ones left.
        for (const Rect& p : layout.blended) Subtract(p, s, &rest);
        layout.blended = std::move(rest);
        // The count can grow with every cut, so stop early; the same test below then drops the
        // half-made result.
        if (layout.blended.size() > MaxBlendedPieces) break;
    }
    if (layout.blended.size() > MaxBlendedPieces) {
        layout.solid.clear();
        layout.blended = layout.parts;
    }
    const size_t n = static_cast<size_t>(width) * height;
    layout.opaque = texels && std::all_of(texels, texels + n, [](uint32_t t) { return t >> 24 == 0xFF; });
    return layout;
}

// Copies a box of a level into rows packed tight, with no gap between them. The box has to lie
// within the level, as nothing here clips it.
void CopyBoxOut(const uint32_t* level, uint32_t width, const Rect& box, uint32_t* out) {
    const size_t w = static_cast<size_t>(box.right - box.left);
    for (int32_t y = box.top; y < box.bottom; ++y) {
        const uint32_t* row = level + static_cast<size_t>(y) * width + box.left;
        std::copy(row, row + w, out + static_cast<size_t>(y - box.top) * w);
    }
}

// The reverse of CopyBoxOut; texels of the level outside the box keep their values.
void CopyBoxIn(const uint32_t* texels, const Rect& box, uint32_t* level, uint32_t width) {
    const size_t w = static_cast<size_t>(box.right - box.left);
    for (int32_t y = box.top; y < box.bottom; ++y) {
        const uint32_t* row = texels + static_cast<size_t>(y - box.top) * w;
        std::copy(row, row + w, level + static_cast<size_t>(y) * width + box.left);
    }
}

Texture::Texture(GraphicsDevice* device, uint32_t width, uint32_t height, Format format, uint32_t usage, Pool pool)
    : DeviceResource(device),
      width_(width),
      height_(height),
      format_(format),
      usage_(usage),
      pool_(pool),
      held_(Level()) {}

// The name is 0 when Init did not run or got none. Deleting it needs the GL context.
Texture::~Texture() {
    if (name_) glDeleteTextures(1, &name_);
}

// Lets the holder of a copy see, by comparing versions, that its copy is out of date.
void Texture::TexelsChanged() { ++version_; }

// Makes the name and its parameters but no storage: that comes with the first Store. The texture
// is left bound.
bool Texture::Init() {
    glGenTextures(1, &name_);
    if (!name_) return false;
    glBindTexture(GL_TEXTURE_2D, name_);
    // One level only: complete whatever filter the sampler asks for.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Zero stands for no sampler state applied yet, so the device gives its own at the next draw.
    appliedMin_ = appliedMag_ = appliedMip_ = appliedU_ = appliedV_ = 0;
    return true;
}

// Gives the bound texture new storage the size of box, so the caller binds name_ first. With null
// texels the contents are undefined until written. A texel is one 32-bit number with alpha on top:
// 0x80FF0000 is red at alpha 0x80.
void Texture::Store(const uint32_t* texels, const Rect& box) {
    // Errors left by earlier calls are cleared first, or the check below would blame them on this
    // upload.
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, box.right - box.left, box.bottom - box.top, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, texels);
    stored_ = glGetError() == GL_NO_ERROR;
    held_ = stored_ ? box : Level();
    TexelsChanged();
}

void Texture::Store(const uint32_t* texels) { Store(texels, Level()); }

bool Texture::IsLevel(const Rect& r) const {
    return r.left == 0 && r.top == 0 && static_cast<uint32_t>(r.right) == width_ &&
           static_cast<uint32_t>(r.bottom) == height_;
}

// Replaces storage of a box by storage of the whole level, with zeros outside the box. Without
// memory the texture stays as it was.
void Texture::Widen() {
    if (!stored_ || HeldWhole()) return;
    std::unique_ptr<uint32_t[]> whole(new (std::nothrow) uint32_t[static_cast<size_t>(width_) * height_]);
    if (!whole) return;
    ReadTexels(whole.get());
    glBindTexture(GL_TEXTURE_2D, name_);
    Store(whole.get());
}

// For a caller that places texels by HeldBox, as SpriteBatch::Flush does; it does not widen the
// storage.
void Texture::BindHeld() {
    glBindTexture(GL_TEXTURE_2D, name_);
    if (stored_) return;
    // Drawn or written in part before any upload: it reads as zeros.
    std::unique_ptr<uint32_t[]> zeros(new (std::nothrow) uint32_t[static_cast<size_t>(width_) * height_]());
    if (zeros) Store(zeros.get());
}

// For use in coordinates of the whole level: a part-held texture is widened first.
void Texture::Bind() {
    Widen();
    BindHeld();
}

// Fills out with the whole level, width_ × height_ texels. Without copy_ it reads back from GL,
// which waits for the draws before it and leaves this texture bound.
void Texture::ReadTexels(uint32_t* out) const {
    const size_t n = static_cast<size_t>(width_) * height_;
    if (copy_) {
        std::copy(copy_.get(), copy_.get() + n, out);
        return;
    }
    if (HeldWhole()) {
        ReadHeld(out);
        return;
    }
    // Only a stored texture holds less than its level.
    std::unique_ptr<uint32_t[]> held(new (std::nothrow) uint32_t[HeldTexelCount()]);
    // Zeros go in before the memory check, so out is defined even when the box can't be read.
    std::fill_n(out, n, 0u);
    if (!held) return;
    ReadHeld(held.get());
    CopyBoxIn(held.get(), held_, out, width_);
}

// Gives only the texels of held_, packed tight: out needs room for HeldTexelCount of them.
void Texture::ReadHeld(uint32_t* out) const {
    if (copy_) {
        CopyBoxOut(copy_.get(), width_, held_, out);
    } else if (stored_) {
        glBindTexture(GL_TEXTURE_2D, name_);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out);
    } else {
        std::fill_n(out, HeldTexelCount(), 0u);
    }
}

// The copy is made at the first call and kept, so later reads need no GL; writes keep it current.
// A pointer got during a lock that made the copy ends with UnlockRect. Null when there is no
// memory.
const uint32_t* Texture::Texels() const {
    if (!copy_) {
        std::unique_ptr<uint32_t[]> copy(new (std::nothrow) uint32_t[static_cast<size_t>(width_) * height_]);
        if (!copy) return nullptr;
        ReadTexels(copy.get());
        copy_ = std::move(copy);
    }
    return copy_.get();
}

void Texture::SetTexels(const uint32_t* texels) { SetTexels(texels, TexelLayout{}, false); }

// A given layout describes the texels as passed. In a format without alpha they are made opaque
// before upload, so there the layout is found afresh.
void Texture::SetTexels(const uint32_t* texels, TexelLayout layout) {
    SetTexels(texels, std::move(layout), format_ != FormatX8R8G8B8);
}

// Takes the whole level, width_ × height_ texels packed tight. The one exit without effect comes
// before the first GL call, so texels, copy and layout stay in step.
void Texture::SetTexels(const uint32_t* texels, TexelLayout layout, bool layoutKnown) {
    const size_t n = static_cast<size_t>(width_) * height_;
    std::unique_ptr<uint32_t[]> opaque;
    texels = WithFormatAlpha(format_, texels, n, &opaque);
    if (!texels) return;
    glBindTexture(GL_TEXTURE_2D, name_);
    // Storage of the right size is written in place; storage of a box, or none yet, is replaced.
    if (stored_ && HeldWhole()) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, texels);
        TexelsChanged();
    } else {
        Store(texels);
    }
    // The lock's own copy is the source, or (without alpha) is made opaque here.
    if (copy_ && copy_.get() != texels) std::copy(texels, texels + n, copy_.get());
    if (!layoutKnown) layout = FindTexelLayout(texels, width_, height_);
    TakeLayout(std::move(layout));
}

void Texture::TakeLayout(TexelLayout layout) {
    parts_ = std::move(layout.parts);
    solid_ = std::move(layout.solid);
    blended_ = std::move(layout.blended);
    partsKnown_ = true;
    opaque_ = layout.opaque;
}

// Sets a level that is zero everywhere outside box, and stores only the box and a border of one
// texel. For a box {10, 20, 50, 60} in a 256 × 256 level, held is {9, 19, 51, 61}: 42 × 42 texels
// in place of 65536. The texels are the box's alone, but the layout is in coordinates of the
// level, as sprites use it.
void Texture::SetTexelsWithin(const Rect& box, const uint32_t* texels, TexelLayout layout) {
    if (IsLevel(box)) {
        SetTexels(texels, std::move(layout));
        return;
    }
    const Rect whole = Level();
    // Zeros outside the box count as transparent, which a format without alpha can't express.
    if (format_ == FormatX8R8G8B8 || !RectInside(box, whole) || IsEmptyRect(box)) return;
    glBindTexture(GL_TEXTURE_2D, name_);
    // The box and the texel round it that bilinear samples reach: clamped
    // to that, a sample finds the zeros it would find anywhere outside.
    const Rect held{std::max(box.left - 1, 0), std::max(box.top - 1, 0), std::min(box.right + 1, whole.right),
                    std::min(box.bottom + 1, whole.bottom)};
    // Storage without texels: every one of them is written below.
    Store(nullptr, held);
    if (!stored_) return;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The zeros round the box go a few rows at a time.
    const std::vector<uint32_t> zeros(static_cast<size_t>(held.right - held.left) * ZeroRowsPerUpload, 0u);
    // Takes level coordinates and moves them by held's corner, which is texel (0, 0) of the GL
    // texture. The zeros are as wide as held, enough for any strip within it.
    auto clear = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        for (int32_t y = top; y < bottom; y += ZeroRowsPerUpload)
            glTexSubImage2D(GL_TEXTURE_2D, 0, left - held.left, y - held.top, right - left,
                            std::min(ZeroRowsPerUpload, bottom - y), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                            zeros.data());
    };
    std::vector<Rect> around;
    // Up to four strips one texel wide; a side where the box touches the level's edge has none.
    Subtract(held, box, &around);
    for (const Rect& r : around) clear(r.left, r.top, r.right, r.bottom);
    glTexSubImage2D(GL_TEXTURE_2D, 0, box.left - held.left, box.top - held.top, box.right - box.left,
                    box.bottom - box.top, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels);
    TexelsChanged();
    if (copy_) {
        // The old texels outside the box have to go from the copy too, since readers prefer it to
        // GL.
        std::fill_n(copy_.get(), static_cast<size_t>(width_) * height_, 0u);
        CopyBoxIn(texels, box, copy_.get(), width_);
    }
    TakeLayout(std::move(layout));
}

// Replaces part of the level with texels packed tight to the size of r. The rectangle is not
// checked here, so the caller keeps it within the level. One that covers the level goes through
// SetTexels, which finds the layout anew.
void Texture::WriteRect(const Rect& r, const uint32_t* texels) {
    if (IsLevel(r)) {
        SetTexels(texels);
        return;
    }
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    std::unique_ptr<uint32_t[]> opaque;
    texels = WithFormatAlpha(format_, texels, static_cast<size_t>(w) * static_cast<size_t>(h), &opaque);
    if (!texels) return;
    // Widened first, because r is in level coordinates and storage of a box starts at the box's
    // corner.
    Bind();
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels);
    TexelsChanged();
    if (copy_) CopyBoxIn(texels, r, copy_.get(), width_);
    // What shows now is unknown: drawn whole.
    partsKnown_ = false;
    opaque_ = false;
    parts_.clear();
    solid_.clear();
    blended_.clear();
}

int Texture::GetLevelDesc(uint32_t level, SurfaceDesc* out) const {
    if (level != 0 || !out) return GfxInvalidCall;
    *out = {format_, usage_, pool_, width_, height_};
    return GfxOk;
}

// Hands out memory, not GL storage, one lock at a time. The rectangle only moves the pointer: the
// copy is of the whole level, and UnlockRect uploads all of it.
int Texture::LockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) {
    if (level != 0 || !out || locked_) return GfxInvalidCall;
    uint32_t x = 0, y = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
            static_cast<uint32_t>(rect->right) > width_ || static_cast<uint32_t>(rect->bottom) > height_)
            return GfxInvalidCall;
        x = static_cast<uint32_t>(rect->left);
        y = static_cast<uint32_t>(rect->top);
    }
    // A copy kept since Texels already has the current texels and is used as it is, also for a
    // discarding lock. lockMadeCopy_ records whose copy it is, so UnlockRect frees only one made
    // here.
    if (!copy_) {
        const size_t n = static_cast<size_t>(width_) * height_;
        std::unique_ptr<uint32_t[]> copy(new (std::nothrow) uint32_t[n]);
        if (!copy) return GfxOutOfMemory;
        // A discarding lock promises to write everything it needs.
        if (flags & LockDiscard)
            std::fill_n(copy.get(), n, 0u);
        else
            ReadTexels(copy.get());
        copy_ = std::move(copy);
        lockMadeCopy_ = true;
    }
    // The pitch is that of a full row even for a locked part. At width 64 it is 256 bytes, and a
    // rectangle starting at (3, 2) begins 2 × 64 + 3 = 131 texels in.
    out->pitch = static_cast<int>(width_ * 4);
    out->bits = copy_.get() + static_cast<size_t>(y) * width_ + x;
    locked_ = true;
    return GfxOk;
}

int Texture::UnlockRect(uint32_t level) {
    if (level != 0 || !locked_) return GfxInvalidCall;
    locked_ = false;
    // Goes before the reset, as it reads the copy. It also finds the layout again, since the lock
    // may have changed any texel.
    SetTexels(copy_.get());
    if (lockMadeCopy_) copy_.reset();
    lockMadeCopy_ = false;
    return GfxOk;
}

// Each call makes a new Surface, whose reference keeps this texture alive. On failure a non-null
// out is left holding null.
int Texture::GetSurfaceLevel(uint32_t level, Surface** out) {
    if (!out) return GfxInvalidCall;
    *out = nullptr;
    if (level != 0) return GfxInvalidCall;
    Surface* s = new (std::nothrow) Surface(Device(), this, {format_, usage_, pool_, width_, height_});
    if (!s) return GfxOutOfMemory;
    *out = s;
    return GfxOk;
}

}  // namespace plat
