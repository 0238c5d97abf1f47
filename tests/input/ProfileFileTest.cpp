/*
 * Checks the reader of ini files by itself: how text becomes a number, how a section and a name
 * find their entry, and what an unreadable path looks like. Tests write a small file, build a
 * ProfileFile from its path and call GetInt with a default that stands for no value found.
 * Readable and Missing tell a file that is absent from one that is there but cannot be read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/ProfileFile.h"

namespace {

namespace fs = std::filesystem;

// Reading stops at the first character that is no digit of the base, so 0x1G gives 1, and text
// without digits gives 0. Large numbers wrap at 32 bits: 4294967340 - 4294967296 = 44, and
// -4294967295 + 4294967296 = 1.
TEST(ProfileFileParseInt, ReadsTheNumberAsWindowsDoes) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"44", 44},         {"  44", 44},       {"+7", 7},       {"-5", -5},       {"007", 7},
        {"0x2C", 44},       {"0X2c", 44},       {"0o17", 15},    {"0b101", 5},     {"0x1G", 1},
        {"12abc", 12},      {"12 34", 12},      {"abc", 0},      {"-", 0},         {"0x", 0},
        {"4294967340", 44}, {"4294967296", 0},  {"-4294967295", 1}, {"2147483648", static_cast<int>(0x80000000u)},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::ProfileFile::ParseInt(c.text), c.value) << c.text;
}

class ProfileFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vk-profile-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& text) {
        std::string path = dir + "/test.ini";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string dir;
};

TEST_F(ProfileFileTest, LooksUpSectionsAndNamesLikeTheProfileFunctions) {
    plat::ProfileFile ini(Write(
        "orphan=1\r\n"
        "  [ Key ]  \r\n"
        "; Key0=2\r\n"
        "  KEY0  =  3  \r\n"
        "key0=4\r\n"
        "no equals sign\r\n"
        "Empty=\r\n"
        "[key]\r\n"
        "Key1=5\r\n"
        "[Other\r\n"
        "Key0=6\r\n"));
    EXPECT_TRUE(ini.Readable());
    struct Case {
        const char* section;
        const char* key;
        int value;
    };
    // No entry in the file has the value -1, so -1 can only be the default. The name Key checks
    // that a mere beginning of Key0 does not match.
    const Case cases[] = {
        {"KEY", "Key0", 3},      // case, blanks, comment, first name wins
        {"key", "KEY1", -1},     // only the first section of a name counts
        {"KEY", "Empty", -1},    // an empty value gives the default
        {"KEY", "no equals sign", -1},
        {"KEY", "orphan", -1},   // entries before any section belong to none
        {"OTHER", "Key0", 6},    // a section without its closing bracket
        {"Missing", "Key0", -1},
        {"KEY", "Key", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ini.GetInt(c.section, c.key, -1), c.value) << c.section << "/" << c.key;
}

TEST_F(ProfileFileTest, WhatCannotBeReadHasNoEntries) {
    fs::create_directory(dir + "/folder.ini");
    struct Case {
        std::string path;
        bool missing;
    };
    // A missing parent folder counts as missing as well, but a folder at the path itself does not.
    const Case cases[] = {{dir + "/missing.ini", true}, {dir + "/no/such/folder.ini", true}, {dir + "/folder.ini", false}};
    for (const Case& c : cases) {
        plat::ProfileFile ini(c.path);
        EXPECT_FALSE(ini.Readable()) << c.path;
        EXPECT_EQ(ini.Missing(), c.missing) << c.path;
        EXPECT_EQ(ini.GetInt("KEY", "Key0", 7), 7) << c.path;
    }
}

}  // namespace
