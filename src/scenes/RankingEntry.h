#pragma once
#include "platform/drawing/GfxTypes.h"
#include "scenes/RankingRecord.h"

class Renderer;
struct TextureList;
namespace plat {
class GraphicsDevice;
}

// One drawn row of the records table: rank, score, longest chain, difficulty
// icon, play time and initials, all as glyph sprites.
class RankingEntry {
public:
    // Cells of the glyph sheet that are not characters.
    static constexpr int BlankGlyph = 42;
    static constexpr int EndGlyph = 43;
    static constexpr int GlyphCount = 44;

    RankingEntry() = default;
    virtual ~RankingEntry() = default;
    RankingEntry(const RankingEntry&) = delete;
    RankingEntry& operator=(const RankingEntry&) = delete;

    // The sheets are not owned; either may be null, and then nothing of it is drawn.
    virtual void Create(plat::GraphicsDevice* device, Renderer* renderer, TextureList* glyphs, TextureList* icons);
    virtual void SetRecord(const float position[2], const RankingRecord* record);
    virtual RankingRecord* GetRecord() { return &record; }
    virtual void SetPosition(const float position[2]);
    virtual void SetRank(int rank) { record.rank = rank; }
    virtual int GetRank() const { return record.rank; }
    virtual int GetScore() const { return record.score; }
    virtual void Draw();
    // Queues one sprite per character; characters without a glyph leave a gap.
    virtual void DrawText(const char* text, float x, float y, plat::Colour colour, float scaleX, float scaleY);

    // The glyph cell of a character; every other character gives the blank.
    static int CharToGlyph(char c);
    // Right-aligns text in place to width characters; the buffer must hold width + 1.
    static void PadLeft(char* text, int width);

protected:
    // Rank, score, chain, icon and time in one colour; the x of the name.
    float DrawColumns(plat::Colour colour, bool withRank);
    void QueueCell(TextureList* sheet, int cell, float x, float y, plat::Colour colour, float scaleX, float scaleY);

    plat::GraphicsDevice* device = nullptr;  // kept for the rows' owner; drawing does not use it
    Renderer* renderer = nullptr;
    TextureList* glyphs = nullptr;
    TextureList* icons = nullptr;
    float x = 0.f, y = 0.f;
    RankingRecord record{};
    float cellW = 0.f, cellH = 0.f;
};
