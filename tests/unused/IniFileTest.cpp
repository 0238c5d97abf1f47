/*
 * Checks a settings reader and writer by comparing what its typed getters return and the exact
 * bytes it leaves on disk. The naming tests build their own object and look at the paths derived
 * from the program or from an opened document. The others share a fixture that opens an empty
 * document in a temporary folder, sets values through the object, then reads the neighbouring
 * settings file back raw, so line endings, entry order and untouched lines count as well as
 * values. The window tests add an SDL window whose frame travels through the same file in both
 * directions.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "resources/TestFiles.h"
#include "platform/system/Process.h"
#include "platform/system/ProfileFile.h"
#include "unused/IniFile.h"

namespace {

// An IniFile moved onto a settings file in a fresh folder.
class IniFileTest : public ::testing::Test {
protected:
    // The document has to exist before Open, which refuses a missing file. The settings file
    // itself is not created here: path only names where the first successful write should put it.
    void SetUp() override {
        document = dir.Write("settings.dat", "");
        ASSERT_TRUE(ini.Open(document.c_str()));
        path = dir.Path() + "settings.ini";
    }
    // Reads the raw bytes, bypassing the object under test, so a \r\n or \n difference shows up in
    // a comparison.
    std::string Text() const { return ReadBytes(path); }

    TempDir dir;
    IniFile ini;
    std::string document, path;
};

// Without a call to Open the names come from the running executable. It has no extension to
// replace, so ".ini" is appended, and the folder keeps its trailing slash because the cut is one
// past the last '/'.
TEST(IniFileNaming, TheProgramsSettingsLieBesideItUnderItsName) {
    IniFile ini;
    std::string exe = plat::ExecutablePath();  // .../test_resources
    EXPECT_EQ(std::string(ini.IniPath()), exe + ".ini");
    EXPECT_EQ(std::string(ini.Folder()), exe.substr(0, exe.rfind('/') + 1));
    EXPECT_FALSE(ini.Exists());
}

TEST(IniFileNaming, OpenNamesTheSettingsAfterTheDocument) {
    TempDir dir;
    struct Case {
        const char* document;
        const char* ini;
        const char* folder;
    };
    // Only the last extension of the last path component is replaced: archive.tar.gz gives
    // archive.tar.ini, while the dot in my.folder belongs to a folder and leaves tool to become
    // tool.ini.
    const Case cases[] = {
        {"data/level.dat", "data/level.ini", "data/"},
        {"apps/tool", "apps/tool.ini", "apps/"},
        {"apps/archive.tar.gz", "apps/archive.tar.ini", "apps/"},
        {"my.folder/tool", "my.folder/tool.ini", "my.folder/"},
    };
    for (const Case& c : cases) {
        IniFile ini;
        ASSERT_TRUE(ini.Open(dir.Write(c.document, "x").c_str())) << c.document;
        EXPECT_TRUE(ini.Exists());
        EXPECT_EQ(std::string(ini.IniPath()), dir.Path() + c.ini);
        EXPECT_EQ(std::string(ini.Folder()), dir.Path() + c.folder);
    }
}

// A refused Open has two effects: Exists turns false, yet the paths of the last successful Open
// stay, so later reads and writes still go to that settings file.
TEST(IniFileNaming, OpenRefusesWhatCannotBeWrittenAndKeepsThePaths) {
    TempDir dir;
    IniFile ini;
    ASSERT_TRUE(ini.Open(dir.Write("good.dat", "x").c_str()));
    std::string kept = ini.IniPath();
    // Writing a file inside it makes folder.dat a directory, which gives the list below a name
    // that exists but is no document.
    dir.Write("folder.dat/inside", "x");
    const std::string cases[] = {dir.Path() + "missing.dat", dir.Write("readonly.dat", "x", 0444),
                                 dir.Path() + "folder.dat", dir.Path() + "no/such/folder.dat"};
    for (const std::string& c : cases) {
        EXPECT_FALSE(ini.Open(c.c_str())) << c;
        EXPECT_FALSE(ini.Exists()) << c;
        EXPECT_EQ(std::string(ini.IniPath()), kept) << c;
    }
    EXPECT_FALSE(ini.Open(nullptr));
    // A path too long for the buffer would otherwise name a cut-off file.
    std::string deep = dir.Path();
    while (deep.size() < IniFile::PathSize) deep += "folder-with-a-long-name/";
    // The folders and the document really are created, so the length of the path is the one thing
    // left for Open to refuse. Each pass above adds 24 characters until the folder alone reaches
    // PathSize.
    std::filesystem::create_directories(deep);
    std::string longDoc = deep + "level.dat";
    WriteBytes(longDoc, "x");
    EXPECT_FALSE(ini.Open(longDoc.c_str()));
    EXPECT_EQ(std::string(ini.IniPath()), kept);
}

// Any nonzero bool is stored as 1, so 5 becomes Sound=1, and floats are stored with six decimals.
// In a file that starts out absent, lines end in \r\n and entries keep the order in which they
// were set.
TEST_F(IniFileTest, TypedValuesAreWrittenAsTheirTexts) {
    EXPECT_TRUE(ini.SetBool("Options", "Sound", 5));
    EXPECT_TRUE(ini.SetBool("Options", "Music", 0));
    EXPECT_TRUE(ini.SetInt("Options", "Volume", -42));
    EXPECT_TRUE(ini.SetFloat("Options", "Gamma", 2.5f));
    EXPECT_TRUE(ini.SetString("Player", "Name", "Ryo"));
    EXPECT_EQ(Text(),
              "[Options]\r\nSound=1\r\nMusic=0\r\nVolume=-42\r\nGamma=2.500000\r\n"
              "[Player]\r\nName=Ryo\r\n");

    EXPECT_EQ(ini.GetBool("Options", "Sound", 0), 1);
    EXPECT_EQ(ini.GetBool("Options", "Music", 1), 0);
    EXPECT_EQ(ini.GetInt("Options", "Volume", 0), -42);
    EXPECT_EQ(ini.GetFloat("Options", "Gamma", 0.0f), 2.5f);
    char out[IniFile::StringSize];
    EXPECT_EQ(ini.GetString("Player", "Name", "nobody", out), 3);
    EXPECT_STREQ(out, "Ryo");
}

TEST_F(IniFileTest, MissingEntriesGiveTheDefaults) {
    ini.SetInt("Options", "Volume", 7);
    char out[IniFile::StringSize];
    EXPECT_EQ(ini.GetInt("Options", "Missing", 9), 9);
    // A bool default comes back unchanged: 3 stays 3 and is not reduced to 1 as a stored value
    // would be.
    EXPECT_EQ(ini.GetBool("Nowhere", "Volume", 3), 3);
    EXPECT_EQ(ini.GetFloat("Options", "Missing", 2.5f), 2.5f);
    // Below "%f"'s six decimals: the default itself, not its rounded text.
    EXPECT_EQ(ini.GetFloat("Options", "Missing", 1e-7f), 1e-7f);
    // Trailing blanks are cut from the default too, so its 10 characters come back as 8. A null
    // default counts as an empty string.
    EXPECT_EQ(ini.GetString("Options", "Missing", "fallback  ", out), 8);
    EXPECT_STREQ(out, "fallback");
    EXPECT_EQ(ini.GetString("Options", "Missing", nullptr, out), 0);
    EXPECT_STREQ(out, "");
}

TEST_F(IniFileTest, NamesAreFoundWithoutRegardToCase) {
    ini.SetInt("Options", "Volume", 7);
    EXPECT_EQ(ini.GetInt("OPTIONS", "volume", 0), 7);
    // Writing under another spelling replaces the entry and keeps the file's spelling.
    ini.SetInt("options", "VOLUME", 8);
    EXPECT_EQ(Text(), "[Options]\r\nVolume=8\r\n");
}

TEST_F(IniFileTest, FloatsRoundTripThroughTheirText) {
    // These values survive six decimals exactly, so plain equality holds. The largest are close to
    // the float limit and need 39 digits before the point, 47 characters with sign and decimals,
    // which any buffer for the text must hold.
    const float cases[] = {0.0f, -1.25f, 123456.5f, 3.4e38f, -3.4e38f};
    for (float f : cases) {
        ASSERT_TRUE(ini.SetFloat("F", "v", f));
        EXPECT_EQ(ini.GetFloat("F", "v", 99.0f), f) << Text();
    }
    // An entry that is present but empty reads as 0; the default of 99 is for absent entries.
    ini.SetString("F", "v", "");
    EXPECT_EQ(ini.GetFloat("F", "v", 99.0f), 0.0f);
}

TEST_F(IniFileTest, LongStringsAreCutToTheBuffer) {
    std::string longText(400, 'a');
    ASSERT_TRUE(ini.SetString("S", "k", longText.c_str()));
    char out[IniFile::StringSize];
    // The buffer is filled with a nonzero byte first, so the string ends in the right place only
    // if GetString writes the terminator itself. The terminator takes the last byte, leaving
    // StringSize - 1 characters of the 400.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(ini.GetString("S", "k", "", out), IniFile::StringSize - 1);
    EXPECT_EQ(std::string(out), longText.substr(0, IniFile::StringSize - 1));
}

TEST_F(IniFileTest, NullSectionOrKeyReadsDefaultsAndWritesNothing) {
    const char* sections[] = {nullptr, "S"};
    const char* keys[] = {nullptr, "k"};
    for (const char* s : sections) {
        for (const char* k : keys) {
            // Skips the one pair where both names are given, leaving the three with at least one
            // null.
            if (s && k) continue;
            EXPECT_EQ(ini.GetInt(s, k, 4), 4);
            EXPECT_EQ(ini.GetBool(s, k, 1), 1);
            EXPECT_EQ(ini.GetFloat(s, k, 2.5f), 2.5f);
            char out[IniFile::StringSize] = "junk";
            // The default is copied out but the returned length is 0, unlike a missing entry under
            // valid names, which returns the length of the default.
            EXPECT_EQ(ini.GetString(s, k, "def", out), 0);
            EXPECT_STREQ(out, "def");
            EXPECT_FALSE(ini.SetInt(s, k, 1));
            EXPECT_FALSE(ini.SetBool(s, k, 1));
            EXPECT_FALSE(ini.SetFloat(s, k, 1.0f));
            EXPECT_FALSE(ini.SetString(s, k, "v"));
        }
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(IniFileTest, WritesKeepTheRestOfTheFile) {
    // The sample uses bare \n, spaces around one '=', comments, a blank line and a last line
    // without a break. Rewritten and added lines must take over the \n, and only the entry that is
    // set loses its spaces.
    WriteBytes(path,
               "; settings\n"
               "[Options]\n"
               "Volume = 7\n"
               "; the pad\n"
               "Pad=1\n"
               "\n"
               "[Other]\n"
               "Volume=3");
    ini.SetInt("Options", "Volume", 9);
    // A new key goes after the last entry of its section, so Speed lands below Pad=1 and above the
    // blank line that separates the sections.
    ini.SetInt("Options", "Speed", 2);
    ini.SetInt("Other", "Speed", 4);
    ini.SetString("New", "Name", "x");
    ini.SetString("Other", "Volume", nullptr);
    EXPECT_EQ(Text(),
              "; settings\n"
              "[Options]\n"
              "Volume=9\n"
              "; the pad\n"
              "Pad=1\n"
              "Speed=2\n"
              "\n"
              "[Other]\n"
              "Speed=4\n"
              "[New]\n"
              "Name=x\n");
    EXPECT_EQ(ini.GetInt("Other", "Volume", -1), -1);
}

TEST_F(IniFileTest, LineBreaksCannotSmuggleInEntries) {
    ini.SetInt("S", "k", 1);
    // Written as it stands, this value would end its own line and open a section [Other] with k=3.
    // Breaks in the value, the key or the section name each make the call fail and leave the file
    // untouched.
    EXPECT_FALSE(ini.SetString("S", "k", "2\r\n[Other]\r\nk=3"));
    EXPECT_FALSE(ini.SetString("S", "k\nx", "2"));
    EXPECT_FALSE(ini.SetString("S]\n[T", "k", "2"));
    EXPECT_EQ(Text(), "[S]\r\nk=1\r\n");
}

TEST_F(IniFileTest, AFailedWriteKeepsTheOldFile) {
    const std::string old = "[S]\r\nk=1\r\n";
    WriteBytes(path, old);

    // Out of room part way through the new text.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the file size limit raises SIGXFSZ, whose default action ends the process.
    // Ignoring it lets the write fail with an error instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The old text is 10 bytes and fits under 16; the new one needs 38, so writing stops part way.
    // Only the soft limit is lowered, which allows raising it again afterwards.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = ini.SetString("S", "k", "a value longer than the limit");
    // Limit and signal handler are restored before any expectation runs, since a failure report or
    // a later test may write files of its own.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(Text(), old);
    // Counting the folder's entries shows that the failed write left no partial file behind.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries;
    EXPECT_EQ(entries, 2u) << "only the document and its settings";

    // A read-only settings file is not replaced.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_FALSE(ini.SetInt("S", "k", 2));
    EXPECT_EQ(Text(), old);
}

TEST_F(IniFileTest, AWriteFollowsALinkAndKeepsThePermissions) {
    std::string real = dir.Write("real.ini", "[S]\nk=1\n", 0600);
    std::filesystem::create_symlink(real, path);
    // The new text must land in the link's target, with path still a link, the target's \n endings
    // kept and its mode still 0600.
    ASSERT_TRUE(ini.SetInt("S", "k", 2));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(ReadBytes(real), "[S]\nk=2\n");
    EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(IniFileTest, NullValuesRemoveEntriesAndNullKeysWholeSections) {
    WriteBytes(path, "[A]\nx=1\ny=2\n[B]\nz=3\n[C]\nw=4\n");
    plat::ProfileFile file(path);
    // Reading before the writes gives the object a chance to hold on to the old text, which the
    // reads at the end would then reveal.
    EXPECT_EQ(file.GetInt("A", "x", 0), 1);
    EXPECT_TRUE(file.WriteString("A", "x", nullptr));
    EXPECT_TRUE(file.WriteString("B", nullptr, nullptr));
    // Removing a section that is not there counts as success.
    EXPECT_TRUE(file.WriteString("Missing", nullptr, nullptr));
    EXPECT_EQ(Text(), "[A]\ny=2\n[C]\nw=4\n");
    // The same object reads what it wrote.
    EXPECT_EQ(file.GetInt("A", "x", 0), 0);
    EXPECT_EQ(file.GetInt("B", "z", 0), 0);
}

// A plain SDL window (no GL) on the offscreen driver.
class IniWindowTest : public IniFileTest {
protected:
    void SetUp() override {
        IniFileTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("settings", 100, 50, 320, 200, SDL_WINDOW_SHOWN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    // GoogleTest runs this even after a fatal failure in SetUp, so the window may still be null.
    // It is destroyed before the video subsystem it belongs to is shut down.
    void TearDown() override {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    plat::Rect Frame() const {
        plat::Rect r{};
        EXPECT_TRUE(plat::GetWindowRect(window, &r));
        return r;
    }
    SDL_Window* window = nullptr;
};

// Right and Bottom are edges, not sizes: 100 + 320 = 420 and 50 + 200 = 250.
TEST_F(IniWindowTest, ThePlacementIsSavedAsTenKeysInOrder) {
    ASSERT_TRUE(ini.SaveWindowPlacement("Window", "Main", window));
    EXPECT_EQ(Text(),
              "[Window]\r\nMain.Flags=0\r\nMain.ShowCmd=1\r\nMain.MaxX=-1\r\nMain.MaxY=-1\r\n"
              "Main.MinX=-1\r\nMain.MinY=-1\r\nMain.Left=100\r\nMain.Top=50\r\nMain.Right=420\r\n"
              "Main.Bottom=250\r\n");
    EXPECT_FALSE(ini.SaveWindowPlacement("Window", "Main", nullptr));
    EXPECT_FALSE(ini.SaveWindowPlacement("Window", nullptr, window));
}

TEST_F(IniWindowTest, ALoadedPlacementMovesTheWindowAndMissingKeysKeepItsValues) {
    // Only two edges are stored, so top and bottom must come from the window itself: it goes from
    // 100..420 to 30..430 across and stays at 50..250 down.
    ini.SetInt("Window", "Main.Left", 30);
    ini.SetInt("Window", "Main.Right", 430);
    ini.LoadWindowPlacement("Window", "Main", window);
    plat::Rect r = Frame();
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 430);
    EXPECT_EQ(r.bottom, 250);

    ini.LoadWindowPlacement(nullptr, "Main", window);
    ini.LoadWindowPlacement("Window", "Other", window);
    EXPECT_EQ(Frame().left, 30);

    ini.SetInt("Window", "Main.ShowCmd", plat::ShowHide);
    ini.LoadWindowPlacement("Window", "Main", window);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN);
    ini.SetInt("Window", "Main.ShowCmd", plat::ShowNormal);
    ini.LoadWindowPlacement("Window", "Main", window);
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN);
}

TEST_F(IniWindowTest, TheRectangleRoundTrips) {
    ASSERT_TRUE(ini.SaveWindowRect("Window", "Tool", window));
    EXPECT_EQ(Text(), "[Window]\r\nTool.Left=100\r\nTool.Top=50\r\nTool.Right=420\r\nTool.Bottom=250\r\n");
    // Moves and shrinks the window away from the saved frame, so that the load has to restore both
    // position and size.
    SDL_SetWindowPosition(window, 5, 6);
    SDL_SetWindowSize(window, 64, 48);
    ASSERT_TRUE(ini.LoadWindowRect("Window", "Tool", window));
    plat::Rect r = Frame();
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 420);
    EXPECT_EQ(r.bottom, 250);

    // A rectangle turned inside out moves the window but keeps its size.
    ini.SetInt("Window", "Tool.Right", 0);
    // The width works out as 0 - 2147483647, a negative number, so the window stays 320 by 200
    // while the call still reports success.
    ini.SetInt("Window", "Tool.Left", 2147483647);
    ASSERT_TRUE(ini.LoadWindowRect("Window", "Tool", window));
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_FALSE(ini.LoadWindowRect("Window", "Tool", nullptr));
    EXPECT_FALSE(ini.SaveWindowRect("Window", "Tool", nullptr));
}

}  // namespace
