// assetgen: draws and synthesises the game's own assets and packs them into
// data/mvk.dat with the archive password.
//   assetgen <archive>                  write the archive
//     --root <dir>                      also write the loose files (the music) below the game's folder
//     --loose <dir>                     also write every member as a loose file below dir
//   assetgen [<archive>] --preview <dir> write every image as a PNG into dir (a contact sheet)
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Canvas.h"
#include "Manifest.h"
#include "PackWriter.h"
#include "resources/ArchivePassword.h"

namespace {

struct Options {
    std::string archive, root, loose, preview;
};

bool ParseArgs(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--root") == 0 && hasValue)
            o->root = argv[++i];
        else if (std::strcmp(argv[i], "--loose") == 0 && hasValue)
            o->loose = argv[++i];
        else if (std::strcmp(argv[i], "--preview") == 0 && hasValue)
            o->preview = argv[++i];
        else if (argv[i][0] != '-' && o->archive.empty())
            o->archive = argv[i];
        else
            return false;
    }
    if (o->archive.empty()) return !o->preview.empty() && o->root.empty() && o->loose.empty();
    return true;
}

// Generators are independent of each other, so they run side by side; each
// member's bytes depend on its generator alone, never on the order.
bool MakeAll(const assetgen::ManifestEntry* entries, size_t count, std::vector<std::string>* bytes) {
    bytes->assign(count, std::string());
    std::vector<char> ok(count, 0);
    std::atomic<size_t> next{0};
    auto work = [&]() {
        for (size_t i = next++; i < count; i = next++) ok[i] = entries[i].make(&(*bytes)[i]) ? 1 : 0;
    };
    const unsigned threads = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    bool all = true;
    for (size_t i = 0; i < count; ++i)
        if (!ok[i]) {
            std::fprintf(stderr, "assetgen: could not make %s\n", entries[i].name);
            all = false;
        }
    return all;
}

bool WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "assetgen: could not write %s\n", p.c_str());
        return false;
    }
    // The game takes a loose file only when its owner may read and write it.
    std::filesystem::permissions(p, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ec);
    return true;
}

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Our own 32-bit DDS (B, G, R, A texels after the 128-byte header) as a PNG.
bool DdsToPng(const std::string& dds, std::string* png) {
    if (dds.size() < 128 || dds.compare(0, 4, "DDS ") != 0) return false;
    auto u32 = [&dds](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(dds[at + static_cast<size_t>(i)]);
        return v;
    };
    const int h = static_cast<int>(u32(12)), w = static_cast<int>(u32(16));
    if (dds.size() < 128 + static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return false;
    assetgen::Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t at = 128 + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            c.Set(x, y, {static_cast<uint8_t>(dds[at + 2]), static_cast<uint8_t>(dds[at + 1]),
                         static_cast<uint8_t>(dds[at]), static_cast<uint8_t>(dds[at + 3])});
        }
    return c.EncodePng(png);
}

bool WritePreview(const std::string& dir, const assetgen::ManifestEntry* entries, const std::vector<std::string>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::string name = entries[i].name;
        const bool png = EndsWith(name, ".png"), dds = EndsWith(name, ".dds");
        if (!png && !dds) continue;
        std::string file = bytes[i];
        if (dds && !DdsToPng(bytes[i], &file)) {
            std::fprintf(stderr, "assetgen: could not convert %s\n", entries[i].name);
            return false;
        }
        // One flat folder: data/img/title.png becomes data_img_title.png.
        for (char& ch : name)
            if (ch == '/') ch = '_';
        if (dds) name.replace(name.size() - 4, 4, ".png");
        if (!WriteFile(std::filesystem::path(dir) / name, file)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!ParseArgs(argc, argv, &opt)) {
        std::fprintf(stderr,
                     "usage: assetgen <archive> [--root <dir>] [--loose <dir>] [--preview <dir>]\n"
                     "       assetgen --preview <dir>\n");
        return 2;
    }
    // Times go into the archive in UTC wherever it is built.
    setenv("TZ", "UTC0", 1);
    tzset();
    size_t count = 0;
    const assetgen::ManifestEntry* manifest = assetgen::Manifest(&count);
    // The loose files are made in the same batch, so the long music does not
    // wait for the members.
    std::vector<assetgen::ManifestEntry> jobs(manifest, manifest + count);
    size_t looseCount = 0;
    const assetgen::ManifestEntry* loose = assetgen::LooseFiles(&looseCount);
    if (!opt.archive.empty() && !opt.root.empty()) jobs.insert(jobs.end(), loose, loose + looseCount);
    std::vector<std::string> bytes;
    if (!MakeAll(jobs.data(), jobs.size(), &bytes)) return 1;

    if (!opt.preview.empty() && !WritePreview(opt.preview, jobs.data(), bytes)) return 1;
    if (opt.archive.empty()) return 0;

    if (!opt.loose.empty())
        for (size_t i = 0; i < count; ++i)
            if (!WriteFile(std::filesystem::path(opt.loose) / manifest[i].name, bytes[i])) return 1;
    for (size_t i = count; i < jobs.size(); ++i)
        if (!WriteFile(std::filesystem::path(opt.root) / jobs[i].name, bytes[i])) return 1;

    std::vector<assetgen::PackMember> members;
    for (size_t i = 0; i < count; ++i) members.push_back({manifest[i].name, std::move(bytes[i]), manifest[i].deflate});
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(opt.archive).parent_path(), ec);
    std::string error;
    if (!assetgen::WritePack(opt.archive, members, ArchivePassword(), &error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("assetgen: %zu members in %s\n", members.size(), opt.archive.c_str());
    return 0;
}
