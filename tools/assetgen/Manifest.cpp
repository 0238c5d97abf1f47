#include "Manifest.h"

#include <iterator>

namespace assetgen {

namespace {
const ManifestEntry kManifest[] = {
    {"data/img/turn_page0.png", MakeTurnPage0, false},
    {"data/img/turn_page1.png", MakeTurnPage1, false},
    {"data/img/black.png", MakeBlack, true},
    {"data/se/m00c0.wav", MakeCursorSound, true},
};
}  // namespace

const ManifestEntry* Manifest(size_t* count) {
    *count = std::size(kManifest);
    return kManifest;
}

}  // namespace assetgen
