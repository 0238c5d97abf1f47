#pragma once
#include <memory>
#include <string>
#include <vector>

#include "scenes/RankingRecord.h"

class RankingEntry;
class RankingNameEntry;
class Renderer;
struct TextureList;
namespace plat {
class GraphicsDevice;
}

// The top-ten records: read from the records file, drawn as rows, given the
// result just played with its initials entry, and written back once the
// initials are in.
//
// File: no header, at most ten rows, best first, each ending in CR LF and
// holding six fields between double quotes: rank, score, longest chain,
// difficulty, time text, name.
class RankingBoard {
public:
    static constexpr int RowCount = 10;

    RankingBoard();
    virtual ~RankingBoard();
    RankingBoard(const RankingBoard&) = delete;
    RankingBoard& operator=(const RankingBoard&) = delete;

    // Null sheets are fine for a board that is never drawn.
    virtual void Create(plat::GraphicsDevice* device, Renderer* renderer, TextureList* glyphs, TextureList* icons);
    // True when the new result's initials are finished (and the file was
    // rewritten) or, without an entry to edit, when confirm is set.
    virtual bool HandleInput(int code, bool confirm, bool back);
    // Reads the table from path and, given a record, inserts it for the
    // initials entry; a record below all ten rows gets rank 0 and stays
    // outside the table. A missing file is an empty table; a damaged one is
    // read as far as it goes, with one line on standard error.
    virtual void Load(RankingRecord* newRecord, const char* path);
    virtual void Draw();
    // Rewrites the file at the loaded path in one step (see plat::AtomicFile).
    // When the loaded file had rows that could not be read, or more than ten,
    // its bytes are first kept as path + ".bak", with a line on standard
    // error. False, with the old file untouched and one line on standard
    // error, on failure.
    virtual bool Save();
    // The first row's score; 0 for an empty table.
    virtual int GetTopScore() const;

    RankingEntry* Row(int i) const { return i >= 0 && i < RowCount ? rows[i].get() : nullptr; }
    RankingNameEntry* NameEntry() const { return nameEntry; }
    bool ViewOnly() const { return viewOnly != 0; }

    // A row's six fields as a record. A row of any other length is all zero;
    // numbers are read as far as their digits go. False, with what is wrong
    // in *problem, when the row is not six fields with whole numbers.
    static bool RowToRecord(const std::vector<std::string>& fields, RankingRecord* out,
                            std::string* problem = nullptr);

private:
    void ClearRows();
    void MakeRow(int slot, RankingEntry* entry);

    plat::GraphicsDevice* device = nullptr;
    Renderer* renderer = nullptr;
    TextureList* glyphs = nullptr;
    TextureList* icons = nullptr;
    std::unique_ptr<RankingEntry> rows[RowCount];
    std::string path;  // kept whole: a cut path would be another file
    RankingNameEntry* nameEntry = nullptr;          // in rows when ranked
    std::unique_ptr<RankingNameEntry> unrankedEntry;  // the entry when it is not
    int viewOnly = 0;
    bool keepOldFile = false;  // the loaded file had what a save would drop
};
