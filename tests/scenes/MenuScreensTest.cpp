// The splash, title, main menu and options driven tick by tick through the
// scene machine over the real pack, book, banks and an offline sound player.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "audio/SoundBuffer.h"
#include "ScreenGameFixture.h"
#include "common/SceneFixture.h"
#include "graphics/Model.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/Texture.h"
#include "resources/ArchivePassword.h"
#include "resources/SafeDelete.h"
#include "resources/ZipArchive.h"
#include "scenes/Book.h"
#include "scenes/TurningPage.h"
#include "scenes/VolumeMeter.h"
#include "scenes/Game.h"

namespace {

// One tick's input in short form; Tick turns it into the game's input state, with decide as button
// 0 and cancel as button 1. The defaults mean nothing pressed and the stick centred.
struct Pad {
    int x = 0, y = 0;
    bool decide = false, cancel = false;
};
// A deflection of 500 is the least that moves a cursor: the menu cursor test shows that -499 is
// still ignored.
constexpr Pad None{}, Up{0, -500}, Down{0, 500}, Left{-500, 0}, Right{500, 0}, Decide{0, 0, true},
    Cancel{0, 0, false, true};

// A queued sprite in comparable form, with its texture replaced by the sheet and cell it came
// from. Sheet -1 means the texture was not found, and sheet 100 stands for the volume meter's own
// cells, which are outside the bank.
struct Sprite {
    int sheet, cell;
    float x, y;
    uint32_t colour;
};

// Adds a fully loaded book and the cursor sound to the screen fixture. The fixture owns both
// through unique_ptr, while the game holds plain pointers to them, so the game must be unwired
// before they are destroyed.
class MenuScreensTest : public ScreenGameTest {
protected:
    void SetUp() override {
        ScreenGameTest::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so without this check the
        // book would be loaded on a half-built fixture.
        if (HasFatalFailure()) return;
        book = std::make_unique<Book>();
        ASSERT_TRUE(book->Init(device, bank.get(), &pack, sounds.get(), player.get()));
        SoundBuffer* cursor = nullptr;
        // The sound comes back through a plain pointer, which the unique_ptr takes over on the
        // following line.
        ASSERT_TRUE(sounds->CreateSoundFromSource(&cursor, &pack, "data/se/m00c0.wav", SoundBuffer::EffectFlags));
        cursorSound.reset(cursor);
        game.book = book.get();
        game.cursorSound = cursorSound.get();
    }
    // The order matters: the meter and the scene banks go while the game is still wired, then the
    // game lets go of its pointers, and the sprite queue drops its texture pointers. The book and
    // the sound are freed before the base tears down what they were made with.
    void TearDown() override {
        SafeDelete(game.volumeMeter);
        game.ClearSceneBanks();
        UnwireGame(game);
        renderer->ClearSprites();
        book.reset();
        cursorSound.reset();
        ScreenGameTest::TearDown();
    }

    // One tick of the scene on show with this pad; changed unless told otherwise.
    void Tick(Pad p = None, bool changed = true) {
        // Cleared first so that nothing held on the previous tick leaks into this one.
        pad.state = InputState{};
        pad.state.x = p.x;
        pad.state.y = p.y;
        pad.state.button[0] = p.decide ? 0xC0 : 0;
        pad.state.button[1] = p.cancel ? 0xC0 : 0;
        // The changed flag is separate from the buttons: a decide that is held with changed at 0
        // must not count as a press, and several tests rely on that.
        pad.changed = changed ? 1 : 0;
        // A failure here ends the helper but not the calling test, which carries on with its next
        // line.
        ASSERT_TRUE(game.UpdateScene(game.Scene()));
    }
    // Loads a screen through the scene machine, with the book idle at its menu place.
    void Enter(SceneId load) {
        game.LeaveOptions();  // whatever screen ran last
        game.SetScene(load);
        Tick(None, false);
        // Relies on each run scene having the number right after its load scene, as InfoRun does
        // after InfoLoad.
        ASSERT_EQ(game.Scene(), load + 1) << SceneName(game.Scene());
        // The menu and the options hold back their fade and rows while the book is animated, so a
        // page turn left running would make the screen look empty.
        book->animation = 0;
    }
    // Cursor-sound plays: the offline player keeps every sound it started listed.
    size_t Plays() const { return player->PlayingCount(); }

