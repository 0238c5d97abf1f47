/*
 * Finds, lists and loads files below basePath, which is either empty or ends in a separator, so
 * that names can be joined to it directly. LoadFile opens through the virtual OpenFile, checks the
 * length and then reads the whole file into the caller's buffer.
 */
#include "resources/Directory.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/system/FileSystem.h"
#include "platform/system/Process.h"
#include "resources/LinkedList.h"
#include "resources/Utilities.h"

Directory::Directory() { SetRoot(plat::ExecutableFolder()); }

bool Directory::SetRoot(const std::string& path) {
    // One trailing separator goes, and one is added only where none is left,
    // as StripTrailingSlash and AddTrailingSlash do.
    std::string p = path;
    if (!p.empty() && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    if (p.empty() || !DirExists(p.c_str())) return false;
    if (p.back() != '/' && p.back() != '\\') p += '/';
    basePath = p;
    return true;
}

const char* Directory::NormaliseName(const char* name) {
    // The test of name[1] keeps a lone "." from being stepped past its NUL; it gives an empty
    // name, which means the root itself.
    if (name[0] == '.') return name[1] ? name + 2 : name + 1;
    if (name[0] == '/' || name[0] == '\\') return name + 1;
    return name;
}

int Directory::Enumerate(const char* subfolder, LinkedList* out) {
    if (!subfolder || !out) return 0;
    std::string folder = basePath + NormaliseName(subfolder);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::vector<std::string> names;
    if (!plat::ListFolder(folder.c_str(), &names)) return 0;
    int added = 0;
    for (const std::string& entry : names) {
        char* s = NewListString((folder + entry).c_str());
        if (!s) break;
        // A failed Append leaves the string with this method, so it is freed here. Entries already
        // appended stay in the list and are counted.
        if (!out->Append(s, 0)) {
            FreeListItem(s);
            break;
        }
        ++added;
    }
    return added;
}

FILE* Directory::OpenFile(const char* name, long* size) {
    if (!name || !size) return nullptr;
    const std::string path = basePath + name;
    return OpenFileForRead(path.c_str(), size);
}

bool Directory::LoadFile(const char* name, FileBuffer* out) {
    if (!out) return false;
    out->Reset();
    long len = 0;
    FILE* f = OpenFile(name, &len);
    if (!f) return false;
    // OpenFile has turned a null name away by now, so the join is valid. The limit is checked
    // before Allocate takes any memory.
    if (!plat::FitsWholeFileLimit((basePath + name).c_str(), static_cast<uint64_t>(len))) {
        std::fclose(f);
        return false;
    }
    // A short read counts as failure, and the partly filled buffer is then emptied.
    bool ok = out->Allocate(static_cast<size_t>(len)) && std::fread(out->Data(), 1, out->Size(), f) == out->Size();
    std::fclose(f);
    if (!ok) out->Reset();
    return ok;
}
