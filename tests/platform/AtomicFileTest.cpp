/*
 * Checks that AtomicFile replaces a file completely or not at all. Open creates a temporary file
 * beside the target, Write or CopyFrom fills it, and Commit puts it at the target's name; Replace
 * does all of this in one call. An object destroyed without a successful Commit takes its
 * temporary file with it. Each test works in its own folder and compares contents, permissions and
 * the full list of names, so a leftover file fails the test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "common/FileSizeLimit.h"
#include "platform/system/AtomicFile.h"

namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's inside the string itself, so pattern then holds the real folder
        // name.
        std::string pattern = (fs::temp_directory_path() / "vk-atomic-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern + "/";
    }
    void TearDown() override {
        // With an error code remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Path(const std::string& name) const { return dir + name; }
    void Write(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
        std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
        // The umask takes bits away when the stream creates the file, so the exact mode has to be
        // set afterwards.
        ASSERT_EQ(chmod(Path(name).c_str(), mode), 0);
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }
    mode_t Mode(const std::string& name) const {
        // lstat looks at a link itself. With stat, a link to a regular file would pass for a
        // regular file.
        struct stat st;
        EXPECT_EQ(lstat(Path(name).c_str(), &st), 0) << name;
        return st.st_mode;
    }
    // umask can only be read by setting it, so it is 0 for a moment and then put back. It belongs
    // to the whole process, so no other thread should create files meanwhile.
    static mode_t Umask() {
        const mode_t mask = umask(0);
        umask(mask);
        return mask;
    }
    std::string dir;
};

TEST_F(AtomicFileTest, ReplaceWritesTheBytesAndKeepsTheOldPermissions) {
    const struct {
        const char* what;
        bool old;
        mode_t oldMode;
    } cases[] = {
        {"a new file", false, 0},
        {"a private file", true, 0600},
        {"a group-readable file", true, 0640},
        {"an odd mode", true, 0604},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Path("f"));
        // Longer than the new bytes, so that writing over the old file without cutting it would
        // leave a tail behind.
        if (c.old) Write("f", "old bytes, longer than the new ones", c.oldMode);
        std::string error;
        ASSERT_TRUE(plat::AtomicFile::Replace(Path("f"), "new\r\n", &error)) << error;
        EXPECT_EQ(Read("f"), "new\r\n");
        // The mask 07777 drops the file type bits. A new file gets what the umask allows, for
        // example 0666 & ~022 = 0644, and a replaced one keeps its old mode.
        EXPECT_EQ(Mode("f") & 07777, c.old ? c.oldMode : 0666 & ~Umask());
        EXPECT_EQ(Names(), std::set<std::string>{"f"});
    }
}

TEST_F(AtomicFileTest, ALinkAtTheNameIsReplacedAndNeverWrittenThrough) {
    const struct {
        const char* what;
        bool targetThere;
    } cases[] = {{"a link to a file", true}, {"a dangling link", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Path("f"));
        // Each case needs victim gone first, or the second link would not dangle.
        fs::remove(Path("victim"));
        if (c.targetThere) Write("victim", "keep me", 0600);
        fs::create_symlink(Path("victim"), Path("f"));
        ASSERT_TRUE(plat::AtomicFile::Replace(Path("f"), "new"));
        EXPECT_TRUE(S_ISREG(Mode("f")));
        EXPECT_EQ(Read("f"), "new");
        if (c.targetThere) {
            EXPECT_EQ(Read("victim"), "keep me");
            EXPECT_EQ(Mode("f") & 07777, 0600u);  // as private as the file it stood for
            EXPECT_EQ(Names(), (std::set<std::string>{"f", "victim"}));
        } else {
            // Writing through the dangling link would have created victim, so its name must not
            // appear.
            EXPECT_EQ(Names(), std::set<std::string>{"f"});
        }
    }
}

TEST_F(AtomicFileTest, AFailureLeavesTheOldFileAndNoTemporary) {
    const std::string old = "old records\r\n";
    const std::string big(4096, 'x');
    Write("f", old, 0600);
    {
        SCOPED_TRACE("the disk fills up in the middle of the write");
        std::string error;
        bool ok;
        {
            // Only 1000 of the 4096 bytes fit, so the write fails partway. The limit ends with
            // this block, before the checks might write any output of their own.
            FileSizeLimit limit(1000);
            ok = plat::AtomicFile::Replace(Path("f"), big, &error);
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
        EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    }
    {
        SCOPED_TRACE("never committed");
        // Going out of scope without Commit is what removes this temporary file; the list of names
        // at the end of the test proves it.
        plat::AtomicFile file(Path("f"));
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write(big));
        EXPECT_EQ(Names().size(), 2u);  // the temporary file beside it
    }
    {
        SCOPED_TRACE("a folder that is not there");
        std::string error;
        EXPECT_FALSE(plat::AtomicFile::Replace(Path("missing/f"), big, &error));
        EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    }
    // These checks come after all three failures, so none of them may have touched the old file.
    EXPECT_EQ(Read("f"), old);
    EXPECT_EQ(Mode("f") & 07777, 0600u);
    EXPECT_EQ(Names(), std::set<std::string>{"f"});
}

TEST_F(AtomicFileTest, ACopyTakesTheSourcesBytesAndPermissions) {
    std::string bytes;
    // As 7 is odd, the pattern runs through all 256 byte values, zero and line ends included,
    // before it repeats.
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7 % 256);  // several pieces
    Write("source", bytes, 0600);
    Write("copy", "an older copy", 0644);
    plat::AtomicFile copy(Path("copy"));
    ASSERT_TRUE(copy.Open());
    ASSERT_TRUE(copy.CopyFrom(Path("source"))) << copy.Error();
    ASSERT_TRUE(copy.Commit()) << copy.Error();
    EXPECT_EQ(Read("copy"), bytes);
    // The mode comes from the source, 0600, and not from the 0644 file that is replaced, unlike
    // with Replace.
    EXPECT_EQ(Mode("copy") & 07777, 0600u);
    EXPECT_EQ(Names(), (std::set<std::string>{"copy", "source"}));
}

TEST_F(AtomicFileTest, ACopyFromWhatIsNoFileFailsAtOnce) {
    Write("copy", "an older copy");
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0700), 0);
    for (const char* source : {"pipe", "folder", "missing"}) {
        SCOPED_TRACE(source);
        plat::AtomicFile copy(Path("copy"));
        ASSERT_TRUE(copy.Open());
        EXPECT_FALSE(copy.CopyFrom(Path(source)));  // a pipe would block here if it were opened for reading
        EXPECT_NE(copy.Error().find("cannot read " + Path(source)), std::string::npos) << copy.Error();
        // A failed CopyFrom must also block Commit, or an empty or partial file would take the
        // place of the older copy.
        EXPECT_FALSE(copy.Commit());
    }
    EXPECT_EQ(Read("copy"), "an older copy");
    // The pipe and the folder are the test's own; a temporary file from any of the three rounds
    // would show up as an extra name.
    EXPECT_EQ(Names(), (std::set<std::string>{"copy", "folder", "pipe"}));
}

}  // namespace
