/*
 * Packs copies of small textures into shared GL pages so that draws can sample them from one
 * texture. Find is the entry point: it drops a copy whose size has changed, gets room from
 * Allocate, refreshes stale texels through Upload and returns the page with the offsets to use.
 * Pages are cut into horizontal shelves filled from left to right, and freed room becomes holes
 * for later copies. Slots refer to pages and shelves by index, so these must keep their positions
 * while a slot uses them. The calls that create, fill or delete pages need a current GL context.
 */
#include "platform/drawing/SpriteAtlas.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/drawing/GlHeaders.h"
#include "platform/drawing/Texture.h"

namespace plat {

namespace {

// A new shelf is this much taller than the copy that opens it, for copies a little taller to share it.
constexpr int32_t ShelfRounding = 4;

}  // namespace

SpriteAtlas::~SpriteAtlas() {
    for (Page& page : pages_)
        if (page.name) glDeleteTextures(1, &page.name);
}

bool SpriteAtlas::Find(Texture* texture, const Rect& sampled, Place* out) {
    const Rect& held = texture->HeldBox();
    const int32_t w = held.right - held.left, h = held.bottom - held.top;
    auto it = slots_.find(texture);
    // The 2 is a border of one texel on each side. A held box of another size no longer fits its
    // slot, so the slot is given up and a new one sought.
    if (it != slots_.end() && (it->second.width != w + 2 || it->second.height != h + 2)) {
        Forget(texture);
        it = slots_.end();
    }
    const bool fits = texture->stored_ && w + 2 <= PageWidth && h + 2 <= PageHeight &&
                      static_cast<uint32_t>(w) * static_cast<uint32_t>(h) <= MaxTexels;
    if (!fits) {
        if (it != slots_.end()) Forget(texture);
        return false;
    }
    // Sampling beyond the held box would reach a neighbour's texels, so such a draw is turned
    // down; an existing copy stays.
    if (!RectInside(sampled, held)) return false;
    if (it == slots_.end()) {
        Slot slot{};
        if (!Allocate(w + 2, h + 2, &slot)) return false;
        // A version unlike the texture's own forces the upload below for a new slot.
        slot.version = texture->version_ - 1;
        it = slots_.emplace(texture, slot).first;
        texture->inAtlas_ = true;
    }
    Slot& slot = it->second;
    if (slot.version != texture->version_) {
        if (!Upload(texture, slot)) {
            Forget(texture);
            return false;
        }
        slot.version = texture->version_;
    }
    // The offsets turn a texel position in the texture into one in the page. With slot.left 20 and
    // held.left 5 the offset is 16, so texel 5 lands at 21, just inside the border.
    const Page& page = pages_[slot.page];
    *out = {page.name, static_cast<float>(slot.left + 1 - held.left),
            static_cast<float>(page.shelves[slot.shelf].top + 1 - held.top), static_cast<float>(PageWidth),
            static_cast<float>(PageHeight)};
    return true;
}

// Slots are keyed by address, so a texture must be forgotten before it is destroyed, or a later
// one at that address would match its slot.
void SpriteAtlas::Forget(const Texture* texture) {
    auto it = slots_.find(texture);
    if (it == slots_.end()) return;
    Free(it->second);
    slots_.erase(it);
}

// Takes the first hole that is wide enough before using fresh room at the end. A width of 8 from a
// hole at 30 of width 20 returns 30 and leaves a hole at 38 of width 12.
bool SpriteAtlas::TakeFromShelf(Shelf& shelf, int32_t w, int32_t* left) {
    for (auto hole = shelf.holes.begin(); hole != shelf.holes.end(); ++hole) {
        if (hole->second < w) continue;
        *left = hole->first;
        hole->first += w;
        hole->second -= w;
        if (hole->second == 0) shelf.holes.erase(hole);
        return true;
    }
    if (shelf.end + w > PageWidth) return false;
    *left = shelf.end;
    shelf.end += w;
    return true;
}

bool SpriteAtlas::Allocate(int32_t w, int32_t h, Slot* out) {
    const auto take = [&](size_t p, size_t s, int32_t left) {
        *out = Slot{p, s, left, w, h, 0};
        ++pages_[p].live;
        return true;
    };
    // A shelf of about the copy's height, then a new shelf, then a new page.
    for (size_t p = 0; p < pages_.size(); ++p) {
        if (!pages_[p].name) continue;
        for (size_t s = 0; s < pages_[p].shelves.size(); ++s) {
            Shelf& shelf = pages_[p].shelves[s];
            int32_t left = 0;
            // The upper limit stops low copies from wasting tall shelves: a shelf of height 12
            // takes copies from 6 to 12 high.
            if (shelf.height >= h && shelf.height <= 2 * h && TakeFromShelf(shelf, w, &left)) return take(p, s, left);
        }
    }
    // Rounds up to a multiple of 4, so a height of 9 or 10 opens a shelf of 12, but never beyond
    // the page.
    const int32_t height = std::min(PageHeight, (h + ShelfRounding - 1) / ShelfRounding * ShelfRounding);
    const auto openShelf = [&](size_t p) {
        Page& page = pages_[p];
        page.shelves.push_back(Shelf{page.bottom, height, w, {}});
        page.bottom += height;
        return take(p, page.shelves.size() - 1, 0);
    };
    for (size_t p = 0; p < pages_.size(); ++p)
        if (pages_[p].name && pages_[p].bottom + height <= PageHeight) return openShelf(p);
    // An entry without a name is a page given back earlier, and is reused before the list grows.
    size_t p = 0;
    while (p < pages_.size() && pages_[p].name) ++p;
    if (p == MaxPages) return false;
    if (p == pages_.size()) pages_.emplace_back();
    Page& page = pages_[p];
    glGenTextures(1, &page.name);
    if (!page.name) return false;
    glBindTexture(GL_TEXTURE_2D, page.name);
    // The page has a single level; without this limit GL's default mipmapped filter would treat it
    // as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    while (glGetError() != GL_NO_ERROR) continue;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, PageWidth, PageHeight, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    // Older errors were drained above, so one seen here belongs to this allocation.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &page.name);
        page.name = 0;
        return false;
    }
    return openShelf(p);
}

