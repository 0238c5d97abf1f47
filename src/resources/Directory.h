#pragma once
#include <cstdio>
#include <string>

#include "resources/FileBuffer.h"

class LinkedList;

// A file source: loads whole files by name below a root folder. Loaders take a
// Directory* and do not know whether it is loose files or the archive.
// Paths are built without a length limit: a path the system cannot take
// fails like a missing file, it is never cut and used.
class Directory {
public:
    // Rooted at the program's folder; with no folder known the root stays
    // empty and names resolve against the current directory.
    Directory();
    virtual ~Directory() = default;
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    // False, with the root unchanged, when the folder does not exist.
    virtual bool SetRoot(const std::string& path);
    // Appends root + subfolder + "/" + entry for every entry of that folder to
    // out, the list owning the strings (key 0). The number appended.
    virtual int Enumerate(const char* subfolder, LinkedList* out);
    // An open stream at the start of root + name, with *size its length; the
    // caller closes it. Null for a missing or read-only file.
    virtual FILE* OpenFile(const char* name, long* size);
    // The whole file into *out; false leaves *out empty. Names are taken as
    // they come ("./data/bgm.ogg" is root + "./data/bgm.ogg"); a read-only
    // file counts as missing, and one larger than plat::MaxWholeFileBytes is
    // refused with one line on standard error before anything is allocated.
    virtual bool LoadFile(const char* name, FileBuffer* out);

    const std::string& Root() const { return basePath; }

protected:
    // A leading "./" (any two characters after '.') or a single leading separator dropped.
    static const char* NormaliseName(const char* name);

    std::string basePath;  // ends in '/', empty until a root is set
};
