/*
 * Checks how key and controller bindings are loaded from a key.ini that lies beside the program.
 * The fixture makes a fresh temporary folder for each test and gives one MappedInput the default
 * maps; a test then writes a file, calls a load function and compares keyMap and joyMap with the
 * expected bytes. A load that returns true has replaced the whole set of bindings, entries the
 * file lacks included, while one that returns false has left them alone. The maps outlive a load,
 * so a test with several cases must keep track of what they hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/HostileFiles.h"
#include "common/SpecialFiles.h"
#include "input/MappedInput.h"
#include "platform/system/Process.h"
#include "platform/system/ProfileFile.h"

namespace {

namespace fs = std::filesystem;

// The expected bindings, as bytes. In the directions and in key a 0 means unbound, but in joy it
// is a real controller button.
struct Maps {
    uint8_t up, down, left, right;
    uint8_t key[9];
    uint8_t joy[9];
};

// Spelled out as numbers instead of taken from DefaultKeyMap and DefaultJoyMap, so that a change
// to those defaults fails here. Buttons 2 and 5 to 8 have no key.
Maps Defaults() { return {0xC8, 0xD0, 0xCB, 0xCD, {0x2C, 0x2D, 0, 0x2B, 0x36, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8}}; }

// What a file of only the given key entries binds: every other key unbound,
// every logical button on controller button 9.
Maps Unbound() { return {0, 0, 0, 0, {}, {9, 9, 9, 9, 9, 9, 9, 9, 9}}; }

void ExpectMaps(const MappedInput& in, const Maps& m) {
    EXPECT_EQ(in.keyMap.up, m.up);
    EXPECT_EQ(in.keyMap.down, m.down);
    EXPECT_EQ(in.keyMap.left, m.left);
    EXPECT_EQ(in.keyMap.right, m.right);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(in.keyMap.button[i], m.key[i]) << "Key" << i;
        EXPECT_EQ(in.joyMap.button[i], m.joy[i]) << "Joy" << i;
    }
}

// The input object is used without Init, which loading the bindings does not need.
class KeyIni : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so the template has to be a writable array.
        char tmpl[] = "/tmp/vk-keyini-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        root = tmpl;
        fs::create_directories(root + "/bin");
        in.SetJoyMap(DefaultJoyMap());
        in.SetKeyMap(DefaultKeyMap());
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    std::string root;
    MappedInput in;
};

TEST_F(KeyIni, FilesAsTheProfileFunctionsReadThem) {
    struct Case {
        const char* what;
        const char* text;  // null: no file; "<dir>": a folder in its place
        bool result;
        Maps maps;
        bool message = false;  // a line on standard error
    };
    Maps one = Unbound();
    one.key[0] = 0x2C;
    Maps lowBits = Unbound();
    // A value is cut to a byte: 300 - 256 = 44, -1 wraps to 255, and 256 becomes 0, which leaves
    // the key unbound.
    lowBits.key[0] = 44;   // 300
    lowBits.key[1] = 255;  // -1
    lowBits.key[2] = 0;    // 256
    lowBits.key[3] = 44;   // 0x2C
    lowBits.key[4] = 45;   // 45 and text
    lowBits.up = 0xC8;     // 200 exactly
    Maps full = {0x11, 0x1F, 0x1E, 0x20, {0x39, 0x01, 3, 4, 5, 6, 7, 8, 9}, {1, 0, 2, 3, 4, 5, 6, 7, 127}};
    // The default for an empty value is the one a missing entry gets, 0 for a key and 9 for a
    // controller button, not the binding that was set before.
    Maps emptyValues = Unbound();
    const Case cases[] = {
        {"no file: the maps stay", nullptr, false, Defaults()},
        {"a folder in its place: the maps stay", "<dir>", false, Defaults(), true},
        {"other case and blanks; missing entries unbound", "[key]\n  KEY0 = 44  \n", true, one},
        {"empty file: everything unbound", "", true, Unbound()},
        {"values kept as their low 8 bits",
         "[KEY]\nKey0=300\nKey1=-1\nKey2=256\nKey3=0x2C\nKey4=45abc\nUP=200\n", true, lowBits},
        {"empty values give the defaults", "[KEY]\nKey0=\nup=\n[JOY]\nJoy0=\n", true, emptyValues},
        {"every entry, CRLF and comments",
         "; WASD and space\r\n[KEY]\r\nup=17\r\ndown=31\r\nleft=30\r\nright=32\r\n"
         "Key0=57\r\nKey1=1\r\nKey2=3\r\nKey3=4\r\nKey4=5\r\nKey5=6\r\nKey6=7\r\nKey7=8\r\nKey8=9\r\n"
         "[JOY]\r\nJoy0=1\r\nJoy1=0\r\nJoy2=2\r\nJoy3=3\r\nJoy4=4\r\nJoy5=5\r\nJoy6=6\r\nJoy7=7\r\nJoy8=127\r\n",
         true, full},
        {"entries under another section do not count", "[JOYSTICK]\nJoy0=1\n[KEYS]\nKey0=44\n", true, Unbound()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = root + "/bin/key.ini";
        // One case leaves a folder at this path, and no file could be written over it.
        fs::remove_all(path);
        // The null test comes first because strcmp must not be given a null pointer.
        if (c.text && std::strcmp(c.text, "<dir>") == 0)
            fs::create_directory(path);
        else if (c.text)
            Write(path, c.text);
        // Starting each case from the defaults lets the result tell a load that cleared the
        // bindings from one that left them.
        in.SetJoyMap(DefaultJoyMap());
        in.SetKeyMap(DefaultKeyMap());
        testing::internal::CaptureStderr();
        // The last part of the path is cut off, so no program called game has to exist.
        EXPECT_EQ(in.LoadKeyIniBeside(root + "/bin/game"), c.result);
        std::string err = testing::internal::GetCapturedStderr();
        // One comparison covers both directions: the message must appear when it is expected and
        // be absent when it is not.
        EXPECT_EQ(err.find("key.ini: cannot read " + path) != std::string::npos, c.message) << err;
        if (!c.message) {
            EXPECT_EQ(err, "");
        }
        ExpectMaps(in, c.maps);
    }
}

// The file is beside the program: the folder is cut after the last '/'.
TEST_F(KeyIni, PathIsTheProgramsFolder) {
    // A key.ini one folder above the program is not searched for.
    Write(root + "/key.ini", "[KEY]\nKey0=1\n");
    EXPECT_FALSE(in.LoadKeyIniBeside(root + "/bin/game"));
    ExpectMaps(in, Defaults());
    Write(root + "/bin/key.ini", "[KEY]\nKey0=1\n");
    // None of these paths leads to the bin folder, so the file just written there must not be
    // picked up.
    for (const char* path : {"game", "/game", ""}) {
        EXPECT_FALSE(in.LoadKeyIniBeside(path)) << path;
        ExpectMaps(in, Defaults());
    }
    EXPECT_TRUE(in.LoadKeyIniBeside(root + "/bin/game"));
    EXPECT_EQ(in.keyMap.button[0], 1);
}

// A folder longer than the old 259-character limit still finds its file.
TEST_F(KeyIni, LongFolderIsNotCut) {
    // The path starts at 25 characters and each round adds 61, so the loop stops at 452 after
    // seven rounds.
    std::string deep = root + "/bin";
    while (deep.size() < 400) deep += "/" + std::string(60, 'd');
    fs::create_directories(deep);
    Write(deep + "/key.ini", "[KEY]\nKey0=2\n");
    EXPECT_TRUE(in.LoadKeyIniBeside(deep + "/game"));
    EXPECT_EQ(in.keyMap.button[0], 2);
}

TEST_F(KeyIni, LoadKeyIniReadsBesideTheExecutable) {
    // The name is appended directly, so ExecutableFolder has to end in a slash.
    std::string path = plat::ExecutableFolder() + "key.ini";
    ASSERT_FALSE(fs::exists(path)) << "a key.ini is left beside the test program";
    Write(path, "[KEY]\nKey0=3\n");
    bool loaded = in.LoadKeyIni("ignored.ini");
    // Removed before the checks, because a leftover file would stop the next run at the assertion
    // above.
    fs::remove(path);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(in.keyMap.button[0], 3);
    EXPECT_EQ(in.keyMap.up, 0);
}

}  // namespace

TEST_F(KeyIni, WhatBlocksOrIsTooLargeKeepsTheBindingsWithOneLine) {
    const std::string path = root + "/bin/key.ini";
    for (const SpecialFileCase& c : SpecialFileCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeSpecialFile(path, c.kind));
        testing::internal::CaptureStderr();
        bool loaded;
        {
            // The guard covers just the load, the one call here that could block on such a path.
            HangGuard guard(c.what);
            loaded = in.LoadKeyIniBeside(root + "/bin/game");
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("key.ini: cannot read " + path + " (not a regular file)"), std::string::npos) << err;
        // The maps are not reset inside the loop, so each refused file must leave them untouched.
        ExpectMaps(in, Defaults());
    }

    // Sparse, so that it costs no disk; nothing of its size is allocated.
    fs::remove_all(path);
    // A valid entry stands at the start, so a load that used only the beginning of the 1 GiB file
    // would bind code 5 and fail the check of the maps.
    Write(path, "[KEY]\nKey0=5\n");
    fs::resize_file(path, uint64_t(1) << 30);
    testing::internal::CaptureStderr();
    bool loaded;
    {
        LargestAllocation largest;
        loaded = in.LoadKeyIniBeside(root + "/bin/game");
        if (LargestAllocation::Available()) {
            EXPECT_LT(largest.Bytes(), SmallAllocationBytes);
        }
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("larger than 65536 bytes"), std::string::npos) << err;
    ExpectMaps(in, Defaults());

    // The limit itself is still read.
    std::string text = "[KEY]\nKey0=5\n";
    // The semicolons form one long comment line after the entry, which brings the file to exactly
    // MaxBytes and still binds Key0 to 5.
    text.resize(plat::ProfileFile::MaxBytes, ';');
    Write(path, text);
    fs::resize_file(path, plat::ProfileFile::MaxBytes);
    EXPECT_TRUE(in.LoadKeyIniBeside(root + "/bin/game"));
    EXPECT_EQ(in.keyMap.button[0], 5);
}
