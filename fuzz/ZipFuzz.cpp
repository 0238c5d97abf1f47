// Archives as the game reads its pack: opened from a file, every member read
// whole with the password.
#include <unistd.h>
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "resources/ArchivePassword.h"
#include "resources/FileBuffer.h"
#include "resources/ZipArchive.h"

namespace {

// One folder per process, made on the first call and reused, so that fuzzers running side by side
// do not overwrite each other's pack.dat. If mkdtemp fails, /tmp serves instead.
const std::string& Root() {
    static const std::string root = [] {
        char folder[] = "/tmp/velkaris-fuzz-zip-XXXXXX";
        const char* made = mkdtemp(folder);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = Root() + "pack.dat";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    // Closing flushes the bytes, which must be on disk before the archive is opened by path.
    std::fclose(f);

    ZipArchive pack(ArchivePassword().c_str());
    if (!pack.SetRoot(Root()) || !pack.AddArchive("pack.dat")) return 0;
    int error = 0;
    // This second handle just lists the member names; the reads go through pack.
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!za) return 0;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    // Stopping at 16 members bounds the time an input takes.
    for (zip_int64_t i = 0; i < n && i < 16; ++i) {
        const char* name = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
        FileBuffer member;
        if (name) pack.LoadFile(name, &member);
    }
    zip_discard(za);
    return 0;
}
