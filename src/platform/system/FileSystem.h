#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plat {

// A regular file whose owner may both read and write it. A read-only file
// counts as missing: the game's loose files and records rely on that.
bool IsWritableRegularFile(const char* path);
// The path names a folder.
bool IsDirectory(const char* path);
// Removes a file (not a folder); false when it could not be removed.
bool RemoveFile(const char* path);

// The path with each '\\', the game's folder separator as on Windows, written as '/'.
std::string SlashedPath(std::string path);

// The names of the entries of a folder ("." and ".." left out); false when it cannot be read.
bool ListFolder(const char* path, std::vector<std::string>* names);

// What OpenRegularFile found at a path.
enum class FileAt { Regular, Missing, NotRegular, Unreadable };
// Read: the file as it is. ReadWrite: as it is, for reading and writing.
// Write: created when missing, else emptied once it is known to be a regular file.
enum class FileAccess { Read, ReadWrite, Write };
// Whether a refused file is named on standard error here, or by a caller that has words of its own.
enum class Refusal { Say, Quiet };

struct OpenedFile {
    int fd = -1;  // the caller's to close; blocking again, closed on exec
    FileAt at = FileAt::Missing;
    uint64_t size = 0;
    uint32_t mode = 0;  // the permission bits
    int error = 0;      // the system's reason when not Regular
};

// Every file from outside is opened here, so that nothing at its name can
// block the game: the open itself does not wait (a FIFO), and anything that
// is not a regular file (a FIFO, folder, device or socket, through a link
// too) is closed again at once as NotRegular, which callers take as a
// missing file. With Refusal::Say that is one line on standard error.
OpenedFile OpenRegularFile(const char* path, FileAccess access = FileAccess::Read, Refusal refusal = Refusal::Say);
// The same as a stream ("rb", "r+b" or "wb"); null unless the file is regular.
FILE* OpenRegularStream(const char* path, FileAccess access = FileAccess::Read, Refusal refusal = Refusal::Say,
                        OpenedFile* opened = nullptr);
// What OpenRegularFile would find at path, saying nothing and keeping nothing open.
FileAt ProbeFile(const char* path);
// The largest file read whole, loose or from the pack: sixty times the
// largest in the game's pack (1 MB), the size of the longest sound the game
// decodes, and far below the 4 GB a zip member's declared size can claim.
constexpr uint64_t MaxWholeFileBytes = uint64_t(64) << 20;
// A regular file's bytes; false, with *out empty, when it cannot be read or
// holds more than MaxWholeFileBytes (named on standard error).
bool ReadWholeFile(const char* path, std::vector<uint8_t>* out);
// False, with one line on standard error naming path, when a file of size
// bytes is larger than MaxWholeFileBytes: checked before anything is allocated.
bool FitsWholeFileLimit(const char* path, uint64_t size);

// Closes a descriptor OpenRegularFile gave.
void CloseFile(int fd);
// Reads exactly size bytes; false on a read error or a shorter file.
bool ReadExactly(int fd, void* out, size_t size);

}  // namespace plat
