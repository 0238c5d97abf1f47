// The transitions driven tick by tick through the scene machine, against a
// stand-in game that records which steps, book calls and sound updates ran.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/SceneFixture.h"
#include "graphics/PlainSprite.h"
#include "graphics/Renderer.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GraphicsDevice.h"
#include "scenes/Book.h"
#include "scenes/Transitions.h"
#include "scenes/Game.h"
#include "scenes/SceneMachine.h"

namespace {

using Calls = std::vector<std::string>;

// Ends the animations given per update number.
struct FakeBook {
    explicit FakeBook(Calls* calls) : log(calls) {}
    Calls* log;
    // Keys count Update calls from 1 and values are what that call returns: {26, BookMoving} makes
    // the 26th call report BookMoving.
    std::map<int, int> endsAt;
    int updates = 0;
    int Update() {
        log->push_back("Book::Update");
        // The count goes up before the lookup, so the first call looks for key 1. A call without
        // an entry returns 0.
        auto it = endsAt.find(++updates);
        return it == endsAt.end() ? 0 : it->second;
    }
    void StartPageTurn(int forward) { log->push_back("Book::StartPageTurn(" + std::to_string(forward) + ")"); }
    void StartSparks() { log->push_back("Book::StartSparks"); }
    void ResetAnimations() { log->push_back("Book::ResetAnimations"); }
};

struct FakePlayer {
    explicit FakePlayer(Calls* calls) : log(calls) {}
    Calls* log;
    void Update() { log->push_back("Sound::Update"); }
};

// The game's transition fields and dispatchers; screens only record their
// steps (a failing one returns false) and, given a texture, queue it as their
// own sprite so that the order under an overlay shows.
struct TransitionGame {
    // The book and the player below keep the address of this vector, so a copied TransitionGame
    // would still write to the log of the original.
    Calls calls;
    // Holds step names exactly as they are logged, such as LoadMenu.
    std::set<std::string> failing;
    FakeBook bookObject{&calls};
    FakePlayer playerObject{&calls};
    FakeBook* book = &bookObject;
    FakePlayer* soundPlayer = &playerObject;
    // These pointers stay null in the tests that only tick. The overlay fixture fills in the
    // renderer, the device and the three sheets, and deletes the sheets again.
    Renderer* renderer = nullptr;
    plat::GraphicsDevice* device = nullptr;
    plat::Texture* screenSprite = nullptr;
    TextureList* turnPageSheet0 = nullptr;
    TextureList* turnPageSheet1 = nullptr;
    TextureList* blackSheet = nullptr;
    SceneId scene = InfoLoad;
    SceneId previousScene = InfoLoad;
    SceneId targetScene = InfoLoad;
    int pageTurnLength = 25, pageTurnCounter = 0;
    int zoomCounter = 0, zoomLength = 50;
    int fadeCounter = 0, fadeLength = 50;
    float cameraDistance = 0.f;
    float viewDirection[3] = {0.f, 0.f, -1.f};

    SceneId Scene() const { return scene; }
    void SetScene(SceneId id) { scene = id; }
    bool UpdateScene(SceneId id) { return SceneMachine::Update(*this, id); }
    bool DrawScene(SceneId id) { return SceneMachine::Draw(*this, id); }
    void Render3D(plat::GraphicsDevice*, SceneId id) { SceneMachine::Render3D(*this, id); }
    // The id goes in by value, so a step that changes scene during the tick does not change the id
    // that was handed over.
    bool Tick() { return UpdateScene(scene); }

