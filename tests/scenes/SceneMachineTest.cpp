/*
 * Checks the scene dispatch without a real game: a recording type with the same step names is
 * handed to SceneMachine, which calls its steps as plain members. One table pairs a scene id and
 * the steps made to fail with the calls, return value and scene expected after a single update.
 * Two further tests walk the ids through the draw and 3D calls, and the last pins id numbers to
 * names. Each case builds its own recorder, so no calls carry over between cases.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scenes/SceneMachine.h"

namespace {

// Records every step called; each step's result can be set by name.
struct RecordingGame {
    SceneId scene = InfoLoad;
    std::vector<std::string> calls;
    std::set<std::string> failing;  // steps that return false

    // Scene changes are not written to the call list, so the expected lists hold step names only.
    void SetScene(SceneId id) { scene = id; }
    // Records the name before looking up the result, so a step told to fail still appears in the
    // call list. A name absent from the failing set succeeds.
    bool Step(const char* name) {
        calls.push_back(name);
        return failing.count(name) == 0;
    }

// SCREEN(Info) makes LoadInfo, RunInfo, LeaveInfo, DrawInfo and RenderInfo3D, each passing its own
// name to Step. Only the load and run steps return a result; a failure set for the other three
// would change nothing.
#define SCREEN(N)                                        \
    bool Load##N() { return Step("Load" #N); }           \
    bool Run##N() { return Step("Run" #N); }             \
    void Leave##N() { Step("Leave" #N); }                \
    void Draw##N() { Step("Draw" #N); }                  \
    void Render##N##3D() { Step("Render" #N "3D"); }
// Transitions get no load or leave step, so dispatch code that named one for them would not
// compile.
#define TRANSITION(N)                                    \
    bool Run##N() { return Step("Run" #N); }             \
    void Draw##N() { Step("Draw" #N); }                  \
    void Render##N##3D() { Step("Render" #N "3D"); }
    SCREEN(Info) SCREEN(Title) SCREEN(Menu) SCREEN(LevelSelect) SCREEN(TypeSelect)
    SCREEN(Options) SCREEN(Records) SCREEN(Play) SCREEN(Result) SCREEN(EndingEasy)
    SCREEN(EndingNormal) SCREEN(EndingHard) SCREEN(EndingLuna)
    TRANSITION(PageTurn) TRANSITION(BookMove) TRANSITION(ZoomIn) TRANSITION(Fade)
#undef SCREEN
#undef TRANSITION
};

using Calls = std::vector<std::string>;

// One row of the table, filled in field order. The call list is compared exactly, so order,
// repeats and extra steps all count.
struct UpdateCase {
    SceneId id;
    std::set<std::string> failing;
    Calls calls;
    bool result;
    SceneId sceneAfter;  // the scene starts at id
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of UpdateCase. The
// number tells apart out-of-range ids, which share the name "?".
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << SceneName(c.id) << " (" << int(c.id) << ")"; }

class SceneUpdate : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(SceneUpdate, RoutesToItsStep) {
    const UpdateCase& c = GetParam();
    RecordingGame g;
    // The id goes in twice: as the argument that picks the step and as the current scene, so a row
    // can also show that the scene was left alone.
    g.scene = c.id;
    g.failing = c.failing;
    EXPECT_EQ(SceneMachine::Update(g, c.id), c.result);
    EXPECT_EQ(g.calls, c.calls);
    EXPECT_STREQ(SceneName(g.scene), SceneName(c.sceneAfter));
}

// Take TitleRun with RunTitle failing: the run step returns false, LeaveTitle follows in the same
// tick, and the scene stays TitleRun because the recorded leave step sets no scene. InfoRun
// differs: its failure only moves the scene to InfoLeave, and LeaveInfo waits for the next update.
INSTANTIATE_TEST_SUITE_P(Table, SceneUpdate, ::testing::Values(
    // load -> next
    UpdateCase{InfoLoad, {}, {"LoadInfo"}, true, InfoRun},
    UpdateCase{InfoLoad, {"LoadInfo"}, {"LoadInfo"}, false, InfoLoad},
    UpdateCase{TitleLoad, {}, {"LoadTitle"}, true, TitleRun},
    UpdateCase{MenuLoad, {"LoadMenu"}, {"LoadMenu"}, false, MenuLoad},
    UpdateCase{LevelSelectLoad, {}, {"LoadLevelSelect"}, true, LevelSelectRun},
    UpdateCase{TypeSelectLoad, {}, {"LoadTypeSelect"}, true, TypeSelectRun},
    UpdateCase{OptionsLoad, {}, {"LoadOptions"}, true, OptionsRun},
    UpdateCase{EndingEasyLoad, {}, {"LoadEndingEasy"}, true, EndingEasyRun},
    UpdateCase{EndingNormalLoad, {}, {"LoadEndingNormal"}, true, EndingNormalRun},
    UpdateCase{EndingHardLoad, {}, {"LoadEndingHard"}, true, EndingHardRun},
    UpdateCase{EndingLunaLoad, {"LoadEndingLuna"}, {"LoadEndingLuna"}, false, EndingLunaLoad},
    // the info screen leaves on the next tick, then moves on to the title
    UpdateCase{InfoRun, {}, {"RunInfo"}, true, InfoRun},
    UpdateCase{InfoRun, {"RunInfo"}, {"RunInfo"}, true, InfoLeave},
    UpdateCase{InfoLeave, {}, {"LeaveInfo"}, true, TitleLoad},
    // run, leave on end: the leave step runs in the same tick
    UpdateCase{TitleRun, {}, {"RunTitle"}, true, TitleRun},
    UpdateCase{TitleRun, {"RunTitle"}, {"RunTitle", "LeaveTitle"}, true, TitleRun},
    UpdateCase{MenuRun, {"RunMenu"}, {"RunMenu", "LeaveMenu"}, true, MenuRun},
    UpdateCase{LevelSelectRun, {"RunLevelSelect"}, {"RunLevelSelect", "LeaveLevelSelect"}, true, LevelSelectRun},
    UpdateCase{TypeSelectRun, {"RunTypeSelect"}, {"RunTypeSelect", "LeaveTypeSelect"}, true, TypeSelectRun},
    UpdateCase{OptionsRun, {"RunOptions"}, {"RunOptions", "LeaveOptions"}, true, OptionsRun},
    UpdateCase{EndingEasyRun, {"RunEndingEasy"}, {"RunEndingEasy", "LeaveEndingEasy"}, true, EndingEasyRun},
    UpdateCase{EndingNormalRun, {"RunEndingNormal"}, {"RunEndingNormal", "LeaveEndingNormal"}, true, EndingNormalRun},
    UpdateCase{EndingHardRun, {"RunEndingHard"}, {"RunEndingHard", "LeaveEndingHard"}, true, EndingHardRun},
    UpdateCase{EndingLunaRun, {"RunEndingLuna"}, {"RunEndingLuna", "LeaveEndingLuna"}, true, EndingLunaRun},
    // step only: results unused, the scene is the step's business
    UpdateCase{MenuLeave, {}, {"LeaveMenu"}, true, MenuLeave},
    UpdateCase{LevelSelectLeave, {}, {"LeaveLevelSelect"}, true, LevelSelectLeave},
    UpdateCase{TypeSelectLeave, {}, {"LeaveTypeSelect"}, true, TypeSelectLeave},
    UpdateCase{OptionsLeave, {}, {"LeaveOptions"}, true, OptionsLeave},
    UpdateCase{RecordsLoad, {"LoadRecords"}, {"LoadRecords"}, true, RecordsLoad},
    UpdateCase{RecordsRun, {"RunRecords"}, {"RunRecords"}, true, RecordsRun},
    UpdateCase{RecordsLeave, {}, {"LeaveRecords"}, true, RecordsLeave},
    UpdateCase{PlayLoad, {"LoadPlay"}, {"LoadPlay"}, true, PlayLoad},
    UpdateCase{PlayRun, {"RunPlay"}, {"RunPlay"}, true, PlayRun},
    UpdateCase{PlayLeave, {}, {"LeavePlay"}, true, PlayLeave},
    UpdateCase{ResultRun, {"RunResult"}, {"RunResult"}, true, ResultRun},
    UpdateCase{ResultLeave, {}, {"LeaveResult"}, true, ResultLeave},
    UpdateCase{PageTurn, {"RunPageTurn"}, {"RunPageTurn"}, true, PageTurn},
    UpdateCase{BookMove, {}, {"RunBookMove"}, true, BookMove},
    UpdateCase{ZoomIn, {}, {"RunZoomIn"}, true, ZoomIn},
    UpdateCase{Fade, {}, {"RunFade"}, true, Fade},
    // the result's load is retried every tick
    UpdateCase{ResultLoad, {}, {"LoadResult"}, true, ResultRun},
    UpdateCase{ResultLoad, {"LoadResult"}, {"LoadResult"}, true, ResultLoad},
    // the leave ids of the title and the endings, Quit and out of range end the program
    UpdateCase{TitleLeave, {}, {}, false, TitleLeave},
    UpdateCase{EndingEasyLeave, {}, {}, false, EndingEasyLeave},
    UpdateCase{EndingNormalLeave, {}, {}, false, EndingNormalLeave},
    UpdateCase{EndingHardLeave, {}, {}, false, EndingHardLeave},
    UpdateCase{EndingLunaLeave, {}, {}, false, EndingLunaLeave},
    UpdateCase{Quit, {}, {}, false, Quit},
    UpdateCase{static_cast<SceneId>(44), {}, {}, false, static_cast<SceneId>(44)},
    UpdateCase{static_cast<SceneId>(-1), {}, {}, false, static_cast<SceneId>(-1)}),
    [](const ::testing::TestParamInfo<UpdateCase>& p) {
        std::string name = SceneName(p.param.id);
        // GoogleTest accepts only letters, digits and underscores in these names, so "?" has to be
        // replaced.
        if (name == "?") name = "OutOfRange";
        // Several rows share an id and test names must be unique, so the row index is added: the
        // first two rows become InfoLoad_0 and InfoLoad_1.
        return name + "_" + std::to_string(p.index);
    });

TEST(SceneDraw, RunIdsAndTransitionsDrawAndPresent) {
    const std::pair<SceneId, const char*> drawn[] = {
        {InfoRun, "Info"}, {TitleRun, "Title"}, {MenuRun, "Menu"},
        {LevelSelectRun, "LevelSelect"}, {TypeSelectRun, "TypeSelect"}, {OptionsRun, "Options"},
        {RecordsRun, "Records"}, {PlayRun, "Play"}, {ResultRun, "Result"},
        {EndingEasyRun, "EndingEasy"}, {EndingNormalRun, "EndingNormal"},
        {EndingHardRun, "EndingHard"}, {EndingLunaRun, "EndingLuna"},
        {PageTurn, "PageTurn"}, {BookMove, "BookMove"}, {ZoomIn, "ZoomIn"}, {Fade, "Fade"},
    };
    for (auto [id, screen] : drawn) {
        RecordingGame g;
        EXPECT_TRUE(SceneMachine::Draw(g, id)) << SceneName(id);
        // A one-element list, so a second step called by the same draw would fail the check.
        EXPECT_EQ(g.calls, Calls{std::string("Draw") + screen}) << SceneName(id);
        // Cleared so that the 3D call is judged on its own.
        g.calls.clear();
        SceneMachine::Render3D(g, id);
        EXPECT_EQ(g.calls, Calls{std::string("Render") + screen + "3D"}) << SceneName(id);
    }
}

TEST(SceneDraw, LoadLeaveQuitAndOutOfRangePresentNothing) {
    for (int id = -1; id <= 44; ++id) {
        // The first 39 ids are 13 screens of three, with the run id at remainder 1: PlayRun is 22,
        // and 22 % 3 is 1. The upper bound matters because Quit is 43, which also leaves 1 but
        // must draw nothing.
        bool isRun = (id >= 0 && id <= 38 && id % 3 == 1) || (id >= PageTurn && id <= Fade);
        if (isRun) continue;
        RecordingGame g;
        EXPECT_FALSE(SceneMachine::Draw(g, static_cast<SceneId>(id))) << id;
        SceneMachine::Render3D(g, static_cast<SceneId>(id));
        // Looked at after both calls, so neither the draw nor the 3D step may have reached the
        // game.
        EXPECT_TRUE(g.calls.empty()) << id;
    }
}

// Samples both ends of the numbering: 39 follows the last leave id, 43 is the last named id, and
// the values just outside give "?".
TEST(SceneId, NamesFollowTheLayout) {
    EXPECT_STREQ(SceneName(0), "InfoLoad");
    EXPECT_STREQ(SceneName(22), "PlayRun");
    EXPECT_STREQ(SceneName(39), "PageTurn");
    EXPECT_STREQ(SceneName(43), "Quit");
    EXPECT_STREQ(SceneName(44), "?");
    EXPECT_STREQ(SceneName(-1), "?");
}

}  // namespace