    // Turns the renderer's queue into sheet and cell pairs by looking up each texture pointer,
    // first in the bank and then in the volume meter. The queue is emptied at the end, so a second
    // call without new drawing returns nothing.
    std::vector<Sprite> Queue() {
        std::vector<Sprite> out;
        // The head is a fixed node that carries no sprite, so the walk starts at the one after it.
        for (SpriteCommand* s = renderer->spriteHead->next; s; s = s->next) {
            Sprite d{-1, -1, s->x, s->y, s->colour};
            for (int sheet = 0; sheet < bank->count; ++sheet)
                for (int cell = 0; cell < 16; ++cell)
                    if (plat::Texture* t = bank->GetTexture(sheet, cell); t && t == s->texture)
                        d = {sheet, cell, s->x, s->y, s->colour};
            // The meter exists only during a visit to the options, so it is null on the other
            // screens.
            if (game.volumeMeter && game.volumeMeter->cells)
                for (int cell = 0; cell < game.volumeMeter->cells->count; ++cell)
                    if (game.volumeMeter->cells->items[cell] == s->texture) d = {100, cell, s->x, s->y, s->colour};
            out.push_back(d);
        }
        renderer->ClearSprites();
        return out;
    }
    // Clears the queue before drawing, so the result holds the sprites of this one call and
    // nothing an earlier draw left.
    std::vector<Sprite> Drawn(SceneId run) {
        renderer->ClearSprites();
        EXPECT_TRUE(game.DrawScene(run));
        return Queue();
    }
    // Order counts as well as content, since the sprites are compared one by one in queue order.
    // The sizes are checked first and fatally, because the loop indexes both lists.
    static void Expect(const std::vector<Sprite>& got, const std::vector<Sprite>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].sheet, want[i].sheet);
            EXPECT_EQ(got[i].cell, want[i].cell);
            EXPECT_FLOAT_EQ(got[i].x, want[i].x);
            EXPECT_FLOAT_EQ(got[i].y, want[i].y);
            EXPECT_EQ(got[i].colour, want[i].colour) << std::hex << got[i].colour;
        }
    }

    std::unique_ptr<Book> book;
    std::unique_ptr<SoundBuffer> cursorSound;
};

// A scratch current folder with ./data in it, left again at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char path[] = "/tmp/vk-menus-XXXXXX";
        root_ = mkdtemp(path);
        old_ = std::filesystem::current_path();
        std::filesystem::create_directory(root_ / "data");
        // The records are reached by a path relative to the current folder, so changing into the
        // scratch folder keeps these tests away from any real records.
        std::filesystem::current_path(root_);
    }
    // Returns to the old folder before deleting the scratch one. The error code overloads keep a
    // missing file from throwing out of the destructor, and the permissions are given back because
    // a case may have made the file read-only.
    ~ScratchFolder() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::permissions(root_ / "data" / "res.csv", std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(root_, ec);
    }
    // Writes into the current folder, so a ScratchFolder has to be alive when it is called. The
    // stream is a temporary that closes at the end of its statement, before the mode changes.
    static void WriteRecords(bool writable) {
        std::ofstream("data/res.csv") << "\"1\",\"100\"\r\n";
        if (!writable) chmod("data/res.csv", 0444);
    }
    static bool RecordsThere() { return std::filesystem::exists("data/res.csv"); }

private:
    std::filesystem::path root_, old_;
};

