#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }  // ends in '/'
    // Writes a file below the folder (creating its folders); the full path.
    std::string Write(const std::string& name, const std::string& bytes, unsigned mode = 0644) const;

private:
    std::string path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// One member of a test archive.
struct ZipMember {
    std::string name;
    std::string data;
    bool deflate = true;
    bool encrypt = true;
};

// Writes an archive with libzip; members encrypted with the traditional
// method use the password. False when libzip refused.
bool WriteZip(const std::string& path, const std::vector<ZipMember>& members, const std::string& password);

// Header fields of one member, in both its local and its central header.
struct ZipEntryOffsets {
    size_t local = 0;    // start of the local header
    size_t central = 0;  // start of the central header
    size_t data = 0;     // first byte of the member's data
};
bool FindZipEntry(const std::string& zip, const std::string& name, ZipEntryOffsets* out);
void PutLe32(std::string& bytes, size_t at, uint32_t value);
uint32_t GetLe32(const std::string& bytes, size_t at);
