#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/system/HashBytes.h"

namespace plat {
class GraphicsDevice;
}

// A key built from the state of what a kept layer shows, by its owner.
class LayerKey {
public:
    template <class T>
    LayerKey& Mix(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        hash_ = plat::HashBytes(hash_, &value, sizeof value);
        return *this;
    }
    // Never 0, which stands for nothing to keep.
    uint64_t Value() const { return hash_ ? hash_ : 1; }

private:
    uint64_t hash_ = plat::HashStart;
};

// A part of the frame kept from one frame to the next: the back buffer as
// its owner left it after drawing that part, copied back in place of drawing
// it again while the owner's key stays the same. One owner a frame; a layer
// that a whole frame goes without goes (the device's rule for its copy).
class KeptLayer {
public:
    // True when the layer of this key was copied back: the owner draws
    // nothing of it. False: the owner draws it, then calls Drawn.
    bool Restore(plat::GraphicsDevice* device, uint64_t key);
    // After the owner drew the layer of this key. Kept once the same key came
    // in the frame before too, so that a layer that changes every frame costs
    // no copy; withDepth keeps the depth as well.
    void Drawn(plat::GraphicsDevice* device, uint64_t key, bool withDepth);

private:
    uint64_t kept_ = 0;   // of the copy the device holds
    uint64_t last_ = 0;   // of the last Restore
    bool again_ = false;  // the last Restore had the key of the one before
};