TEST_F(MenuScreensTest, SplashPlaysItsSoundAndEndsAfter151TicksOrOnADecide) {
    game.SetScene(InfoLoad);
    Tick(None, false);
    ASSERT_EQ(game.Scene(), InfoRun);
    Tick(None, false);
    EXPECT_EQ(Plays(), 1u) << "the splash sound starts on the first tick";
    Expect(Drawn(InfoRun), {{game.infoImage, 0, 0.f, 0.f, 0xFFFFFFFFu}});
    // With the first tick above this makes 150, which the splash still survives. The next tick
    // ends it through the counter, because its decide comes without a change.
    for (int i = 2; i <= 150; ++i) Tick(None, false);
    EXPECT_EQ(game.infoCounter, 150);
    EXPECT_EQ(game.Scene(), InfoRun);
    // A held decide without a change does not count.
    Tick(Decide, false);
    EXPECT_EQ(game.Scene(), InfoLeave) << "the 151st tick ends it";
    Tick();
    EXPECT_EQ(game.Scene(), TitleLoad);
    EXPECT_EQ(bank->count, 0);
    EXPECT_EQ(sounds->Count(), 0);
    EXPECT_EQ(Plays(), 0u) << "the sound is stopped before its bank deletes it";

    // A decide ends it on its very first tick.
    game.SetScene(InfoLoad);
    Tick(None, false);
    // The counter is 1 afterwards, so the tick that ends the splash early is still counted.
    Tick(Decide);
    EXPECT_EQ(game.Scene(), InfoLeave);
    EXPECT_EQ(game.infoCounter, 1);
}

TEST_F(MenuScreensTest, TitleFadesInAndHandsOverToTheMenuWithTheBookTurning) {
    Enter(TitleLoad);
    // The alpha grows by about 6 a tick and stays at 254 from counter 41 on. It fills the top byte
    // over white: counter 40 gives 248, or 0xF8, and so the colour 0xF8FFFFFF.
    const struct {
        int counter;
        uint32_t alpha;
    } fades[] = {{0, 0}, {1, 6}, {40, 248}, {41, 254}, {250, 254}};
    for (const auto& f : fades) {
        // Drawing reads the counter without advancing it, so the fade can be sampled at chosen
        // points instead of being ticked through.
        game.titleCounter = f.counter;
        Expect(Drawn(TitleRun), {{game.titleImage, 0, 0.f, 0.f, (f.alpha << 24) | 0xFFFFFFu}});
    }
    game.titleCounter = 0;
    for (int i = 1; i <= 250; ++i) Tick(None, false);
    EXPECT_EQ(game.Scene(), TitleRun);
    EXPECT_EQ(book->animation, 0);
    Tick(None, false);
    EXPECT_EQ(game.Scene(), MenuLoad) << "on the 251st tick";
    EXPECT_EQ(book->animation, BookPageTurning);
    EXPECT_EQ(bank->count, 0) << "its leave ran in the same tick";

    Enter(TitleLoad);
    Tick(Decide);
    EXPECT_EQ(game.Scene(), MenuLoad);
}

TEST_F(MenuScreensTest, MenuLoadPlacesTheBookAppliesTheVolumeAndHoldsTheFadeWhileTheBookTurns) {
    game.volume = 40;
    // Deliberately away from the menu's place, so the checks below prove that the load itself
    // moves the book.
    book->position = {1.f, 2.f, 3.f};
    book->angle = 1.f;
    book->StartPageTurn(1);  // as the title leaves it
    game.SetScene(MenuLoad);
    Tick(None, false);
    ASSERT_EQ(game.Scene(), MenuRun);
    EXPECT_EQ(book->position.y, -3.f);
    EXPECT_EQ(book->angle, 0.f);
    EXPECT_EQ(book->active, 1);
    // Volume 40 becomes an attenuation of 100 - 40 = 60.
    EXPECT_EQ(cursorSound->GetAttenuationDb(), 60);
    EXPECT_EQ(game.menuCameraPoint[1], 12.f);
    EXPECT_EQ(game.menuCameraPoint[2], -5.f);

    int ticks = 0;
    // The limit of 100 turns an animation that never ends into a failed assertion below instead of
    // an endless loop.
    while (book->animation != 0 && ticks < 100) {
        EXPECT_TRUE(Drawn(MenuRun).empty());
        Tick(None, false);
        ++ticks;
    }
    ASSERT_EQ(book->animation, 0);
    EXPECT_EQ(game.menuFade, 0) << "no fade while the page turned";
    Tick(None, false);
    EXPECT_EQ(game.menuFade, 1);
    std::vector<Sprite> expected;
    // Each row has two cells, the odd one for the selected row. With the cursor on row 0 the cells
    // are 1, 2, 4, 6 and 8. The alpha at fade 1 is 1 / 25 × 255 = 10.2, cut to 0x0A.
    for (int i = 0; i < 5; ++i)
        expected.push_back({game.menuRowsImage, 2 * i + (i == 0), 150.f, 200.f + 50.f * i, 0x0AFFFFFFu});
    Expect(Drawn(MenuRun), expected);
    // Five ticks more than the fade has left to need at most, which shows that it stops at 25,
    // where the alpha is full.
    for (int i = 0; i < 30; ++i) Tick(None, false);
    EXPECT_EQ(game.menuFade, 25);
    EXPECT_EQ(Drawn(MenuRun)[0].colour, 0xFFFFFFFFu);
}

