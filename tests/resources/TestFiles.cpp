/*
 * Supplies the tests with throwaway folders, whole-file reads and writes, and small zip archives.
 * A TempDir makes its folder on construction and deletes it on destruction, so files made through
 * it must be used while it lives. The archive helpers fit together: one writes a file, another
 * locates a member's headers in its bytes, and the 32-bit accessors read or change fields there.
 */
#include "TestFiles.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vkres-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the string must be writable. path_ is set
    // only on success; empty means there is no folder to delete.
    if (mkdtemp(pattern.data())) path_ = pattern + "/";
}

TempDir::~TempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    // Read-only entries made by a test must not stop the clean-up.
    for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes, unsigned mode) const {
    std::string full = path_ + name;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    WriteBytes(full, bytes);
    // The mode is set last, as a read-only file could not be opened for the write; chmod is also
    // not subject to the umask.
    chmod(full.c_str(), mode);
    return full;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened gives an empty string, the same as an empty file.
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool WriteZip(const std::string& path, const std::vector<ZipMember>& members, const std::string& password) {
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) return false;
    bool ok = true;
    for (const ZipMember& m : members) {
        // The source points into m.data without copying it, and the bytes are read in zip_close,
        // so members must stay alive until then.
        zip_source_t* src = zip_source_buffer(za, m.data.data(), m.data.size(), 0);
        zip_int64_t idx = src ? zip_file_add(za, m.name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0) {
            // Once added, a source belongs to the archive; it is freed here only because the add
            // failed.
            if (src) zip_source_free(src);
            ok = false;
            break;
        }
        const auto i = static_cast<zip_uint64_t>(idx);
        ok = zip_set_file_compression(za, i, m.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) == 0 &&
             (!m.encrypt || zip_file_set_encryption(za, i, ZIP_EM_TRAD_PKWARE, password.c_str()) == 0);
        if (!ok) break;
    }
    if (!ok) {
        zip_discard(za);
        return false;
    }
    return zip_close(za) == 0;
}

namespace {
uint16_t GetLe16(const std::string& b, size_t at) {
    // The casts keep a signed char such as 0xFF from spreading ones into the high byte.
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
}  // namespace

uint32_t GetLe32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(GetLe16(b, at)) | static_cast<uint32_t>(GetLe16(b, at + 2)) << 16;
}

void PutLe32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool FindZipEntry(const std::string& zip, const std::string& name, ZipEntryOffsets* out) {
    for (size_t at = 0; at + 46 <= zip.size(); ++at) {
        if (GetLe32(zip, at) != 0x02014b50u) continue;
        const size_t nameLen = GetLe16(zip, at + 28);
        if (at + 46 + nameLen > zip.size() || zip.compare(at + 46, nameLen, name) != 0) continue;
        const size_t local = GetLe32(zip, at + 42);
        if (local + 30 > zip.size() || GetLe32(zip, local) != 0x04034b50u) return false;
        out->central = at;
        out->local = local;
        // The local header's own lengths count, since its extra field may differ from the central
        // one. With local 0, a 5-byte name and no extra field, data starts at 35.
        out->data = local + 30 + GetLe16(zip, local + 26) + GetLe16(zip, local + 28);
        return true;
    }
    return false;
}
