/*
 * Checks which sprites the ranking rows, the name entry and the board queue, then samples the
 * pixels of one rendered frame. The fixture makes a glyph sheet and an icon sheet whose cells are
 * separate textures, so a queued texture pointer tells which cell was drawn. The queue tests draw,
 * turn the renderer's sprite list into plain values and compare these with hand-worked positions.
 * Sprites stay queued between draws, so a test clears them before it looks at the next state.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "RecordsFixtures.h"
#include "common/SceneFixture.h"
#include "common/TestDevice.h"
#include "graphics/Renderer.h"
#include "graphics/TextureList.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/GraphicsSystem.h"
#include "platform/drawing/Texture.h"
#include "scenes/RankingBoard.h"
#include "scenes/RankingEntry.h"
#include "scenes/RankingNameEntry.h"

namespace {

constexpr plat::Colour Black = 0xFF000000u, Yellow = 0xFFFFFF00u;

// One queued sprite, by sheet and cell.
struct Drawn {
    char sheet;  // 'g' glyph, 'i' icon
    // In the glyph sheet A to Z are cells 0 to 25 and the digits start at 26, so the digit 5 is
    // cell 31. The colon is 41 and the end symbol 43.
    int cell;
    float x, y;
    plat::Colour colour;
    float scale;
};

class RankingDrawTest : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the sheets would be built on a renderer that may not exist.
        if (HasFatalFailure()) return;
        glyphs = Sheet(44, 32);
        icons = Sheet(4, 64);
    }
    void TearDown() override {
        // The lists hold textures created by the renderer's device, so they go before the base
        // class takes the renderer down.
        DeleteTextureList(glyphs);
        DeleteTextureList(icons);
        RendererFixture::TearDown();
    }
    // Opaque white cells of size × size texels.
    TextureList* Sheet(int cells, uint32_t size) {
        TextureList* list = NewTextureList();
        EXPECT_TRUE(list && list->Resize(cells));
        for (int i = 0; list && i < cells; ++i) {
            plat::Texture* t = nullptr;
            EXPECT_EQ(renderer->device->CreateTexture(size, size, 1, 0, plat::FormatA8R8G8B8, plat::PoolManaged, &t),
                      plat::GfxOk);
            // A cell that could not be created is skipped after its failure is recorded, since the
            // lock below needs a texture.
            if (!t) continue;
            plat::LockedRect lr;
            EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), plat::GfxOk);
            for (uint32_t y = 0; y < size; ++y)
                for (uint32_t x = 0; x < size; ++x)
                    static_cast<uint32_t*>(lr.bits)[y * (lr.pitch / 4) + x] = 0xFFFFFFFFu;
            t->UnlockRect(0);
            list->items[i] = t;
        }
        return list;
    }
    std::vector<Drawn> Queue() const {
        std::vector<Drawn> out;
        // The head is a sentinel and carries no sprite, so the walk starts at its successor; an
        // empty queue has a null next.
        for (SpriteCommand* s = renderer->spriteHead->next; s; s = s->next) {
            // A texture from neither sheet keeps '?' and -1, which match no expected entry.
            Drawn d{'?', -1, s->x, s->y, s->colour, s->scaleX};
            for (int i = 0; i < glyphs->count; ++i)
                if (glyphs->items[i] == s->texture) d = {'g', i, s->x, s->y, s->colour, s->scaleX};
            for (int i = 0; i < icons->count; ++i)
                if (icons->items[i] == s->texture) d = {'i', i, s->x, s->y, s->colour, s->scaleX};
            // Properties with the same expected value for every sprite are checked here, so Drawn
            // need not carry them.
            EXPECT_FLOAT_EQ(s->scaleY, s->scaleX);
            EXPECT_EQ(s->layer, 0);
            EXPECT_FLOAT_EQ(s->centreX, 0.f);
            EXPECT_FLOAT_EQ(s->rotation, 0.f);
            out.push_back(d);
        }
        return out;
    }
    static void ExpectQueue(const std::vector<Drawn>& got, const std::vector<Drawn>& expected) {
        // Stops this helper on a size mismatch, before the loop could index past the shorter list;
        // the calling test carries on.
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].sheet, expected[i].sheet);
            EXPECT_EQ(got[i].cell, expected[i].cell);
            EXPECT_NEAR(got[i].x, expected[i].x, 1e-3f);
            EXPECT_NEAR(got[i].y, expected[i].y, 1e-3f);
            EXPECT_EQ(got[i].colour, expected[i].colour);
            EXPECT_FLOAT_EQ(got[i].scale, expected[i].scale);
        }
    }
    // Rank 1, score 12345, chain 4, Normal, 01:02:03 at a row top of y, in one colour, without the name.
    static std::vector<Drawn> Columns(float y, plat::Colour c, bool withRank) {
        std::vector<Drawn> v;
        // The rank is right-aligned in two places of 24 starting at x = 25, so a single digit
        // lands at 25 + 24 = 49.
        if (withRank) v.push_back({'g', 27, 49.f, y, c, 1.f});
        const int score[5] = {27, 28, 29, 30, 31};
        for (int i = 0; i < 5; ++i) v.push_back({'g', score[i], 169.f + 24.f * i, y, c, 1.f});
        v.push_back({'g', 30, 361.f, y, c, 1.f});
        v.push_back({'i', 1, 409.f, y + 5.f, c, 1.f});
        const int time[8] = {26, 27, 41, 26, 28, 41, 26, 29};
        // The step is the 24 of the other columns times 0.7, or 16.8, which puts the eighth glyph
        // at 505 + 7 × 16.8 = 622.6.
        for (int i = 0; i < 8; ++i) v.push_back({'g', time[i], 505.f + 16.8f * i, y, c, 0.7f});
        return v;
    }

    TextureList* glyphs = nullptr;
    TextureList* icons = nullptr;
};

}  // namespace

TEST_F(RankingDrawTest, ARowQueuesItsColumnsAtTheirPlaces) {
    RankingEntry row;
    row.Create(renderer->device, renderer.get(), glyphs, icons);
    const RankingRecord r = MakeRecord(1, 12345, 4, 1, "01:02:03", "AB");
    const float at[2] = {25.f, 105.f};
    row.SetRecord(at, &r);
    row.Draw();
    std::vector<Drawn> expected = Columns(105.f, Black, true);
    expected.push_back({'g', 0, 689.8f, 105.f, Black, 1.f});
    expected.push_back({'g', 1, 713.8f, 105.f, Black, 1.f});
    ExpectQueue(Queue(), expected);
    renderer->ClearSprites();

    // An all-zero row still shows its rank 0; a small letter and a difficulty outside the sheet leave gaps.
    const RankingRecord odd = MakeRecord(0, 0, 0, 7, "", "aZ");
    row.SetRecord(at, &odd);
    row.Draw();
    // The score's single 0 sits in the last of five places, 169 + 4 × 24 = 265. The Z keeps the
    // second letter's place although nothing is drawn for the first, and the empty time queues
    // nothing.
    ExpectQueue(Queue(), {{'g', 26, 49.f, 105.f, Black, 1.f},
                          {'g', 26, 265.f, 105.f, Black, 1.f},
                          {'g', 26, 361.f, 105.f, Black, 1.f},
                          {'g', 25, 713.8f, 105.f, Black, 1.f}});
}

TEST_F(RankingDrawTest, TheNewResultIsYellowWithItsInitialsAndTheEndSymbol) {
    RankingNameEntry entry;
    entry.Create(renderer->device, renderer.get(), glyphs, icons);
    const RankingRecord r = MakeRecord(1, 12345, 4, 1, "01:02:03", "");
    const float at[2] = {25.f, 141.f};
    entry.SetRecord(at, &r);
    entry.Draw();
    std::vector<Drawn> expected = Columns(141.f, Yellow, true);
    expected.push_back({'g', 0, 689.8f, 141.f, Yellow, 1.f});  // A, no end symbol yet
    ExpectQueue(Queue(), expected);
    renderer->ClearSprites();

    entry.HandleInput(0, true, false);  // the second position shows the end symbol
    entry.Draw();
    expected = Columns(141.f, Yellow, true);
    expected.push_back({'g', 0, 689.8f, 141.f, Yellow, 1.f});
    expected.push_back({'g', 43, 713.8f, 141.f, Black, 1.f});
    ExpectQueue(Queue(), expected);
    renderer->ClearSprites();

    // Stepping down from the end symbol selects the blank. Confirming it moves the end symbol to
    // the third position, 689.8 + 2 × 24 = 737.8, and leaves a gap at 713.8.
    entry.HandleInput(RankingNameEntry::CodeDown, false, false);  // the blank takes its place unseen
    entry.HandleInput(0, true, false);
    entry.Draw();
    expected = Columns(141.f, Yellow, true);
    expected.push_back({'g', 0, 689.8f, 141.f, Yellow, 1.f});
    expected.push_back({'g', 43, 737.8f, 141.f, Black, 1.f});
    ExpectQueue(Queue(), expected);
    renderer->ClearSprites();

    // Outside the table: no rank and no name.
    entry.SetRank(0);
    entry.Draw();
    ExpectQueue(Queue(), Columns(141.f, Yellow, false));
}

TEST_F(RankingDrawTest, TheBoardDrawsItsRowsThenAnUnrankedResultBelowThem) {
    RecordsFolder dir;
    WriteAllBytes(dir.File(), RecordLine(1, 900, 1, 0, "", "") + RecordLine(2, 800, 1, 0, "", ""));
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += RecordLine(i + 1, 900 - 10 * i, 1, 0, "", "");
    WriteAllBytes(dir.File("ten.csv"), ten);
    RankingBoard board;
    board.Create(renderer->device, renderer.get(), glyphs, icons);
    board.Load(nullptr, dir.File().c_str());
    board.Draw();
    std::vector<float> rowTops;
    // Each of these rows has a difficulty within the icon sheet and so queues exactly one icon, 5
    // below the row's top; the icons therefore give the row tops in drawing order.
    for (const Drawn& d : Queue())
        if (d.sheet == 'i') rowTops.push_back(d.y - 5.f);
    EXPECT_EQ(rowTops, (std::vector<float>{105.f, 141.f}));
    renderer->ClearSprites();

    // The table's scores run from 900 down to 810, so 5 finds no place and the rank passed in as 1
    // becomes 0.
    RankingRecord low = MakeRecord(1, 5, 1, 2, "", "");
    board.Load(&low, dir.File("ten.csv").c_str());
    ASSERT_EQ(board.NameEntry()->GetRank(), 0);
    board.Draw();
    rowTops.clear();
    for (const Drawn& d : Queue())
        if (d.sheet == 'i') rowTops.push_back(d.y - 5.f);
    std::vector<float> expectedTops;
    for (int i = 0; i < 10; ++i) expectedTops.push_back(105.f + 36.f * i);
    // The unranked result stands apart from the table: an eleventh row at the usual spacing would
    // be at 105 + 10 × 36 = 465.
    expectedTops.push_back(480.f);
    EXPECT_EQ(rowTops, expectedTops);
    renderer->ClearSprites();

    // Level select's board has no sheets and draws nothing.
    RankingBoard bare;
    bare.Create(nullptr, nullptr, nullptr, nullptr);
    bare.Load(&low, dir.File().c_str());
    bare.Draw();
    EXPECT_EQ(renderer->spriteHead->next, nullptr);
    // Loading works without a renderer or sheets, and the top score comes from the file's first
    // row, not from the result of 5.
    EXPECT_EQ(bare.GetTopScore(), 900);
}

// The renderer keeps the time's 0.7 scale without applying it: those glyphs
// draw at full size, closer together.
TEST_F(RankingDrawTest, AFrameShowsTheRowsOverTheBackground) {
    RecordsFolder dir;
    WriteAllBytes(dir.File(), RecordLine(1, 12345, 4, 1, "01:02:03", "AB"));
    RankingBoard board;
    board.Create(renderer->device, renderer.get(), glyphs, icons);
    RankingRecord result = MakeRecord(1, 10, 1, 0, "", "");
    // A score of 10 ranks second behind 12345, so the new row's top is 105 + 36 = 141.
    board.Load(&result, dir.File().c_str());
    board.HandleInput(0, true, false);  // the new row's second position shows the end symbol
    const plat::Colour clear = 0xFF3060A0u;
    renderer->clearColour = clear;
    board.Draw();
    ASSERT_TRUE(Renderer::RenderFrame(renderer.get()));
    // The points sit close to glyph edges. The last time glyph spans 622.6 to 654.6 at its full 32
    // texels but would end at 645 if scaled, so x = 650 tells the two apart. The icon covers 409
    // to 473, making 472 its last column. The A ends at 721.8 and the end symbol starts at 713.8,
    // so 700 and 730 each fall on one of them alone.
    const struct {
        const char* what;
        int x, y;
        plat::Colour expected;
    } points[] = {
        {"the blank before the rank", 30, 110, clear},
        {"rank 1", 60, 115, Black},
        {"the last time glyph at full width", 650, 115, Black},
        {"past it", 670, 115, clear},
        {"the icon's right edge", 472, 139, Black},
        {"right of the icon", 473, 120, clear},
        {"the new row's A", 700, 150, Yellow},
        {"the new row's end symbol", 730, 150, Black},
        {"below the table", 400, 300, clear},
    };
    for (const auto& p : points) {
        uint32_t got = 0;
        ASSERT_EQ(renderer->device->ReadBackBuffer(p.x, p.y, 1, 1, &got), plat::GfxOk);
        // Compares blue, green and red in turn, each within 2 steps to allow for rounding; alpha
        // is left out.
        for (int s = 0; s < 24; s += 8)
            EXPECT_LE(std::abs(static_cast<int>((got >> s) & 0xFF) - static_cast<int>((p.expected >> s) & 0xFF)), 2)
                << p.what << std::hex << ": 0x" << got;
    }
}
