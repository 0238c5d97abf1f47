/*
 * Builds archives in a temporary folder and reads them back through ZipArchive, covering lookup,
 * passwords, damage and oversized claims. The usual path is to write an archive with Make, get a
 * rooted reader from Open, add the archive by its relative name and load members into a
 * FileBuffer. The damage tests patch header fields or data in the finished bytes and write them
 * back before the reader adds the archive. They then check that the failed load leaves the buffer
 * empty. One separate test works on the environment variable that supplies the password.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "common/HostileFiles.h"
#include "TestFiles.h"
#include "resources/ArchivePassword.h"
#include "resources/ZipArchive.h"

namespace {

// Ten bytes long, so the cut to eleven leaves it whole. The second wrong password below differs
// from it only in the last byte and relies on that.
const char kPassword[] = "Pw3rd.Test";

// Repeatable noise from a linear congruential generator: the same seed gives the same bytes, and
// unsigned overflow wraps by definition. Bits 16 to 23 are taken because the low bits of such a
// generator repeat after short periods, which would let deflate shrink the data.
std::string Pattern(size_t n, unsigned seed) {
    std::string s(n, '\0');
    unsigned x = seed;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>((x >> 16) & 0xFF);
    }
    return s;
}

// One line naming the member and libzip's error code, and nothing else.
bool IsDiagnosticLine(const std::string& err, const std::string& member) {
    const std::string head = "archive member " + member + " cannot be opened (libzip error ";
    // An empty err already fails the comparison, so back() is not reached on an empty string.
    if (err.compare(0, head.size(), head) != 0 || err.back() != '\n') return false;
    const size_t digits = err.find_first_not_of("0123456789", head.size());
    // At least one digit must follow the head. The last character is known to be a newline, so a
    // count of one rules out a second line.
    return digits > head.size() && digits != std::string::npos && std::count(err.begin(), err.end(), '\n') == 1;
}

std::string Text(const FileBuffer& b) { return std::string(reinterpret_cast<const char*>(b.Data()), b.Size()); }

// An archive in a temporary root, read through a ZipArchive rooted there.
class ZipArchiveTest : public ::testing::Test {
protected:
    // A failed ASSERT_TRUE in here leaves Make but not the test that called it; a caller that has
    // to stop must ask HasFatalFailure.
    void Make(const std::vector<ZipMember>& members, const std::string& name = "data/mvk.dat",
              const std::string& password = kPassword) {
        // Creates the folders named in the path, along with an empty file where WriteZip then puts
        // the archive.
        tmp.Write(name, "");
        ASSERT_TRUE(WriteZip(tmp.Path() + name, members, password));
    }
    // The reader comes back with its root set but no archive added. EXPECT_TRUE is used since the
    // ASSERT macros need a function that returns void.
    std::unique_ptr<ZipArchive> Open(const char* password = kPassword) {
        auto za = std::make_unique<ZipArchive>(password);
        EXPECT_TRUE(za->SetRoot(tmp.Path()));
        return za;
    }
    TempDir tmp;
};

}  // namespace

TEST_F(ZipArchiveTest, MembersOfEveryKindLoadWhole) {
    // One byte more than 8192, so a reader working in blocks of a power of two up to that size has
    // a remainder to handle.
    const std::string big = Pattern(8193, 1);
    // A long run that deflate shrinks to almost nothing, then noise that it cannot: 305000 bytes
    // in all, far more than are stored.
    const std::string huge = std::string(300000, 'a') + Pattern(5000, 2);
    Make({{"data/img/title.png", "PNGDATA", false, true},
          {"data/se/m00c0.wav", big, true, true},
          {"data/empty.bin", "", true, true},
          {"data/plain.txt", "not secret", true, false},
          {"data/Big.BIN", huge, true, true},
          {"data/stored8193", big, false, true}});
    ZipArchive za(kPassword);
    ASSERT_TRUE(za.SetRoot(tmp.Path()));
    ASSERT_TRUE(za.AddArchive("data/mvk.dat"));
    // Lookup ignores case both ways: a small-letter member is asked for in capitals, and
    // "data/Big.BIN" in small letters.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {{"data/img/title.png", "PNGDATA"}, {"DATA/IMG/TITLE.PNG", "PNGDATA"}, {"data/se/m00c0.wav", big},
                 {"data/empty.bin", ""},           {"data/plain.txt", "not secret"},  {"data/big.bin", huge},
                 {"data/stored8193", big}};
    for (const Case& c : cases) {
        FileBuffer buf;
        ASSERT_TRUE(za.LoadFile(c.name, &buf)) << c.name;
        EXPECT_EQ(buf.Size(), c.bytes.size()) << c.name;
        // Compared inside EXPECT_TRUE so that a mismatch does not print up to 305000 bytes.
        EXPECT_TRUE(Text(buf) == c.bytes) << c.name;
    }
    FileBuffer buf;
    EXPECT_FALSE(za.LoadFile("./data/img/title.png", &buf));  // member names are not normalised
    EXPECT_FALSE(za.LoadFile("data/img/none.png", &buf));
    EXPECT_FALSE(za.LoadFile(nullptr, &buf));
    EXPECT_FALSE(za.LoadFile("data/plain.txt", nullptr));
}

TEST_F(ZipArchiveTest, ArchiveNamesAreNormalisedAndMissingOnesRefused) {
    Make({{"m", "x"}});
    // A zip file is found through the directory record at its end, which the first 40 bytes do not
    // include.
    tmp.Write("data/truncated.dat", ReadBytes(tmp.Path() + "data/mvk.dat").substr(0, 40));
    tmp.Write("data/notzip.dat", std::string(200, 'z'));
    for (const char* name : {"data/mvk.dat", "./data/mvk.dat", "/data/mvk.dat"}) {
        auto za = Open();
        EXPECT_TRUE(za->AddArchive(name)) << name;
        FileBuffer buf;
        EXPECT_TRUE(za->LoadFile("m", &buf)) << name;
    }
    // One reader takes all the refusals in turn, so the final count of zero shows that a failed
    // add leaves nothing behind. The last name in the list is a folder.
    auto za = Open();
    for (const char* name : {"data/none.dat", "data/truncated.dat", "data/notzip.dat", "data"})
        EXPECT_FALSE(za->AddArchive(name)) << name;
    EXPECT_FALSE(za->AddArchive(nullptr));
    FileBuffer buf;
    EXPECT_FALSE(za->LoadFile("m", &buf));  // no archive added
    EXPECT_EQ(za->ArchiveCount(), 0u);
}

TEST_F(ZipArchiveTest, TheArchiveAddedFirstSuppliesAMember) {
    Make({{"data/a.txt", "first"}}, "one.dat");
    // The capitals do not make this a different member: "data/a.txt" still comes from one.dat.
    // "data/b.txt" shows that the search goes on to later archives.
    Make({{"DATA/A.TXT", "second"}, {"data/b.txt", "only here"}}, "two.dat");
    auto za = Open();
    ASSERT_TRUE(za->AddArchive("one.dat"));
    ASSERT_TRUE(za->AddArchive("two.dat"));
    FileBuffer buf;
    ASSERT_TRUE(za->LoadFile("data/a.txt", &buf));
    EXPECT_EQ(Text(buf), "first");
    ASSERT_TRUE(za->LoadFile("data/b.txt", &buf));
    EXPECT_EQ(Text(buf), "only here");
}

TEST_F(ZipArchiveTest, APasswordIsCutToElevenBytes) {
    // The archive uses the first eleven letters as its password. The reader gets fourteen bytes
    // and can open the member only if it drops "XYZ".
    Make({{"m", "secret"}}, "data/mvk.dat", "abcdefghijk");
    auto za = Open("abcdefghijkXYZ");
    ASSERT_TRUE(za->AddArchive("data/mvk.dat"));
    FileBuffer buf;
    ASSERT_TRUE(za->LoadFile("m", &buf));
    EXPECT_EQ(Text(buf), "secret");
}

// A wrong password fails at the open (one line on standard error with the
// error code, nothing on standard output) or, when the one-byte check passes by chance, on the data.
TEST_F(ZipArchiveTest, WrongPasswordFailsWithItsDiagnosticLine) {
    Make({{"m", Pattern(2000, 3), true, true}});
    const char* wrong[] = {"wrong", "Pw3rd.Tesx", "", "0123456789a"};
    int lines = 0;
    for (const char* pw : wrong) {
        auto za = Open(pw);
        ASSERT_TRUE(za->AddArchive("data/mvk.dat"));
        FileBuffer buf;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(za->LoadFile("m", &buf)) << pw;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(buf.Data(), nullptr);
        // Nothing printed means the one-byte check let this password through and the data failed
        // instead. That happens for about one wrong password in 256, so a single silent case is
        // accepted, but not four.
        if (err.empty()) continue;
        ++lines;
        EXPECT_TRUE(IsDiagnosticLine(err, "m")) << err;
        // The line must not reveal the password that was tried. An empty one would be found at
        // position 0 of any text, so a byte that the line does not contain is searched for
        // instead.
        EXPECT_EQ(err.find(pw[0] ? pw : "\x01"), std::string::npos);
    }
    EXPECT_GE(lines, 1);
}

// Damaged members: the header is only a claim about the data.
TEST_F(ZipArchiveTest, DamagedMembersFailAndLeaveNothing) {
    const std::string data = Pattern(20000, 4);
    const std::string text(20000, 'q');
    struct Case {
        const char* what;
        bool deflate;
        bool encrypt;
        // Patches the archive in place. In the central header the CRC is at 16, the compressed
        // size at 20 and the full size at 24; in the local header they are at 14, 18 and 22. Both
        // copies get the same value, so the headers agree with each other and only the data
        // contradicts them.
        void (*damage)(std::string& zip, const ZipEntryOffsets& e);
    } cases[] = {
        {"truncated deflate stream", true, false,
         [](std::string& z, const ZipEntryOffsets& e) {
             // Halving the compressed size ends the stream midway, while the declared full size
             // stays at 20000.
             const uint32_t c = GetLe32(z, e.central + 20) / 2;
             PutLe32(z, e.central + 20, c);
             PutLe32(z, e.local + 18, c);
         }},
        {"CRC mismatch", true, true,
         [](std::string& z, const ZipEntryOffsets& e) {
             // Bit 16 lies outside the top byte of the CRC, which the traditional encryption can
             // use as its check byte. The password therefore still passes and the mismatch shows
             // only on the data.
             const uint32_t crc = GetLe32(z, e.central + 16) ^ 0x00010000u;  // the check byte stays
             PutLe32(z, e.central + 16, crc);
             PutLe32(z, e.local + 14, crc);
         }},
        {"flipped stored byte", false, false, [](std::string& z, const ZipEntryOffsets& e) { z[e.data + 100] ^= 0x5A; }},
        {"declared size 0xFFFFFFF0", true, true,
         [](std::string& z, const ZipEntryOffsets& e) {
             // Just below 0xFFFFFFFF, the value that zip reserves to point to a zip64 record, so
             // this one counts as a plain size of nearly 4 GiB.
             PutLe32(z, e.central + 24, 0xFFFFFFF0u);
             PutLe32(z, e.local + 22, 0xFFFFFFF0u);
         }},
        {"declared size 0xFFFFFFFF", true, false,
         [](std::string& z, const ZipEntryOffsets& e) {
             PutLe32(z, e.central + 24, 0xFFFFFFFFu);
             PutLe32(z, e.local + 22, 0xFFFFFFFFu);
         }},
        {"stored with too small a size", false, false,
         [](std::string& z, const ZipEntryOffsets& e) {
             // Both sizes of a stored member have to match, so both become 1000. What is left to
             // give it away is the CRC, which was made over all 20000 bytes.
             for (size_t at : {e.central + 20, e.central + 24}) PutLe32(z, at, 1000);
             for (size_t at : {e.local + 18, e.local + 22}) PutLe32(z, at, 1000);
         }},
        {"size larger than the data", true, true,
         [](std::string& z, const ZipEntryOffsets& e) {
             PutLe32(z, e.central + 24, 20001);
             PutLe32(z, e.local + 22, 20001);
         }},
        {"size smaller than the data", true, true,
         [](std::string& z, const ZipEntryOffsets& e) {
             // One byte short of the real 20000: the stream still has output left when the
             // declared size is reached.
             PutLe32(z, e.central + 24, 19999);
             PutLe32(z, e.local + 22, 19999);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases that deflate without encryption get the run of one letter, the others the
        // noise.
        const std::string& bytes = c.deflate && !c.encrypt ? text : data;
        // The archive is built again for each case, so damage does not add up. The intact "ok"
        // member is there to be loaded after the failure.
        Make({{"ok", "fine"}, {"hurt", bytes, c.deflate, c.encrypt}});
        std::string zip = ReadBytes(tmp.Path() + "data/mvk.dat");
        ZipEntryOffsets e;
        ASSERT_TRUE(FindZipEntry(zip, "hurt", &e));
        c.damage(zip, e);
        WriteBytes(tmp.Path() + "data/mvk.dat", zip);

        auto za = Open();
        // A size of 0xFFFFFFFF claims a zip64 record that is not there: libzip
        // may refuse the whole archive, which is as good.
        const bool opened = za->AddArchive("data/mvk.dat");
        if (!opened && std::string(c.what) == "declared size 0xFFFFFFFF") continue;
        ASSERT_TRUE(opened);
        FileBuffer buf;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(za->LoadFile("hurt", &buf));
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(buf.Data(), nullptr);
        EXPECT_EQ(buf.Size(), 0u);
        ASSERT_TRUE(za->LoadFile("ok", &buf));  // the archive is still usable
        EXPECT_EQ(Text(buf), "fine");
    }
}

TEST(ArchivePassword, FromTheEnvironmentElseTheBuildDefaultCutToEleven) {
    const char* saved = std::getenv("VELKARIS_ARCHIVE_PASSWORD");
    // Copied at once, as changing the environment can invalidate the pointer from getenv.
    // Afterwards saved is only tested for null, which tells an unset variable from an empty one.
    std::string keep = saved ? saved : "";
    unsetenv("VELKARIS_ARCHIVE_PASSWORD");
    const std::string fallback = ArchivePassword();
    EXPECT_FALSE(fallback.empty());
    EXPECT_LE(fallback.size(), ArchivePasswordMax);
    setenv("VELKARIS_ARCHIVE_PASSWORD", "short", 1);
    EXPECT_EQ(ArchivePassword(), "short");
    setenv("VELKARIS_ARCHIVE_PASSWORD", "twelve-bytes", 1);
    EXPECT_EQ(ArchivePassword(), "twelve-byte");
    setenv("VELKARIS_ARCHIVE_PASSWORD", "", 1);
    // A variable that is set but empty counts as unset.
    EXPECT_EQ(ArchivePassword(), fallback);
    // The checks above are all EXPECT, so a failed one still gets here and the environment is
    // restored for later tests.
    if (saved) setenv("VELKARIS_ARCHIVE_PASSWORD", keep.c_str(), 1);
    else unsetenv("VELKARIS_ARCHIVE_PASSWORD");
}

// Sizes that the archive cannot hold are refused before anything is allocated,
// with one line naming the member.
TEST_F(ZipArchiveTest, ImpossibleSizesAreRefusedBeforeAllocating) {
    const std::string noise = Pattern(70000, 5);  // deflate cannot shrink it
    struct Case {
        const char* what;
        const char* member;
        // A std::function because the makers capture the fixture and the noise, which a plain
        // function pointer cannot carry.
        std::function<void()> make;
    } cases[] = {
        {"the sample file: a stored member claiming 4 GiB", "data/board.x",
         [this] {
             const std::vector<unsigned char> sample = ReadHostileFile("member-claims-4gib.zip");
             ASSERT_FALSE(sample.empty());
             tmp.Write("data/mvk.dat", std::string(sample.begin(), sample.end()));
         }},
        {"a stored size past the archive's end", "hurt",
         [this, &noise] {
             Make({{"ok", "fine"}, {"hurt", noise, false, false}});
             std::string zip = ReadBytes(tmp.Path() + "data/mvk.dat");
             ZipEntryOffsets e;
             ASSERT_TRUE(FindZipEntry(zip, "hurt", &e));
             // All four size fields claim 52428800 bytes in an archive of little more than 70000.
             // They agree with each other, so only the archive's own length shows the claim to be
             // impossible.
             for (size_t at : {e.central + 20, e.central + 24, e.local + 18, e.local + 22}) PutLe32(zip, at, 50u << 20);
             WriteBytes(tmp.Path() + "data/mvk.dat", zip);
         }},
        {"a deflated size past the cap that the data could hold", "hurt",
         [this, &noise] {
             Make({{"ok", "fine"}, {"hurt", noise, true, true}});
             std::string zip = ReadBytes(tmp.Path() + "data/mvk.dat");
             ZipEntryOffsets e;
             ASSERT_TRUE(FindZipEntry(zip, "hurt", &e));
             // One byte past the cap, written only to the full-size fields. Deflate can expand by
             // about 1032 to 1, so 70000 compressed bytes could yield some 72 million; a claim
             // below that can be turned down only by the cap.
             const uint32_t claim = static_cast<uint32_t>(ZipArchive::MaxMemberBytes + 1);
             PutLe32(zip, e.central + 24, claim);
             PutLe32(zip, e.local + 22, claim);
             WriteBytes(tmp.Path() + "data/mvk.dat", zip);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        // An ASSERT that fails inside make ends only that lambda, so the test has to stop here
        // itself.
        if (HasFatalFailure()) return;
        auto za = Open();
        ASSERT_TRUE(za->AddArchive("data/mvk.dat"));
        FileBuffer buf;
        ::testing::internal::CaptureStderr();
        {
            // Lives only around the load, after the archive has been built and added, so the noise
            // copied for those steps stays out of the peak.
            LargestAllocation peak;
            EXPECT_FALSE(za->LoadFile(c.member, &buf));
            EXPECT_LT(peak.Bytes(), SmallAllocationBytes);
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.member), std::string::npos) << err;
        EXPECT_EQ(buf.Data(), nullptr);
    }
}

