/*
 * Runs one table of texts through the CSV reader, first from memory and then from a file, and
 * checks both the fields and the value ReadRow returns. Further tests cover files that do not
 * open, streams the caller keeps, the limits on line and row length, and reading back what the
 * writer wrote. Attached readers and writers live in inner scopes, because the stream's position
 * is set back when they end and the caller closes the stream afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "resources/CsvReader.h"
#include "resources/CsvWriter.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

struct ReadResult {
    Rows rows;
    std::vector<int> results;
};

// Reads until -1. A result of 0 does not end the loop, as empty rows and rows whose last field is
// empty return it too.
ReadResult ReadAll(CsvReader& reader) {
    ReadResult r;
    std::vector<std::string> fields;
    for (int n; (n = reader.ReadRow(fields)) != -1;) {
        r.rows.push_back(fields);
        r.results.push_back(n);
    }
    return r;
}

struct SplitCase {
    const char* what;
    std::string text;
    Rows rows;
    // One ReadRow result per row: the length of the last field read. ab"c,d"e gives abc,de and so
    // 6; a,b, gives 0 for the empty field that is then dropped.
    std::vector<int> results;
};

// Built once and shared by both split tests. Near the limits one byte decides: LineMax bytes that
// end the data are a field, while the same bytes followed by a line feed are a row without fields.
// Inside quotes a cut line goes on, so 600 bytes survive, but 5000 are too many for a row. The
// text with a NUL passes its length of 7, since the literal alone would end at the NUL.
const std::vector<SplitCase>& SplitCases() {
    static const std::vector<SplitCase> cases = {
        {"quoted fields", "\"1\",\"2000\",\"3\"\r\n", {{"1", "2000", "3"}}, {1}},
        {"plain fields", "a,b,c\r\n", {{"a", "b", "c"}}, {1}},
        {"trailing separator drops the empty field", "a,b,\r\n", {{"a", "b"}}, {0}},
        {"mid-field quote switches quoting", "ab\"c,d\"e", {{"abc,de"}}, {6}},
        {"doubled quote is one quote", "\"a\"\"b\"\r\n", {{"a\"b"}}, {3}},
        {"quoted empty last field is a field", "\"1\",\"\"\r\n", {{"1", ""}}, {0}},
        {"quoted empty fields anywhere", "\"\",\"\",\"x\"\r\n", {{"", "", "x"}}, {1}},
        {"doubled quote outside quotes opens and closes", "a\"\"b\r\n", {{"ab"}}, {2}},
        {"quoted text starting with a doubled quote", "\"\"\"a\"\r\n", {{"\"a"}}, {2}},
        {"quoted field runs onto the next line", "\"x\r\ny\",z\r\nnext\r\n", {{"x\r\ny", "z"}, {"next"}}, {1, 4}},
        {"unterminated quote ends with the data", "\"abc\r\n", {{"abc\r\n"}}, {5}},
        {"only CR LF is an empty row", "\r\n\"a\"\r\n", {{}, {"a"}}, {0, 1}},
        {"empty data", "", {}, {}},
        {"line without an end", "a,b", {{"a", "b"}}, {1}},
        {"lines ending in CR only stay one line", "a\rb\r", {{"ab"}}, {2}},
        {"NUL bytes are kept", std::string("a\0b,c\r\n", 7), {{std::string("a\0b", 3), "c"}}, {1}},
        {"a line longer than LineMax is one row without fields",
         "a\r\n" + std::string(6000, 'x') + "\r\nb\r\n",
         {{"a"}, {}, {"b"}},
         {1, 0, 1}},
        {"a line cut at LineMax just before its end",
         std::string(CsvReader::LineMax, 'x') + "\nb\n",
         {{}, {"b"}},
         {0, 1}},
        {"a line of LineMax bytes that ends the data",
         std::string(CsvReader::LineMax, 'x'),
         {{std::string(CsvReader::LineMax, 'x')}},
         {static_cast<int>(CsvReader::LineMax)}},
        {"a quoted field cut at LineMax goes on",
         "\"" + std::string(600, 'q') + "\",z\r\n",
         {{std::string(600, 'q'), "z"}},
         {1}},
        {"a row too long skips the rest of its line", "\"" + std::string(5000, 'q') + "\r\nb\r\n", {{}, {"b"}}, {0, 1}},
    };
    return cases;
}

}  // namespace

TEST(CsvReader, SplitRulesFromABuffer) {
    for (const SplitCase& c : SplitCases()) {
        CsvReader reader;
        ASSERT_TRUE(reader.OpenBuffer(c.text.data(), c.text.size(), ',', '"'));
        ReadResult r = ReadAll(reader);
        EXPECT_EQ(r.rows, c.rows) << c.what;
        EXPECT_EQ(r.results, c.results) << c.what;
    }
}

TEST(CsvReader, SplitRulesFromAFile) {
    TempDir tmp;
    for (const SplitCase& c : SplitCases()) {
        const std::string path = tmp.Write("rows.csv", c.text);
        CsvReader reader;
        ASSERT_TRUE(reader.Open(path.c_str(), ',', '"'));
        ReadResult r = ReadAll(reader);
        EXPECT_EQ(r.rows, c.rows) << c.what;
        EXPECT_EQ(r.results, c.results) << c.what;
    }
}

TEST(CsvReader, MissingOrReadOnlyFilesDoNotOpen) {
    TempDir tmp;
    const std::string ro = tmp.Write("ro.csv", "\"1\"\r\n", 0444);
    // The read-only file is refused although the test just wants to read it; the last path is a
    // folder.
    for (const std::string& path : {ro, tmp.Path() + "none.csv", tmp.Path()}) {
        CsvReader reader;
        EXPECT_FALSE(reader.Open(path.c_str(), ',', '"')) << path;
        // A failed read must empty the vector, or the caller would take old fields for a row.
        std::vector<std::string> fields{"stale"};
        EXPECT_EQ(reader.ReadRow(fields), -1);
        EXPECT_TRUE(fields.empty());
        std::string line;
        EXPECT_EQ(reader.ReadLine(line), -1);
    }
}

TEST(CsvReader, AttachReadsFromThePositionWithinTheLimitAndSetsItBack) {
    TempDir tmp;
    const std::string path = tmp.Write("s.csv", "skip\r\na,b\r\nc,d\r\n");
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Skips the 6 bytes of "skip" and its CR LF; the reader starts here and returns here.
    ASSERT_EQ(std::fseek(f, 6, SEEK_SET), 0);
    {
        // Five bytes for the first line and two for "c,"; the separator at the limit leaves an
        // empty field, which is dropped.
        CsvReader reader(f, 7, ',', '"');  // "a,b\r\nc," only
        ReadResult r = ReadAll(reader);
        EXPECT_EQ(r.rows, (Rows{{"a", "b"}, {"c"}}));
    }
    EXPECT_EQ(std::ftell(f), 6);
    std::fclose(f);
}

namespace {

// A stream of `size` bytes that exist nowhere: a quote, then lines of 'x'.
struct Endless {
    long long size;
    long long pos = 0;
    long long maxPos = 0;
};

// Makes the bytes from the position alone: the quote at 0, a line feed at 99, 199 and so on, x
// elsewhere. At the end it returns 0, which stdio takes as end of file.
ssize_t EndlessRead(void* cookie, char* buf, size_t n) {
    auto* e = static_cast<Endless*>(cookie);
    size_t i = 0;
    for (; i < n && e->pos < e->size; ++i, ++e->pos) buf[i] = e->pos == 0 ? '"' : (e->pos % 100 == 99 ? '\n' : 'x');
    if (e->pos > e->maxPos) e->maxPos = e->pos;
    return static_cast<ssize_t>(i);
}

// fopencookie wants the new position written back to offset and 0 for success. SEEK_END counts
// from the pretended size.
int EndlessSeek(void* cookie, off64_t* offset, int whence) {
    auto* e = static_cast<Endless*>(cookie);
    long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? e->pos : e->size;
    e->pos = base + *offset;
    *offset = e->pos;
    return 0;
}

}  // namespace

// An unbalanced quote at the start of a huge file must not join the whole
// file into one field: rows stay bounded and reading goes on.
TEST(CsvReader, AnUnterminatedQuoteInAHugeStreamGivesBoundedRows) {
    Endless e{100LL * 1024 * 1024};
    cookie_io_functions_t io{};
    io.read = EndlessRead;
    io.seek = EndlessSeek;
    FILE* f = fopencookie(&e, "r", io);
    ASSERT_NE(f, nullptr);
    {
        CsvReader reader(f, 0, ',', '"');
        std::vector<std::string> fields;
        for (int row = 0; row < 10; ++row) {
            ASSERT_GE(reader.ReadRow(fields), 0) << row;
            size_t bytes = 0;
            for (const std::string& s : fields) bytes += s.size();
            EXPECT_LE(bytes, CsvReader::MaxRowBytes);
            // The open quote swallows line after line until the row is too long. It is then given
            // up without fields, and LastRowTooLong tells it from an empty row.
            if (row == 0) {
                EXPECT_TRUE(reader.LastRowTooLong());
                EXPECT_TRUE(fields.empty());
            }
        }
    }
    // Ten rows may use at most this much input. maxPos counts what stdio fetched, which can run
    // ahead of the reader, hence the margin.
    EXPECT_LT(e.maxPos, 10 * static_cast<long long>(CsvReader::MaxRowBytes + CsvReader::LineMax) + 65536);
    std::fclose(f);
}

TEST(CsvWriter, RowsAreQuotedWholeAndEndInCrLf) {
    TempDir tmp;
    const std::string path = tmp.Path() + "out.csv";
    const std::string longText(600, 'L');
    {
        CsvWriter writer(path.c_str());
        ASSERT_TRUE(writer.IsOpen());
        EXPECT_TRUE(writer.WriteRow({"1", "2000", ""}));
        EXPECT_TRUE(writer.WriteRow({longText, "tail"}));
        EXPECT_TRUE(writer.WriteRow({}));
    }
    // Numbers and empty texts are quoted as well, and a row without fields is a bare CR LF.
    EXPECT_EQ(ReadBytes(path), "\"1\",\"2000\",\"\"\r\n\"" + longText + "\",\"tail\"\r\n\r\n");

    CsvReader reader;
    ASSERT_TRUE(reader.Open(path.c_str(), ',', '"'));
    std::vector<std::string> fields;
    reader.ReadRow(fields);
    reader.ReadRow(fields);
    EXPECT_EQ(fields, (std::vector<std::string>{longText, "tail"}));  // the 600-byte field survives
}

// Whatever the writer is given comes back field for field, empty texts and
// quote characters included; rows after it are not disturbed.
TEST(CsvWriter, RowsReadBackAsWritten) {
    const std::vector<std::vector<std::string>> rows = {
        {"1", "12345", "4", "1", "01:02:03", ""},
        {"", ""},
        {"a\"b", "\"", "\"\"", "x,y", "end\""},
        {"after"},
    };
    TempDir tmp;
    const std::string path = tmp.Path() + "round.csv";
    {
        CsvWriter writer(path.c_str());
        for (const auto& row : rows) ASSERT_TRUE(writer.WriteRow(row));
    }
    const std::string bytes = ReadBytes(path);
    // The empty last field must be written as "", since the reader drops an unquoted one.
    EXPECT_EQ(bytes.substr(0, bytes.find('\n') + 1), "\"1\",\"12345\",\"4\",\"1\",\"01:02:03\",\"\"\r\n");
    EXPECT_NE(bytes.find("\"a\"\"b\",\"\"\"\","), std::string::npos);  // quotes doubled
    CsvReader reader;
    ASSERT_TRUE(reader.Open(path.c_str(), ',', '"'));
    EXPECT_EQ(ReadAll(reader).rows, rows);
}

TEST(CsvWriter, AttachAppendsAndFailuresReportZero) {
    TempDir tmp;
    const std::string path = tmp.Write("a.csv", "old\r\n");
    FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    {
        // r+b leaves the position at 0, yet the row has to land after the old text, and the
        // position is 0 again afterwards.
        CsvWriter writer(f, ';', '\'');
        EXPECT_TRUE(writer.WriteRow({"x", "y"}));
    }
    EXPECT_EQ(std::ftell(f), 0);
    std::fclose(f);
    EXPECT_EQ(ReadBytes(path), "old\r\n'x';'y'\r\n");

    // The parent folder is missing, so the open fails, and each later WriteRow has to report that.
    CsvWriter nowhere((tmp.Path() + "no/such/dir.csv").c_str());
    EXPECT_FALSE(nowhere.IsOpen());
    EXPECT_FALSE(nowhere.WriteRow({"1"}));

    // Writes to /dev/full fail for lack of space; where it cannot be opened this part is skipped.
    if (FILE* full = std::fopen("/dev/full", "wb")) {
        // Unbuffered, so the write itself fails, not a later flush.
        std::setvbuf(full, nullptr, _IONBF, 0);
        {
            CsvWriter writer(full, ',', '"');
            EXPECT_FALSE(writer.WriteRow({"1", "2"}));  // the disk is full: not a success
        }
        std::fclose(full);
    }
}
