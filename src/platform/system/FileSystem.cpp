/*
 * Wraps POSIX file calls so that only regular files are opened for reading and writing.
 * OpenRegularFile is the core: it opens without waiting, checks the kind of file on the descriptor
 * itself, and reports either a descriptor or a reason. The stream, probe and whole-file functions
 * build on it, and each closes the descriptor or passes it on. Refusals are printed to standard
 * error unless the caller asks for quiet.
 */
#include "platform/system/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {

// Looks at the owner's read and write bits, whoever runs the process. stat follows links, so a
// link is judged by its target.
bool IsWritableRegularFile(const char* path) {
    struct stat st;
    if (!path || stat(path, &st) != 0) return false;
    return S_ISREG(st.st_mode) && (st.st_mode & S_IRUSR) && (st.st_mode & S_IWUSR);
}

bool IsDirectory(const char* path) {
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const char* path) { return path && unlink(path) == 0; }

std::string SlashedPath(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// Adds to names without clearing it, in whatever order the system lists the entries, so a caller
// that needs an order must sort.
bool ListFolder(const char* path, std::vector<std::string>* names) {
    if (!path || !names) return false;
    DIR* dir = opendir(path);
    if (!dir) return false;
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names->emplace_back(entry->d_name);
    }
    closedir(dir);
    return true;
}

namespace {

const char* KindOfFile(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

int OpenFlags(FileAccess access) {
    switch (access) {
        case FileAccess::Read: return O_RDONLY;
        case FileAccess::ReadWrite: return O_RDWR;
        // No O_TRUNC here: OpenRegularFile empties the file itself, once it knows that it is a
        // regular one.
        case FileAccess::Write: return O_WRONLY | O_CREAT;
    }
    return O_RDONLY;
}

}  // namespace

OpenedFile OpenRegularFile(const char* path, FileAccess access, Refusal refusal) {
    OpenedFile file;
    if (!path || !*path) return file;
    int fd;
    do {
        // Without O_NONBLOCK, opening a FIFO for reading would hang until some process opened it
        // for writing.
        fd = ::open(path, OpenFlags(access) | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // ENOTDIR means that a part of the path is not a folder, so the file counts as missing.
        // EISDIR comes from opening a folder for writing.
        file.error = errno;
        // A FIFO opened for writing with no reader fails rather than waits.
        file.at = errno == ENOENT || errno == ENOTDIR ? FileAt::Missing
                  : errno == ENXIO || errno == EISDIR ? FileAt::NotRegular
                                                      : FileAt::Unreadable;
        if (file.at == FileAt::NotRegular && refusal == Refusal::Say)
            std::fprintf(stderr, "%s: not a regular file; taken as missing\n", path);
        return file;
    }
    struct stat st;
    // Asks about the open descriptor, not the path, so the answer holds for this very file even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        file.error = errno;
        ::close(fd);
        file.at = FileAt::Unreadable;
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        file.at = FileAt::NotRegular;
        // No call has failed here, so an error code is chosen for callers that print the reason.
        file.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        if (refusal == Refusal::Say)
            std::fprintf(stderr, "%s: %s, not a regular file; taken as missing\n", path, KindOfFile(st.st_mode));
        return file;
    }
    // Non-blocking mode was needed only for the open and is taken off again. Truncation comes
    // last, when nothing else can refuse the file.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        (access == FileAccess::Write && ::ftruncate(fd, 0) != 0)) {
        file.error = errno;
        ::close(fd);
        file.at = FileAt::Unreadable;
        return file;
    }
    file.fd = fd;
    file.at = FileAt::Regular;
    // st was filled before the truncation, so a file opened for writing must be given size 0 here.
    file.size = access == FileAccess::Write ? 0 : static_cast<uint64_t>(st.st_size);
    file.mode = static_cast<uint32_t>(st.st_mode & 07777);
    return file;
}

// On success the stream owns the descriptor and fclose closes it. The copy in opened therefore has
// fd -1 but keeps the size, mode and kind.
FILE* OpenRegularStream(const char* path, FileAccess access, Refusal refusal, OpenedFile* opened) {
    OpenedFile file = OpenRegularFile(path, access, refusal);
    FILE* f = nullptr;
    if (file.fd >= 0) {
        // fdopen does not truncate, even with "wb"; the file was already emptied when it was
        // opened.
        f = ::fdopen(file.fd, access == FileAccess::Read ? "rb" : access == FileAccess::ReadWrite ? "r+b" : "wb");
        if (!f) {
            file.error = errno;
            ::close(file.fd);
            file.at = FileAt::Unreadable;
        }
        file.fd = -1;  // the stream's now
    }
    if (opened) *opened = file;
    return f;
}

FileAt ProbeFile(const char* path) {
    const OpenedFile file = OpenRegularFile(path, FileAccess::Read, Refusal::Quiet);
    // Closing needs no test, because CloseFile ignores the negative descriptor of a refused file.
    CloseFile(file.fd);
    return file.at;
}

// The limit itself still fits; only a larger size is refused, and always with a message.
bool FitsWholeFileLimit(const char* path, uint64_t size) {
    if (size <= MaxWholeFileBytes) return true;
    std::fprintf(stderr, "%s: %llu bytes, more than the %llu read; taken as missing\n", path,
                 static_cast<unsigned long long>(size), static_cast<unsigned long long>(MaxWholeFileBytes));
    return false;
}

// out must not be null. Its old contents are lost even on failure, when it is left empty.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
    out->clear();
    const OpenedFile file = OpenRegularFile(path);
    if (file.fd < 0) return false;
    bool ok = FitsWholeFileLimit(path, file.size);
    if (ok) {
        out->resize(static_cast<size_t>(file.size));
        // Reads the size found at opening: a file that has shrunk since then fails, and bytes
        // added later are not read.
        ok = ReadExactly(file.fd, out->data(), out->size());
    }
    CloseFile(file.fd);
    if (!ok) out->clear();
    return ok;
}

void CloseFile(int fd) {
    if (fd >= 0) ::close(fd);
}

// Repeats short reads until size bytes have arrived. The end of the file before that is a failure,
// though out may already be partly filled; size 0 succeeds without reading.
bool ReadExactly(int fd, void* out, size_t size) {
    char* bytes = static_cast<char*>(out);
    while (size > 0) {
        const ssize_t n = ::read(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace plat
