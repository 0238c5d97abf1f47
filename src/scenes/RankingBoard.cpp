/*
 * Keeps the table of best records: reads it from a comma-separated file, places a new record by
 * score, takes its name and writes the table back. Load fills the rows and, given a new record,
 * puts a name-entry row among them or below them; HandleInput feeds that row and calls Save once
 * the name is done. The rows own their entries, while nameEntry is a second, non-owning pointer to
 * one of them or to the unranked entry. The path and keepOldFile carry over from Load to Save, so
 * Load must come first, and Create before it.
 */
#include "scenes/RankingBoard.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/system/AtomicFile.h"
#include "platform/system/FileSystem.h"
#include "resources/CsvReader.h"
#include "resources/CsvWriter.h"
#include "resources/Utilities.h"
#include "scenes/RankingEntry.h"
#include "scenes/RankingNameEntry.h"

namespace {

constexpr float RowX = 25.f;
constexpr float TopRowY = 105.f;
constexpr float RowStep = 36.f;
// The tenth row stands at 105 + 36 * 9 = 429, so this position lies below the table.
constexpr float UnrankedY = 480.f;
constexpr int FieldCount = 6;
const char* const NumberColumns[4] = {"rank", "score", "longest chain", "difficulty"};

enum class NumberText { Whole, NotWhole, OutOfRange };

// Decimal as the records have always been read: leading blanks and a sign,
// digits up to the first other character, none gives 0. Out-of-range values
// are held at the int32 limits.
NumberText ParseNumber(const std::string& text, int32_t* out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol never clears errno, so an old error would look like an overflow here. The comparison
    // with the int32 limits covers a long wider than 32 bits: "3000000000" is held at 2147483647.
    errno = 0;
    long v = std::strtol(begin, &end, 10);
    const bool overflow = errno == ERANGE || v > INT32_MAX || v < INT32_MIN;
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    *out = static_cast<int32_t>(v);
    if (overflow) return NumberText::OutOfRange;
    // "12abc" gives 12 but stops before the end, and an empty text stops where it began; both
    // count as NotWhole.
    const bool whole = end != begin && static_cast<size_t>(end - begin) == text.size();
    return whole ? NumberText::Whole : NumberText::NotWhole;
}

void CopyCut(char* out, size_t size, const std::string& text) {
    // The size includes the ending zero and must be at least 1: with size 4, "ABCDE" becomes
    // "ABC".
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// The length is bounded by the field, so one filled to its last byte without an ending zero is not
// read past its end.
std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

RankingBoard::RankingBoard() = default;

RankingBoard::~RankingBoard() {
    unrankedEntry.reset();
    ClearRows();
}

void RankingBoard::ClearRows() {
    // This pointer does not own its entry, so it is dropped before the resets below delete what it
    // points to.
    nameEntry = nullptr;
    unrankedEntry.reset();
    for (auto& row : rows) row.reset();
}

void RankingBoard::Create(plat::GraphicsDevice* d, Renderer* r, TextureList* glyphSheet, TextureList* iconSheet) {
    device = d;
    renderer = r;
    glyphs = glyphSheet;
    icons = iconSheet;
}

bool RankingBoard::RowToRecord(const std::vector<std::string>& fields, RankingRecord* out, std::string* problem) {
    *out = RankingRecord{};
    if (fields.size() != FieldCount) {
        if (problem) *problem = "has " + std::to_string(fields.size()) + " fields, not 6; it reads as an empty row";
        return false;
    }
    int32_t* numbers[4] = {&out->rank, &out->score, &out->maxChain, &out->difficulty};
    bool clean = true;
    for (int i = 0; i < 4; ++i) {
        const NumberText kind = ParseNumber(fields[i], numbers[i]);
        // The remaining numbers are still parsed after a bad one, but only the first problem is
        // described.
        if (kind == NumberText::Whole || !clean) continue;
        clean = false;
        if (!problem) continue;
        const std::string value = std::to_string(*numbers[i]);
        *problem = std::string("has a ") + NumberColumns[i] +
                   (kind == NumberText::OutOfRange ? " that is out of range; it is held at " + value
                                                   : " that is not a whole number; it reads as " + value);
    }
    CopyCut(out->time, sizeof out->time, fields[4]);
    // Names keep three initials; a fourth from the initials entry is dropped here.
    CopyCut(out->name, 4, fields[5]);
    return clean;
}

// Takes ownership of the entry. Slot 2 stands at y = 105 + 36 * 2 = 177.
void RankingBoard::MakeRow(int slot, RankingEntry* entry) {
    const float position[2] = {RowX, TopRowY + RowStep * static_cast<float>(slot)};
    entry->SetPosition(position);
    rows[slot].reset(entry);
}

void RankingBoard::Load(RankingRecord* newRecord, const char* p) {
    viewOnly = newRecord ? 0 : 1;
    ClearRows();
    path = p ? p : "";
    keepOldFile = false;

    std::string problem;
    CsvReader reader;
    if (reader.Open(path.c_str(), ',', '"')) {
        std::vector<std::string> fields;
        int count = 0;
        for (; count < RowCount && reader.ReadRow(fields) != -1; ++count) {
            RankingRecord record;
            std::string why;
            bool clean = RowToRecord(fields, &record, &why);
            if (reader.LastRowTooLong()) {
                clean = false;
                why = "is too long; it reads as an empty row";
            }
            if (!clean && problem.empty()) problem = "row " + std::to_string(count + 1) + " " + why;
            auto* entry = new RankingEntry();
            if (glyphs) entry->Create(device, renderer, glyphs, icons);
            const float position[2] = {RowX, TopRowY + RowStep * static_cast<float>(count)};
            entry->SetRecord(position, &record);
            rows[count].reset(entry);
        }
        // The loop stops at a full table without reading on, so this one extra read finds out
        // whether another row follows.
        if (count == RowCount && reader.ReadRow(fields) != -1 && problem.empty())
            problem = "holds more than 10 rows; the rows after the tenth are left out";
        // What could not be read is kept aside before a save replaces it.
        keepOldFile = !problem.empty();
    } else if (!path.empty() && plat::ProbeFile(path.c_str()) != plat::FileAt::Missing) {
        problem = "cannot be read and written (read-only, or not a regular file); the table starts empty";
    }
    if (!problem.empty()) std::fprintf(stderr, "records file %s: %s\n", path.c_str(), problem.c_str());

    if (!newRecord) return;
    // The comparison is strict, so a tie goes to the newcomer: against 900, 700, 500 a new 700
    // stops at index 1 and pushes the old 700 to rank 3. The search also ends at the first empty
    // slot, which leaves no gaps.
    int i = 0;
    while (i < RowCount && rows[i] && newRecord->score < rows[i]->GetScore()) ++i;
    auto* entry = new RankingNameEntry();
    entry->Create(device, renderer, glyphs, icons);
    nameEntry = entry;
    if (i < RowCount) {
        rows[RowCount - 1].reset();
        // Works from the bottom up, so each slot is already empty when the row above moves in. The
        // release comes first because two slots must not own one entry.
        for (int k = RowCount - 1; k > i; --k) {
            if (!rows[k - 1]) continue;
            RankingEntry* moved = rows[k - 1].release();
            MakeRow(k, moved);
            moved->SetRank(k + 1);
        }
        const float position[2] = {RowX, TopRowY + RowStep * static_cast<float>(i)};
        entry->SetRecord(position, newRecord);
        entry->SetRank(i + 1);
        rows[i].reset(entry);
    } else {
        // HandleInput takes rank 0 as outside the table: no name is asked for and nothing is
        // saved.
        newRecord->rank = 0;
        const float position[2] = {RowX, UnrankedY};
        entry->SetRecord(position, newRecord);
        unrankedEntry.reset(entry);
    }
}

bool RankingBoard::HandleInput(int code, bool confirm, bool back) {
    if (!viewOnly && nameEntry && nameEntry->GetRank() != 0) {
        if (!nameEntry->HandleInput(code, confirm, back)) return false;
        // A failed save is reported by Save; the screen ends as usual.
        Save();
        return true;
    }
    return confirm;
}

void RankingBoard::Draw() {
    for (auto& row : rows) {
        // Rows fill from the top without gaps, so the first empty one ends the table.
        if (!row) break;
        row->Draw();
    }
    if (!viewOnly && unrankedEntry) unrankedEntry->Draw();
}

int RankingBoard::GetTopScore() const { return rows[0] ? rows[0]->GetScore() : 0; }

bool RankingBoard::Save() {
    auto fail = [this](const std::string& what) {
        std::fprintf(stderr, "records file %s: %s; the records were not saved\n", path.c_str(), what.c_str());
        return false;
    };
    if (path.empty()) return fail("no file name");
    // Writing in place would fail on a file we may not write; replacing it
    // would throw away what it holds.
    if (!FileExists(path.c_str()) && plat::ProbeFile(path.c_str()) != plat::FileAt::Missing)
        return fail("is read-only or not a regular file");

    std::string text;
    for (const auto& row : rows) {
        if (!row) break;
        const RankingRecord* r = row->GetRecord();
        text += CsvWriter::FormatRow({std::to_string(r->rank), std::to_string(r->score), std::to_string(r->maxChain),
                                      std::to_string(r->difficulty), Text(r->time, sizeof r->time),
                                      Text(r->name, sizeof r->name)},
                                     ',', '"');
    }

    const std::string backup = path + ".bak";
    // The copy is committed before the original is replaced; if it fails, Save stops here and the
    // damaged file stays in place.
    if (keepOldFile) {
        // Its commit removes what earlier copies left beside the backup.
        plat::AtomicFile copy(backup);
        if (!(copy.Open() && copy.CopyFrom(path) && copy.Commit()))
            return fail("cannot keep the damaged file as " + backup + ": " + copy.Error());
    }
    // keepOldFile is still set if the replacement fails, so the next save makes the backup again
    // first.
    std::string error;
    if (!plat::AtomicFile::Replace(path, text, &error)) return fail(error);
    if (!keepOldFile) plat::AtomicFile::RemoveLeftovers(backup);
    if (keepOldFile)
        std::fprintf(stderr, "records file %s: the damaged file was kept as %s before the records were saved\n",
                     path.c_str(), backup.c_str());
    // The file holds only what was read cleanly now; a later save keeps the backup.
    keepOldFile = false;
    return true;
}
