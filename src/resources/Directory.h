#pragma once
#include <string>

#include "resources/FileBuffer.h"

// A file source: loads whole files by name below a root folder. Loaders take a
// Directory* and do not know whether it is loose files or the archive.
class Directory {
public:
    // Rooted at the program's folder.
    Directory();
    virtual ~Directory() = default;

    // False, with the root unchanged, when the folder does not exist.
    virtual bool SetRoot(const std::string& path);
    // The whole file into *out; false leaves *out empty.
    virtual bool LoadFile(const char* name, FileBuffer* out);

    const std::string& Root() const { return basePath; }

protected:
    std::string basePath;  // ends in '/', empty until a root is set
};