TEST_F(MenuScreensTest, MenuRowsShowOnTheSameTickAfterTheTitleWithOrWithoutThePagePicture) {
    // Declared before the book that loads from it, so it is destroyed after that book.
    HidingArchive withoutPage;
    ASSERT_TRUE(withoutPage.AddArchive("data/mvk.dat"));
    withoutPage.hidden = {"data/tex/f.png"};
    Book pageless;
    // Init reports failure for the hidden picture, yet the book stays usable. Its page turn must
    // last as long as a real one, or the menu would appear at a different time.
    EXPECT_FALSE(pageless.Init(device, bank.get(), &withoutPage, sounds.get(), player.get()));
    ASSERT_EQ(pageless.page, nullptr);

    int ticksToRows[2] = {};
    Book* books[2] = {book.get(), &pageless};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i ? "without the page" : "with the page");
        game.book = books[i];
        game.SetScene(TitleLoad);
        Tick(None, false);
        Tick(Decide);
        ASSERT_EQ(game.Scene(), MenuLoad);
        // The draw is asked for even before the menu has loaded, so the first counted tick is the
        // load itself. The limit again guards against rows that never appear.
        while (Drawn(MenuRun).empty() && ticksToRows[i] < 100) {
            Tick(None, false);
            ++ticksToRows[i];
        }
        // Empties the menu's banks so that the second pass starts from the same state as the
        // first.
        game.LeaveMenu();
    }
    // The pageless book is destroyed when the test body ends, before TearDown runs, so the game
    // must not keep pointing at it.
    game.book = book.get();
    // The menu's load and 24 run ticks: the page's 25 updates.
    EXPECT_EQ(ticksToRows[0], 25);
    EXPECT_EQ(ticksToRows[1], ticksToRows[0]);
}

TEST_F(MenuScreensTest, MenuCursorWrapsBothWaysWithTheCursorSound) {
    Enter(MenuLoad);
    // Five rows, so up from 0 gives 4 and down from 4 gives 0. An unchanged tick, a stick at -499
    // and a sideways push each leave the row alone and make no sound.
    const struct {
        int from;
        Pad pad;
        bool changed;
        int to;
        size_t sounds;
    } moves[] = {
        {0, Up, true, 4, 1}, {4, Down, true, 0, 1}, {2, Down, true, 3, 1},
        {2, Up, false, 2, 0}, {2, {0, -499}, true, 2, 0}, {2, Left, true, 2, 0},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.from);
        game.menuCursor = m.from;
        const size_t before = Plays();
        Tick(m.pad, m.changed);
        EXPECT_EQ(game.menuCursor, m.to);
        EXPECT_EQ(Plays() - before, m.sounds);
        EXPECT_EQ(game.Scene(), MenuRun);
    }
}

