// The book on the menu's camera, drawn headless and read back: the book
// itself, the page in mid-turn above it and the sparks over it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "common/PixelMatch.h"
#include "common/SceneFixture.h"
#include "graphics/Renderer.h"
#include "graphics/TextureList.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/Texture.h"
#include "puzzle/Random.h"
#include "scenes/Book.h"
#include "scenes/Sparks.h"
#include "scenes/TurningPage.h"

namespace {

constexpr plat::Colour Clear = 0xFF000010u;  // the game's clear colour


::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(Channel(actual, s) - Channel(expected, s)) > tolerance)
            return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    return ::testing::AssertionSuccess();
}

struct Pixel {
    int x, y;
};

class BookFrame : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (HasFatalFailure()) return;
        book = std::make_unique<Book>();
        ASSERT_TRUE(book->Init(device, bank.get(), &files, sounds.get(), player.get()));
        // The main menu's camera and placement.
        const plat::Vector3 eye{0.f, 12.f, -5.f}, at{0.f, 0.f, 0.f}, up{0.f, 1.f, 0.f};
        plat::MatrixLookAtLH(&view, &eye, &at, &up);
        device->SetTransform(plat::TransformType::View, &view);
        book->position = {0.f, -3.f, 0.f};
        book->angle = 0.f;
    }
    void TearDown() override {
        book.reset();
        SceneTest::TearDown();
    }

    void DrawFrame() {
        device->Clear(0, nullptr, plat::ClearTarget | plat::ClearZBuffer, Clear, 1.f, 0);
        ASSERT_EQ(device->BeginScene(), plat::GfxOk);
        book->Render(renderer.get());
        device->EndScene();
    }
    uint32_t At(Pixel p) {
        uint32_t c = 0;
        EXPECT_EQ(device->ReadBackBuffer(p.x, p.y, 1, 1, &c), plat::GfxOk);
        return c;
    }
    // Where a point in the world lands on the 800 × 600 target.
    Pixel Project(plat::Vector3 world) {
        plat::Matrix projection, viewProjection;
        device->GetTransform(plat::TransformType::Projection, &projection);
        plat::MatrixMultiply(&viewProjection, &view, &projection);
        plat::Vector3 ndc;
        plat::Vec3TransformCoord(&ndc, &world, &viewProjection);
        return {static_cast<int>((ndc.x + 1.f) * 400.f), static_cast<int>((1.f - ndc.y) * 300.f)};
    }
    // The book's own frame: turned, moved, scaled by 2.
    static plat::Vector3 FromBook(plat::Vector3 p, plat::Vector3 position) {
        return {(p.x + position.x) * 2.f, (p.y + position.y) * 2.f, (p.z + position.z) * 2.f};
    }
    uint32_t PaperAt(float u, float v) {
        const plat::Texture* t = book->pageTextures->GetAt(0);
        const uint32_t x = static_cast<uint32_t>(u * static_cast<float>(t->Width()));
        const uint32_t y = static_cast<uint32_t>(v * static_cast<float>(t->Height()));
        return t->Texels()[y * t->Width() + x] | 0xFF000000u;
    }

    std::unique_ptr<Book> book;
    plat::Matrix view{};
};

}  // namespace

TEST_F(BookFrame, BookPageAndSparksShowWhereTheyArePlaced) {
    // The middle of the left page: u about 0.5 from the spine, v 0.5.
    const Pixel leftPage = Project(FromBook({-2.3f, 0.48f, 0.f}, book->position));
    // Between columns 3 and 4 of the lifting page (key frame 1), row 1.5:
    // u 0.875, v 0.375, lifted well clear of the book.
    const plat::Vector3 onPage{1.35f * 2.5f, 0.95f * 2.5f + 0.5f, 0.25f * 2.5f};
    const Pixel liftedPage = Project(FromBook(onPage, book->position));
    const Pixel corner{2, 2};

    // Not drawn before its first update.
    DrawFrame();
    EXPECT_EQ(At(leftPage), Clear);

    book->Update();
    DrawFrame();
    const uint32_t bookOnly = At(leftPage);
    EXPECT_TRUE(Near(bookOnly, PaperAt(0.5f, 0.5f), 24)) << "the left page shows its paper";
    EXPECT_EQ(At(corner), Clear);
    const uint32_t behindPage = At(liftedPage);

    // Six updates into a forward turn the page holds key frame 1; the sparks run alongside.
    book->StartPageTurn(1);
    Random::Seed(10);
    book->StartSparks();
    for (int i = 0; i < 6; ++i) book->Update();
    ASSERT_EQ(book->page->tick, 6);
    ASSERT_EQ(book->animation, BookPageTurning | BookSparking);
    // One particle, ended and so at rest, is drawn where it stopped: high on
    // the far side of the burst, where only the background lies behind it.
    // Every other one is moved far out of the view.
    Spark& spark = book->sparks->sparks[0];
    spark.life = 0;
    spark.radius = 2.f, spark.angle = 1.5707964f, spark.height = 2.f;
    for (int i = 1; i < book->sparks->count; ++i) book->sparks->sparks[i].height = 40.f;
    const plat::Vector3 local{spark.radius * std::cos(spark.angle) - 2.5f / 2.f, spark.height + 2.f / 2.f,
                              spark.radius * std::sin(spark.angle)};
    const Pixel sparkAt = Project(FromBook(local, book->position));

    DrawFrame();
    const uint32_t page = At(liftedPage);
    EXPECT_TRUE(Near(page, PaperAt(0.875f, 0.375f), 24)) << "the turning page shows the paper";
    EXPECT_FALSE(Near(page, behindPage, 8)) << "and covers what lay behind it";
    EXPECT_TRUE(Near(At(leftPage), bookOnly, 2)) << "nothing else lies over the left page";
    const uint32_t glint = At(sparkAt);
    EXPECT_EQ(renderer->blendMode, Opaque);
    // The same frame without the burst shows what lies under the glint.
    book->animation &= ~BookSparking;
    DrawFrame();
    const uint32_t under = At(sparkAt);
    EXPECT_EQ(under, Clear);
    EXPECT_GT(Channel(glint, 16), 200) << std::hex << glint;
    EXPECT_GT(Channel(glint, 8), 160) << std::hex << glint;
    // Around it the glint fades into the background: the sprite is a few dozen pixels across.
    EXPECT_EQ(At({sparkAt.x + 60, sparkAt.y}), Clear);
}