    // The name is logged before the result is decided, so a failing step still shows up as having
    // run.
    bool Step(const std::string& name) {
        calls.push_back(name);
        return failing.count(name) == 0;
    }
    // Does nothing without both a renderer and a texture, so the same draw steps also serve tests
    // that look at the log alone.
    void OwnSprite() {
        if (renderer && screenSprite)
            QueuePlainSprite(renderer, screenSprite, 1.f, 1.f);
    }

// Builds the five steps of a screen from one token, so a method and its logged name cannot drift
// apart. Load and Run pass the result of Step on; Leave, Draw and Render return void, so listing
// one of those in failing has no effect.
#define SCREEN(N)                                                 \
    bool Load##N() { return Step("Load" #N); }                    \
    bool Run##N() { return Step("Run" #N); }                      \
    void Leave##N() { Step("Leave" #N); }                         \
    void Draw##N() { Step("Draw" #N); OwnSprite(); }              \
    void Render##N##3D() { Step("Render" #N "3D"); }
    SCREEN(Info) SCREEN(Title) SCREEN(Menu) SCREEN(LevelSelect) SCREEN(TypeSelect)
    SCREEN(Options) SCREEN(Records) SCREEN(Result) SCREEN(EndingEasy)
    SCREEN(EndingNormal) SCREEN(EndingHard) SCREEN(EndingLuna)
#undef SCREEN
    // As the game's own, a game that cannot be built ends the program.
    bool LoadPlay() {
        // Besides returning false, a failed load moves the scene to Quit. The loads made by the
        // macro leave scene alone, so this screen needs its own definition.
        if (Step("LoadPlay")) return true;
        scene = Quit;
        return false;
    }
    bool RunPlay() { return Step("RunPlay"); }
    void LeavePlay() { Step("LeavePlay"); }
    void DrawPlay() { Step("DrawPlay"); OwnSprite(); }
    void RenderPlay3D() { Step("RenderPlay3D"); }

    // The run steps of the transitions log their own name before they call Transitions, so
    // whatever the transition triggers follows that name. When the zoom-in enters the fade, both
    // names appear in calling order.
    bool RunPageTurn() { calls.push_back("RunPageTurn"); return Transitions::RunPageTurn(*this); }
    void DrawPageTurn() { Transitions::DrawPageTurn(*this); }
    void RenderPageTurn3D() { Transitions::RenderPageTurn3D(*this); }
    bool RunBookMove() { calls.push_back("RunBookMove"); return Transitions::RunBookMove(*this); }
    // The tests here tick the book move and the zoom-in but do not draw them, so these hooks stay
    // empty and log nothing.
    void DrawBookMove() {}
    void RenderBookMove3D() {}
    bool RunZoomIn() { calls.push_back("RunZoomIn"); return Transitions::RunZoomIn(*this); }
    void DrawZoomIn() {}
    void RenderZoomIn3D() {}
    bool RunFade() { calls.push_back("RunFade"); return Transitions::RunFade(*this); }
    void DrawFade() { Transitions::DrawFade(*this); }
    void RenderFade3D() {}

