// assetgen: draws and synthesises the game's own assets and packs them into
// data/mvk.dat with the archive password.
//   assetgen <archive>               write the archive
//   assetgen <archive> --loose <dir> also write every member as a loose file
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Manifest.h"
#include "PackWriter.h"
#include "resources/ArchivePassword.h"

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--loose") == 0)) {
        std::fprintf(stderr, "usage: assetgen <archive> [--loose <dir>]\n");
        return 2;
    }
    // Times go into the archive in UTC wherever it is built.
    setenv("TZ", "UTC0", 1);
    tzset();
    const std::string archive = argv[1];
    size_t count = 0;
    const assetgen::ManifestEntry* manifest = assetgen::Manifest(&count);
    std::vector<assetgen::PackMember> members;
    for (size_t i = 0; i < count; ++i) {
        std::string bytes;
        if (!manifest[i].make(&bytes)) {
            std::fprintf(stderr, "assetgen: could not make %s\n", manifest[i].name);
            return 1;
        }
        members.push_back({manifest[i].name, std::move(bytes), manifest[i].deflate});
    }
    if (argc == 4) {
        for (const assetgen::PackMember& m : members) {
            const std::filesystem::path p = std::filesystem::path(argv[3]) / m.name;
            std::error_code ec;
            std::filesystem::create_directories(p.parent_path(), ec);
            std::ofstream out(p, std::ios::binary | std::ios::trunc);
            out.write(m.bytes.data(), static_cast<std::streamsize>(m.bytes.size()));
            if (!out) {
                std::fprintf(stderr, "assetgen: could not write %s\n", p.c_str());
                return 1;
            }
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(archive).parent_path(), ec);
    std::string error;
    if (!assetgen::WritePack(archive, members, ArchivePassword(), &error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("assetgen: %zu members in %s\n", members.size(), archive.c_str());
    return 0;
}
