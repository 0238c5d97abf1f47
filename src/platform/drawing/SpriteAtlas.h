#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/drawing/GfxTypes.h"

namespace plat {

class Texture;

// Small textures drawn as sprites, copied side by side into a few shared GL
// textures, so that sprites of many of them go to GL in one draw. A copy is
// of what the texture holds (its HeldBox) with a border of its own edge
// texels: sampled within that box (bilinear samples reach one texel beyond),
// it gives what clamped sampling of the texture itself gives. The texture
// keeps its own storage; the copy follows every change to it.
class SpriteAtlas {
public:
    // Pages of this size, at most this many; a texture of more texels stays out.
    static constexpr int32_t PageWidth = 512, PageHeight = 256;
    static constexpr size_t MaxPages = 8;
    static constexpr uint32_t MaxTexels = 16384;

    SpriteAtlas() = default;
    // Needs the GL context.
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // Texel (x, y) of a level lies at (x + left, y + top) of the GL texture
    // name, which is width × height texels.
    struct Place {
        unsigned name;
        float left, top, width, height;
    };
    // The texture's place in a page, copied in (again after a change) when it
    // is small enough, the sampled texels of its level lie in what it holds
    // and there is room; false otherwise.
    bool Find(Texture* texture, const Rect& sampled, Place* out);
    // A texture that goes gives its room back.
    void Forget(const Texture* texture);

private:
    struct Shelf {
        int32_t top, height;
        int32_t end;                                     // no copy lies at or beyond it
        std::vector<std::pair<int32_t, int32_t>> holes;  // left and width of the room given back
    };
    struct Page {
        unsigned name = 0;  // 0: deleted, for a new page to take
        std::vector<Shelf> shelves;
        int32_t bottom = 0;  // of the last shelf
        int live = 0;
    };
    struct Slot {
        size_t page, shelf;
        int32_t left, width, height;  // with the border
        uint64_t version;
    };
    // Room for a w × h copy (the border included).
    bool Allocate(int32_t w, int32_t h, Slot* out);
    static bool TakeFromShelf(Shelf& shelf, int32_t w, int32_t* left);
    void Free(const Slot& slot);
    bool Upload(Texture* texture, const Slot& slot);

    std::vector<Page> pages_;
    std::unordered_map<const Texture*, Slot> slots_;
};

}  // namespace plat