    // What a screen does to start a page turn.
    void StartPageTurn(SceneId from, SceneId target) {
        // Until the switch, previousScene is the screen shown beneath the page and targetScene is
        // the load id still to be run. The counter has to start at 0 because the switch and the
        // end are tied to its values 12 and 25.
        previousScene = from;
        targetScene = target;
        pageTurnCounter = 0;
        scene = PageTurn;
    }
};

// What an uneventful transition tick logs after its own name. Whole vectors are compared, so the
// book must come before the sound.
const Calls kBookAndSound{"Book::Update", "Sound::Update"};

// The first list is taken by value and extended, so a caller's list is left as it was.
Calls Join(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One route through a page turn, with the steps that must fail on it and the outcome expected at
// ticks 12 and 25.
struct PageTurnCase {
    const char* name;
    SceneId from, target;
    std::set<std::string> failing;
    Calls midpoint;         // the steps of tick 12 after RunPageTurn
    // True when tick 12 completes the leave and load, which moves previousScene and targetScene
    // on. A load may fail and still count as switched, as the result screen's does.
    bool switches;
    SceneId sceneAfter;     // after tick 25
};

// GoogleTest calls this to print the parameter, so a failure shows the case name and not a dump of
// the struct's bytes.
void PrintTo(const PageTurnCase& c, std::ostream* os) { *os << c.name; }

class PageTurnTimeline : public ::testing::TestWithParam<PageTurnCase> {};

// Runs one whole turn and compares the full log of each tick. The counter goes up by one per tick,
// the old screen is left and the new one loaded on tick 12, and tick 25 only hands over to the
// target.
TEST_P(PageTurnTimeline, OldScreenSwitchAtTwelveHandOverAtTwentyFive) {
    const PageTurnCase& c = GetParam();
    TransitionGame g;
    g.failing = c.failing;
    g.StartPageTurn(c.from, c.target);
    for (int tick = 1; tick <= 25; ++tick) {
        // Cleared before the tick so that the comparison below sees the calls of this tick alone.
        g.calls.clear();
        ASSERT_TRUE(g.Tick());
        ASSERT_EQ(g.pageTurnCounter, tick);
        // The checks run after the tick, so tick 12 itself already counts as switched.
        const bool switched = c.switches && tick >= 12;
        if (tick == 12) {
            EXPECT_EQ(g.calls, Join({"RunPageTurn"}, c.midpoint)) << "tick 12";
        } else if (tick == 25) {
            EXPECT_EQ(g.calls, Calls{"RunPageTurn"}) << "no book or sound update on the last tick";
        } else {
            EXPECT_EQ(g.calls, Join({"RunPageTurn"}, kBookAndSound)) << "tick " << tick;
        }
        if (tick < 25) {
            // A load that moves the scene on is overruled: the turn keeps it.
            EXPECT_EQ(g.scene, PageTurn) << "tick " << tick;
            // After the switch previousScene holds PageTurn, which marks that the old screen is
            // gone. The drawing test below sets the same state to get the second page image.
            EXPECT_EQ(g.previousScene, switched ? PageTurn : c.from) << "tick " << tick;
            // A run id follows its load id directly: once RecordsLoad has run, the target becomes
            // RecordsRun. If nothing switched, the target stays the load id and the turn ends on
            // it, so that load runs after the turn. The cast is needed because adding 1 to the
            // enum gives an int.
            EXPECT_EQ(g.targetScene, switched ? static_cast<SceneId>(c.target + 1) : c.target) << "tick " << tick;
        }
    }
    // Comparing the names as strings makes a failure print readable scenes where the ids would
    // print numbers.
    EXPECT_STREQ(SceneName(g.scene), SceneName(c.sceneAfter));
}

// An empty midpoint list means that tick 12 logs RunPageTurn and nothing else, so a failed leave
// or load also drops the book and sound updates of that tick.
INSTANTIATE_TEST_SUITE_P(Ways, PageTurnTimeline, ::testing::Values(
    // The menu's leave step runs a second time at the switch.
    PageTurnCase{"MenuToRecords", MenuRun, RecordsLoad, {}, {"LeaveMenu", "LoadRecords", "Book::Update", "Sound::Update"},
                 true, RecordsRun},
    PageTurnCase{"PlayToResult", PlayRun, ResultLoad, {}, {"LeavePlay", "LoadResult", "Book::Update", "Sound::Update"},
                 true, ResultRun},
    // The result's load id reports true even when its load fails.
    PageTurnCase{"PlayToResultLoadFails", PlayRun, ResultLoad, {"LoadResult"},
                 {"LeavePlay", "LoadResult", "Book::Update", "Sound::Update"}, true, ResultRun},
    PageTurnCase{"ResultToMenu", ResultRun, MenuLoad, {}, {"LeaveResult", "LoadMenu", "Book::Update", "Sound::Update"},
                 true, MenuRun},
    // A failing load stops the switch at once; the turn ends on the load id.
    PageTurnCase{"ResultToMenuLoadFails", ResultRun, MenuLoad, {"LoadMenu"}, {"LeaveResult", "LoadMenu"}, false,
                 MenuLoad},
    // An ending's leave id has no step and fails: nothing switches.
    PageTurnCase{"EndingToResult", EndingLunaRun, ResultLoad, {}, {}, false, ResultLoad}),
    [](const ::testing::TestParamInfo<PageTurnCase>& p) { return std::string(p.param.name); });

TEST(PageTurnGame, TheGamesStepsRunTheSameTimeline) {
    Game game;
    game.SetScene(EndingEasyRun);
    game.StartPageTurn(ResultLoad);
    for (int tick = 1; tick <= 24; ++tick) {
        ASSERT_TRUE(game.UpdateScene(game.Scene()));
        ASSERT_EQ(game.Scene(), PageTurn);
    }
    // Still the ending after 24 ticks, twelve past the midpoint, which shows that no switch took
    // place.
    EXPECT_EQ(game.previousScene, EndingEasyRun);
    ASSERT_TRUE(game.UpdateScene(game.Scene()));
    EXPECT_EQ(game.Scene(), ResultLoad);
}

// Follows one unbroken chain from the book move into play. The move takes 40 ticks and the zoom-in
// 50, tick 91 belongs to both the zoom-in and the fade, the fade's counter then runs from 2 to 50
// over 49 ticks, and tick 141 hands over. Each stage starts from the state the one before it left,
// so the blocks cannot be reordered.
TEST(BookMoveToGame, MoveThenPageThenZoomInThenFadeIntoPlay) {
    TransitionGame g;
    // The end of the move on update 26 starts the page turn, and the end of that turn on update 40
    // loads the game.
    g.bookObject.endsAt = {{26, BookMoving}, {40, BookPageTurning}};
    g.previousScene = TypeSelectRun;
    g.scene = BookMove;
    // Values left over from an earlier run: entering the zoom-in must set both counters to 0 and
    // the length back to 50, as checked after the loop.
    g.zoomCounter = g.fadeCounter = 9;
    g.zoomLength = 7;
    // Looks along x, away from the default, so that the reset on the fade's first tick can be
    // seen.
    g.viewDirection[0] = 1.f;
    g.viewDirection[2] = 0.f;

    for (int tick = 1; tick <= 40; ++tick) {
        g.calls.clear();
        ASSERT_TRUE(g.Tick());
        if (tick == 26) {
            // The parentheses around the braced list are needed: the preprocessor splits macro
            // arguments at commas inside braces, but not inside parentheses.
            EXPECT_EQ(g.calls, Calls({"RunBookMove", "Book::Update", "Book::StartPageTurn(1)", "Sound::Update"}));
        } else if (tick == 40) {
            // The game loads and the sparks start; no sound update on this tick.
            EXPECT_EQ(g.calls, Calls({"RunBookMove", "Book::Update", "LoadPlay", "Book::StartSparks"}));
        } else {
            EXPECT_EQ(g.calls, Join({"RunBookMove"}, kBookAndSound)) << "tick " << tick;
            EXPECT_EQ(g.scene, BookMove);
        }
    }
    EXPECT_EQ(g.scene, ZoomIn);
    EXPECT_EQ(g.targetScene, Fade);
    // The type selection remains the previous scene until the first tick of the fade replaces it
    // with the menu.
    EXPECT_EQ(g.previousScene, TypeSelectRun);
    EXPECT_EQ(g.zoomCounter, 0);
    EXPECT_EQ(g.fadeCounter, 0);
    EXPECT_EQ(g.zoomLength, 50);
    EXPECT_EQ(g.cameraDistance, 500.f);

    // The distance falls in a straight line from 500 to 25 over 50 ticks, 9.5 a tick: 500 - 9.5 =
    // 490.5 after the first and 500 - 25 * 9.5 = 262.5 after the 25th.
    const std::map<int, float> distances{{1, 490.5f}, {10, 405.f}, {25, 262.5f}, {49, 34.5f}, {50, 25.f}};
    float last = g.cameraDistance;
    for (int tick = 1; tick <= 50; ++tick) {
        g.calls.clear();
        ASSERT_TRUE(g.Tick());
        EXPECT_EQ(g.calls, Join({"RunZoomIn"}, kBookAndSound)) << "tick " << tick;
        EXPECT_EQ(g.scene, ZoomIn);
        // Covers the ticks that have no entry in the table: the camera must come closer on every
        // one of them.
        EXPECT_LT(g.cameraDistance, last) << "tick " << tick;
        last = g.cameraDistance;
        if (auto it = distances.find(tick); it != distances.end()) {
            EXPECT_FLOAT_EQ(g.cameraDistance, it->second) << "tick " << tick;
        }
    }

    // The zoom-in's last tick runs the fade's first one inside it.
    g.calls.clear();
    // The camera already reached 25 on tick 50, but the scene changes one tick later. That tick
    // leaves the distance alone and moves the fade's counter to 1.
    ASSERT_TRUE(g.Tick());
    EXPECT_EQ(g.calls, Join({"RunZoomIn", "RunFade"}, kBookAndSound));
    EXPECT_EQ(g.scene, Fade);
    EXPECT_EQ(g.fadeCounter, 1);
    EXPECT_EQ(g.previousScene, MenuRun);
    EXPECT_EQ(g.targetScene, PlayRun);
    EXPECT_EQ(g.cameraDistance, 25.f);
    EXPECT_EQ(g.viewDirection[0], 0.f);
    EXPECT_EQ(g.viewDirection[2], -1.f);

    // Starts at 2 because the zoom-in's last tick has already counted the fade's first.
    for (int counter = 2; counter <= 50; ++counter) {
        g.calls.clear();
        ASSERT_TRUE(g.Tick());
        ASSERT_EQ(g.fadeCounter, counter);
        EXPECT_EQ(g.calls, Join({"RunFade"}, kBookAndSound)) << "counter " << counter;
        EXPECT_EQ(g.scene, Fade);
        // From the midpoint on the camera is close and draws the field alone.
        EXPECT_EQ(g.cameraDistance, counter >= 25 ? 20.f : 25.f) << "counter " << counter;
        // previousScene names the screen drawn beneath the black sheet. It changes at counter 25,
        // where the sheet is fully opaque, so the jump from the menu to the field is hidden.
        EXPECT_EQ(g.previousScene, counter >= 25 ? PlayRun : MenuRun) << "counter " << counter;
        EXPECT_EQ(g.targetScene, PlayRun);
    }
    g.calls.clear();
    ASSERT_TRUE(g.Tick());
    // The closing tick resets the book's animations in place of updating them, but still updates
    // the sound.
    EXPECT_EQ(g.calls, Calls({"RunFade", "Book::ResetAnimations", "Sound::Update"}));
    EXPECT_EQ(g.scene, PlayRun);
    g.calls.clear();
    ASSERT_TRUE(g.Tick());
    // From here on the play step runs alone; the transition no longer updates the book or the
    // sound.
    EXPECT_EQ(g.calls, Calls{"RunPlay"});
}

// The page turn ends on the first update, so this tick goes straight to the load. Its failure sets
// Quit, and the tick must neither overwrite that with ZoomIn nor go on to the sparks and the sound
// update.
TEST(BookMoveToGame, AGameThatCannotBeBuiltEndsTheProgramWithoutZoomingIn) {
    TransitionGame g;
    g.bookObject.endsAt = {{1, BookPageTurning}};
    g.failing = {"LoadPlay"};
    g.previousScene = TypeSelectRun;
    g.scene = BookMove;
    ASSERT_TRUE(g.Tick());
    EXPECT_EQ(g.calls, Calls({"RunBookMove", "Book::Update", "LoadPlay"})) << "no sparks";
    EXPECT_EQ(g.scene, Quit);
    g.calls.clear();
    // Quit has no step to draw or run, so both calls return false and the log stays empty.
    EXPECT_FALSE(g.DrawScene(g.scene)) << "no frame of the game";
    EXPECT_FALSE(g.Tick()) << "the next tick ends the program";
    EXPECT_TRUE(g.calls.empty());
}

// The overlays over a real renderer, with the pack's images.
class OverlayTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // A failed assertion in the base SetUp returns from that function only, so without this
        // check the loads below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(LoadTextureCellsFromSource(&g.turnPageSheet0, &files, "data/img/turn_page0.png", 0, 0, 0));
        ASSERT_TRUE(LoadTextureCellsFromSource(&g.turnPageSheet1, &files, "data/img/turn_page1.png", 0, 0, 0));
        ASSERT_TRUE(LoadTextureCellsFromSource(&g.blackSheet, &files, "data/img/black.png", 0, 0, 0));
        g.renderer = renderer.get();
        g.device = device;
    }
    void TearDown() override {
        // Queued records point at textures of the sheets deleted below, so the queue is emptied
        // first. The renderer may be null if the base setup failed.
        if (renderer) renderer->ClearSprites();
        DeleteTextureList(g.turnPageSheet0);
        DeleteTextureList(g.turnPageSheet1);
        DeleteTextureList(g.blackSheet);
        SceneTest::TearDown();
    }
    std::vector<const SpriteCommand*> Queued() const {
        std::vector<const SpriteCommand*> out;
        // The head of the list carries no sprite, so the walk starts at the record after it and
        // yields the sprites in queue order.
        for (const SpriteCommand* s = renderer->spriteHead->next; s; s = s->next) out.push_back(s);
        return out;
    }
    // The one overlay record, queued last, unscaled at y 0: whole, or
    // through a rectangle of the given size.
    const SpriteCommand* Overlay(const TextureList* sheet, int width = 0, int height = 0) {
        std::vector<const SpriteCommand*> queued = Queued();
        // Callers assert that the result is not null before they read it. The checks below do not
        // stop the test, so a wrong record is still returned; x and colour are left to the caller.
        if (queued.empty()) return nullptr;
        const SpriteCommand* s = queued.back();
        EXPECT_EQ(s->texture, sheet->GetAt(0));
        EXPECT_EQ(s->srcRect.right - s->srcRect.left, width);
        EXPECT_EQ(s->srcRect.bottom - s->srcRect.top, height);
        EXPECT_EQ(s->centreX, 0.f);
        EXPECT_EQ(s->centreY, 0.f);
        EXPECT_EQ(s->y, 0.f);
        return s;
    }
    // Reads one pixel back from the frame last rendered. A failed read fails the test and returns
    // 0.
    uint32_t PixelAt(int x, int y) {
        uint32_t c = 0;
        EXPECT_EQ(device->ReadBackBuffer(x, y, 1, 1, &c), plat::GfxOk);
        return c;
    }
    TransitionGame g;
};

