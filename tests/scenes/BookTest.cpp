/*
 * Checks a book's timed animations (a move, a page turn and a burst of sparks) along with its
 * loading, volume and drawing. Starting an animation sets its bit in animation. Update advances
 * what runs and returns the bits that ended on that call, or 0, so the tests count updates to pin
 * down the exact ending tick. The TEST cases use a book without Init, while the TEST_F cases first
 * pass Init the device, bank, files and sounds of the scene fixture. The random generator is
 * shared state, so tests that check drawn values seed it themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "common/SceneFixture.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundPlayer.h"
#include "graphics/Mesh.h"
#include "graphics/Model.h"
#include "graphics/TextureList.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/Surface.h"
#include "platform/drawing/Texture.h"
#include "puzzle/Random.h"
#include "scenes/Book.h"
#include "scenes/Sparks.h"
#include "scenes/TurningPage.h"

namespace {

// The placement the main menu gives the book.
void OnTheMenu(Book& book) {
    book.position = {0.f, -3.f, 0.f};
    book.angle = 0.f;
}

}  // namespace

// The step per tick is the distance divided by the ticks, so a count of 0 must be refused before
// the division, and a null target before it is read. Neither call may set the moving bit, or the
// following Update would shift the book.
TEST(BookMove, ZeroTicksOrNoTargetChangeNothing) {
    Book book;
    OnTheMenu(book);
    const plat::Vector3 target{0.f, -6.f, -1.f};
    book.StartMove(&target, -35.f, 0);
    book.StartMove(nullptr, -35.f, 25);
    EXPECT_EQ(book.animation, 0);
    EXPECT_EQ(book.moveTicks, 0);
    EXPECT_EQ(book.angleStep, 0.f);
    EXPECT_EQ(book.velocity.y, 0.f);
    EXPECT_EQ(book.Update(), 0);
    EXPECT_EQ(book.position.y, -3.f);
}

// Velocity is (target - start) / ticks: y gives (-6 + 3) / 25 = -0.12 and z gives -1 / 25 = -0.04.
// The move applies 26 steps, not 25, so y ends at -3 - 26 × 0.12 = -6.12 and z at -1.04. The angle
// turns 26 × 1.4 = 36.4 degrees, which is 0.6353 radians.
TEST(BookMove, TheGamesMoveTakesOneStepPastItsTarget) {
    Book book;
    OnTheMenu(book);
    const plat::Vector3 target{0.f, -6.f, -1.f};
    book.StartMove(&target, -35.f, 25);
    EXPECT_EQ(book.animation, BookMoving);
    EXPECT_FLOAT_EQ(book.velocity.x, 0.f);
    EXPECT_FLOAT_EQ(book.velocity.y, -0.12f);
    EXPECT_FLOAT_EQ(book.velocity.z, -0.04f);
    // Away from the given angle: +1.4 degrees a tick.
    EXPECT_FLOAT_EQ(book.angleStep, 1.4f * 0.017453292f);
    for (int i = 1; i <= 25; ++i) ASSERT_EQ(book.Update(), 0) << i;
    EXPECT_EQ(book.moveTick, 25);
    EXPECT_EQ(book.Update(), BookMoving);
    EXPECT_EQ(book.animation, 0);
    EXPECT_EQ(book.moveTick, 0);
    EXPECT_NEAR(book.position.y, -6.12f, 1e-4f);
    EXPECT_NEAR(book.position.z, -1.04f, 1e-4f);
    EXPECT_NEAR(book.angle, 0.6353f, 1e-4f);
    // An ended move must leave nothing behind that a later update still adds to the position.
    const plat::Vector3 last = book.position;
    book.Update();
    EXPECT_EQ(book.position.y, last.y);
}

// After 10 of the steps y has gone from -3 to about -4.2. The reset drops the moving bit and the
// tick count but neither returns to the start nor jumps to the target.
TEST(BookMove, ResetInTheMiddleKeepsThePlacementReached) {
    Book book;
    OnTheMenu(book);
    const plat::Vector3 target{0.f, -6.f, -1.f};
    book.StartMove(&target, -35.f, 25);
    for (int i = 0; i < 10; ++i) book.Update();
    const plat::Vector3 reached = book.position;
    const float angle = book.angle;
    book.ResetAnimations();
    EXPECT_EQ(book.animation, 0);
    EXPECT_EQ(book.moveTick, 0);
    book.Update();
    EXPECT_EQ(book.position.y, reached.y);
    EXPECT_EQ(book.angle, angle);
}

TEST(BookBare, WithoutInitTheOperationsLeaveOutWhatIsMissing) {
    Book book;
    EXPECT_EQ(book.active, 0);
    book.SetVolume(40);
    book.Render(nullptr);  // inactive: nothing, not even the device
    book.StartSparks();
    book.StartPageTurn(1);
    EXPECT_EQ(book.animation, BookPageTurning | BookSparking);
    // Without a page the turn still takes the page's 25 updates, and starting
    // it again restarts the count; the sparks' bit waits for the reset, as
    // with a running burst.
    for (int i = 1; i <= 10; ++i) ASSERT_EQ(book.Update(), 0) << i;
    // A new book has active at 0, which is why the Render above could take a null renderer. By
    // this point it has become 1.
    EXPECT_EQ(book.active, 1);
    // Ten updates of the first turn are already used up. If the restart kept the count, the turn
    // would end after 15 more updates instead of the 25 expected here.
    book.StartPageTurn(0);
    for (int i = 1; i < 25; ++i) ASSERT_EQ(book.Update(), 0) << i;
    EXPECT_EQ(book.Update(), BookPageTurning);
    EXPECT_EQ(book.animation, BookSparking);
    EXPECT_EQ(book.Update(), 0);
    EXPECT_EQ(book.animation, BookSparking);
    book.ResetAnimations();
    EXPECT_EQ(book.animation, 0);
}

using BookTest = SceneTest;

TEST_F(BookTest, InitLoadsEverythingAndDrawsFortyOneSparksUnseeded) {
    // The number of sparks comes from the generator during Init, so without a fixed seed the 41
    // below would depend on the tests that ran earlier in the process.
    Random::Seed(1);  // the generator as it is before the game seeds it
    Book book;
    ASSERT_TRUE(book.Init(device, bank.get(), &files, sounds.get(), player.get()));
    EXPECT_EQ(book.device, device);
    ASSERT_TRUE(book.bookMesh);
    EXPECT_EQ(book.bookMesh->materialCount, 3u);
    for (uint32_t i = 0; i < book.bookMesh->materialCount; ++i) EXPECT_TRUE(book.bookMesh->textures[i]) << i;
    ASSERT_TRUE(book.boardModel);
    EXPECT_TRUE(book.boardModel->mesh);
    EXPECT_EQ(book.boardModel->textures, nullptr);
    ASSERT_TRUE(book.pageTextures);
    EXPECT_EQ(book.pageTextures->count, 1);
    ASSERT_TRUE(book.renderTexture && book.renderSurface && book.depthSurface);
    EXPECT_EQ(book.renderTexture->Width(), 512u);
    plat::SurfaceDesc desc{};
    // The depth surface has to cover the 512-wide render texture it is used with, so its width is
    // checked along with its format.
    book.depthSurface->GetDesc(&desc);
    EXPECT_EQ(desc.format, plat::FormatD16);
    EXPECT_EQ(desc.width, 512u);
    ASSERT_TRUE(book.page && book.sparks && book.sparkSound);
    EXPECT_TRUE(book.page->sound);
    EXPECT_EQ(book.sparks->count, 41);
    // Init leaves texture stage 0 taking its colour straight from the texture, and this state
    // stays on the device for whatever draws next. The alpha operation must come through
    // unchanged.
    uint32_t op = 0, arg = 0, alphaOp = 0;
    device->GetTextureStageState(0, plat::TextureStageState::ColorOp, &op);
    device->GetTextureStageState(0, plat::TextureStageState::ColorArg1, &arg);
    device->GetTextureStageState(0, plat::TextureStageState::AlphaOp, &alphaOp);
    EXPECT_EQ(op, plat::OpSelectArg1);
    EXPECT_EQ(arg, plat::ArgTexture);
    EXPECT_EQ(alphaOp, plat::OpModulate);  // the renderer's
}

TEST_F(BookTest, InitStopsAtTheFirstMissingFile) {
    // The last five flags tell which of the book's parts exist after the failed Init. They follow
    // the loading order: a missing board leaves the mesh in place but nothing after it.
    struct Case {
        const char* name;
        bool garbled;
        bool mesh, board, pageTextures, page, sound;
    } cases[] = {
        {"data/mesh/book.x", false, false, false, false, false, false},
        {"data/mesh/book.x", true, false, false, false, false, false},
        {"data/board.x", false, true, false, false, false, false},
        {"data/tex/f.png", false, true, true, false, false, false},
        {"data/tex/f.png", true, false, false, false, false, false},  // no sheet: the mesh and the board go
        {"data/se/s00s0.ogg", false, true, true, true, true, false},
        {"data/se/s00s0.ogg", true, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.garbled ? " garbled" : " missing"));
        // The fixture's file set is shared by the cases, so what the previous case hid or garbled
        // has to be readable again before the next one.
        files.hidden.clear();
        files.garbled.clear();
        (c.garbled ? files.garbled : files.hidden).insert(c.name);
        Book book;
        EXPECT_FALSE(book.Init(device, bank.get(), &files, sounds.get(), player.get()));
        // The render targets need no file, so they exist even when the very first file fails.
        EXPECT_TRUE(book.renderTexture && book.renderSurface);
        EXPECT_EQ(book.bookMesh != nullptr, c.mesh);
        EXPECT_EQ(book.boardModel != nullptr, c.board);
        EXPECT_EQ(book.pageTextures != nullptr, c.pageTextures);
        EXPECT_EQ(book.page != nullptr, c.page);
        EXPECT_EQ(book.sparkSound != nullptr, c.sound);
        // A book that loaded in part must still take these calls. Nothing is compared here: the
        // case passes if no absent part is touched.
        book.SetVolume(50);
        book.StartPageTurn(1);
        book.StartSparks();
        book.Update();
        book.Render(renderer.get());
    }
}

// An argument of 1 turns the page forward and 0 backward. Starting again in mid-turn sets the
// page's tick back to 0 and plays a second sound on top of the first, hence the count of 2.
TEST_F(BookTest, PageTurnEndsWithThePageAndRestartsWhenStartedAgain) {
    Book book;
    ASSERT_TRUE(book.Init(device, bank.get(), &files, sounds.get(), player.get()));
    OnTheMenu(book);
    book.Update();
    book.StartPageTurn(1);
    EXPECT_EQ(book.page->state, TurningForward);
    EXPECT_EQ(player->PlayingCount(), 1u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(book.Update(), 0);
    book.StartPageTurn(0);
    EXPECT_EQ(book.animation, BookPageTurning);
    EXPECT_EQ(book.page->state, TurningBackward);
    EXPECT_EQ(book.page->tick, 0);
    EXPECT_EQ(player->PlayingCount(), 2u);
    for (int i = 1; i < 25; ++i) ASSERT_EQ(book.Update(), 0) << i;
    EXPECT_EQ(book.Update(), BookPageTurning);
    EXPECT_EQ(book.page->state, BackwardDone);  // the book stops updating it there
    book.Update();
    EXPECT_EQ(book.page->state, BackwardDone);
}

// The lengths are chosen to meet on the 25th update: a move of 24 ticks takes one step more, a
// particle of life 24 ends one update later, and a page turn lasts 25. Update must then join the
// bits in one result rather than report them one after another.
TEST_F(BookTest, AnimationsEndingTogetherReportAllTheirBits) {
    Book book;
    ASSERT_TRUE(book.Init(device, bank.get(), &files, sounds.get(), player.get()));
    OnTheMenu(book);
    const plat::Vector3 target{0.f, -6.f, -1.f};
    struct Case {
        bool move, turn;
        int expected;
    } cases[] = {{true, false, BookMoving | BookSparking}, {true, true, BookMoving | BookPageTurning | BookSparking}};
    for (const Case& c : cases) {
        book.ResetAnimations();
        // Starting the burst gives the particles their lives, so the fixed life below has to be
        // written after this call.
        book.StartSparks();
        // Every particle lives 24 updates: the burst reports on the 25th.
        for (int i = 0; i < book.sparks->count; ++i) book.sparks->sparks[i].life = 24;
        if (c.move) book.StartMove(&target, -35.f, 24);
        if (c.turn) book.StartPageTurn(1);
        for (int i = 1; i < 25; ++i) ASSERT_EQ(book.Update(), 0) << i;
        EXPECT_EQ(book.Update(), c.expected);
        EXPECT_EQ(book.animation, 0);
    }
}

TEST_F(BookTest, SparksPlayTheirSoundAndStartTheBurst) {
    Book book;
    ASSERT_TRUE(book.Init(device, bank.get(), &files, sounds.get(), player.get()));
    // Seeded after Init, whose own draws would otherwise move the sequence on and change the life
    // of 171 expected below.
    Random::Seed(10);
    book.StartSparks();
    EXPECT_EQ(book.animation, BookSparking);
    EXPECT_EQ(player->PlayingCount(), 1u);
    EXPECT_EQ(book.sparks->sparks[0].life, 171);
    // A particle of life 100 ends only on its 101st update: a hundred ticks never end the burst.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(book.Update(), 0);
    book.ResetAnimations();
    EXPECT_EQ(book.animation, 0);
    EXPECT_GT(book.sparks->sparks[0].age, 0);  // the burst keeps its state
}

// Attenuation is 100 minus the volume: 50 gives 50 and 100 gives 0. A volume of -1 would give 101,
// so the old value of 0 staying proves the refusal.
TEST_F(BookTest, SetVolumeReachesTheSparkAndThePageSounds) {
    Book book;
    ASSERT_TRUE(book.Init(device, bank.get(), &files, sounds.get(), player.get()));
    book.SetVolume(50);
    EXPECT_EQ(book.sparkSound->GetAttenuationDb(), 50);
    EXPECT_EQ(book.page->sound->GetAttenuationDb(), 50);
    book.SetVolume(100);
    EXPECT_EQ(book.sparkSound->GetAttenuationDb(), 0);
    book.SetVolume(-1);  // outside 0 to 100: refused
    EXPECT_EQ(book.sparkSound->GetAttenuationDb(), 0);
}

TEST_F(BookTest, RenderRestoresTheWorldTransform) {
    Book book;
    ASSERT_TRUE(book.Init(device, bank.get(), &files, sounds.get(), player.get()));
    // A translation rather than the identity, so that a Render which merely reset the world
    // transform would be noticed. The page and the sparks both run, so their drawing is covered
    // too, and the comparison is bit by bit.
    plat::Matrix world;
    plat::MatrixTranslation(&world, 3.f, 4.f, 5.f);
    device->SetTransform(plat::TransformType::World, &world);
    OnTheMenu(book);
    book.Update();
    book.StartPageTurn(1);
    book.StartSparks();
    book.Update();
    ASSERT_EQ(device->BeginScene(), plat::GfxOk);
    book.Render(renderer.get());
    device->EndScene();
    plat::Matrix after;
    device->GetTransform(plat::TransformType::World, &after);
    EXPECT_EQ(std::memcmp(&after, &world, sizeof world), 0);
}
