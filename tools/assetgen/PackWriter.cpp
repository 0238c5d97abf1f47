#include "PackWriter.h"

#include <sys/random.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

// libzip fills the 11 random bytes of each member's encryption header through
// this function. Ours makes them a fixed sequence while a pack is written, so
// the archive is the same on every run; any other request (temporary file
// names) still gets real randomness.
namespace {
bool g_fixedHeaders = false;
uint64_t g_headerState = 0;

uint64_t NextFixed() {
    uint64_t z = (g_headerState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

extern "C" bool zip_secure_random(zip_uint8_t* buffer, zip_uint16_t length) {
    constexpr zip_uint16_t kPkwareHeaderRandom = 11;
    if (g_fixedHeaders && length == kPkwareHeaderRandom) {
        for (zip_uint16_t i = 0; i < length; ++i) buffer[i] = static_cast<zip_uint8_t>(NextFixed() >> 56);
        return true;
    }
    size_t done = 0;
    while (done < length) {
        ssize_t n = getrandom(buffer + done, length - done, 0);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

namespace assetgen {

namespace {

// 2024-01-01 00:00:00 UTC. libzip turns times into DOS form in local time,
// so the tool runs in UTC (main) and the archive does not depend on where it is built.
constexpr time_t kPackTime = 1704067200;

// A member's bytes as a libzip source whose modification time is fixed: the
// encryption header's check byte is taken from that time.
struct FixedSource {
    const std::string* bytes;
    zip_uint64_t pos = 0;
    zip_error_t error;
};

zip_int64_t FixedSourceCallback(void* user, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<FixedSource*>(user);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            s->pos = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const zip_uint64_t left = s->bytes->size() - s->pos;
            const zip_uint64_t n = len < left ? len : left;
            std::memcpy(data, s->bytes->data() + s->pos, static_cast<size_t>(n));
            s->pos += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            st->size = s->bytes->size();
            st->mtime = kPackTime;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&s->error, data, len);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&s->error);
            delete s;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

zip_source_t* MakeFixedSource(zip_t* za, const std::string& bytes) {
    auto* s = new FixedSource{&bytes, 0, {}};
    zip_error_init(&s->error);
    zip_source_t* src = zip_source_function(za, FixedSourceCallback, s);
    if (!src) {
        zip_error_fini(&s->error);
        delete s;
    }
    return src;
}

}  // namespace

bool WritePack(const std::string& path, const std::vector<PackMember>& members, const std::string& password,
               std::string* error) {
    const std::string partial = path + ".part";
    std::remove(partial.c_str());
    int code = 0;
    zip_t* za = zip_open(partial.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        *error = "cannot create " + partial;
        return false;
    }
    for (const PackMember& m : members) {
        zip_source_t* src = MakeFixedSource(za, m.bytes);
        zip_int64_t idx = src ? zip_file_add(za, m.name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0) {
            if (src) zip_source_free(src);
            *error = "cannot add " + m.name + ": " + zip_strerror(za);
            zip_discard(za);
            return false;
        }
        const auto i = static_cast<zip_uint64_t>(idx);
        if (zip_set_file_compression(za, i, m.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9) != 0 ||
            zip_file_set_encryption(za, i, ZIP_EM_TRAD_PKWARE, password.c_str()) != 0 ||
            zip_file_set_mtime(za, i, kPackTime, 0) != 0) {
            *error = "cannot set up " + m.name + ": " + zip_strerror(za);
            zip_discard(za);
            return false;
        }
    }
    g_fixedHeaders = true;
    g_headerState = 0;
    const bool closed = zip_close(za) == 0;
    g_fixedHeaders = false;
    if (!closed) {
        *error = std::string("cannot write the archive: ") + zip_strerror(za);
        zip_discard(za);
        std::remove(partial.c_str());
        return false;
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        *error = "cannot move the archive into place at " + path;
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

}  // namespace assetgen