// The first image starts at 800 and moves 81.92 to the left per count: 800 - 12 * 81.92 = -183.04.
// After the switch the second image starts at 0 on count 12 and moves at the same speed: -12 *
// 81.92 = -983.04 on count 24.
TEST_F(OverlayTest, PageImagesSlideOverTheScreenBeneath) {
    struct Case {
        int counter;
        bool switched;
        float x;
    } cases[] = {
        {0, false, 800.f},    {1, false, 718.08f},  {11, false, -101.12f}, {12, false, -183.04f},
        {12, true, 0.f},      {24, true, -983.04f},
        {24, false, -1166.08f},  // after an ending the first image slides on alone
    };
    // Any texture other than the two page images will do here, since it only has to tell the
    // screen's sprite from the overlay.
    g.screenSprite = g.blackSheet->GetAt(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "counter " << c.counter << (c.switched ? " after" : " before"));
        g.calls.clear();
        renderer->ClearSprites();
        g.pageTurnCounter = c.counter;
        // Sets up by hand the fields that the run step leaves behind on either side of the switch.
        // Before it, the screen beneath comes from previousScene; after it, from targetScene.
        if (c.switched) {
            g.scene = g.previousScene = PageTurn;
            g.targetScene = RecordsRun;
        } else {
            g.scene = PageTurn;
            g.previousScene = MenuRun;
            g.targetScene = RecordsLoad;
        }
        g.DrawPageTurn();
        const TextureList* sheet = c.switched ? g.turnPageSheet1 : g.turnPageSheet0;
        // Exactly two records: the screen's own sprite and a single page image on top, so the two
        // images are not shown together.
        ASSERT_EQ(Queued().size(), 2u);
        EXPECT_EQ(Queued().front()->texture, g.screenSprite) << "the screen's own sprite comes first";
        const SpriteCommand* s = Overlay(sheet);
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->x, c.x);
        EXPECT_EQ(s->colour, 0xFFFFFFFFu);
        g.RenderPageTurn3D();
        const char* screen = c.switched ? "Records" : "Menu";
        EXPECT_EQ(g.calls, Calls({std::string("Draw") + screen, std::string("Render") + screen + "3D"}));
    }
}

