/*
 * Answers questions about paths, removes files and lists folders through POSIX calls; each
 * function stands alone and reports failure as false.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace plat {

bool IsWritableRegularFile(const char* path) {
    struct stat st;
    if (!path || stat(path, &st) != 0) return false;
    // Tests the owner's mode bits, not the rights of this process: mode 0444 fails even for root.
    return S_ISREG(st.st_mode) && (st.st_mode & S_IRUSR) && (st.st_mode & S_IWUSR);
}

bool IsDirectory(const char* path) {
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const char* path) { return path && unlink(path) == 0; }

bool ListFolder(const char* path, std::vector<std::string>* names) {
    if (!path || !names) return false;
    DIR* dir = opendir(path);
    if (!dir) return false;
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // Names are added to those already in the vector, in the order readdir gives them.
        names->emplace_back(entry->d_name);
    }
    closedir(dir);
    return true;
}

}  // namespace plat
