/*
 * Checks bitmap loading, masks, drawing and presenting by comparing whole pixel grids. The fixture
 * writes small BMP files into a temporary folder, loads them through GdiBitmap and draws them on a
 * back buffer of 6 by 4 pixels, which Pixels() reads back as rows. The tests mostly paint the
 * buffer grey first, so that copied, skipped and blackened pixels can be told apart. Only the last
 * test needs SDL's video system, since it copies the buffer to a window.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "unused/GdiBackBuffer.h"
#include "unused/GdiBitmap.h"

namespace {

using plat::ColourRef;
using plat::Rgb;

// Colours are packed with red in the lowest byte, then green, then blue, as SaveBmp takes them
// apart again.
constexpr ColourRef Black = 0, White = Rgb(255, 255, 255), Red = Rgb(255, 0, 0), Green = Rgb(0, 255, 0),
                    Blue = Rgb(0, 0, 255), Grey = Rgb(0x40, 0x40, 0x40);

// A folder of BMP files standing in for the program's resources, and a back
// buffer loading from it.
class GdiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vkgdi-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the folder name can only be taken from
        // pattern after this call. The slash is then added because file names are appended to
        // folder directly.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder = pattern + "/";
        buffer = std::make_unique<GdiBackBuffer>(folder, nullptr, 6, 4);
        ASSERT_TRUE(buffer->Ready());
    }
    void TearDown() override {
        // TearDown runs after the test's local bitmaps are gone, so none of them outlives the
        // buffer it was given.
        buffer.reset();
        std::filesystem::remove_all(folder);
    }

    // rows of pixels, top row first
    void SaveBmp(const char* name, const std::vector<std::vector<ColourRef>>& rows) {
        // The width is taken from the first row, so rows must not be empty and its rows must have
        // equal length.
        int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
        ASSERT_NE(s, nullptr) << SDL_GetError();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                ColourRef c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
                // Rows are found through the pitch, not the width: a row three pixels wide has 9
                // bytes of colour, but SDL pads it to 12.
                Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 3;
                Uint32 v = SDL_MapRGB(s->format, c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
                SDL_memcpy(p, &v, 3);
            }
        }
        ASSERT_EQ(SDL_SaveBMP(s, (folder + name).c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(s);
    }

    // The back buffer's pixels, top row first.
    std::vector<std::vector<ColourRef>> Pixels() const {
        const plat::MemoryBitmap* s = buffer->Surface();
        std::vector<std::vector<ColourRef>> rows(static_cast<size_t>(s->Height()));
        for (int y = 0; y < s->Height(); ++y)
            for (int x = 0; x < s->Width(); ++x) rows[static_cast<size_t>(y)].push_back(s->GetPixel(x, y));
        return rows;
    }

    // The buffer filled with one colour through a bitmap of it.
    void Fill(ColourRef c) {
        // Four rows of six pixels cover the buffer exactly. Draw copies them all although the
        // bitmap has a single colour, because a plain draw leaves no key colour out.
        SaveBmp("fill.bmp", std::vector<std::vector<ColourRef>>(4, std::vector<ColourRef>(6, c)));
        GdiBitmap fill(buffer.get(), "fill.bmp", plat::InvalidColour);
        ASSERT_TRUE(fill.Loaded());
        buffer->Draw(&fill, 0, 0, nullptr);
    }

    std::string folder;
    std::unique_ptr<GdiBackBuffer> buffer;
};

using Rows = std::vector<std::vector<ColourRef>>;
// Short names let the expected grids read as pictures. G is grey; green is spelled out in them.
const ColourRef G = Grey, K = Black, R = Red, B = Blue, W = White;

TEST_F(GdiFixture, ANewSurfaceIsBlackAndClearMakesItBlackAgain) {
    EXPECT_EQ(Pixels(), Rows(4, std::vector<ColourRef>(6, K)));
    Fill(Grey);
    EXPECT_TRUE(buffer->Clear());
    EXPECT_EQ(Pixels(), Rows(4, std::vector<ColourRef>(6, K)));

    // A buffer without area is never ready, and its calls report failure by returning false.
    GdiBackBuffer empty(folder, nullptr, 0, 0);
    EXPECT_FALSE(empty.Ready());
    EXPECT_FALSE(empty.Clear());
    EXPECT_FALSE(empty.Present(nullptr));
}

// The tile is three by two pixels. At (4, 3) only R and B of its top row fit, in the last two
// columns of the last row. At (-2, -1) only its bottom right pixel, B, lands on the surface, at
// (0, 0). Clipping is no failure, so Draw still returns true.
TEST_F(GdiFixture, DrawCopiesTheBitmapClippedToTheSurface) {
    SaveBmp("tile.bmp", {{R, B, R}, {B, R, B}});
    GdiBitmap tile(buffer.get(), "tile.bmp", plat::InvalidColour);
    ASSERT_TRUE(tile.Loaded());
    EXPECT_EQ(tile.Width(), 3);
    EXPECT_EQ(tile.Height(), 2);

    Fill(Grey);
    EXPECT_TRUE(buffer->Draw(&tile, 1, 1, nullptr));
    EXPECT_TRUE(buffer->Draw(&tile, 4, 3, nullptr));   // off the right and bottom
    EXPECT_TRUE(buffer->Draw(&tile, -2, -1, nullptr));  // off the left and top
    EXPECT_EQ(Pixels(), (Rows{
                            {B, G, G, G, G, G},
                            {G, R, B, R, G, G},
                            {G, B, R, B, G, G},
                            {G, G, G, G, R, B},
                        }));
}

// Copies parts of a strip of four by two pixels to column 1. {1, 1, 3, 1} starts at the second
// pixel of the lower row and takes three: W, R, B. Read as edges it would have no height. A size
// of 9 by 9 is cut to the strip, and a size of zero draws nothing yet succeeds.
TEST_F(GdiFixture, ASourceRectangleGivesPositionAndSize) {
    SaveBmp("strip.bmp", {{R, B, W, K}, {B, W, R, B}});
    GdiBitmap strip(buffer.get(), "strip.bmp", plat::InvalidColour);
    struct Case {
        plat::Rect source;
        Rows expected;
    };
    // right and bottom are a width and a height: {2, 0, 2, 1} copies two pixels.
    const Case cases[] = {
        {{2, 0, 2, 1}, {{G, W, K, G, G, G}, {G, G, G, G, G, G}, {G, G, G, G, G, G}, {G, G, G, G, G, G}}},
        {{1, 1, 3, 1}, {{G, W, R, B, G, G}, {G, G, G, G, G, G}, {G, G, G, G, G, G}, {G, G, G, G, G, G}}},
        {{0, 0, 9, 9}, {{G, R, B, W, K, G}, {G, B, W, R, B, G}, {G, G, G, G, G, G}, {G, G, G, G, G, G}}},
        {{3, 1, 0, 0}, {{G, G, G, G, G, G}, {G, G, G, G, G, G}, {G, G, G, G, G, G}, {G, G, G, G, G, G}}},
    };
    for (const Case& c : cases) {
        // Painting over the previous case keeps its pixels from being mistaken for this one's.
        Fill(Grey);
        EXPECT_TRUE(buffer->Draw(&strip, 1, 0, &c.source));
        EXPECT_EQ(Pixels(), c.expected) << c.source.left << "," << c.source.top << "," << c.source.right << ","
                                        << c.source.bottom;
    }
}

// A mask is white where the bitmap has the key colour and black elsewhere. With InvalidColour the
// expected mask is the one for black, the colour of the top left pixel. The blue key marks just
// the lower left pixel, which shows that its top byte is ignored in the comparison.
TEST_F(GdiFixture, TheMaskMarksTheKeyColour) {
    SaveBmp("sprite.bmp", {{K, R, K}, {B, K, Green}});
    GdiBitmap keyed(buffer.get(), "sprite.bmp", Black);
    GdiBitmap topLeft(buffer.get(), "sprite.bmp", plat::InvalidColour);
    GdiBitmap blueKey(buffer.get(), "sprite.bmp", Blue | 0xAB000000u);  // the top byte is no colour
    struct Case {
        const GdiBitmap* bitmap;
        Rows mask;
    };
    const Case cases[] = {
        {&keyed, {{W, K, W}, {K, W, K}}},
        {&topLeft, {{W, K, W}, {K, W, K}}},
        {&blueKey, {{K, K, K}, {W, K, K}}},
    };
    for (const Case& c : cases) {
        const plat::MemoryBitmap* mask = c.bitmap->Mask();
        ASSERT_NE(mask, nullptr);
        EXPECT_TRUE(mask->Monochrome());
        Rows rows(2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) rows[static_cast<size_t>(y)].push_back(mask->GetPixel(x, y));
        EXPECT_EQ(rows, c.mask);
    }
    // No bitmap gives no mask rather than a crash.
    EXPECT_EQ(GdiBackBuffer::CreateMask(nullptr, Black), nullptr);
}

// With the mask, sprite pixels replace the grey and key pixels leave it. Without it the colours
// are combined by OR: grey 0x40 with red 0xFF gives 0xFF in the red channel, while green and blue
// stay 0x40, which is P. Black adds nothing, so grey remains there in both ways.
TEST_F(GdiFixture, TransparentDrawingShowsTheSurfaceThroughTheKeyColour) {
    SaveBmp("sprite.bmp", {{K, R, K}, {B, K, Green}});
    GdiBitmap sprite(buffer.get(), "sprite.bmp", Black);
    const ColourRef Y = Rgb(0x40, 0xFF, 0x40);  // grey | green
    const ColourRef M = Rgb(0x40, 0x40, 0xFF);  // grey | blue
    const ColourRef P = Rgb(0xFF, 0x40, 0x40);  // grey | red

    Fill(Grey);
    EXPECT_TRUE(buffer->DrawTransparent(&sprite, 2, 1, nullptr, false));
    EXPECT_EQ(Pixels(), (Rows{{G, G, G, G, G, G}, {G, G, G, R, G, G}, {G, G, B, G, Green, G}, {G, G, G, G, G, G}}));

    // Without the mask the bitmap is only painted over the surface.
    Fill(Grey);
    EXPECT_TRUE(buffer->DrawTransparent(&sprite, 2, 1, nullptr, true));
    EXPECT_EQ(Pixels(), (Rows{{G, G, G, G, G, G}, {G, G, G, P, G, G}, {G, G, M, G, Y, G}, {G, G, G, G, G, G}}));

    // The mask follows the same source rectangle as the bitmap.
    Fill(Grey);
    // Columns 1 and 2 of the sprite are R, K above K, Green. A mask read from column 0 instead
    // would be white under R, and the red would mix with the grey to P.
    const plat::Rect right{1, 0, 2, 2};
    EXPECT_TRUE(buffer->DrawTransparent(&sprite, 0, 0, &right, false));
    EXPECT_EQ(Pixels(), (Rows{{R, G, G, G, G, G}, {G, Green, G, G, G, G}, {G, G, G, G, G, G}, {G, G, G, G, G, G}}));
}

TEST_F(GdiFixture, AMissingOrUnreadableBitmapDrawsNothing) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the bitmap tries to load it.
    std::ofstream(folder + "garbage.bmp", std::ios::binary) << "not a bitmap at all";
    GdiBitmap missing(buffer.get(), "missing.bmp", Black);
    GdiBitmap garbage(buffer.get(), "garbage.bmp", Black);
    for (const GdiBitmap* b : {&missing, &garbage}) {
        EXPECT_FALSE(b->Loaded());
        EXPECT_EQ(b->Bitmap(), nullptr);
        EXPECT_EQ(b->Mask(), nullptr);
        EXPECT_EQ(b->Width(), 0);
        EXPECT_EQ(b->Height(), 0);
    }
    // On grey, a block painted black by mistake would show; on a new surface it would not.
    Fill(Grey);
    Rows before = Pixels();
    const plat::Rect part{0, 0, 1, 1};
    EXPECT_TRUE(buffer->Draw(&missing, 0, 0, nullptr));
    EXPECT_TRUE(buffer->Draw(&garbage, 0, 0, &part));
    EXPECT_TRUE(buffer->DrawTransparent(&missing, 0, 0, nullptr, false));
    EXPECT_TRUE(buffer->Draw(nullptr, 0, 0, nullptr));
    EXPECT_TRUE(buffer->DrawTransparent(nullptr, 0, 0, nullptr, true));
    EXPECT_EQ(Pixels(), before);
}

// Present and SetPixel on a plain window (no GL) through its SDL surface.
TEST_F(GdiFixture, PresentCopiesTheSurfaceAndSetPixelDrawsOnTheWindow) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The window is two columns wider and one row higher than the buffer, which leaves pixels that
    // Present must not touch.
    SDL_Window* window = SDL_CreateWindow("gdi", 0, 0, 8, 5, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    // Asks SDL for the window's surface again at each reading. The copy of four bytes relies on a
    // window format of 32 bits per pixel.
    auto windowPixel = [&](int x, int y) {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        Uint32 v;
        SDL_memcpy(&v, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel, 4);
        Uint8 r, g, b;
        SDL_GetRGB(v, s->format, &r, &g, &b);
        return Rgb(r, g, b);
    };
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    // White differs from the buffer's grey and from black, so a pixel that is still white was not
    // written.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
    SaveBmp("tile.bmp", {{R, B}});
    GdiBitmap tile(buffer.get(), "tile.bmp", plat::InvalidColour);
    Fill(Grey);
    buffer->Draw(&tile, 4, 3, nullptr);
    EXPECT_TRUE(buffer->Present(window));
    EXPECT_EQ(windowPixel(0, 0), Grey);
    EXPECT_EQ(windowPixel(4, 3), Red);
    EXPECT_EQ(windowPixel(5, 3), Blue);
    EXPECT_EQ(windowPixel(6, 0), White) << "beyond the surface the window is untouched";

    buffer->SetPixel(window, 1, 1, 0, 255, 0);
    // Column 99 lies outside the window of eight columns; the call has to be harmless.
    buffer->SetPixel(window, 99, 1, 0, 255, 0);
    EXPECT_EQ(windowPixel(1, 1), Green);
    EXPECT_EQ(buffer->Surface()->GetPixel(1, 1), Grey) << "the surface is not drawn on";
    EXPECT_FALSE(buffer->Present(nullptr));

    SDL_DestroyWindow(window);
    // Balances the SDL_InitSubSystem above, as SDL counts the users of a subsystem.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