// The alpha is 255 * counter / 25 up to the midpoint and 255 * (50 - counter) / 25 after it, cut
// to a whole number: counter 12 gives 122.4, so 122, and counter 26 gives 244.8, so 244.
TEST_F(OverlayTest, BlackSheetAlphaRisesToTheMidpointThenFalls) {
    struct Case {
        int counter;
        SceneId previous;  // as the fade's run step leaves it
        const char* beneath;
        uint32_t alpha;
    } cases[] = {
        {1, MenuRun, "DrawMenu", 10},    {12, MenuRun, "DrawMenu", 122}, {24, MenuRun, "DrawMenu", 244},
        {25, PlayRun, "DrawPlay", 255},  {26, PlayRun, "DrawPlay", 244}, {38, PlayRun, "DrawPlay", 122},
        {50, PlayRun, "DrawPlay", 0},
    };
    g.scene = Fade;
    g.targetScene = PlayRun;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "counter " << c.counter);
        g.calls.clear();
        renderer->ClearSprites();
        g.fadeCounter = c.counter;
        g.previousScene = c.previous;
        g.DrawFade();
        EXPECT_EQ(g.calls, Calls{c.beneath});
        // The small uniform sheet covers the screen through a screen-sized rectangle.
        const SpriteCommand* s = Overlay(g.blackSheet, 800, 600);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->x, 0.f);
        // The alpha sits in the top byte over white: 122 gives 0x7AFFFFFF.
        EXPECT_EQ(s->colour, (c.alpha << 24) | 0xFFFFFFu);
    }
}

