// The screenshot tool's command line: what it refuses it refuses before the
// game starts, and it never takes an option for the folder to write into.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameProcess.h"

#ifdef VELKARIS_SCREENSHOTS_BINARY

namespace {

// Gives each test an empty folder as its working directory. The child started by RunGame inherits
// it, so a relative name such as out would be created there, where NothingMade sees it.
class ScreenshotsArguments : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() / ("velkaris-shots-args-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // Leaves the folder before deleting it; otherwise later tests would run in a directory
        // that no longer exists.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }
    bool NothingMade() const { return std::filesystem::is_empty(dir_); }

    std::filesystem::path previous_, dir_;
};

TEST_F(ScreenshotsArguments, HelpAndMistakesEndBeforeTheGameWithNothingWritten) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* says;  // on standard error; empty: nothing
    } cases[] = {
        {{"--help"}, 0, ""},
        {{"-h"}, 0, ""},
        {{"--all", "--help"}, 0, ""},
        {{}, 2, "no folder given"},
        {{"--all"}, 2, "no folder given"},
        {{"--bogus", "out"}, 2, "unknown option --bogus"},
        {{"-out"}, 2, "unknown option -out"},
        {{"--all", "-"}, 2, "unknown option -"},
        {{"one", "two"}, 2, "one folder only, not also two"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("no arguments") : c.args.front() + " ...");
        std::string errors;
        // The delay of 0 means no interrupt, so a tool that went on into the game would not be
        // stopped from here.
        EXPECT_EQ(RunGame({}, 0, VELKARIS_SCREENSHOTS_BINARY, &errors, c.args), c.exitCode);
        if (*c.says) {
            EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
            EXPECT_NE(errors.find("usage: velkaris_screenshots [--all] DIR"), std::string::npos) << errors;
            // The first newline must be the last character, so the text is one finished line. For
            // empty text both sides would be npos and equal; the two searches above rule that out.
            EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
        } else {
            EXPECT_EQ(errors, "");
        }
        EXPECT_TRUE(NothingMade());
    }
}

TEST_F(ScreenshotsArguments, AFolderThatCannotBeMadeIsOneLine) {
    { std::ofstream("taken") << "a file"; }
    std::string errors;
    // A regular file named taken stands where a parent folder is needed, so creating taken/shots
    // must fail. The code is 1 here, against 2 for mistakes on the command line.
    EXPECT_EQ(RunGame({}, 0, VELKARIS_SCREENSHOTS_BINARY, &errors, {"taken/shots"}), 1);
    EXPECT_NE(errors.find("cannot make the folder taken/shots"), std::string::npos) << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
}

}  // namespace

#endif
