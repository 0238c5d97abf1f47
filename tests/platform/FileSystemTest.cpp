/*
 * Checks how the platform's file functions treat regular, special, missing and oversized files:
 * what they return, what they print to stderr and what they leave on disk. The tests share a
 * fixture that gives each of them its own temporary directory, writes small files into it and
 * removes it afterwards. Reads and opens of special files run under a HangGuard, so that a
 * blocking call is caught. Stderr captures do not nest: each CaptureStderr needs its
 * GetCapturedStderr before the next one starts.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/HostileFiles.h"
#include "common/SpecialFiles.h"
#include "platform/system/FileSystem.h"
#include "platform/drawing/XMesh.h"

namespace {

namespace fs = std::filesystem;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vk-files-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer itself, so pattern holds the real directory name
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The slash stays part of dir because file names are appended to it directly.
        dir = pattern + "/";
    }
    void TearDown() override {
        // With an error code, remove_all reports a failure here instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a test opens the path.
        std::ofstream(dir + name, std::ios::binary | std::ios::trunc) << bytes;
        return dir + name;
    }
    std::string dir;
};

}  // namespace

TEST_F(FileSystemTest, WhatIsNoRegularFileIsRefusedAtOnceAndLeftAsItIs) {
    const std::string path = dir + "f";
    for (const plat::FileAccess access :
         {plat::FileAccess::Read, plat::FileAccess::ReadWrite, plat::FileAccess::Write}) {
        for (const SpecialFileCase& c : SpecialFileCases) {
            SCOPED_TRACE(std::string(c.what) + ", access " + std::to_string(static_cast<int>(access)));
            ASSERT_TRUE(MakeSpecialFile(path, c.kind));
            // symlink_status looks at the entry itself and not at a link's target, so a replaced
            // link shows in the comparison below.
            const fs::file_type before = fs::symlink_status(path).type();
            for (const plat::Refusal refusal : {plat::Refusal::Say, plat::Refusal::Quiet}) {
                CaptureStderr();
                plat::OpenedFile file;
                {
                    // The block ends the guard right after the open; the checks run outside it.
                    HangGuard guard(c.what);
                    file = plat::OpenRegularFile(path.c_str(), access, refusal);
                }
                const std::string err = GetCapturedStderr();
                EXPECT_EQ(file.fd, -1);
                EXPECT_EQ(file.at, plat::FileAt::NotRegular);
                if (refusal == plat::Refusal::Say) {
                    EXPECT_EQ(LineCount(err), 1) << err;
                    // rfind with position 0 can match only at the start, which makes this a prefix
                    // test.
                    EXPECT_EQ(err.rfind(path + ": ", 0), 0u) << err;
                } else {
                    EXPECT_EQ(err, "");
                }
            }
            EXPECT_EQ(fs::symlink_status(path).type(), before);
        }
    }
}

TEST_F(FileSystemTest, ARegularFileOpensBlockingAndClosedOnExec) {
    const std::string path = Write("f", "twelve bytes");
    // Sets the exact mode whatever the umask is. Write later truncates this same file, so the mode
    // survives the rewrites.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const struct {
        plat::FileAccess access;
        uint64_t size;
        int mode;
    } cases[] = {{plat::FileAccess::Read, 12, O_RDONLY},
                 {plat::FileAccess::ReadWrite, 12, O_RDWR},
                 {plat::FileAccess::Write, 0, O_WRONLY}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Restores the twelve bytes for each case. Opening for Write empties the file, and the
        // size reported is the one after that, 0.
        Write("f", "twelve bytes");
        const plat::OpenedFile file = plat::OpenRegularFile(path.c_str(), c.access);
        ASSERT_GE(file.fd, 0);
        EXPECT_EQ(file.at, plat::FileAt::Regular);
        EXPECT_EQ(file.size, c.size);
        EXPECT_EQ(file.mode, 0640u);
        const int flags = fcntl(file.fd, F_GETFL);
        EXPECT_EQ(flags & O_ACCMODE, c.mode);
        EXPECT_EQ(flags & O_NONBLOCK, 0);
        // Close-on-exec belongs to the descriptor and not to the open file, hence F_GETFD here and
        // F_GETFL above.
        EXPECT_NE(fcntl(file.fd, F_GETFD) & FD_CLOEXEC, 0);
        plat::CloseFile(file.fd);
        EXPECT_EQ(fs::file_size(path), c.size);  // Write empties the file, the others leave it
    }
}

TEST_F(FileSystemTest, AMissingFileIsQuietAndOnlyWriteCreatesIt) {
    for (const plat::FileAccess access : {plat::FileAccess::Read, plat::FileAccess::ReadWrite}) {
        CaptureStderr();
        const plat::OpenedFile file = plat::OpenRegularFile((dir + "none").c_str(), access);
        EXPECT_EQ(GetCapturedStderr(), "");
        EXPECT_EQ(file.fd, -1);
        EXPECT_EQ(file.at, plat::FileAt::Missing);
        // A missing parent folder counts as Missing too, not only a missing last part.
        EXPECT_EQ(plat::ProbeFile((dir + "no/such/folder").c_str()), plat::FileAt::Missing);
    }
    const plat::OpenedFile made = plat::OpenRegularFile((dir + "new").c_str(), plat::FileAccess::Write);
    ASSERT_GE(made.fd, 0);
    plat::CloseFile(made.fd);
    EXPECT_TRUE(fs::is_regular_file(dir + "new"));
}

TEST_F(FileSystemTest, FilesReadWholeRefuseWhatBlocksOrIsTooLarge) {
    const std::string path = dir + "f";
    for (const SpecialFileCase& c : SpecialFileCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeSpecialFile(path, c.kind));
        // Starts non-empty, so the check below proves that a refused read clears the vector.
        std::vector<uint8_t> bytes{1};
        CaptureStderr();
        bool read, mesh;
        {
            HangGuard guard(c.what);
            read = plat::ReadWholeFile(path.c_str(), &bytes);
            plat::XMesh* out = nullptr;
            mesh = plat::XMesh::LoadFromFile(path.c_str(), 0, nullptr, nullptr, nullptr, &out) == plat::GfxOk;
        }
        // One line from each of the two loaders.
        EXPECT_EQ(LineCount(GetCapturedStderr()), 2);
        EXPECT_FALSE(read);
        EXPECT_FALSE(mesh);
        EXPECT_TRUE(bytes.empty());
    }

    // Sparse: it costs no disk, and nothing of its size may be allocated.
    fs::remove_all(path);
    Write("f", "");
    fs::resize_file(path, plat::MaxWholeFileBytes + 1);
    std::vector<uint8_t> bytes;
    CaptureStderr();
    // Created after the setup, right before the read it has to measure.
    LargestAllocation largest;
    EXPECT_FALSE(plat::ReadWholeFile(path.c_str(), &bytes));
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(LineCount(err), 1) << err;
    EXPECT_NE(err.find(path), std::string::npos) << err;
    if (LargestAllocation::Available()) {
        EXPECT_LT(largest.Bytes(), SmallAllocationBytes);
    }

    // Back under the limit. The three bytes were never written, so they read as zeros.
    fs::resize_file(path, 3);
    EXPECT_TRUE(plat::ReadWholeFile(path.c_str(), &bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0}));
}
