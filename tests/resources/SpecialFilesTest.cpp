/*
 * Crosses four ways of opening a file with a table of special files and expects a refusal from
 * each pairing. The readers sit behind one function signature, so a single pair of nested loops
 * drives them. For each pairing the special file is made at the same path, the read runs with
 * standard error captured, and the printed lines are counted against the reader's table entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "common/HostileFiles.h"
#include "common/SpecialFiles.h"
#include "resources/CsvReader.h"
#include "resources/Directory.h"
#include "resources/ZipArchive.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

}  // namespace

// Each reader takes what blocks a plain open or read as a missing file, at
// once; those that have no words of their own for it name it in one line.
TEST(SpecialFiles, EveryReaderTakesThemAsMissing) {
    TempDir tmp;
    const std::string path = tmp.Path() + "data/f";
    // Write creates the folders on the way, so this neighbour puts data/ in place while data/f
    // itself does not exist yet.
    tmp.Write("data/keep", "");
    const struct {
        const char* reader;
        int lines;
        bool (*read)(const std::string& root, const std::string& path);
    } readers[] = {
        {"CsvReader::Open", 0,
         [](const std::string&, const std::string& p) {
             CsvReader reader;
             return reader.Open(p.c_str(), ',', '"');
         }},
        {"Directory::LoadFile", 1,
         [](const std::string& root, const std::string&) {
             Directory files;
             FileBuffer data;
             return files.SetRoot(root) && files.LoadFile("data/f", &data);
         }},
        {"Directory::OpenFile", 1,
         [](const std::string& root, const std::string&) {
             Directory files;
             long size = 0;
             FILE* f = files.SetRoot(root) ? files.OpenFile("data/f", &size) : nullptr;
             if (f) std::fclose(f);
             return f != nullptr;
         }},
        {"ZipArchive::AddArchive", 1,
         [](const std::string& root, const std::string&) {
             ZipArchive pack("password");
             return pack.SetRoot(root) && pack.AddArchive("data/f");
         }},
    };
    for (const auto& r : readers) {
        for (const SpecialFileCase& c : SpecialFileCases) {
            SCOPED_TRACE(std::string(r.reader) + " of " + c.what);
            ASSERT_TRUE(MakeSpecialFile(path, c.kind));
            CaptureStderr();
            bool read;
            {
                HangGuard guard(c.what);
                read = r.read(tmp.Path(), path);
            }
            const std::string err = GetCapturedStderr();
            EXPECT_FALSE(read);
            EXPECT_EQ(LineCount(err), r.lines) << err;
            if (r.lines) {
                // Three of the readers are given only the root and "data/f", yet their line must
                // show the two joined as the full path.
                EXPECT_NE(err.find(path), std::string::npos) << err;
            }
        }
    }
}
