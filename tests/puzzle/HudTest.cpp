/*
 * Checks the number display, the clock and the gauge of the side panel. Most tests hand a widget a
 * sheet of plain textures, let it draw and compare the renderer's sprite queue, in order, with
 * positions worked out by hand; reading the queue also empties it for the next case. Those sheets
 * belong to the fixture and are borrowed by the widgets. Tests that need real pictures take them
 * from the asset pack and skip when it is not built. The last test renders a whole frame and
 * compares pixels.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/SceneFixture.h"
#include "common/TestDevice.h"
#include "graphics/GlyphTextures.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GlyphFont.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/GraphicsSystem.h"
#include "platform/drawing/Texture.h"
#include "puzzle/DigitDisplay.h"
#include "puzzle/MeterGauge.h"
#include "puzzle/TimeDisplay.h"
#include "resources/ArchivePassword.h"
#include "resources/Directory.h"
#include "resources/FileBuffer.h"
#include "resources/ZipArchive.h"

namespace {

constexpr plat::Colour White = 0xFFFFFFFFu;
constexpr plat::Colour Red = 0xFFFF0000u;

// One queued sprite, as the tests compare them.
struct Placed {
    int cell;  // index in the sheet it was looked up in, -1 for another texture
    float x, y;
    plat::Colour colour;
    // An all-zero rectangle stands for the whole texture, as glyphs and the gauge's frame are
    // queued; the gauge's bars give a real part.
    plat::Rect src;
    bool operator==(const Placed& o) const {
        return cell == o.cell && x == o.x && y == o.y && colour == o.colour && src.left == o.src.left &&
               src.top == o.src.top && src.right == o.src.right && src.bottom == o.src.bottom;
    }
};

// GoogleTest prints mismatching records through this operator. The stream is set back to decimal
// after the colour, or the rectangle would come out in hexadecimal.
std::ostream& operator<<(std::ostream& os, const Placed& p) {
    return os << "{cell " << p.cell << " at " << p.x << "," << p.y << " colour " << std::hex << p.colour << std::dec
              << " src " << p.src.left << "," << p.src.top << "," << p.src.right << "," << p.src.bottom << "}";
}

// A file source over names held in memory.
class MemoryFiles : public Directory {
public:
    bool LoadFile(const char* name, FileBuffer* out) override {
        out->Reset();
        const auto it = files.find(name);
        if (it == files.end() || !out->Allocate(it->second.size())) return false;
        std::memcpy(out->Data(), it->second.data(), it->second.size());
        return true;
    }
    std::map<std::string, std::string> files;
};

// The asset pack the build makes beside the test programs; empty when absent.
std::string PackMember(const char* name) {
    ZipArchive pack(ArchivePassword().c_str());
    FileBuffer data;
    // The order matters: root, then archive, then member, each step tried after the one before has
    // succeeded. Any failure gives the empty string that callers take as a reason to skip.
    if (!pack.SetRoot(VELKARIS_BINARY_DIR "/") || !pack.AddArchive("data/mvk.dat") || !pack.LoadFile(name, &data))
        return {};
    return std::string(reinterpret_cast<const char*>(data.Data()), data.Size());
}

// A renderer on the test window, with a bank so that textures can be made.
class HudTest : public RendererFixture {
protected:
    // The textures were made by the fixture's device, so the sheets are deleted before the base
    // class takes its turn.
    void TearDown() override {
        for (TextureList*& s : sheets_) DeleteTextureList(s);
        RendererFixture::TearDown();
    }

    plat::Texture* Solid(uint32_t w, uint32_t h, plat::Colour colour) {
        plat::Texture* t = nullptr;
        if (device->CreateTexture(w, h, 1, 0, plat::FormatA8R8G8B8, plat::PoolManaged, &t) != plat::GfxOk) return nullptr;
        plat::LockedRect lr;
        t->LockRect(0, &lr, nullptr, 0);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] = colour;
        t->UnlockRect(0);
        return t;
    }
    // A sheet of count cells of w x h, kept by the fixture.
    TextureList* Sheet(int count, uint32_t w, uint32_t h, plat::Colour colour = White) {
        TextureList* s = NewTextureList();
        EXPECT_TRUE(s && s->Resize(count));
        for (int i = 0; i < count; ++i) s->items[i] = Solid(w, h, colour);
        sheets_.push_back(s);
        return s;
    }

    // The queue's records in order, their textures looked up in the sheet; the queue is emptied.
    std::vector<Placed> Queued(const TextureList* sheet) {
        std::vector<Placed> out;
        // Skips the head, which is a list anchor and not a sprite. The checks in the loop cover
        // fields that Placed leaves out: panel sprites stay on layer 0, unscaled, unrotated and
        // placed by their top left corner.
        for (const SpriteCommand* c = renderer->spriteHead->next; c; c = c->next) {
            EXPECT_EQ(c->layer, 0);
            EXPECT_EQ(c->centreX, 0.f);
            EXPECT_EQ(c->centreY, 0.f);
            EXPECT_EQ(c->scaleX, 1.f);
            EXPECT_EQ(c->rotation, 0.f);
            int cell = -1;
            for (int i = 0; sheet && i < sheet->count; ++i)
                if (sheet->items[i] == c->texture) cell = i;
            out.push_back({cell, c->x, c->y, c->colour, c->srcRect});
        }
        renderer->ClearSprites();
        return out;
    }


private:
    std::vector<TextureList*> sheets_;
};

// Glyphs 20 x 30 with the three sign glyphs, as for every number test.
class DigitDisplayTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // Cells 0 to 9 are the digits, 10 to 12 the signs; at 20 x 30 half a glyph is 10 x 15.
        glyphs = Sheet(13, 20, 30);
    }
    TextureList* glyphs = nullptr;
};

}  // namespace

// Drawing starts at the last digit and ends with the sign, and the expected lists keep that order.
// For x 700 and y 150 the last glyph goes to 700 - 20 + 10 = 690 and 150 + 15 = 165, so it stands
// centred on x; each further digit is 20 to the left. Padding fills up to the number of places,
// while a value with too many digits turns into nines in all places.
TEST_F(DigitDisplayTest, DrawsDigitsFromTheRightByPlacesPaddingAndSign) {
    const plat::Rect whole{};
    const auto at = [&](int cell, float x, float y) { return Placed{cell, x, y, 0xFF00FF00u, whole}; };
    // Left alignment adds the measured width: 100 + 60 - 20 + 10 puts the last of three digits at
    // 150. Centring four digits takes half of 80, so 100 + 40 - 20 + 10 gives 130. Stacked upward,
    // the last digit lies at 10 + 90 - 30 + 15 = 85. INT_MIN is a case of its own because its
    // positive counterpart does not fit in an int.
    const struct {
        const char* what;
        int digits, x, y, zeroPad, alignment, signMode, value;
        std::vector<Placed> expected;
    } cases[] = {
        {"zero is one glyph", 7, 700, 150, 0, AlignRight, 0, 0, {at(0, 690, 165)}},
        {"five digits, right to left", 7, 700, 150, 0, AlignRight, 0, 12345,
         {at(5, 690, 165), at(4, 670, 165), at(3, 650, 165), at(2, 630, 165), at(1, 610, 165)}},
        {"too long shows nines", 7, 700, 150, 0, AlignRight, 0, 12345678,
         {at(9, 690, 165), at(9, 670, 165), at(9, 650, 165), at(9, 630, 165), at(9, 610, 165), at(9, 590, 165),
          at(9, 570, 165)}},
        {"the most negative int shows nines too", 3, 700, 150, 0, AlignRight, 0, INT_MIN,
         {at(9, 690, 165), at(9, 670, 165), at(9, 650, 165)}},
        {"padded with zeros", 7, 700, 150, 1, AlignRight, 0, 42,
         {at(2, 690, 165), at(4, 670, 165), at(0, 650, 165), at(0, 630, 165), at(0, 610, 165), at(0, 590, 165),
          at(0, 570, 165)}},
        {"no places, no digits", 0, 700, 150, 1, AlignRight, 0, 42, {}},
        {"sign modes 1-3: glyph 11 after a negative number", 3, 100, 0, 0, AlignRight, 2, -42,
         {at(2, 90, 15), at(4, 70, 15), at(11, 50, 15)}},
        {"sign modes 1-3: glyph 10 after a positive number", 3, 100, 0, 0, AlignRight, 3, 7,
         {at(7, 90, 15), at(10, 70, 15)}},
        {"sign modes 1-3: none for zero", 3, 100, 0, 0, AlignRight, 1, 0, {at(0, 90, 15)}},
        {"sign mode 4: glyph 11 for zero", 2, 100, 0, 1, AlignRight, 4, 0,
         {at(0, 90, 15), at(0, 70, 15), at(11, 50, 15)}},
        {"sign mode 4: glyph 12 for a negative number", 3, 100, 0, 0, AlignRight, 4, -5,
         {at(5, 90, 15), at(12, 70, 15)}},
        {"other sign modes draw none", 3, 100, 0, 0, AlignRight, 5, -5, {at(5, 90, 15)}},
        // width 3 places (60): the last digit's glyph ends at x + width.
        {"left: the number starts at x", 3, 100, 10, 0, AlignLeft, 0, 123,
         {at(3, 150, 25), at(2, 130, 25), at(1, 110, 25)}},
        {"centre: half the width each side", 4, 100, 10, 0, AlignCenter, 0, 1234,
         {at(4, 130, 25), at(3, 110, 25), at(2, 90, 25), at(1, 70, 25)}},
        // height 3 places (90): the last digit at the bottom.
        {"vertical: stacked upward", 3, 100, 10, 0, AlignVertical, 0, 123,
         {at(3, 110, 85), at(2, 110, 55), at(1, 110, 25)}},
        {"another alignment: every glyph at 0,0", 3, 100, 10, 0, 7, 1, 12,
         {at(2, 0, 0), at(1, 0, 0), at(10, 0, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DigitDisplay d(renderer.get());
        // The glyphs come before Configure, which measures width and height from the glyph size.
        ASSERT_EQ(d.UseGlyphs(glyphs), 1);
        d.Configure(c.digits, c.x, c.y, c.zeroPad, c.alignment, c.signMode, c.value);
        d.Draw(0xFF00FF00u);
        EXPECT_EQ(Queued(glyphs), c.expected);
    }
}

// CountDigits includes the sign's place. In sign mode 1 a zero counts as two although Draw puts no
// sign beside it, and -10 in mode 4 counts as three; modes 0 and 5 add nothing.
TEST_F(DigitDisplayTest, CountsAndMeasuresByPaddingSignAndAlignment) {
    const struct {
        int value, signMode, count;
    } counts[] = {
        {0, 0, 1},      {9, 0, 1},        {10, 0, 2},          {-10, 0, 2},          {9999999, 0, 7},
        {10000000, 0, 8}, {999999999, 0, 9}, {1000000000, 0, 10}, {INT_MAX, 0, 10},     {INT_MIN, 0, 10},
        {0, 1, 2},      {-10, 4, 3},      {5, 5, 1},
    };
    DigitDisplay d(renderer.get());
    for (const auto& c : counts) {
        d.value = c.value;
        d.signMode = c.signMode;
        EXPECT_EQ(d.CountDigits(), c.count) << c.value << " in sign mode " << c.signMode;
    }
    EXPECT_EQ(d.valueDigits, 1) << "the digits alone, without the sign's place";

    ASSERT_EQ(d.UseGlyphs(glyphs), 1);
    // Places times glyph size: seven padded places and a sign are 8 x 20 = 160 wide, and three
    // padded places with a sign stacked upward are 4 x 30 = 120 high. Unpadded, 12345 takes 5 x 20
    // = 100. An unknown alignment measures 0 by 0.
    const struct {
        int digits, zeroPad, alignment, signMode, value, width, height;
    } sizes[] = {
        {7, 0, AlignRight, 0, 12345, 100, 30}, {7, 1, AlignRight, 0, 42, 140, 30}, {7, 1, AlignRight, 1, 42, 160, 30},
        {7, 1, AlignLeft, 4, 42, 160, 30},     {7, 0, AlignCenter, 2, -42, 60, 30}, {3, 0, AlignVertical, 0, 12, 20, 60},
        {3, 1, AlignVertical, 3, 12, 20, 120}, {3, 1, 4, 0, 12, 0, 0},             {3, 0, -1, 0, 12, 0, 0},
    };
    for (const auto& s : sizes) {
        d.Configure(s.digits, 0, 0, s.zeroPad, s.alignment, s.signMode, s.value);
        EXPECT_EQ(d.width, s.width) << "alignment " << s.alignment << ", value " << s.value;
        EXPECT_EQ(d.height, s.height) << "alignment " << s.alignment << ", value " << s.value;
    }

    // The value 7 padded to three places is 60 x 30, or 20 x 90 when stacked. At 100,50 the box
    // starts at x for left, ends at x for right and spreads half each way for centre, 70 to 130
    // and 35 to 65.
    const struct {
        int alignment;
        plat::Rect box;
    } rects[] = {
        {AlignLeft, {100, 50, 160, 80}},
        {AlignCenter, {70, 35, 130, 65}},
        {AlignRight, {40, 50, 100, 80}},
        {AlignVertical, {100, 50, 120, 140}},
    };
    for (const auto& r : rects) {
        d.Configure(3, 100, 50, 1, r.alignment, 0, 7);
        plat::Rect box{};
        ASSERT_EQ(d.GetRect(&box), 1);
        EXPECT_TRUE(box.left == r.box.left && box.top == r.box.top && box.right == r.box.right &&
                    box.bottom == r.box.bottom)
            << "alignment " << r.alignment << ": " << box.left << "," << box.top << "," << box.right << "," << box.bottom;
    }
    EXPECT_EQ(d.GetRect(nullptr), 0);
    d.Configure(3, 100, 50, 1, 9, 0, 7);
    plat::Rect untouched{1, 2, 3, 4};
    EXPECT_EQ(d.GetRect(&untouched), 0);
    EXPECT_EQ(untouched.right, 3);
}

TEST_F(DigitDisplayTest, GlyphSourcesOwnOnlyWhatTheyMakeAndFailCleanly) {
    plat::FontRequest font = GameFont(36);
    {
        // A list handed in stays its maker's, also when another source replaces it.
        DigitDisplay d(renderer.get());
        EXPECT_EQ(d.UseGlyphs(nullptr), 0);
        EXPECT_EQ(d.glyphWidth, 0);
        ASSERT_EQ(d.UseGlyphs(glyphs), 1);
        EXPECT_EQ(d.ownsGlyphs, 0);
        EXPECT_EQ(d.glyphWidth, 20);
        EXPECT_EQ(d.glyphHeight, 30);
        // Replaces the borrowed list without deleting it. One glyph is made per character of the
        // string, hence ten, and the display now owns the sheet.
        ASSERT_EQ(d.CreateGlyphs("0123456789", White, &font), 1);
        EXPECT_EQ(d.ownsGlyphs, 1);
        ASSERT_EQ(d.glyphs->count, 10);
        EXPECT_EQ(d.glyphWidth, static_cast<int>(d.glyphs->GetAt(0)->Width()));
        EXPECT_EQ(d.glyphHeight, static_cast<int>(d.glyphs->GetAt(0)->Height()));
        // Made again: the first sheet is freed (the leak checker watches).
        ASSERT_EQ(d.CreateGlyphs("0123456789", White, &font), 1);
    }
    ASSERT_TRUE(glyphs->GetAt(12));
    EXPECT_EQ(glyphs->GetAt(12)->Width(), 20u) << "the handed-in list outlived the display";

    // A display whose sources have failed stays empty: no list, no ownership, glyph size 0, and
    // Draw then queues nothing.
    DigitDisplay d(renderer.get());
    // A colour without alpha makes no glyph; a missing file makes no sheet.
    EXPECT_EQ(d.CreateGlyphs("0123456789", 0x00FFFFFFu, &font), 0);
    EXPECT_EQ(d.CreateGlyphs("", White, &font), 0);
    EXPECT_EQ(d.LoadGlyphsFromFile("/nonexistent/digits.png", 20, 30, 10), 0);
    EXPECT_FALSE(d.glyphs);
    EXPECT_EQ(d.ownsGlyphs, 0);
    EXPECT_EQ(d.glyphWidth, 0);
    d.Configure(3, 700, 0, 1, AlignRight, 0, 5);
    d.Draw(White);
    EXPECT_TRUE(Queued(nullptr).empty());

    // A sheet from a stream: the badges, four cells of 64 x 64.
    const std::string png = PackMember("data/img/lv_name.png");
    if (png.empty()) GTEST_SKIP() << "the asset pack is not built";
    FILE* f = std::tmpfile();
    ASSERT_TRUE(f);
    // Four bytes go in front of the picture and the stream is placed behind them, so the loader
    // must read from the current position and not from the file's start.
    std::fputs("head", f);
    std::fwrite(png.data(), 1, png.size(), f);
    std::fseek(f, 4, SEEK_SET);
    EXPECT_EQ(d.LoadGlyphsFromStream(f, static_cast<long>(png.size()), 64, 64, 4), 1);
    std::fclose(f);
    ASSERT_TRUE(d.glyphs);
    EXPECT_EQ(d.glyphs->count, 4);
    EXPECT_EQ(d.ownsGlyphs, 1);
    EXPECT_EQ(d.glyphWidth, 64);
    EXPECT_EQ(d.glyphHeight, 64);
}

// 3723045 ms are 1 h, 2 min, 3 s and 45 ms. With the hour layout, detail 0 stops at minutes, 1 at
// seconds, and 2 or more adds milliseconds; a negative detail acts like 0. The largest unit of a
// layout does not wrap, so the minute layout shows 62:03 and the clock can reach 100:00:00.
// Padding gives milliseconds three digits, 045, against 45 without it.
TEST_F(HudTest, ClockTextOverLayoutsDetailsAndPadding) {
    TimeDisplay fresh(renderer.get());
    EXPECT_EQ(fresh.detail, 1);
    EXPECT_EQ(fresh.layout, Seconds);
    EXPECT_STREQ(fresh.text, "");

    // Without padding, leading parts that are zero disappear together with their separator, as
    // 65000 becomes 1:5, but one number remains, so 999 ms shows 0. A layout outside the known
    // ones prints the raw milliseconds.
    const struct {
        int layout, detail, zeroPad, value;
        const char* text;
    } cases[] = {
        // The game's clock.
        {HoursMinutesSeconds, 1, 1, 0, "00:00:00"},
        {HoursMinutesSeconds, 1, 1, 999, "00:00:00"},
        {HoursMinutesSeconds, 1, 1, 1000, "00:00:01"},
        {HoursMinutesSeconds, 1, 1, 59999, "00:00:59"},
        {HoursMinutesSeconds, 1, 1, 65000, "00:01:05"},
        {HoursMinutesSeconds, 1, 1, 3599999, "00:59:59"},
        {HoursMinutesSeconds, 1, 1, 3600000, "01:00:00"},
        {HoursMinutesSeconds, 1, 1, 3700000, "01:01:40"},
        {HoursMinutesSeconds, 1, 1, 7199000, "01:59:59"},
        {HoursMinutesSeconds, 1, 1, 360000000, "100:00:00"},
        {HoursMinutesSeconds, 1, 1, INT_MAX, "596:31:23"},
        // Unpadded, the clock drops its leading parts.
        {HoursMinutesSeconds, 1, 0, 3723000, "1:2:3"},
        {HoursMinutesSeconds, 1, 0, 65000, "1:5"},
        {HoursMinutesSeconds, 1, 0, 5000, "5"},
        {HoursMinutesSeconds, 1, 0, 999, "0"},
        {HoursMinutesSeconds, 0, 1, 3723045, "01:02"},
        {HoursMinutesSeconds, 0, 0, 3723045, "1:2"},
        {HoursMinutesSeconds, 0, 0, 123045, "2"},
        {HoursMinutesSeconds, 0, 0, 59999, "0"},
        {HoursMinutesSeconds, -1, 0, 123045, "2"},
        {HoursMinutesSeconds, 2, 1, 3723045, "01:02:03.045"},
        {HoursMinutesSeconds, 7, 0, 3723045, "1:2:3.45"},
        {HoursMinutesSeconds, 2, 0, 123045, "2:3.45"},
        {HoursMinutesSeconds, 2, 0, 5007, "5.7"},
        {HoursMinutesSeconds, 2, 0, 7, "7"},
        {MinutesSeconds, 0, 1, 3723045, "62"},
        {MinutesSeconds, 0, 0, 59000, "0"},
        {MinutesSeconds, 1, 1, 3723045, "62:03"},
        {MinutesSeconds, 1, 0, 3723045, "62:3"},
        {MinutesSeconds, 1, 0, 3045, "3"},
        {MinutesSeconds, 1, 0, 45, "0"},
        {MinutesSeconds, 2, 1, 3723045, "62:03.045"},
        {MinutesSeconds, 2, 0, 3045, "3.45"},
        {MinutesSeconds, 2, 0, 45, "45"},
        {Seconds, 0, 1, 5000, "05"},
        {Seconds, 0, 0, 65000, "0"},
        {Seconds, 1, 1, 65000, "65"},
        {Seconds, 1, 0, 65000, "65"},
        {Seconds, 1, 0, 999, "0"},
        {Seconds, 2, 1, 5045, "05.045"},
        {Seconds, 2, 0, 65045, "65.45"},
        {Seconds, 2, 0, 45, "45"},
        // A plain seconds count goes on past 65,535 seconds.
        {Seconds, 1, 0, 70000000, "70000"},
        {9, 1, 1, 123456, "123456"},
    };
    for (const auto& c : cases) {
        TimeDisplay t(renderer.get());
        t.Configure(700, 400, c.zeroPad, c.detail, c.layout, c.value);
        t.FormatText();
        EXPECT_STREQ(t.text, c.text) << "layout " << c.layout << ", detail " << c.detail << ", pad " << c.zeroPad
                                     << ", " << c.value << " ms";
    }
}

TEST_F(HudTest, ClockDrawsItsTextFromTheRightEnd) {
    TextureList* glyphs = Sheet(12, 20, 30);
    TimeDisplay t(renderer.get());
    ASSERT_EQ(t.UseGlyphs(glyphs), 1);
    t.Configure(700, 400, 1, 2, MinutesSeconds, 65045);
    t.Draw();
    EXPECT_STREQ(t.text, "01:05.045");
    // The text 01:05.045 read from its right end; cell 10 is the colon and 11 the point.
    const int cells[] = {5, 4, 0, 11, 5, 0, 10, 1, 0};
    std::vector<Placed> expected;
    for (int i = 0; i < 9; ++i) expected.push_back({cells[i], 690.f - 20.f * i, 415.f, White, {}});
    EXPECT_EQ(Queued(glyphs), expected);

    // Without the colon's and the point's glyphs their places stay empty.
    TextureList* digitsOnly = Sheet(10, 20, 30);
    ASSERT_EQ(t.UseGlyphs(digitsOnly), 1);
    t.Configure(700, 400, 1, 1, HoursMinutesSeconds, 65000);
    t.Draw();
    expected.clear();
    // The text is 00:01:05. Counted from the right, the colons are places 2 and 5; they are
    // missing from the list, yet the digits beyond them keep their distance. Place 0 holds the 5
    // and place 3 the 1.
    for (int i : {0, 1, 3, 4, 6, 7}) expected.push_back({i == 0 ? 5 : i == 3 ? 1 : 0, 690.f - 20.f * i, 415.f, White, {}});
    EXPECT_EQ(Queued(digitsOnly), expected);
}

// The white part shows the value, the red part the warning right after it, and the frame is queued
// last so that it lies over both. Lengths are scaled by bar length over maximum: with maximum 100
// and length 220, value 50 fills 110 pixels and warning 25 another 55, up to 165.
TEST_F(HudTest, GaugeFillsWhiteThenRedUnderItsFrame) {
    MeterGauge fresh;
    EXPECT_EQ(fresh.maximum, 100);
    EXPECT_EQ(fresh.value, 100);
    EXPECT_EQ(fresh.warning, 0);
    EXPECT_FALSE(fresh.barImage || fresh.frameImage);

    TextureList* bar = Sheet(1, 256, 16);
    TextureList* frame = Sheet(1, 256, 32);
    const auto white = [](int w) { return Placed{0, 527.f, 522.f, White, {0, 0, w, 16}}; };
    // The source rectangle starts at the same offset as the position, so the red part continues
    // the bar's picture where the white part stopped.
    const auto red = [](int from, int to) {
        return Placed{0, 527.f + static_cast<float>(from), 522.f, Red, {from, 0, to, 16}};
    };
    const Placed framed{1, 525.f, 520.f, White, {}};
    // Value and warning are each limited to the range 0 to maximum. A warning of 500 counts as
    // 220, which makes red run from 160 to 380. A maximum of 0 leaves no scale to divide by, and
    // then even the frame is left out.
    const struct {
        const char* what;
        int maximum, value, warning;
        std::vector<Placed> expected;
    } cases[] = {
        {"full, no warning", 220, 220, 0, {white(220), framed}},
        {"two penalties pending", 220, 180, 40, {white(180), red(180, 220), framed}},
        {"white then red", 220, 160, 40, {white(160), red(160, 200), framed}},
        {"warning past the maximum: a full bar's length of red", 220, 160, 500, {white(160), red(160, 380), framed}},
        {"empty with a warning", 220, 0, 40, {red(0, 40), framed}},
        {"scaled to the bar length", 100, 50, 25, {white(110), red(110, 165), framed}},
        {"a value below one pixel draws no white", 220, 1, 0, {framed}},
        {"maximum 0 draws nothing at all", 0, 50, 10, {}},
        // Overfull and negative values stay inside the bar.
        {"overfull: the full bar", 220, 300, 0, {white(220), framed}},
        {"overfull with warning: red past the full bar", 220, 300, 20, {white(220), red(220, 240), framed}},
        {"negative value: no white", 220, -20, 0, {framed}},
        {"negative value with warning: red from the start", 220, -20, 20, {red(0, 20), framed}},
        {"negative warning: no red", 220, 160, -5, {white(160), framed}},
        {"warning under a pixel: no red", 1000, 500, 1, {white(110), framed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeterGauge g;
        g.renderer = renderer.get();
        g.barImage = bar;
        g.frameImage = frame;
        g.barX = 527.f, g.barY = 522.f, g.frameX = 525.f, g.frameY = 520.f;
        g.barHeight = 16.f, g.barLength = 220.f;
        g.maximum = c.maximum, g.value = c.value, g.warning = c.warning;
        g.Draw();
        // Both pictures in one sheet so that the records can tell them apart.
        TextureList both{nullptr, 0};
        plat::Texture* items[2] = {bar->items[0], frame->items[0]};
        both.items = items, both.count = 2;
        EXPECT_EQ(Queued(&both), c.expected);
        // The sheets are the fixture's, so the gauge lets go of them before it is destroyed.
        g.barImage = g.frameImage = nullptr;
    }
}

TEST_F(HudTest, GaugeLoadsTheBarThenTheFrameAndKeepsWhatTheRulesKeep) {
    const std::string barPng = PackMember("data/img/meter.png");
    const std::string framePng = PackMember("data/img/meter_flame.png");
    if (barPng.empty() || framePng.empty()) GTEST_SKIP() << "the asset pack is not built";
    MemoryFiles files;
    // An absent name tests a failed read; broken.png can be read but not decoded, and for the
    // frame the two end differently.
    files.files = {{"bar.png", barPng}, {"frame.png", framePng}, {"broken.png", "not an image"}};

    MeterGauge g;
    // Each missing object is refused before anything is stored, so renderer is still null
    // afterwards.
    EXPECT_EQ(g.Load(nullptr, renderer.get(), bank.get(), &files, "frame.png", "bar.png"), 0);
    EXPECT_EQ(g.Load(device, nullptr, bank.get(), &files, "frame.png", "bar.png"), 0);
    EXPECT_EQ(g.Load(device, renderer.get(), nullptr, &files, "frame.png", "bar.png"), 0);
    EXPECT_EQ(g.Load(device, renderer.get(), bank.get(), nullptr, "frame.png", "bar.png"), 0);
    EXPECT_FALSE(g.renderer);
    EXPECT_EQ(g.Load(device, renderer.get(), bank.get(), &files, "frame.png", "missing.png"), 0);
    EXPECT_EQ(g.Load(device, renderer.get(), bank.get(), &files, "frame.png", "broken.png"), 0);
    EXPECT_FALSE(g.barImage);

    // The pictures the game's pack holds fit the gauge the game sets up.
    ASSERT_EQ(g.Load(device, renderer.get(), bank.get(), &files, "frame.png", "bar.png"), 1);
    ASSERT_TRUE(g.barImage && g.frameImage);
    EXPECT_EQ(g.barImage->count, 1);
    EXPECT_EQ(g.barHeight, 16.f);
    EXPECT_EQ(g.barLength, 220.f);
    EXPECT_GE(g.barImage->GetAt(0)->Width(), 220u) << "the bar picture covers a full bar";
    EXPECT_EQ(g.frameImage->GetAt(0)->Width(), 256u);
    EXPECT_EQ(g.frameImage->GetAt(0)->Height(), 32u);

    // No frame asked for; a frame that cannot be read takes the bar with it;
    // one that cannot be made leaves the bar.
    ASSERT_EQ(g.Load(device, renderer.get(), bank.get(), &files, nullptr, "bar.png"), 1);
    // The frame of the previous Load must be gone: loading again replaces both pictures, even when
    // no new frame is named.
    EXPECT_TRUE(g.barImage && !g.frameImage);
    EXPECT_EQ(g.Load(device, renderer.get(), bank.get(), &files, "missing.png", "bar.png"), 0);
    EXPECT_FALSE(g.barImage || g.frameImage);
    EXPECT_EQ(g.Load(device, renderer.get(), bank.get(), &files, "broken.png", "bar.png"), 0);
    // Load returned 0 here and the bar is still there, so the result alone does not tell whether
    // the gauge has a picture to draw.
    EXPECT_TRUE(g.barImage && !g.frameImage);
}

// The display column as the game sets it up, drawn in one frame and read back.
TEST_F(HudTest, AFrameShowsTheNumbersTheClockAndTheGauge) {
    plat::FontRequest font = GameFont(36);
    DigitDisplay score(renderer.get());
    ASSERT_EQ(score.CreateGlyphs("0123456789", White, &font), 1);
    score.Configure(7, 700, 150, 0, AlignRight, 0, 0);
    score.value = 305;
    // Writing value does not measure the display again, so width and height are refreshed by hand.
    score.width = score.MeasureWidth();
    score.height = score.MeasureHeight();
    TimeDisplay clock(renderer.get());
    ASSERT_EQ(clock.CreateGlyphs("0123456789:.", White, &font), 1);
    clock.Configure(700, 400, 1, 1, HoursMinutesSeconds, 0);
    clock.value = 3700000;

    // A bar of one colour and a frame whose opening is clear, as the pack's are laid out.
    MeterGauge meter;
    meter.renderer = renderer.get();
    const plat::Colour barColour = 0xFFF0C070u, rimColour = 0xFF806020u;
    TextureList* bar = Sheet(1, 256, 16, barColour);
    TextureList* frame = Sheet(1, 256, 32, rimColour);
    {
        plat::Texture* f = frame->items[0];
        plat::LockedRect lr;
        ASSERT_EQ(f->LockRect(0, &lr, nullptr, 0), plat::GfxOk);
        // Clears 220 x 16 texels from 2,2. The frame stands at 525,520 and the bar at 527,522, so
        // the opening lies exactly over the bar.
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 222; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] = 0;
        f->UnlockRect(0);
    }
    meter.barImage = bar, meter.frameImage = frame;
    meter.barHeight = 16.f, meter.barLength = 220.f;
    meter.barX = 527.f, meter.barY = 522.f, meter.frameX = 525.f, meter.frameY = 520.f;
    // One unit is one pixel here: white covers x 527 to 706, red 707 to 746.
    meter.maximum = 220, meter.value = 180, meter.warning = 40;

    score.Draw(White);
    clock.Draw();
    meter.Draw();
    renderer->clearColour = 0xFF000010u;
    const plat::Colour clear = renderer->clearColour;
    // The Draw calls above merely queue sprites; this call puts them on the back buffer, so
    // clearColour has to be set before it.
    EXPECT_TRUE(Renderer::RenderFrame(renderer.get()));
    meter.barImage = meter.frameImage = nullptr;
    const auto pixel = [&](int x, int y) {
        uint32_t p = 0;
        EXPECT_EQ(device->ReadBackBuffer(x, y, 1, 1, &p), plat::GfxOk);
        return p;
    };
    const auto near = [](uint32_t a, uint32_t b) {
        // Compares the three colour bytes and ignores alpha. A difference of 2 is allowed because
        // the device may round a blend differently.
        for (int s = 0; s < 24; s += 8)
            if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > 2) return false;
        return true;
    };

    // Each glyph's texels over the clear colour, at the places the rules give.
    const auto checkGlyphs = [&](const char* what, TextureList* sheet, const char* text, int right, int top) {
        SCOPED_TRACE(what);
        const int step = static_cast<int>(sheet->GetAt(0)->Width());
        const int len = static_cast<int>(std::strlen(text));
        // The display's own rule in whole pixels: the last character's cell is centred on right.
        // The loop goes backwards through the text and ends with left one step before the first
        // character, which the check after it uses.
        int left = right - step + step / 2;
        for (int i = len - 1; i >= 0; --i, left -= step) {
            const int cell = text[i] == ':' ? 10 : text[i] - '0';
            const plat::Texture* t = sheet->GetAt(cell);
            const int w = static_cast<int>(t->Width()), h = static_cast<int>(t->Height());
            int inked = 0, wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w && x < step; ++x) {
                    const uint32_t texel = t->Texels()[y * w + x];
                    const uint32_t a = texel >> 24;
                    if (a == 0xFF) ++inked;
                    // White over the clear colour by the texel's alpha.
                    uint32_t expect = 0xFF000000u;
                    for (int s = 0; s < 24; s += 8) {
                        // Rounded to nearest by adding 127: for a clear byte of 0x10 and alpha 128
                        // it is (255 x 128 + 16 x 127 + 127) / 255 = 136. Alpha 0 leaves the clear
                        // colour, alpha 255 gives white.
                        const uint32_t c = (0xFFu * a + ((clear >> s) & 0xFF) * (255 - a) + 127) / 255;
                        expect |= c << s;
                    }
                    if (!near(pixel(left + x, top + y), expect) && wrong++ == 0)
                        ADD_FAILURE() << "character " << i << " texel " << x << "," << y;
                }
            EXPECT_GT(inked, 0) << "character " << i;
            EXPECT_EQ(wrong, 0) << "character " << i;
        }
        // Nothing beyond the text on either side.
        EXPECT_TRUE(near(pixel(left + step - 1, top + 2), clear));
        // The last cell ends at right + step / 2, so this pixel lies just past it.
        EXPECT_TRUE(near(pixel(right + step / 2 + 1, top + 2), clear));
    };
    checkGlyphs("score", score.glyphs, "305", 700, 150 + score.glyphHeight / 2);
    checkGlyphs("clock", clock.glyphs, "01:01:40", 700, 400 + clock.glyphHeight / 2);

    // White leaves the bar's colour unchanged, while red keeps its red byte alone, hence the mask:
    // 0xFFF0C070 becomes 0xFFF00000. Bar rows run from 522 to 537, so 538 is the frame's row 18,
    // just below the opening. The frame is 256 wide from 525 and ends at 780; 787 is outside.
    const struct {
        const char* what;
        int x, y;
        uint32_t expected;
    } points[] = {
        {"gauge: filled, first pixel", 527, 522, barColour},
        {"gauge: filled, last pixel", 527 + 179, 537, barColour},
        {"gauge: red, first pixel", 527 + 180, 522, barColour & 0xFFFF0000u},
        {"gauge: red, last pixel", 527 + 219, 537, barColour & 0xFFFF0000u},
        {"gauge: below the bar", 600, 538, rimColour},
        {"gauge: the frame's rim", 526, 530, rimColour},
        {"gauge: right of the opening", 527 + 221, 530, rimColour},
        {"gauge: outside the frame", 527 + 260, 530, clear},
    };
    for (const auto& p : points) EXPECT_TRUE(near(pixel(p.x, p.y), p.expected)) << p.what << std::hex << " " << pixel(p.x, p.y);
}