// Headless frames: the black sheet at its alpha over the clear colour, and the
// first page image covering the whole screen at the switch.
TEST_F(OverlayTest, FramesShowTheOverlaysOverTheClearColour) {
    const plat::Colour clear = 0xFF3060A0u;
    renderer->clearColour = clear;
    // Compares the three colour bytes with a tolerance of 2 for rounding in the blend; the alpha
    // byte is ignored.
    auto near = [](uint32_t got, uint32_t expected) {
        for (int s = 0; s < 24; s += 8)
            if (std::abs(static_cast<int>((got >> s) & 0xFF) - static_cast<int>((expected >> s) & 0xFF)) > 2)
                return false;
        return true;
    };
    // Black at alpha 122 lets 133 of 255 parts of the clear colour through: 0xA0 becomes 160 * 133
    // / 255 = 83, and the whole colour 0x193253.
    auto scaled = [](uint32_t c, int keep) {
        uint32_t out = 0;
        for (int s = 0; s < 24; s += 8) out |= ((((c >> s) & 0xFF) * keep / 255) & 0xFF) << s;
        return out;
    };

    g.scene = Fade;
    // The play screen queues nothing here because no screen sprite is set, so the clear colour
    // shows through the sheet.
    g.previousScene = g.targetScene = PlayRun;
    const struct {
        int counter;
        uint32_t expected;
    } fades[] = {{25, 0u}, {38, scaled(clear, 255 - 122)}, {50, clear}};
    for (const auto& f : fades) {
        g.fadeCounter = f.counter;
        g.DrawFade();
        ASSERT_TRUE(Renderer::RenderFrame(renderer.get()));
        // Two opposite corners and the centre, so a sheet that misses part of the screen is
        // noticed.
        for (auto [x, y] : {std::pair{5, 5}, std::pair{400, 300}, std::pair{795, 595}}) {
            const uint32_t got = PixelAt(x, y);
            EXPECT_TRUE(near(got, f.expected)) << "fade " << f.counter << " at " << x << "," << y << std::hex
                                               << ": 0x" << got;
        }
    }

    // Counter 1: the page has just entered on the right; at the switch it covers everything.
    g.scene = PageTurn;
    // This state is still before the switch, so count 12 draws the first image at -183.04 and not
    // the second at 0.
    g.previousScene = TitleRun;
    g.targetScene = MenuLoad;
    for (int counter : {1, 12}) {
        g.pageTurnCounter = counter;
        g.DrawPageTurn();
        ASSERT_TRUE(Renderer::RenderFrame(renderer.get()));
        for (auto [x, y] : {std::pair{2, 2}, std::pair{400, 300}, std::pair{797, 597}}) {
            // On count 1 the page starts at x 718.08, so of the three sample points only the one
            // at 797 lies under it.
            const bool covered = counter == 12 || x > 790;
            const uint32_t got = PixelAt(x, y);
            // Checks only whether a pixel still shows the clear colour, not which colour the page
            // gives it.
            EXPECT_EQ(near(got, clear), !covered) << "page at " << counter << ", " << x << "," << y << std::hex
                                                   << ": 0x" << got;
        }
    }
}

}  // namespace