TEST_F(MenuScreensTest, EachMenuRowDecidesWhereToGo) {
    // Pads with both a direction and decide show that the cursor moves first: down from row 0
    // lands on row 1 and starts Endless, and up from row 1 starts Goal. The mode column is
    // compared just for the rows that lead to the level select.
    const struct {
        int row;
        Pad pad;
        SceneId scene;
        GameMode mode;
        int viewOnly;
    } rows[] = {
        {0, Decide, LevelSelectLoad, Goal, 0},
        {1, Decide, LevelSelectLoad, Endless, 0},
        {0, {0, 500, true}, LevelSelectLoad, Endless, 0},  // down and decide: the new row decides
        {3, Decide, OptionsLoad, Goal, 0},
        {1, {0, -500, true}, LevelSelectLoad, Goal, 0},
        {2, Decide, PageTurn, Goal, 1},
        {4, Decide, Quit, Goal, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        Enter(MenuLoad);
        // Set to the opposite of the expected mode, and the fades to a value other than 0, so that
        // a decision which forgot to write them could not pass by luck.
        game.mode = r.mode == Goal ? Endless : Goal;
        game.recordsViewOnly = 0;
        game.selectFade = game.optionsFade = 7;
        game.pageTurnFlag = 0;
        game.menuCursor = r.row;
        const size_t before = Plays();
        Tick(r.pad);
        EXPECT_EQ(game.Scene(), r.scene) << SceneName(game.Scene());
        EXPECT_EQ(bank->count, 0) << "the menu's leave ran in the same tick";
        EXPECT_EQ(game.recordsViewOnly, r.viewOnly);
        if (r.scene == LevelSelectLoad) {
            EXPECT_EQ(game.mode, r.mode);
            EXPECT_EQ(game.selectFade, 0);
        }
        if (r.scene == OptionsLoad) { EXPECT_EQ(game.optionsFade, 0); }
        if (r.scene == Quit) {
            EXPECT_EQ(book->animation, 0);
            // Quit is reached without a page turn, and updating it returns false, the result that
            // ends the program.
            EXPECT_FALSE(game.UpdateScene(Quit));
            continue;
        }
        EXPECT_EQ(book->animation, BookPageTurning);
        EXPECT_EQ(book->page->state, TurningForward);
        // The records lie behind the separate page turn scene, which has to be told where it came
        // from and where to go. The other screens load at once while the page is still turning.
        if (r.scene == PageTurn) {
            EXPECT_EQ(game.previousScene, MenuRun);
            EXPECT_EQ(game.targetScene, RecordsLoad);
            EXPECT_EQ(game.pageTurnCounter, 0);
        } else {
            EXPECT_EQ(game.pageTurnFlag, 1);
        }
        // The turning page plays its own sound, the menu none beside a move.
        const size_t moved = r.pad.y != 0 ? 1 : 0;
        EXPECT_EQ(Plays() - before, moved + 1);
    }
}

TEST_F(MenuScreensTest, OptionsVolumeStepsByTenWithinItsBoundsAndAppliesIt) {
    Enter(OptionsLoad);
    // The volume stops at 0 and 100 instead of wrapping, but a push against either bound still
    // makes a sound. In the diagonal case the vertical part wins: the row goes from 0 to 2 and the
    // volume stays at 50.
    const struct {
        int from;
        Pad pad;
        int row, to;
    } steps[] = {
        {90, Right, 0, 100}, {100, Right, 0, 100}, {10, Left, 0, 0}, {0, Left, 0, 0}, {50, Left, 0, 40},
        {50, Right, 1, 50},                // only the volume row takes left and right
        {50, {500, -600}, 0, 50},          // diagonally: only the row moves, to the back row
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.from);
        game.volume = s.from;
        game.optionsRow = s.row;
        const size_t before = Plays();
        Tick(s.pad);
        EXPECT_EQ(game.volume, s.to);
        // True when the push really reaches the volume. With a vertical part, or from another row,
        // neither the volume nor the attenuation is expected to follow.
        const bool volumeRow = s.row == 0 && s.pad.y == 0;
        EXPECT_EQ(Plays() - before, volumeRow || s.pad.y != 0 ? 1u : 0u);
        if (volumeRow) { EXPECT_EQ(cursorSound->GetAttenuationDb(), 100 - s.to); }
        if (s.pad.y != 0) { EXPECT_EQ(game.optionsRow, 2); }
    }
    // Rows wrap both ways.
    game.optionsRow = 2;
    Tick(Down);
    EXPECT_EQ(game.optionsRow, 0);
    Tick(Up);
    EXPECT_EQ(game.optionsRow, 2);
}

