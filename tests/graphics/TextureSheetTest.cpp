/*
 * Tests how an image becomes a list of cell textures and how a bank hands those lists out by
 * index. Most tests build an image whose texels encode their own block position, load it from
 * memory, a stream or a named source, and read texels back to see which part of the image each
 * cell holds. Failed loads must leave the output list null, and lists that load are freed by the
 * test. A replaced nothrow allocator, switched by one shared flag, drives the refused insertions.
 * The last test compares a sheet decoded ahead with one loaded directly, through a snapshot of
 * texels, visible parts and opacity.
 */
#include <array>
#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

#include "GfxTestSupport.h"
#include "graphics/TextureBank.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/Texture.h"
#include "resources/ListNode.h"
#include "resources/LockableList.h"

using namespace plat;

namespace {

// Read by the replaced operator new below. Set it only around the one call under test, since it
// stays in force until cleared.
bool failListNodes = false;

// An image whose w × h blocks each hold one colour: 0xFF000000 | (row << 8) | column.
std::vector<uint8_t> BlockImage(uint32_t width, uint32_t height, uint32_t bw, uint32_t bh) {
    std::vector<uint32_t> t(width * height);
    // Integer division lets a block cut off at the right or bottom keep its own number: at width
    // 100 with blocks of 30, x = 95 gives column 3. Columns must stay below 256, or they would run
    // into the row bits.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) t[y * width + x] = 0xFF000000u | ((y / bh) << 8) | (x / bw);
    return EncodePng(width, height, t);
}

// Rows are as long as the texture's own width, which can be larger than the image's after rounding
// up.
uint32_t TexelAt(Texture* t, uint32_t x, uint32_t y) { return t->Texels()[y * t->Width() + x]; }

}  // namespace

// Lets a test make the lists' node allocation fail; everything else allocates as usual.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // The match is by size alone, so while the flag is set a nothrow allocation of another type of
    // the same size fails too.
    if (failListNodes && n == sizeof(ListNode)) return nullptr;
    try {
        // Goes through the throwing form and turns its exception into null; an exception leaving
        // this noexcept function would end the program.
        return ::operator new(n);
    } catch (...) {
        return nullptr;
    }
}

TEST_F(SheetTest, CellsAreCutLeftToRightThenDownAndOnlyWhollyInside) {
    const std::vector<uint8_t> img = BlockImage(256, 128, 64, 64);
    // 256 x 128 holds 4 x 2 cells of 64, so 8 fit and 9 fail. A cell side of 0 takes the image's
    // whole side: 64 x 0 gives four cells 128 high. A count of 0 passes only when both sides are
    // 0.
    const struct {
        int w, h, count;
        bool ok;
        uint32_t cellW, cellH;
    } cases[] = {{64, 64, 8, true, 64, 64},   {64, 64, 9, false, 0, 0},  {0, 0, 0, true, 256, 128},
                 {64, 64, 0, false, 0, 0},    {0, 0, 1, true, 256, 128}, {300, 64, 1, false, 0, 0},
                 {64, 0, 4, true, 64, 128},   {64, 64, -1, false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.count);
        // Starts non-null and invalid so that a refused load passes only if it writes null itself.
        TextureList* sheet = reinterpret_cast<TextureList*>(1);
        ASSERT_EQ(LoadTextureCells(&sheet, img.data(), img.size(), c.w, c.h, c.count), c.ok);
        if (!c.ok) {
            EXPECT_EQ(sheet, nullptr);
            continue;
        }
        ASSERT_NE(sheet, nullptr);
        for (int i = 0; i < sheet->count; ++i) {
            Texture* t = sheet->GetAt(i);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->Width(), c.cellW);
            EXPECT_EQ(t->Height(), c.cellH);
            int perRow = c.w ? 256 / c.w : 1;
            // Cell 5 of the 64 x 64 case lies at row 1, column 1, so 0xFF000101 is expected. The
            // two factors drop the row or column when that side is 0, where the cell starts at the
            // image's edge.
            uint32_t expected = 0xFF000000u | ((i / perRow) * (c.h ? 1u : 0u) << 8) | (i % perRow) * (c.w / 64u);
            EXPECT_EQ(TexelAt(t, 0, 0), expected) << "cell " << i;
        }
        EXPECT_EQ(sheet->GetAt(sheet->count), nullptr);
        EXPECT_EQ(sheet->GetAt(-1), nullptr);
        DeleteTextureList(sheet);
    }
}

