#include "resources/ZipArchive.h"

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/system/FileSystem.h"
#include "resources/ArchivePassword.h"

namespace {

constexpr size_t ChunkSize = 8192;

zip_t* Handle(void* p) { return static_cast<zip_t*>(p); }

// Deflate cannot expand data by more than about 1032 to 1; a stored member is
// as long as its data (plus the 12-byte header of the traditional encryption).
bool PlausibleSize(const zip_stat_t& st) {
    // Without a stored size or method there is nothing to compare, and the byte count in LoadFile
    // has to decide.
    if (!(st.valid & ZIP_STAT_COMP_SIZE) || !(st.valid & ZIP_STAT_COMP_METHOD)) return true;
    zip_uint64_t data = st.comp_size;
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_TRAD_PKWARE) {
        if (data < 12) return false;
        data -= 12;
    }
    if (st.comp_method == ZIP_CM_STORE) return st.size == data;
    // With 100 bytes of data the limit is 100 * 1032 + 64 = 103264.
    if (st.comp_method == ZIP_CM_DEFLATE) return st.size <= data * 1032 + 64;
    return true;
}

}  // namespace

ZipArchive::ZipArchive(const char* pw) {
    if (pw) std::strncpy(password, pw, ArchivePasswordMax);
    // strncpy writes no terminator when pw fills the limit, so the array must stay one byte longer
    // than ArchivePasswordMax.
    password[ArchivePasswordMax] = '\0';
}

ZipArchive::~ZipArchive() {
    for (const Archive& a : archives) zip_discard(Handle(a.handle));
    archives.clear();
    // The password does not outlive the archive in memory.
    volatile char* p = password;
    // Written through a volatile pointer, since plain stores to a dying object could be optimised
    // away.
    for (size_t i = 0; i < sizeof password; ++i) p[i] = 0;
}

bool ZipArchive::AddArchive(const char* name) {
    if (!name) return false;
    std::string path = basePath + NormaliseName(name);
    const plat::OpenedFile file = plat::OpenRegularFile(path.c_str());
    if (file.fd < 0) return false;
    int error = 0;
    zip_t* za = zip_fdopen(file.fd, 0, &error);
    if (!za) {
        // Left open by libzip when it refuses the file.
        plat::CloseFile(file.fd);
        return false;
    }
    const uint64_t length = file.size;
    archives.push_back({za, length});
    return true;
}

bool ZipArchive::LoadFile(const char* name, FileBuffer* out) {
    if (!out) return false;
    out->Reset();
    if (!name) return false;

    zip_t* za = nullptr;
    uint64_t archiveLength = 0;
    zip_int64_t index = -1;
    for (const Archive& a : archives) {
        index = zip_name_locate(Handle(a.handle), name, ZIP_FL_NOCASE);
        if (index >= 0) {
            za = Handle(a.handle);
            archiveLength = a.length;
            break;
        }
    }
    if (!za) return false;

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return false;
    if (st.size > MaxMemberBytes || ((st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size > archiveLength)) {
        std::fprintf(stderr, "archive member refused: %s claims %llu bytes (%llu stored) in an archive of %llu\n",
                     name, static_cast<unsigned long long>(st.size),
                     static_cast<unsigned long long>((st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0),
                     static_cast<unsigned long long>(archiveLength));
        return false;
    }

    zip_file_t* zf = zip_fopen_index_encrypted(za, static_cast<zip_uint64_t>(index), 0, password);
    if (!zf) {
        std::fprintf(
            stderr,
            "archive member %s cannot be opened (libzip error %d: the password is refused or the member damaged)\n",
            name, zip_error_code_zip(zip_get_error(za)));
        zip_error_clear(za);
        return false;
    }

    // The declared size is only a claim: it must be one the stored data can
    // hold, the block must be allocatable, and the member must deliver exactly
    // that many bytes and then pass its CRC.
    const zip_uint64_t declared = st.size;
    bool ok = PlausibleSize(st) && declared <= static_cast<zip_uint64_t>(SIZE_MAX) &&
              out->Allocate(static_cast<size_t>(declared));
    size_t total = 0;
    uint8_t chunk[ChunkSize];
    while (ok) {
        zip_int64_t n = zip_fread(zf, chunk, sizeof chunk);
        if (n < 0) ok = false;
        else if (n == 0) break;
        else if (static_cast<zip_uint64_t>(n) > declared - total) ok = false;
        else {
            std::memcpy(out->Data() + total, chunk, static_cast<size_t>(n));
            total += static_cast<size_t>(n);
        }
    }
    if (ok && total != declared) ok = false;
    if (zip_fclose(zf) != 0) ok = false;
    if (!ok) out->Reset();
    return ok;
}