TEST_F(MenuScreensTest, ClearingTheRecordsAsksFirstAndDeletesOnlyAWritableFileOnYes) {
    // An opened question has no selection yet, and a decide then counts as yes. The first move in
    // either direction selects no and the second yes. After a cancel the last decide merely opens
    // the question again, so the file is kept.
    const struct {
        const char* what;
        std::vector<Pad> pads;  // after the row is on clear-records
        bool writable;
        bool kept;
    } cases[] = {
        {"open and yes at once", {Decide, Decide}, true, false},
        {"one move selects no", {Decide, Down, Decide}, true, true},
        {"two moves: yes again", {Decide, Up, Up, Decide}, true, false},
        {"a read-only file stays", {Decide, Decide}, false, true},
        {"cancel closes the question", {Decide, Cancel, Decide}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(OptionsLoad);
        // Lives for one pass of the loop: its destructor returns to the old folder before the next
        // case enters the options again.
        ScratchFolder folder;
        ScratchFolder::WriteRecords(c.writable);
        Tick(Down);
        // A visit starts on row 0, so a single step down reaches the clear-records row.
        ASSERT_EQ(game.optionsRow, 1);
        for (const Pad& p : c.pads) Tick(p);
        EXPECT_EQ(ScratchFolder::RecordsThere(), c.kept);
        EXPECT_EQ(game.Scene(), OptionsRun);
        EXPECT_EQ(game.optionsRow, 1);
    }
    // Without a file the answer yes does nothing.
    Enter(OptionsLoad);
    ScratchFolder folder;
    game.optionsRow = 1;
    Tick(Decide);
    Tick(Decide);
    EXPECT_EQ(game.clearDialogOpen, 0);
    EXPECT_EQ(game.Scene(), OptionsRun);
}

TEST_F(MenuScreensTest, OptionsQuestionShowsItsAnswersAndKeepsThemDuringAVisit) {
    Enter(OptionsLoad);
    // 50 is the full fade, so the sprites below are expected in opaque white.
    game.optionsFade = 50;
    game.optionsRow = 1;
    Tick(Decide);
    ASSERT_EQ(game.clearDialogOpen, 1);
    EXPECT_EQ(game.yesNoSelection, -1);
    // Skips the three option rows and compares the next three sprites: the question, yes and no.
    // Sprites after those six are not compared. The odd cell is the highlighted one, so cells 1
    // and 2 mean yes is marked, and cells 0 and 3 mean no is.
    const auto question = [&](int yesCell, int noCell) {
        std::vector<Sprite> got = Drawn(OptionsRun);
        ASSERT_GE(got.size(), 6u);
        Expect({got.begin() + 3, got.begin() + 6}, {{game.optionCheckImage, 0, 500.f, 260.f, 0xFFFFFFFFu},
                                                    {game.optionYesNoImage, yesCell, 500.f, 310.f, 0xFFFFFFFFu},
                                                    {game.optionYesNoImage, noCell, 500.f, 350.f, 0xFFFFFFFFu}});
    };
    question(1, 2);
    Tick(Up);
    EXPECT_EQ(game.yesNoSelection, 0);
    question(0, 3);
    Tick(Cancel);
    EXPECT_EQ(game.clearDialogOpen, 0);
    Tick(Decide);
    // The selection goes from -1 to 0 on the first move and is not set back when the question
    // closes. A decide here would therefore answer no, unlike on the first opening.
    EXPECT_EQ(game.yesNoSelection, 0) << "reopened in the same visit: still no";
    Tick(Down);
    EXPECT_EQ(game.yesNoSelection, 1);
}

TEST_F(MenuScreensTest, DecideWithCancelDependsOnTheRowAndBackReturnsToTheMenu) {
    // On row 0 the decide wins over the cancel, and on row 1 the cancel closes the question that
    // the decide has just opened, each with its own sound. A cancel alone goes back without a
    // cursor sound.
    const struct {
        int row;
        Pad pad;
        SceneId scene;
        size_t sounds;
    } cases[] = {
        {0, {0, 0, true, true}, OptionsRun, 1},  // the cancel is dropped
        {1, {0, 0, true, true}, OptionsRun, 2},  // opens and closes the question
        {2, {0, 0, true, true}, MenuLoad, 1},
        {2, Decide, MenuLoad, 1},
        {0, Cancel, MenuLoad, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        Enter(OptionsLoad);
        game.optionsRow = c.row;
        const size_t before = Plays();
        Tick(c.pad);
        EXPECT_EQ(game.Scene(), c.scene);
        EXPECT_EQ(game.clearDialogOpen, 0);
        if (c.scene == MenuLoad) {
            EXPECT_EQ(game.volumeMeter, nullptr) << "the leave deletes the meter";
            EXPECT_EQ(bank->count, 0);
            // Going back turns the page the other way from the menu's forward turn into a screen.
            EXPECT_EQ(book->page->state, TurningBackward);
            // The page's own sound comes on top of the cursor sounds.
            EXPECT_EQ(Plays() - before, c.sounds + 1);
        } else {
            EXPECT_EQ(Plays() - before, c.sounds);
        }
    }
}

TEST_F(MenuScreensTest, OptionsFadeInOverFiftyTicksWithTheMeterAtTheVolume) {
    book->StartPageTurn(1);
    game.optionsFade = 0;
    game.SetScene(OptionsLoad);
    // This tick loads the screen and the next one runs it. The page is still turning in both, so
    // nothing is drawn and the fade stays at 0.
    Tick(None, false);
    ASSERT_NE(book->animation, 0);
    Tick(None, false);
    EXPECT_TRUE(Drawn(OptionsRun).empty());
    EXPECT_EQ(game.optionsFade, 0);
    book->animation = 0;
    Tick(None, false);
    EXPECT_EQ(game.optionsFade, 1);
    game.volume = 30;
    const uint32_t fade = 0x05FFFFFFu;  // 1 / 50 × 255
    // Volume 30 shows three meter cells, 12 pixels apart from x 483. They appear at full strength
    // at once, while the captions fade in. Row 0 is selected, so its cell is the odd 1.
    Expect(Drawn(OptionsRun), {{game.optionRowsImage, 1, 150.f, 200.f, fade},
                               {game.optionRowsImage, 2, 150.f, 260.f, fade},
                               {game.optionRowsImage, 4, 150.f, 340.f, fade},
                               {100, 0, 483.f, 203.f, 0xFFFFFFFFu},
                               {100, 1, 495.f, 203.f, 0xFFFFFFFFu},
                               {100, 2, 507.f, 203.f, 0xFFFFFFFFu}});
    // More ticks than the fade needs, to show that it stops at 50.
    for (int i = 0; i < 60; ++i) Tick(None, false);
    EXPECT_EQ(game.optionsFade, 50);
}

TEST_F(MenuScreensTest, OptionsFrameShowsTheMeterCellsUpToTheVolume) {
    Enter(OptionsLoad);
    game.optionsFade = 50;
    game.volume = 50;
    // Black, so that a pixel whose colour bits are 0 means nothing was drawn there.
    const plat::Colour clear = 0xFF000000u;
    renderer->clearColour = clear;
    renderer->ClearSprites();
    game.DrawScene(OptionsRun);
    ASSERT_TRUE(Renderer::RenderFrame(renderer.get()));
    // A bar stands in the left 11 pixels of its 32 × 32 cell, at its foot.
    const auto at = [&](int x, int y) {
        uint32_t c = 0;
        EXPECT_EQ(device->ReadBackBuffer(x, y, 1, 1, &c), plat::GfxOk);
        return c & 0xFFFFFFu;
    };
    // Volume 50 lights the first five of ten cells. Cell 0 is sampled at (488, 231), inside its
    // bar, and each further cell 12 pixels to the right. The cells overlap, but their bars do not.
    for (int cell = 0; cell < 5; ++cell) EXPECT_NE(at(483 + 12 * cell + 5, 203 + 28), 0u) << "cell " << cell;
    for (int cell = 5; cell < 10; ++cell) EXPECT_EQ(at(483 + 12 * cell + 5, 203 + 28), 0u) << "cell " << cell;
    // The current row's caption has ink somewhere along its middle.
    std::vector<uint32_t> strip(100);
    ASSERT_EQ(device->ReadBackBuffer(164, 220, 100, 1, strip.data()), plat::GfxOk);
    bool ink = false;
    for (uint32_t c : strip) ink = ink || (c & 0xFFFFFFu) != 0;
    EXPECT_TRUE(ink);
}

TEST_F(MenuScreensTest, AStandingTableAndBookAreCopiedBackWithTheSamePixels) {
    // The table is local to this test, so the game's pointer to it has to be cleared again at the
    // end.
    Model table(&pack);
    ASSERT_TRUE(table.Load(device, "data/board.x", bank.get(), "data/img/menu_bg.png"));
    game.menuBoard = &table;
    Enter(MenuLoad);
    book->active = 1;
    renderer->clearColour = 0xFF000010u;
    // The draw callback is a lambda without captures. It reaches the game through this static,
    // which needs no capture and is set anew on each run.
    static Game* shown = nullptr;
    shown = &game;
    renderer->draw3D = [](plat::GraphicsDevice*) { shown->RenderMenu3D(); };
    const auto frame = [&] {
        renderer->ClearSprites();
        EXPECT_TRUE(Renderer::RenderFrame(renderer.get()));
        std::vector<uint32_t> pixels(800 * 600);
        EXPECT_EQ(device->ReadBackBuffer(0, 0, 800, 600, pixels.data()), plat::GfxOk);
        return pixels;
    };
    // The reference picture. Later frames must match it in each pixel, whether they were drawn or
    // copied back.
    const std::vector<uint32_t> drawn = frame();
    // A frame like the one before is kept and the next ones are copied back.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frame(), drawn) << "frame " << i;
    // After a change of anything the kept picture shows, the frame is the one
    // drawn without it; put back, the frames are as before.
    const struct {
        // Each change takes +1 to apply and -1 to undo. The steps cancel exactly in floating
        // point, for example -3 + 0.5 - 0.5 is -3 again, so the undone scene can be compared
        // without tolerance.
        const char* name;
        std::function<void(float)> change;
    } cases[] = {
        {"the book's place", [&](float by) { book->position.y += 0.5f * by; }},
        {"the book's angle", [&](float by) { book->angle += 0.2f * by; }},
        {"the camera", [&](float by) { game.menuCameraPoint[1] += by; }},
        {"the book's animation", [&](float by) { book->animation += by > 0.f ? BookSparking : -BookSparking; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(1.f);
        const std::vector<uint32_t> changed = frame();
        // With the layer off the frame is drawn in full, which gives the true picture of the
        // changed scene. It must differ from the first one, or the change would test nothing, and
        // the frame before it must match, or an outdated picture was copied back.
        device->savings.layer = false;
        const std::vector<uint32_t> plain = frame();
        device->savings.layer = true;
        EXPECT_NE(plain, drawn);
        EXPECT_EQ(changed, plain);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(), plain) << "frame " << i;
        c.change(-1.f);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(), drawn) << "frame " << i;
    }
    // The callback and the table pointer are taken back before the test ends, since the table is
    // destroyed with the test body.
    renderer->draw3D = nullptr;
    game.menuBoard = nullptr;
}

TEST_F(MenuScreensTest, EveryVisitMakesOneMeterAndItsLeaveDeletesIt) {
    // Two visits, so that a meter left over from the first would show up. Ten cells match a volume
    // of 0 to 100 in steps of 10.
    for (int visit = 0; visit < 2; ++visit) {
        Enter(OptionsLoad);
        ASSERT_NE(game.volumeMeter, nullptr);
        EXPECT_EQ(game.volumeMeter->cellCount, 10);
        Tick(Cancel);
        EXPECT_EQ(game.volumeMeter, nullptr);
    }
}

TEST_F(MenuScreensTest, AScreenWithAMissingPictureFailsToLoad) {
    // No archive is added to it, so the first picture a screen asks for is already missing.
    ZipArchive empty(ArchivePassword().c_str());
    game.archive = &empty;
    for (SceneId load : {InfoLoad, TitleLoad, MenuLoad, OptionsLoad}) {
        SCOPED_TRACE(SceneName(load));
        game.SetScene(load);
        // Called directly instead of through Tick, which asserts success. The scene must stay on
        // its load, and the options must not leave a meter behind.
        EXPECT_FALSE(game.UpdateScene(load)) << "the scene machine ends the program";
        EXPECT_EQ(game.Scene(), load);
        EXPECT_EQ(game.volumeMeter, nullptr);
    }
    // The empty archive is destroyed at the end of the test body, while the game is still used by
    // TearDown.
    game.archive = &pack;
}

}  // namespace