TEST_F(SheetTest, OddSizesRoundUpWholeButCutInHeaderPixels) {
    const std::vector<uint8_t> img = BlockImage(100, 64, 30, 32);
    int w = 0, h = 0;
    GetImageSizeFromMemory(img.data(), img.size(), &w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 64);
    TextureList* whole = nullptr;
    ASSERT_TRUE(LoadTextureCells(&whole, img.data(), img.size(), 0, 0, 0));
    EXPECT_EQ(whole->items[0]->Width(), 128u);
    EXPECT_EQ(whole->items[0]->Height(), 64u);
    DeleteTextureList(whole);
    // Three cells a row: the 10 pixels left at the right are never used.
    TextureList* cells = nullptr;
    ASSERT_TRUE(LoadTextureCells(&cells, img.data(), img.size(), 30, 32, 6));
    // Cell 3 opens the second row because 100 / 30 is 3. Cut from the rounded width of 128, four
    // would fit in a row and this cell would still be in row 0.
    EXPECT_EQ(TexelAt(cells->items[3], 0, 0), 0xFF000100u);
    DeleteTextureList(cells);
    // Two rows of three make 6, so a seventh is refused. The pointer still holds the deleted list
    // here, and the failed call has to clear it.
    EXPECT_FALSE(LoadTextureCells(&cells, img.data(), img.size(), 30, 32, 7));
    EXPECT_EQ(cells, nullptr);
    const std::vector<uint8_t> odd = EncodePng(100, 60, std::vector<uint32_t>(6000, 0xFF808080u));
    Texture* t = nullptr;
    // The texture takes the rounded size while w and h report the header's size, 100 x 60.
    ASSERT_TRUE(CreateTextureFromMemory(odd.data(), odd.size(), &t, &w, &h));
    EXPECT_EQ(t->Width(), 128u);
    EXPECT_EQ(t->Height(), 64u);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 60);
    t->Release();
    // Unreadable data must overwrite the 100 and 60 left from the call above.
    GetImageSizeFromMemory("junk", 4, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(SheetTest, ColourKeyMatchesOnlyTransparentMagenta) {
    // Transparent magenta, opaque magenta, one step off in blue, and a translucent colour: only
    // the first becomes zero when the file keeps its alpha.
    const std::vector<uint32_t> src = {0x00FF00FFu, 0xFFFF00FFu, 0x00FF00FEu, 0x80123456u};
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<uint32_t> expected;
    } cases[] = {{"png", EncodePng(2, 2, src), {0x00000000u, 0xFFFF00FFu, 0x00FF00FEu, 0x80123456u}},
                 {"dds", EncodeDds32(2, 2, src), {0x00000000u, 0xFFFF00FFu, 0x00FF00FEu, 0x80123456u}},
                 // Without an alpha channel magenta reads opaque and is never keyed.
                 {"png without alpha", EncodePng(2, 2, src, false), {0xFFFF00FFu, 0xFFFF00FFu, 0xFFFF00FEu, 0xFF123456u}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextureList* sheet = nullptr;
        ASSERT_TRUE(LoadTextureCells(&sheet, c.file.data(), c.file.size(), 0, 0, 1));
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(TexelAt(sheet->items[0], i % 2, i / 2), c.expected[i]) << i;
        DeleteTextureList(sheet);
    }
    EXPECT_FALSE(CopyTextureRegion(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(SheetTest, BankHandsOutIndicesAndLooksUpOnlyWhileLocked) {
    const std::vector<uint8_t> img = BlockImage(128, 64, 64, 64);
    // The third argument must be the next free index: 1 is refused while the bank is empty, then 0
    // and 1 are taken in turn.
    EXPECT_EQ(bank->AddSheet(img.data(), static_cast<uint32_t>(img.size()), 1, 0, 0, 0, 0), -1);
    EXPECT_EQ(bank->AddSheet(img.data(), static_cast<uint32_t>(img.size()), 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(bank->AddSheet(img.data(), static_cast<uint32_t>(img.size()), 1, 64, 64, 2, 5), 1);
    // The 128 x 64 image holds only two cells of 64, so asking for three fails and the count stays
    // at 2.
    EXPECT_EQ(bank->AddSheet(img.data(), static_cast<uint32_t>(img.size()), 2, 64, 64, 3, 0), -1);
    EXPECT_EQ(bank->AddSheet(nullptr, 0, 2, 0, 0, 0, 0), -1);
    EXPECT_EQ(bank->count, 2);
    EXPECT_EQ(bank->GetTexture(0, 0), nullptr);  // not locked yet
    bank->locked = 1;
    bank->sheets->Lock();
    EXPECT_NE(bank->GetTexture(0, 0), nullptr);
    EXPECT_EQ(TexelAt(bank->GetTexture(1, 1), 0, 0), 0xFF000001u);
    EXPECT_EQ(bank->GetTexture(1, 2), nullptr);
    EXPECT_EQ(bank->GetTexture(2, 0), nullptr);
    EXPECT_EQ(bank->GetTexture(-1, 0), nullptr);
    // Index 2 is the next one and the image is good; the addition is refused because the bank is
    // locked.
    EXPECT_EQ(bank->AddSheet(img.data(), static_cast<uint32_t>(img.size()), 2, 0, 0, 0, 0), -1);
    EXPECT_EQ(bank->count, 2);
    // The tag-5 sheet outlives a release of tag 0 and moves to the front.
    EXPECT_EQ(bank->Release(0), 0);
    EXPECT_EQ(bank->count, 1);
    EXPECT_EQ(bank->locked, 0);
    // Release cleared the lock, so both steps are needed again before a lookup.
    bank->locked = 1;
    bank->sheets->Lock();
    EXPECT_EQ(TexelAt(bank->GetTexture(0, 1), 0, 0), 0xFF000001u);
    // Passing -1 removes the remaining sheet although its tag is 5.
    bank->Release(-1);
    EXPECT_EQ(bank->count, 0);
}

TEST_F(SheetTest, RefusedInsertionFreesTheSheet) {
    const std::vector<uint8_t> img = BlockImage(64, 64, 64, 64);
    failListNodes = true;
    int r = bank->AddSheet(img.data(), static_cast<uint32_t>(img.size()), 0, 0, 0, 0, 0);
    failListNodes = false;
    EXPECT_EQ(r, -1);
    EXPECT_EQ(bank->count, 0);
    Texture* t = nullptr;
    // Created before the flag is set, so that only the insertion can meet the failing allocation.
    ASSERT_TRUE(CreateTextureFromMemory(img.data(), img.size(), &t, nullptr, nullptr));
    failListNodes = true;
    r = bank->AddTexture(t, 0, 0);
    failListNodes = false;
    EXPECT_EQ(r, -1);
    t->Release();  // still ours after a refused insertion
}

TEST_F(SheetTest, StreamsAndFilesKeepTheirRules) {
    const std::vector<uint8_t> img = BlockImage(64, 64, 32, 32);
    FILE* f = std::tmpfile();
    ASSERT_TRUE(f);
    // Four bytes ahead of the image show that loading starts at the stream's current position, not
    // at its beginning, and returns there after failure and success alike.
    std::fputs("head", f);
    std::fwrite(img.data(), 1, img.size(), f);
    std::fseek(f, 4, SEEK_SET);
    TextureList* sheet = nullptr;
    // One byte more than the stream has left makes the read fall short.
    EXPECT_FALSE(LoadTextureCellsFromStream(&sheet, f, static_cast<long>(img.size()) + 1, 32, 32, 4));
    EXPECT_EQ(std::ftell(f), 4);
    ASSERT_TRUE(LoadTextureCellsFromStream(&sheet, f, static_cast<long>(img.size()), 32, 32, 4));
    EXPECT_EQ(std::ftell(f), 4);
    EXPECT_EQ(sheet->count, 4);
    DeleteTextureList(sheet);
    std::fclose(f);
    EXPECT_FALSE(LoadTextureCellsFromFile(&sheet, "/nonexistent/velkaris.png", 0, 0, 0));
    EXPECT_EQ(sheet, nullptr);
}

namespace {

// What a sheet's textures hold and what their uploads found out about them.
struct SheetContents {
    // The three vectors run in step, with one entry for each texture in list order.
    std::vector<std::vector<uint32_t>> texels;
    std::vector<std::vector<std::array<int32_t, 4>>> parts;  // none known: one of -1
    std::vector<bool> opaque;
};

SheetContents Contents(const TextureList* sheet) {
    SheetContents c;
    // A null sheet gives empty contents.
    for (int i = 0; sheet && i < sheet->count; ++i) {
        Texture* t = sheet->items[i];
        // The layout first: reading the texels back changes nothing of it.
        std::vector<std::array<int32_t, 4>>& parts = c.parts.emplace_back();
        if (!t->VisibleParts()) parts.push_back({-1, -1, -1, -1});
        // An unknown layout loops over an empty vector and leaves just the -1 entry, so it stays
        // distinct from a known layout with no parts.
        for (const Rect& r : t->VisibleParts() ? *t->VisibleParts() : std::vector<Rect>{})
            parts.push_back({r.left, r.top, r.right, r.bottom});
        c.opaque.push_back(t->Opaque());
        c.texels.emplace_back(t->Texels(), t->Texels() + static_cast<size_t>(t->Width()) * t->Height());
    }
    return c;
}

}  // namespace

// A sheet decoded ahead is read once, and its textures are the ones a load
// from the file alone makes: the same texels and the same visible parts,
// stretched or not, whole or in cells, PNG or DDS.
TEST_F(SheetTest, ASheetDecodedAheadIsReadOnceAndMatchesALoadNow) {
    // Opaque blocks round a transparent window, so that the parts are not trivial.
    auto picture = [](uint32_t w, uint32_t h) {
        std::vector<uint32_t> t(static_cast<size_t>(w) * h);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const bool window = x > w / 4 && x < w * 3 / 4 && y > h / 4 && y < h * 3 / 4;
                // The green term can pass 8 bits, as y = 63 gives 441, and carries into red, but
                // it never reaches alpha.
                t[y * w + x] = window ? 0x00000000u : 0xFF000000u | (y * 7u) << 8 | (x * 5u & 0xFFu);
            }
        return t;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int cellW, cellH, count;
    } cases[] = {
        {"whole.png", EncodePng(64, 32, picture(64, 32)), 0, 0, 0},
        {"stretched.png", EncodePng(48, 40, picture(48, 40)), 0, 0, 0},
        {"cells.png", EncodePng(48, 40, picture(48, 40)), 16, 16, 6},
        {"cells.dds", EncodeDds32(64, 64, picture(64, 64)), 32, 32, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDirectory files;
        files.files[c.name] = c.bytes;
        TextureList* now = nullptr;
        // This load comes before anything is decoded ahead, so it gives the reference contents.
        ASSERT_TRUE(LoadTextureCellsFromSource(&now, &files, c.name, c.cellW, c.cellH, c.count));
        const SheetContents expected = Contents(now);
        DeleteTextureList(now);

        // Another source's file of the same name is not served from this read.
        MemoryDirectory other;
        other.files[c.name] = EncodePng(16, 16, std::vector<uint32_t>(256, 0xFF123456u));
        DecodeTextureFileAhead(&files, c.name);
        // Forgets the reads made so far, so that the list shows only what later loads ask for.
        files.asked.clear();
        TextureList* elsewhere = nullptr;
        // Must get the other directory's own picture and leave the waiting decode untaken, or the
        // next load would have to ask for the file.
        ASSERT_TRUE(LoadTextureCellsFromSource(&elsewhere, &other, c.name, 0, 0, 0));
        EXPECT_EQ(Contents(elsewhere).texels[0], std::vector<uint32_t>(256, 0xFF123456u));
        DeleteTextureList(elsewhere);

        TextureList* ahead = nullptr;
        ASSERT_TRUE(LoadTextureCellsFromSource(&ahead, &files, c.name, c.cellW, c.cellH, c.count));
        EXPECT_TRUE(files.asked.empty());
        const SheetContents got = Contents(ahead);
        EXPECT_EQ(got.texels, expected.texels);
        EXPECT_EQ(got.parts, expected.parts);
        EXPECT_EQ(got.opaque, expected.opaque);
        DeleteTextureList(ahead);
        // Taken once: the next load reads the file again.
        ASSERT_TRUE(LoadTextureCellsFromSource(&ahead, &files, c.name, c.cellW, c.cellH, c.count));
        EXPECT_EQ(files.asked.size(), 1u);
        DeleteTextureList(ahead);
    }
}
