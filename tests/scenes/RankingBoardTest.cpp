/*
 * Runs the score table against real files in temporary folders, from loading through entering the
 * initials to saving. The helpers build the same ten rows twice, as file text and as records, so a
 * loaded table can be compared with records and a saved file with bytes. A typical test loads a
 * board with a new result, feeds HandleInput until it reports the end, which is also when the
 * table is saved, and then looks at the file, the names in the folder and standard error. A
 * capture of standard error must be closed by GetCapturedStderr before the next one starts.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "RecordsFixtures.h"
#include "common/FileSizeLimit.h"
#include "common/HostileFiles.h"
#include "common/SpecialFiles.h"
#include "resources/CsvReader.h"
#include "scenes/RankingBoard.h"
#include "scenes/RankingEntry.h"
#include "scenes/RankingNameEntry.h"

// Compares the texts up to their terminator, or over the whole array if there is none, so bytes
// after a terminator do not count. It stands outside the unnamed namespace so that vector
// comparisons and the gtest macros find it by argument type.
bool operator==(const RankingRecord& a, const RankingRecord& b) {
    return a.rank == b.rank && a.score == b.score && a.maxChain == b.maxChain && a.difficulty == b.difficulty &&
           std::strncmp(a.time, b.time, sizeof a.time) == 0 && std::strncmp(a.name, b.name, sizeof a.name) == 0;
}

// strnlen stops at the end of the array, so a text that fills it without a terminator can still be
// printed.
std::ostream& operator<<(std::ostream& os, const RankingRecord& r) {
    return os << "{" << r.rank << ", " << r.score << ", " << r.maxChain << ", " << r.difficulty << ", \""
              << std::string(r.time, strnlen(r.time, sizeof r.time)) << "\", \""
              << std::string(r.name, strnlen(r.name, sizeof r.name)) << "\"}";
}

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Stops at the first null row, so comparing the vector also checks how many rows there are. The
// records are copied out and stay as they were when the board changes.
std::vector<RankingRecord> Records(const RankingBoard& board) {
    std::vector<RankingRecord> out;
    for (int i = 0; i < RankingBoard::RowCount && board.Row(i); ++i) out.push_back(*board.Row(i)->GetRecord());
    return out;
}

// The time and name of row i of the ten below, built by appending: GCC 12
// wrongly warns of a text put in front of a temporary string.
std::string TimeOfRow(int i) {
    std::string s = "00:0";
    return s += std::to_string(i);
}
std::string NameOfRow(int i) {
    std::string s = "R";
    return s += std::to_string(i);
}
// Row i of the ten, scoring 900 - 100 i, at the given rank.
std::string TenRowsLine(int i, int rank) {
    // For i = 3 this is score 600, chain 7, difficulty 3, "00:03" and "R3". The rank is passed in
    // because a row pushed down by a new result keeps everything but its rank.
    return RecordLine(rank, 900 - 100 * i, 10 - i, i % 4, TimeOfRow(i), NameOfRow(i));
}

// Ten rows scoring 900 down to 0 in steps of 100, ranks 1 to 10.
std::string TenRows() {
    std::string s;
    for (int i = 0; i < 10; ++i) s += TenRowsLine(i, i + 1);
    return s;
}

RankingRecord TenRowsRecord(int i) {
    // The strings are named so that they outlive the c_str pointers handed to MakeRecord.
    const std::string time = TimeOfRow(i), name = NameOfRow(i);
    return MakeRecord(i + 1, 900 - 100 * i, 10 - i, i % 4, time.c_str(), name.c_str());
}

// Loads path into board, returning what went to standard error.
std::string LoadCapturing(RankingBoard& board, RankingRecord* newRecord, const std::string& path) {
    // gtest allows one capture of standard error at a time, so a caller must have closed its own
    // before calling this.
    CaptureStderr();
    board.Load(newRecord, path.c_str());
    return GetCapturedStderr();
}

// Every name in the folder: a save leaves nothing of its own behind.
std::set<std::string> Names(const RecordsFolder& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.insert(e.path().filename().string());
    return names;
}

// Bytes that are no records file at all.
std::string Garbage(size_t size) {
    std::string s(size, '\0');
    // A fixed seed gives the same bytes for the same size on every run, and the unsigned
    // arithmetic wraps by definition. The high byte is taken because the low bits of such a
    // generator repeat quickly.
    uint32_t x = 12345;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

// Finishes the initials entry with the name as it stands.
bool FinishEntry(RankingBoard& board) {
    // The first confirm takes the A shown at the start, the second the end symbol that comes up
    // next, so the name becomes "A". The limit of eight stops an entry that does not end; the
    // answer is then false.
    for (int i = 0; i < 8; ++i)
        if (board.HandleInput(0, true, false)) return true;
    return false;
}

// A new best result entered over the file at path and saved; what the save put on standard error.
std::string SaveNewBest(RankingBoard& board, const std::string& path) {
    RankingRecord result = MakeRecord(1, 5000, 1, 0, "", "");
    // What the load reports is dropped, so the returned text holds the save's messages alone.
    LoadCapturing(board, &result, path);
    CaptureStderr();
    EXPECT_TRUE(FinishEntry(board));
    return GetCapturedStderr();
}

}  // namespace

TEST(RankingBoardLoad, AMissingFileIsAnEmptyTableWithoutAMessage) {
    RecordsFolder dir;
    RankingBoard board;
    EXPECT_EQ(LoadCapturing(board, nullptr, dir.File()), "");
    EXPECT_TRUE(board.ViewOnly());
    EXPECT_EQ(board.Row(0), nullptr);
    EXPECT_EQ(board.GetTopScore(), 0);
    EXPECT_FALSE(board.HandleInput(0, false, false));
    EXPECT_TRUE(board.HandleInput(0, true, false));

    // A new result lands in the first place with rank 1.
    RankingRecord result = MakeRecord(1, 12345, 4, 1, "01:02:03", "");
    EXPECT_EQ(LoadCapturing(board, &result, dir.File()), "");
    EXPECT_FALSE(board.ViewOnly());
    ASSERT_NE(board.Row(0), nullptr);
    // The row in the table is the name entry itself, not a copy, so initials show in the row as
    // they are chosen.
    EXPECT_EQ(board.Row(0), board.NameEntry());
    EXPECT_EQ(board.Row(0)->GetRank(), 1);
    EXPECT_EQ(board.Row(1), nullptr);
    EXPECT_FALSE(PathExists(dir.File()));  // nothing is written before the initials are in
}

TEST(RankingBoardLoad, AGoodFileKeepsItsRowsRanksAndOrder) {
    RecordsFolder dir;
    // An edited file: ranks as written, a later row scoring higher than the first.
    WriteAllBytes(dir.File(), RecordLine(3, 100, 2, 0, "00:10", "ABC") + RecordLine(7, 500, 9, 3, "12:34:56", "Z") +
                                  RecordLine(-1, -5, 0, 2, "", ""));
    RankingBoard board;
    // Without a new result nothing is sorted or renumbered: ranks 3, 7 and -1 come back as
    // written.
    EXPECT_EQ(LoadCapturing(board, nullptr, dir.File()), "");
    EXPECT_EQ(Records(board), (std::vector<RankingRecord>{MakeRecord(3, 100, 2, 0, "00:10", "ABC"),
                                                          MakeRecord(7, 500, 9, 3, "12:34:56", "Z"),
                                                          MakeRecord(-1, -5, 0, 2, "", "")}));
    // The top score is the first row's, not the largest: 100, though the second row has 500.
    EXPECT_EQ(board.GetTopScore(), 100);
}

TEST(RankingBoardLoad, DamagedFilesReadAsFarAsTheyGoWithOneLineOnStandardError) {
    // A row that cannot be read keeps its place as a zeroed record, so the good rows after it do
    // not move up.
    const RankingRecord zero{};
    const RankingRecord good = MakeRecord(1, 300, 3, 1, "01:00", "AB");
    const std::string goodLine = RecordLine(1, 300, 3, 1, "01:00", "AB");
    std::string twelve = TenRows() + RecordLine(11, -1, 0, 0, "", "X") + RecordLine(12, -2, 0, 0, "", "Y");
    std::vector<RankingRecord> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(TenRowsRecord(i));
    // A load reports only the first problem it meets: the row with " 12x" also has "abc" as its
    // difficulty, but the one line names the rank. Numbers are read as far as their digits go, so
    // these two give 12 and 0. Times are cut to nine characters and names to three without a
    // message.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<RankingRecord> rows;
        const char* message;  // part of the one line expected; null: no line
    } cases[] = {
        {"a row with a field missing",
         goodLine + "\"2\",\"200\",\"1\",\"0\",\"02:00\"\r\n" + goodLine,
         {good, zero, good},
         "row 2 has 5 fields, not 6"},
        {"an empty line among the rows", goodLine + "\r\n" + goodLine, {good, zero, good}, "row 2 has 0 fields"},
        {"a file cut short in a row", goodLine + "\"2\",\"20", {good, zero}, "row 2 has 2 fields"},
        {"numbers with blanks, signs, trailing letters",
         "\" 12x\",\"-3\",\"+7\",\"abc\",\"t\",\"n\"\r\n",
         {MakeRecord(12, -3, 7, 0, "t", "n")},
         "row 1 has a rank that is not a whole number"},
        {"numbers out of range are held at the limits",
         "\"1\",\"99999999999\",\"-99999999999\",\"0\",\"\",\"\"\r\n",
         {MakeRecord(1, INT_MAX, INT_MIN, 0, "", "")},
         "row 1 has a score that is out of range; it is held at 2147483647"},
        {"an empty number is 0",
         "\"1\",\"\",\"2\",\"3\",\"\",\"\"\r\n",
         {MakeRecord(1, 0, 2, 3, "", "")},
         "score that is not a whole number"},
        {"more than ten rows", twelve, ten, "more than 10 rows"},
        {"long texts are cut, quietly",
         RecordLine(1, 5, 1, 0, "1234567890AB", "ABCD"),
         {MakeRecord(1, 5, 1, 0, "123456789", "ABC")},
         nullptr},
        {"an empty name reads back empty",
         RecordLine(1, 5, 1, 0, "00:01", ""),
         {MakeRecord(1, 5, 1, 0, "00:01", "")},
         nullptr},
        {"an empty file", "", {}, nullptr},
        {"one unquoted line far longer than a row",
         goodLine + std::string(6000, 'x') + "\r\n" + RecordLine(3, 400, 2, 1, "00:04", "BB") +
             RecordLine(4, 300, 2, 1, "00:03", "CC"),
         {good, zero, MakeRecord(3, 400, 2, 1, "00:04", "BB"), MakeRecord(4, 300, 2, 1, "00:03", "CC")},
         "row 2 is too long"},
    };
    RecordsFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAllBytes(dir.File(), c.bytes);
        RankingBoard board;
        const std::string err = LoadCapturing(board, nullptr, dir.File());
        EXPECT_EQ(Records(board), c.rows);
        if (c.message) {
            EXPECT_EQ(LineCount(err), 1) << err;
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
            EXPECT_NE(err.find(dir.File()), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

TEST(RankingBoardLoad, AReadOnlyOrFolderPathIsAnEmptyTableThatIsNeverWritten) {
    RecordsFolder dir;
    const std::string readOnly = dir.File("ro.csv"), folder = dir.File("folder.csv");
    WriteAllBytes(readOnly, TenRows());
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    for (const std::string& path : {readOnly, folder}) {
        SCOPED_TRACE(path);
        RankingBoard board;
        RankingRecord result = MakeRecord(1, 50, 1, 0, "00:01", "");
        const std::string err = LoadCapturing(board, &result, path);
        EXPECT_EQ(LineCount(err), 1) << err;
        EXPECT_EQ(board.Row(0), board.NameEntry());
        // Only the new result is in the table, although the read-only file has ten rows. Writing
        // such a table would lose them, so the save has to refuse, with one line of its own.
        EXPECT_EQ(board.Row(1), nullptr);
        CaptureStderr();
        EXPECT_TRUE(FinishEntry(board));  // the screen still ends
        const std::string saveErr = GetCapturedStderr();
        EXPECT_EQ(LineCount(saveErr), 1) << saveErr;
        EXPECT_NE(saveErr.find("not saved"), std::string::npos) << saveErr;
    }
    EXPECT_EQ(ReadAllBytes(readOnly), TenRows());
    EXPECT_EQ(Names(dir), (std::set<std::string>{"ro.csv", "folder.csv"}));
}

namespace {

struct InsertCase {
    const char* what;
    int score;
    int slot;  // 10: outside the table
};

}  // namespace

TEST(RankingBoardInsert, ANewResultTakesItsPlaceInAFullTable) {
    // The rows score 900 down to 0 in hundreds, so 850 falls between rows 0 and 1 and takes index
    // 1. On a tie the newer result goes above: 500 takes index 4 from the row that had it.
    const InsertCase cases[] = {
        {"above the best", 950, 0},      {"a tie with the best goes on top", 900, 0},
        {"between two rows", 850, 1},    {"a tie in the middle goes above", 500, 4},
        {"a tie with the tenth", 0, 9},  {"below all ten", -1, 10},
    };
    RecordsFolder dir;
    // Written once for all cases, since none of them may change it; the check after the loop
    // confirms that.
    WriteAllBytes(dir.File(), TenRows());
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.what);
        RankingBoard board;
        RankingRecord result = MakeRecord(1, c.score, 7, 2, "03:00", "");
        EXPECT_EQ(LoadCapturing(board, &result, dir.File()), "");
        ASSERT_NE(board.NameEntry(), nullptr);
        std::vector<RankingRecord> expected;
        // For 850 at slot 1, row 0 stays, index 1 is the result with the "A" the entry starts on,
        // rows 1 to 8 move to indexes 2 to 9 with ranks 3 to 10, and row 9 drops out. For slot 10
        // only the first branch runs, so the table stays as loaded.
        for (int i = 0; i < 10; ++i) {
            if (i < c.slot) expected.push_back(TenRowsRecord(i));
            if (i == c.slot) expected.push_back(MakeRecord(i + 1, c.score, 7, 2, "03:00", "A"));
            if (i > c.slot) {
                RankingRecord moved = TenRowsRecord(i - 1);
                moved.rank = i + 1;
                expected.push_back(moved);
            }
        }
        EXPECT_EQ(Records(board), expected);
        if (c.slot < 10) {
            EXPECT_EQ(board.Row(c.slot), board.NameEntry());
        } else {
            // Rank 0 marks a result outside the table; Load writes it into the caller's record as
            // well.
            EXPECT_EQ(result.rank, 0);
            EXPECT_EQ(board.NameEntry()->GetRank(), 0);
            for (int i = 0; i < 10; ++i) EXPECT_NE(board.Row(i), board.NameEntry());
            // Nothing to enter: confirm ends the screen and the file is not rewritten.
            EXPECT_FALSE(board.HandleInput(RankingNameEntry::CodeUp, false, false));
            EXPECT_TRUE(board.HandleInput(0, true, false));
        }
    }
    EXPECT_EQ(ReadAllBytes(dir.File()), TenRows());
}

TEST(RankingBoardInsert, AShortOrUnsortedTableTakesTheResultAtTheFirstRowItReaches) {
    const std::string three = RecordLine(1, 300, 1, 0, "a", "X") + RecordLine(2, 200, 1, 0, "b", "Y") +
                              RecordLine(3, 100, 1, 0, "c", "Z");
    const std::string unsorted = RecordLine(1, 100, 1, 0, "a", "X") + RecordLine(2, 500, 1, 0, "b", "Y");
    // The result goes above the first row whose score it reaches, searched from the top, and the
    // table is not sorted. In the last case 300 reaches 100 and takes index 0, although 500 stands
    // further down. The ranks are then numbered anew from 1.
    const struct {
        const char* what;
        std::string file;
        int score;
        std::vector<int> scores, ranks;
    } cases[] = {
        {"below all: after the last row", three, 50, {300, 200, 100, 50}, {1, 2, 3, 4}},
        {"a tie in a short table", three, 200, {300, 200, 200, 100}, {1, 2, 3, 4}},
        {"an edited file: the first row beaten", unsorted, 300, {300, 100, 500}, {1, 2, 3}},
    };
    RecordsFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAllBytes(dir.File(), c.file);
        RankingBoard board;
        RankingRecord result = MakeRecord(1, c.score, 1, 0, "", "");
        board.Load(&result, dir.File().c_str());
        std::vector<int> scores, ranks;
        for (const RankingRecord& r : Records(board)) {
            scores.push_back(r.score);
            ranks.push_back(r.rank);
        }
        EXPECT_EQ(scores, c.scores);
        EXPECT_EQ(ranks, c.ranks);
    }
}

TEST(RankingBoardSave, TheInitialsRewriteTheFileByteForByteAndItReadsBack) {
    RecordsFolder dir;
    WriteAllBytes(dir.File(), TenRows());
    RankingBoard board;
    // 500 ties with row 4, so the result takes index 4 and rank 5.
    RankingRecord result = MakeRecord(1, 500, 7, 2, "03:00", "");
    board.Load(&result, dir.File().c_str());
    // A, confirm; down to the blank, confirm; the end symbol, confirm: "A ".
    EXPECT_FALSE(board.HandleInput(0, true, false));
    EXPECT_FALSE(board.HandleInput(RankingNameEntry::CodeDown, false, false));
    EXPECT_FALSE(board.HandleInput(0, true, false));
    CaptureStderr();
    // The confirm on the end symbol finishes the entry and writes the file within the same call.
    EXPECT_TRUE(board.HandleInput(0, true, false));
    EXPECT_EQ(GetCapturedStderr(), "");

    std::string expected;
    // Rows 0 to 3 keep their ranks, rows 4 to 8 move down one, to ranks 6 to 10, and row 9 is
    // gone.
    for (int i = 0; i < 4; ++i) expected += TenRowsLine(i, i + 1);
    expected += RecordLine(5, 500, 7, 2, "03:00", "A ");
    for (int i = 4; i < 9; ++i) expected += TenRowsLine(i, i + 2);
    EXPECT_EQ(ReadAllBytes(dir.File()), expected);
    // Neither a temporary file nor a backup is left beside it.
    EXPECT_EQ(Names(dir), std::set<std::string>{"res.csv"});

    RankingBoard again;
    EXPECT_EQ(LoadCapturing(again, nullptr, dir.File()), "");
    EXPECT_EQ(Records(again), Records(board));
}

TEST(RankingBoardSave, AnEmptyNameAndAFourthInitialRoundTripAsTheFileAllows) {
    RecordsFolder dir;
    {
        RankingBoard board;
        RankingRecord result = MakeRecord(1, 12345, 4, 1, "01:02:03", "");
        board.Load(&result, dir.File().c_str());
        EXPECT_FALSE(board.HandleInput(RankingNameEntry::CodeDown, false, false));  // the end symbol at once
        EXPECT_TRUE(board.HandleInput(0, true, false));
    }
    EXPECT_EQ(ReadAllBytes(dir.File()), RecordLine(1, 12345, 4, 1, "01:02:03", ""));
    {
        RankingBoard board;
        board.Load(nullptr, dir.File().c_str());
        EXPECT_EQ(Records(board), (std::vector<RankingRecord>{MakeRecord(1, 12345, 4, 1, "01:02:03", "")}));
        // Saving again keeps the empty name empty, so rows after it stay apart.
        ASSERT_TRUE(board.Save());
    }
    EXPECT_EQ(ReadAllBytes(dir.File()), RecordLine(1, 12345, 4, 1, "01:02:03", ""));
    {
        RankingBoard board;
        RankingRecord result = MakeRecord(1, 20000, 5, 0, "00:30", "");
        board.Load(&result, dir.File().c_str());
        // ABC, then up once more at the fourth position: saved, but not read back.
        const int ups[3] = {0, 2, 3};
        // After a confirm the end symbol comes up, and from there one up is A, two are B and three
        // are C. The first position starts on A, so it needs none.
        for (int n : ups) {
            for (int i = 0; i < n; ++i) board.HandleInput(RankingNameEntry::CodeUp, false, false);
            EXPECT_FALSE(board.HandleInput(0, true, false));
        }
        // Up from the end symbol gives A as the fourth letter, and confirming the fourth ends the
        // entry. The file gets "ABCA", while a load cuts names to three letters.
        EXPECT_FALSE(board.HandleInput(RankingNameEntry::CodeUp, false, false));
        EXPECT_TRUE(board.HandleInput(0, true, false));
    }
    EXPECT_EQ(ReadAllBytes(dir.File()),
              RecordLine(1, 20000, 5, 0, "00:30", "ABCA") + RecordLine(2, 12345, 4, 1, "01:02:03", ""));
    RankingBoard board;
    EXPECT_EQ(LoadCapturing(board, nullptr, dir.File()), "");
    EXPECT_EQ(Records(board), (std::vector<RankingRecord>{MakeRecord(1, 20000, 5, 0, "00:30", "ABC"),
                                                          MakeRecord(2, 12345, 4, 1, "01:02:03", "")}));
}

TEST(RankingBoardSave, AFailedSaveLeavesEveryFileAsItWasAndIsReported) {
    // The save breaks off at three points: while writing the new rows, at 200 bytes; while keeping
    // the damaged file, at 1024 of its 4096 bytes; and before any file can be made, as the folder
    // is not there.
    const struct {
        const char* what;
        std::optional<std::string> bytes;  // the records file; none: no data folder
        rlim_t sizeLimit;                  // 0: none
        const char* message;
    } cases[] = {
        {"the disk fills up in the middle of the rows", TenRows(), 200, "File too large"},
        {"the backup of a damaged file cannot be written", Garbage(4096), 1024, "cannot keep the damaged file as"},
        {"no data folder", std::nullopt, 0, "cannot create"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordsFolder dir;
        const std::string path = c.bytes ? dir.File() : dir.Path() + "data/res.csv";
        if (c.bytes) WriteAllBytes(path, *c.bytes);
        RankingBoard board;
        RankingRecord result = MakeRecord(1, 5000, 1, 0, "", "");
        LoadCapturing(board, &result, path);
        CaptureStderr();
        bool finished;
        {
            // The limit holds for the save alone: leaving the block lifts it before the test reads
            // the output and the files.
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit) limit.emplace(c.sizeLimit);
            finished = FinishEntry(board);
        }
        const std::string err = GetCapturedStderr();
        EXPECT_TRUE(finished);  // the screen ends as usual
        EXPECT_EQ(LineCount(err), 1) << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_NE(err.find("not saved"), std::string::npos) << err;
        if (c.bytes) {
            EXPECT_EQ(ReadAllBytes(path), *c.bytes);
            EXPECT_EQ(Names(dir), std::set<std::string>{"res.csv"});
        } else {
            // The save does not make the missing folder either.
            EXPECT_TRUE(Names(dir).empty());
        }
    }
}

TEST(RankingBoardSave, APlantedLinkIsNeverWrittenThrough) {
    const std::string victim = "someone else's file\n";
    const struct {
        const char* what;
        const char* link;     // the name planted as a link to the victim
        std::string records;  // res.csv's bytes, unless it is the link
        bool backup;          // a damaged file: the save keeps it as res.csv.bak
    } cases[] = {
        {"at the old temporary name", "res.csv.tmp", TenRows(), false},
        {"at the backup's name, with a damaged file", "res.csv.bak", "\"1\",\"2\"\r\n", true},
        {"at the backup's name, with a clean file", "res.csv.bak", TenRows(), false},
        {"at the records file itself", "res.csv", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordsFolder dir;
        // When res.csv itself is the link, the load reads through it, so the victim holds proper
        // rows there. The save must still leave those bytes alone.
        WriteAllBytes(dir.File("victim"), std::string(c.link) == "res.csv" ? TenRows() : victim);
        if (std::string(c.link) != "res.csv") WriteAllBytes(dir.File(), c.records);
        ASSERT_EQ(symlink(dir.File("victim").c_str(), dir.File(c.link).c_str()), 0);
        const std::string victimBefore = ReadAllBytes(dir.File("victim"));

        RankingBoard board;
        SaveNewBest(board, dir.File());

        EXPECT_EQ(ReadAllBytes(dir.File("victim")), victimBefore);
        // Adding a name twice to a set changes nothing. The planted names stay in the folder: the
        // save does not use res.csv.tmp, and it replaces a link at the backup's name only when
        // there is a damaged file to keep.
        std::set<std::string> names{"res.csv", "victim", c.link};
        if (c.backup) names.insert("res.csv.bak");
        EXPECT_EQ(Names(dir), names);
        // res.csv is a plain file now; a link it once was is replaced, not followed.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.File())));
        // rfind limited to position 0 matches only at the very start, so this checks that the new
        // best is the first row.
        EXPECT_EQ(ReadAllBytes(dir.File()).rfind(RecordLine(1, 5000, 1, 0, "", "A"), 0), 0u);
        if (c.backup) {
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.File("res.csv.bak"))));
            EXPECT_EQ(ReadAllBytes(dir.File("res.csv.bak")), c.records);
        }
    }
}

TEST(RankingBoardSave, ADamagedFileIsKeptAsTheBackupAndACleanOneIsNot) {
    std::string eleven = TenRows() + RecordLine(11, -1, 0, 0, "", "X");
    // A file counts as damaged when the load could not take it in whole: an unreadable row, a
    // number held at its limit, a row too long or rows past the tenth. An empty file does not
    // count.
    const struct {
        const char* what;
        std::string bytes;
        bool damaged;
    } cases[] = {
        {"random bytes", Garbage(100 * 1024), true},
        {"a row with five fields", "\"1\",\"500\",\"2\",\"0\",\"00:01:00\"\r\n", true},
        {"a number out of range", "\"1\",\"99999999999\",\"2\",\"0\",\"t\",\"n\"\r\n", true},
        {"a row too long", RecordLine(1, 5, 1, 0, std::string(CsvReader::MaxRowBytes, '9'), "N"), true},
        {"more than ten rows", eleven, true},
        {"a clean file", TenRows(), false},
        {"an empty file", "", false},
    };
    const std::string olderBackup = "an older backup\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordsFolder dir;
        WriteAllBytes(dir.File(), c.bytes);
        WriteAllBytes(dir.File("res.csv.bak"), olderBackup);
        RankingBoard board;
        const std::string err = SaveNewBest(board, dir.File());
        // An older backup gives way only to a damaged file, kept byte for byte; otherwise it
        // stays.
        EXPECT_EQ(ReadAllBytes(dir.File("res.csv.bak")), c.damaged ? c.bytes : olderBackup);
        if (c.damaged) {
            EXPECT_EQ(LineCount(err), 1) << err;
            EXPECT_NE(err.find("kept as " + dir.File("res.csv.bak")), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "");
        }
        EXPECT_EQ(Names(dir), (std::set<std::string>{"res.csv", "res.csv.bak"}));
        // The file now holds only what was read; saving it again keeps the backup.
        CaptureStderr();
        // The first save has dealt with the damage. A second one must not copy the new res.csv
        // over the backup, which holds the only copy of the damaged bytes.
        EXPECT_TRUE(board.Save());
        EXPECT_EQ(GetCapturedStderr(), "");
        EXPECT_EQ(ReadAllBytes(dir.File("res.csv.bak")), c.damaged ? c.bytes : olderBackup);
    }
}

TEST(RankingBoardSave, APrivateFileAndItsBackupStayPrivate) {
    RecordsFolder dir;
    // One short row makes the file damaged, so that the save writes a backup as well.
    WriteAllBytes(dir.File(), "\"1\",\"2\"\r\n");
    ASSERT_EQ(chmod(dir.File().c_str(), 0600), 0);
    RankingBoard board;
    SaveNewBest(board, dir.File());
    for (const char* name : {"res.csv", "res.csv.bak"}) {
        struct stat st;
        ASSERT_EQ(stat(dir.File(name).c_str(), &st), 0) << name;
        // The mask keeps the permission, set-id and sticky bits and drops the file type. A save
        // puts a new file at the name, so the mode has to be carried over from the old one.
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
    }
}

TEST(RankingBoardLoad, WhatBlocksAtTheRecordsNameIsAnEmptyTableThatIsNeverReplaced) {
    for (const SpecialFileCase& c : SpecialFileCases) {
        SCOPED_TRACE(c.what);
        RecordsFolder dir;
        ASSERT_TRUE(MakeSpecialFile(dir.File(), c.kind));
        // symlink_status does not follow a link, so this is the type of the entry itself.
        // Comparing it again after the loop shows that no save has put a plain file there.
        const auto before = std::filesystem::symlink_status(dir.File()).type();
        // An open can block here, as on a FIFO without a writer, so the guard is in place before
        // the first load.
        HangGuard guard(c.what);
        for (const bool withResult : {false, true}) {
            RankingBoard board;
            RankingRecord result = MakeRecord(1, 50, 1, 0, "00:01", "");
            const std::string err = LoadCapturing(board, withResult ? &result : nullptr, dir.File());
            EXPECT_EQ(LineCount(err), 1) << err;
            EXPECT_NE(err.find(dir.File()), std::string::npos) << err;
            EXPECT_NE(err.find("the table starts empty"), std::string::npos) << err;
            if (!withResult) {
                EXPECT_EQ(board.Row(0), nullptr);
                continue;
            }
            EXPECT_EQ(board.Row(0), board.NameEntry());
            EXPECT_EQ(board.Row(1), nullptr);
            CaptureStderr();
            EXPECT_TRUE(FinishEntry(board));
            const std::string saveErr = GetCapturedStderr();
            EXPECT_EQ(LineCount(saveErr), 1) << saveErr;
            EXPECT_NE(saveErr.find("not saved"), std::string::npos) << saveErr;
        }
        EXPECT_EQ(std::filesystem::symlink_status(dir.File()).type(), before);
        EXPECT_EQ(Names(dir), std::set<std::string>{"res.csv"});
    }
}

TEST(RankingBoardSave, TheLeftoversOfAKilledSaveGoAndNothingElseBesideThem) {
    RecordsFolder dir;
    WriteAllBytes(dir.File(), "\"1\",\"2\"\r\n");  // damaged: the save makes a backup too
    WriteAllBytes(dir.File("victim"), "someone else's file\n");
    // A leftover has the target's name, ".tmp-" and exactly six letters or digits, where the
    // target is the records file or its backup.
    const std::set<std::string> leftovers = {"res.csv.tmp-AbC123", "res.csv.tmp-zzzzzz", "res.csv.bak.tmp-9x9X9x"};
    // Near misses: five characters, seven, a dot among the six, another file's name, no suffix at
    // all, a letter in front. The last three names do fit, but belong to a link, a folder and a
    // FIFO, which the save must leave where they are.
    const std::set<std::string> kept = {
        "res.csv.tmp-abc12",
        "res.csv.tmp-abc1234",
        "res.csv.tmp-ab.c12",
        "other.csv.tmp-abcdef",
        "res.csv.tmp",
        "xres.csv.tmp-abcdef",
        "victim",
        "res.csv.tmp-Link00",
        "res.csv.tmp-Dir000",
        "res.csv.tmp-Fifo00",
    };
    for (const std::string& name : leftovers) WriteAllBytes(dir.File(name), "half a save");
    // Names with "00" are the three made as special files just below, and victim already has its
    // text, so both kinds are skipped.
    for (const std::string& name : kept)
        if (name.find("00") == std::string::npos && name != "victim") WriteAllBytes(dir.File(name), "not ours");
    ASSERT_EQ(symlink(dir.File("victim").c_str(), dir.File("res.csv.tmp-Link00").c_str()), 0);
    ASSERT_TRUE(MakeSpecialFile(dir.File("res.csv.tmp-Dir000"), SpecialFile::Folder));
    ASSERT_TRUE(MakeSpecialFile(dir.File("res.csv.tmp-Fifo00"), SpecialFile::Fifo));

    HangGuard guard("a save beside a FIFO");
    RankingBoard board;
    SaveNewBest(board, dir.File());

    // The three leftovers are not in the expected set, while res.csv and its new backup join what
    // was kept.
    std::set<std::string> expected = kept;
    expected.insert({"res.csv", "res.csv.bak"});
    EXPECT_EQ(Names(dir), expected);
    EXPECT_EQ(ReadAllBytes(dir.File("victim")), "someone else's file\n");
    // The link is still a link, and the victim's bytes show that clearing up did not follow it.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("res.csv.tmp-Link00")));
}
