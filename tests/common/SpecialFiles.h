#pragma once
#include <string>

// What a hostile player may put where the game expects a file: each blocked a
// plain open() or read() for good, or read without end.
enum class SpecialFile { Fifo, Folder, LinkToZero, LinkToNull };

struct SpecialFileCase {
    SpecialFile kind;
    const char* what;
};
constexpr SpecialFileCase SpecialFileCases[] = {
    {SpecialFile::Fifo, "a FIFO"},
    {SpecialFile::Folder, "a folder"},
    {SpecialFile::LinkToZero, "a link to /dev/zero"},
    {SpecialFile::LinkToNull, "a link to /dev/null"},
};

// Puts one at path (whatever was there is removed first); false when it could not be made.
bool MakeSpecialFile(const std::string& path, SpecialFile kind);

// While alive, a hang ends the test program with a failure and one line
// naming what hung, instead of stalling the suite.
class HangGuard {
public:
    explicit HangGuard(const char* what, unsigned seconds = 10);
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};
