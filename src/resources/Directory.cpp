#include "resources/Directory.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/Process.h"

Directory::Directory() { SetRoot(plat::ExecutableFolder()); }

bool Directory::SetRoot(const std::string& path) {
    std::string p = path;
    if (!p.empty() && p.back() == '/') p.pop_back();
    struct stat st;
    if (p.empty() || stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    basePath = p + "/";
    return true;
}

bool Directory::LoadFile(const char* name, FileBuffer* out) {
    if (!name || !out) return false;
    out->Reset();
    std::string path = basePath + name;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long len = ok ? std::ftell(f) : -1;
    ok = len >= 0 && std::fseek(f, 0, SEEK_SET) == 0 && out->Allocate(static_cast<size_t>(len)) &&
         std::fread(out->Data(), 1, out->Size(), f) == out->Size();
    std::fclose(f);
    if (!ok) out->Reset();
    return ok;
}
