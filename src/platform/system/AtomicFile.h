#pragma once
#include <cstddef>
#include <string>

namespace plat {

// A file replaced in one step: the new bytes go to a temporary file of a
// unique name beside it, created so that it follows no link, and only a
// complete, flushed file is renamed over the old one. Until Commit succeeds
// the file at path is untouched; a failure or a destructor without Commit
// removes the temporary file.
//
// The new file takes the permission bits (and, where allowed, the owner) of
// the regular file now at path; without one, those a new file gets under the
// umask. A link at path is replaced, never written through.
class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Open();
    bool Write(const void* data, size_t size);
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    // Appends the bytes of the file at source, read in pieces, and takes its
    // permission bits: a copy as private as the original.
    bool CopyFrom(const std::string& source);
    // Flushes, closes and renames over path, then flushes the folder and
    // removes the leftovers of earlier saves that never reached their rename.
    bool Commit();

    // What went wrong, with the system's reason, for one line on standard error.
    const std::string& Error() const { return error_; }

    // Removes what a save killed before its rename left beside path: regular
    // files of ours named as this class names its temporaries. Links and
    // anything else are left alone; nothing is followed.
    static void RemoveLeftovers(const std::string& path);

    // Open, Write and Commit in one.
    static bool Replace(const std::string& path, const std::string& text, std::string* error = nullptr);

private:
    bool Fail(const std::string& what, int error);
    void Abandon();

    std::string path_;
    std::string temp_;
    int fd_ = -1;
    std::string error_;
};

}  // namespace plat
