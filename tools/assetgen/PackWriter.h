#pragma once
#include <string>
#include <vector>

namespace assetgen {

struct PackMember {
    std::string name;
    std::string bytes;
    bool deflate;
};

// Writes the members, in the order given, into a zip archive with the
// traditional encryption, a fixed timestamp and fixed encryption headers, so
// the same members always give the same bytes. The archive is written beside
// `path` and moved into place only when complete. The message names no secret.
bool WritePack(const std::string& path, const std::vector<PackMember>& members, const std::string& password,
               std::string* error);

}  // namespace assetgen
