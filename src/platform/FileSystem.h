#pragma once
#include <string>
#include <vector>

namespace plat {

// A regular file whose owner may both read and write it. A read-only file
// counts as missing: the game's loose files and records rely on that.
bool IsWritableRegularFile(const char* path);
// The path names a folder.
bool IsDirectory(const char* path);
// Removes a file (not a folder); false when it could not be removed.
bool RemoveFile(const char* path);

// The names of the entries of a folder ("." and ".." left out); false when it cannot be read.
bool ListFolder(const char* path, std::vector<std::string>* names);

}  // namespace plat
