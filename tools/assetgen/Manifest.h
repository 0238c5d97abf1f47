#pragma once
#include <string>

namespace assetgen {

// Makes one member's bytes; false when it could not.
using Generator = bool (*)(std::string* out);

struct ManifestEntry {
    const char* name;  // the member name, exactly as the game asks for it
    Generator make;
    bool deflate;      // PNG and Ogg are compressed already
};

// Every member of data/mvk.dat, in archive order. A new asset is one
// generator function and one line here.
const ManifestEntry* Manifest(size_t* count);

// Generators (one small function each).
bool MakeTurnPage0(std::string* out);
bool MakeTurnPage1(std::string* out);
bool MakeBlack(std::string* out);
bool MakeCursorSound(std::string* out);

}  // namespace assetgen
