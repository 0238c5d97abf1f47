#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/FileSystem.h"
#include "resources/Directory.h"

// Reads members of password-protected zip archives lying below the root (the
// program's folder). Members are found without regard to case, in the
// archives in the order they were added; their names are not normalised.
class ZipArchive : public Directory {
public:
    // The password is cut to its first 11 bytes.
    explicit ZipArchive(const char* password);
    ~ZipArchive() override;

    // Opens root + name, after dropping a leading "./" or "/" from the name.
    // False when the file is missing, not a regular file (named on standard
    // error) or not a zip archive.
    virtual bool AddArchive(const char* name);
    // The whole member into *out. False, with *out empty, for a name no
    // archive holds, a member the password cannot open (one line on standard
    // error naming it, with libzip's error code), a read error,
    // a size other than the declared one, or a CRC mismatch. A member whose
    // sizes the archive cannot hold, or larger than MaxMemberBytes, is
    // refused before anything is allocated, with one line on standard error.
    bool LoadFile(const char* name, FileBuffer* out) override;

    size_t ArchiveCount() const { return archives.size(); }

    // The largest member read whole, as for a loose file.
    static constexpr uint64_t MaxMemberBytes = plat::MaxWholeFileBytes;

private:
    struct Archive {
        void* handle;     // zip_t
        uint64_t length;  // bytes in the file: no member's data can be longer
    };
    std::vector<Archive> archives;  // in the order added
    char password[12] = {};
};