void SpriteAtlas::Free(const Slot& slot) {
    Page& page = pages_[slot.page];
    Shelf& shelf = page.shelves[slot.shelf];
    shelf.holes.emplace_back(slot.left, slot.width);
    // Merging compares neighbours only, so the holes must be in order from left to right.
    std::sort(shelf.holes.begin(), shelf.holes.end());
    // Holes side by side become one; one that reaches the shelf's end gives it back.
    std::vector<std::pair<int32_t, int32_t>> merged;
    for (const auto& hole : shelf.holes) {
        const bool touching = !merged.empty() && merged.back().first + merged.back().second == hole.first;
        if (touching) merged.back().second += hole.second;
        if (!touching) merged.push_back(hole);
    }
    // Holes (0, 10) and (10, 5) merge into (0, 15); on a shelf ending at 15 that sets the end back
    // to 0.
    if (!merged.empty() && merged.back().first + merged.back().second == shelf.end) {
        shelf.end = merged.back().first;
        merged.pop_back();
    }
    shelf.holes = std::move(merged);
    if (--page.live > 0) return;
    glDeleteTextures(1, &page.name);
    // The entry is reset in place, not erased, so page indices in other slots stay right.
    page = Page{};
}

// Leaves the page bound to GL_TEXTURE_2D. The repeated border lets filtering at the copy's edge
// blend with its own texels.
bool SpriteAtlas::Upload(Texture* texture, const Slot& slot) {
    const size_t w = static_cast<size_t>(slot.width) - 2, h = static_cast<size_t>(slot.height) - 2, pw = w + 2;
    std::unique_ptr<uint32_t[]> texels(new (std::nothrow) uint32_t[w * h]);
    std::unique_ptr<uint32_t[]> padded(new (std::nothrow) uint32_t[pw * (h + 2)]);
    if (!texels || !padded) return false;
    texture->ReadHeld(texels.get());
    // Each row with its edge texels repeated, the edge rows once more above and below.
    for (size_t y = 0; y < h + 2; ++y) {
        // For h = 3 the five padded rows come from rows 0, 0, 1, 2 and 2.
        const uint32_t* row = texels.get() + (y == 0 ? 0 : y > h ? h - 1 : y - 1) * w;
        uint32_t* to = padded.get() + y * pw;
        to[0] = row[0];
        std::copy(row, row + w, to + 1);
        to[pw - 1] = row[w - 1];
    }
    const Page& page = pages_[slot.page];
    glBindTexture(GL_TEXTURE_2D, page.name);
    // The padded rows are tightly packed, so a row length left by another upload would skew them.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, slot.left, page.shelves[slot.shelf].top, static_cast<GLsizei>(pw),
                    static_cast<GLsizei>(h + 2), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, padded.get());
    return true;
}

}  // namespace plat
