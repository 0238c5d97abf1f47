/*
 * Tests file access below a root folder, using real temporary folders. SetRoot picks the root and
 * keeps the old one when the new folder does not exist; LoadFile, OpenFile and Enumerate then
 * resolve names against it. Failures come back as false, a null pointer or a count of 0, and the
 * tests also check what is left in the caller's buffer or list.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "TestFiles.h"
#include "platform/system/Process.h"
#include "resources/Directory.h"
#include "resources/LinkedList.h"

TEST(Directory, StartsAtTheProgramsFolder) {
    Directory dir;
    EXPECT_EQ(dir.Root(), plat::ExecutableFolder());
    EXPECT_EQ(dir.Root().back(), '/');
}

TEST(Directory, LoadFileOutcomes) {
    TempDir tmp;
    tmp.Write("data/empty.bin", "");
    tmp.Write("data/five.bin", "12345");
    tmp.Write("data/ro.bin", "x", 0444);
    std::string big(100000, '\0');
    // The bytes run through all 256 values and then repeat, as 7 and 256 share no factor, so zeros
    // and line ends are in the data and must come through unchanged.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    tmp.Write("data/big.bin", big);
    ASSERT_EQ(mkdir((tmp.Path() + "data/folder").c_str(), 0755), 0);

    Directory dir;
    ASSERT_TRUE(dir.SetRoot(tmp.Path()));
    // An empty file and a missing one both leave a buffer of size 0; the return value tells them
    // apart.
    struct Case {
        const char* name;
        bool ok;
        std::string bytes;
    } cases[] = {
        {"data/empty.bin", true, ""},
        {"data/five.bin", true, "12345"},
        {"./data/five.bin", true, "12345"},
        {"data/big.bin", true, big},
        {"data/ro.bin", false, ""},
        {"data/folder", false, ""},
        {"data/missing.bin", false, ""},
    };
    for (const Case& c : cases) {
        FileBuffer buf;
        buf.Allocate(3);  // a failed load must leave it empty
        EXPECT_EQ(dir.LoadFile(c.name, &buf), c.ok) << c.name;
        EXPECT_EQ(buf.Size(), c.bytes.size()) << c.name;
        if (c.ok) EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf.Data()), buf.Size()), c.bytes);
        else EXPECT_EQ(buf.Data(), nullptr);
    }
    EXPECT_FALSE(dir.LoadFile(nullptr, nullptr));
    FileBuffer buf;
    EXPECT_FALSE(dir.LoadFile(nullptr, &buf));
}

TEST(Directory, SetRootKeepsTheOldRootForAMissingFolder) {
    TempDir tmp;
    Directory dir;
    ASSERT_TRUE(dir.SetRoot(tmp.Path()));
    EXPECT_FALSE(dir.SetRoot(tmp.Path() + "nope"));
    EXPECT_FALSE(dir.SetRoot(""));
    EXPECT_EQ(dir.Root(), tmp.Path());
    // The temporary path ends in a slash; cut off here, it has to be put back by SetRoot.
    std::string noSlash = tmp.Path().substr(0, tmp.Path().size() - 1);
    ASSERT_TRUE(dir.SetRoot(noSlash));
    EXPECT_EQ(dir.Root(), tmp.Path());
}

// One trailing separator is dropped and one added only where none is left.
TEST(Directory, SetRootTrailingSeparators) {
    TempDir tmp;
    const std::string bare = tmp.Path().substr(0, tmp.Path().size() - 1);
    struct Case {
        std::string path;
        std::string root;
    } cases[] = {
        {bare, bare + "/"},
        {bare + "/", bare + "/"},
        {bare + "//", bare + "/"},
        {bare + "\\", bare + "/"},
        {bare + "/\\", bare + "/"},
    };
    for (const Case& c : cases) {
        Directory dir;
        EXPECT_TRUE(dir.SetRoot(c.path)) << c.path;
        EXPECT_EQ(dir.Root(), c.root) << c.path;
    }
}

// Roots around the old fixed limits resolve in full; a path too long for the
// system is a missing file, never a cut one.
TEST(Directory, LongRootsResolveWholeOrNotAtAll) {
    TempDir tmp;
    for (size_t length : {250u, 255u, 259u, 300u, 4100u}) {
        std::string root = tmp.Path();
        // Build the folder in steps of short names until it is `length` long.
        while (root.size() + 1 < length) {
            // One byte is kept for the slash. From 20 characters to 250 the steps are 100, 100 and
            // 27, each plus a slash: 121, 222, 250. A single name may not pass 255 bytes on Linux,
            // so one long step would not do.
            size_t step = std::min<size_t>(100, length - root.size() - 1);
            root += std::string(step, 'd') + "/";
            // The result is ignored: the folder may exist from a shorter length, and past the
            // system's limit the call fails.
            mkdir(root.c_str(), 0755);
        }
        SCOPED_TRACE(length);
        Directory dir;
        if (length > 4000) {
            // Beyond what the system takes: the folder cannot even be made.
            FileBuffer buf;
            // The long part goes into the file name instead, so root and name together pass the
            // limit.
            EXPECT_TRUE(dir.SetRoot(tmp.Path()));
            EXPECT_FALSE(dir.LoadFile((root.substr(tmp.Path().size()) + "f.txt").c_str(), &buf));
            continue;
        }
        ASSERT_TRUE(dir.SetRoot(root));
        WriteBytes(root + "f.txt", "ok");
        // A cut root would name the folder above, which holds a decoy.
        std::string parent = root.substr(0, root.rfind('/', root.size() - 2) + 1);
        WriteBytes(parent + "f.txt", "decoy");
        FileBuffer buf;
        ASSERT_TRUE(dir.LoadFile("f.txt", &buf));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf.Data()), buf.Size()), "ok");
    }
}

TEST(Directory, OpenFileAndEnumerate) {
    TempDir tmp;
    tmp.Write("sub/a.txt", "abc");
    tmp.Write("sub/b.txt", "");
    Directory dir;
    ASSERT_TRUE(dir.SetRoot(tmp.Path()));
    long size = -1;
    FILE* f = dir.OpenFile("sub/a.txt", &size);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(size, 3);
    std::fclose(f);
    EXPECT_EQ(dir.OpenFile("sub/none", &size), nullptr);
    // A null size pointer is refused even for a file that exists.
    EXPECT_EQ(dir.OpenFile("sub/a.txt", nullptr), nullptr);

    LinkedList names;
    EXPECT_EQ(dir.Enumerate("./sub", &names), 2);
    // The order in which a folder lists its files is not fixed, so the names are sorted before
    // they are compared by index.
    names.SortByString(1000);
    EXPECT_EQ(std::string(static_cast<const char*>(names.GetAt(0))), tmp.Path() + "sub/a.txt");
    EXPECT_EQ(std::string(static_cast<const char*>(names.GetAt(1))), tmp.Path() + "sub/b.txt");
    // A missing folder adds nothing; the two names found before stay in the list.
    EXPECT_EQ(dir.Enumerate("missing", &names), 0);
    EXPECT_EQ(names.Count(), 2);
    EXPECT_EQ(dir.Enumerate(nullptr, &names), 0);
}
