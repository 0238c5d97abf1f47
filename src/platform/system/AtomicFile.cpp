/*
 * Replaces a file by writing a randomly named temporary in the same folder and renaming it over
 * the target. The order is Open, then any number of Write or CopyFrom calls, then Commit. fd_ and
 * temp_ carry the state between them: an open descriptor means writing is allowed, and a non-empty
 * temp_ means there is a file to remove. Errors with a system reason go through Fail, which
 * records it and abandons the temporary, so later calls return false and the first message stays.
 */
#include "platform/system/AtomicFile.h"

#include "platform/system/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace plat {

namespace {

constexpr int NameAttempts = 100;
constexpr size_t CopyPiece = 64 * 1024;
constexpr const char* TempMark = ".tmp-";
// RemoveLeftovers recognises temporaries by this length and the characters below, so the naming
// and the cleanup must change together.
constexpr size_t SuffixLength = 6;
const char SuffixChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// "save/a.dat" gives "save", "/a.dat" gives "/", and a bare "a.dat" gives "." so that the result
// can always be opened as a folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RandomSuffix() {
    std::random_device random;
    std::string s(SuffixLength, ' ');
    // The subtraction leaves out the string's closing zero byte, which must not end up in a name.
    for (char& c : s) c = SuffixChars[random() % (sizeof SuffixChars - 1)];
    return s;
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {}

AtomicFile::~AtomicFile() { Abandon(); }

// Can be called in any state and repeatedly. After a successful Commit both fields are already
// empty, so the destructor removes nothing.
void AtomicFile::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool AtomicFile::Fail(const std::string& what, int error) {
    error_ = what + " (" + std::strerror(error) + ")";
    Abandon();
    return false;
}

bool AtomicFile::Open() {
    Abandon();
    error_.clear();
    // O_EXCL refuses any name that is taken, a link included, so nothing
    // planted beside the file is ever written through.
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        std::string name = path_ + TempMark + RandomSuffix();
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            temp_ = std::move(name);
            break;
        }
        // Only a taken name is worth another try; other errors, such as a missing folder, would
        // come back for every name.
        if (errno != EEXIST) return Fail("cannot create a temporary file beside it", errno);
    }
    if (fd_ < 0) return Fail("cannot create a temporary file beside it", EEXIST);

    struct stat old;
    // stat follows a link, so a link to a regular file passes on its target's owner and
    // permissions.
    if (::stat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
            // Not ours to give away: the file stays ours, as any rewrite would leave it.
        }
        // Comes after the change of owner, because that may clear the set-user-ID and set-group-ID
        // bits.
        if (::fchmod(fd_, old.st_mode & 07777) != 0) return Fail("cannot give " + temp_ + " the file's permissions", errno);
    }
    return true;
}

// Loops because the system may take only part of the data. A size of 0 succeeds without writing,
// and a write that takes nothing is reported as a full disk instead of looping forever.
bool AtomicFile::Write(const void* data, size_t size) {
    if (fd_ < 0) return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail("cannot write " + temp_, n < 0 ? errno : ENOSPC);
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFile::CopyFrom(const std::string& source) {
    if (fd_ < 0) return false;
    // The records code names a source it cannot read in words of its own.
    const OpenedFile file = OpenRegularFile(source.c_str(), FileAccess::Read, Refusal::Quiet);
    if (file.fd < 0) return Fail("cannot read " + source, file.error);
    const int in = file.fd;
    char piece[CopyPiece];
    for (;;) {
        const ssize_t n = ::read(in, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, since close may overwrite errno.
            const int readError = errno;
            ::close(in);
            return Fail("cannot read " + source, readError);
        }
        if (n == 0) break;
        // Write has already recorded the error and removed the temporary, so only the source is
        // left to close.
        if (!Write(piece, static_cast<size_t>(n))) {
            ::close(in);
            return false;
        }
    }
    ::close(in);
    if (::fchmod(fd_, file.mode) != 0) return Fail("cannot give " + temp_ + " the file's permissions", errno);
    return true;
}

bool AtomicFile::Commit() {
    if (fd_ < 0) return false;
    // The data must be on disk before the rename; otherwise a crash could leave the new name on
    // incomplete contents.
    if (::fsync(fd_) != 0) return Fail("cannot write " + temp_, errno);
    const int fd = fd_;
    // Cleared before closing, so that Abandon cannot close the same number again when close
    // reports an error.
    fd_ = -1;
    if (::close(fd) != 0) return Fail("cannot write " + temp_, errno);
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) return Fail("cannot replace it with " + temp_, errno);
    // The temporary's name is gone now; forgetting it keeps Abandon from unlinking anything under
    // it.
    temp_.clear();
    // The rename reaches the disk with the folder. The file is replaced by
    // now, and some file systems cannot flush a folder: that is no failure.
    const int folder = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    RemoveLeftovers(path_);
    return true;
}

void AtomicFile::RemoveLeftovers(const std::string& path) {
    const std::string prefix = NameOf(path) + TempMark;
    const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    // closedir closes the descriptor the listing uses, so the listing gets a duplicate and folder
    // stays usable for fstatat and unlinkat.
    const int listed = ::dup(folder);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0) ::close(listed);
        ::close(folder);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // For "a.dat" the prefix "a.dat.tmp-" has 10 characters, so only 16-character names whose
        // last 6 come from SuffixChars go on.
        if (name.size() != prefix.size() + SuffixLength || name.compare(0, prefix.size(), prefix) != 0 ||
            name.find_first_not_of(SuffixChars, prefix.size()) != std::string::npos)
            continue;
        struct stat st;
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) (void)::unlinkat(folder, name.c_str(), 0);
    }
    ::closedir(dir);
    ::close(folder);
}

bool AtomicFile::Replace(const std::string& path, const std::string& text, std::string* error) {
    AtomicFile file(path);
    const bool ok = file.Open() && file.Write(text) && file.Commit();
    // The message is copied out before file is destroyed; on failure its destructor also clears up
    // whatever is left.
    if (!ok && error) *error = file.Error();
    return ok;
}

}  // namespace plat
