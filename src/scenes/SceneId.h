#pragma once
#include <cstdint>

// Every screen has three ids in a row (load, run, leave); the screens rely on
// that arithmetic (leave = run + 1, run = load + 1).
enum SceneId : int32_t {
    InfoLoad = 0, InfoRun, InfoLeave,
    TitleLoad, TitleRun, TitleLeave,
    MenuLoad, MenuRun, MenuLeave,
    LevelSelectLoad, LevelSelectRun, LevelSelectLeave,
    TypeSelectLoad, TypeSelectRun, TypeSelectLeave,
    OptionsLoad, OptionsRun, OptionsLeave,
    RecordsLoad, RecordsRun, RecordsLeave,
    PlayLoad, PlayRun, PlayLeave,
    ResultLoad, ResultRun, ResultLeave,
    EndingEasyLoad, EndingEasyRun, EndingEasyLeave,
    EndingNormalLoad, EndingNormalRun, EndingNormalLeave,
    EndingHardLoad, EndingHardRun, EndingHardLeave,
    EndingLunaLoad, EndingLunaRun, EndingLunaLeave,
    PageTurn, BookMove, ZoomIn, Fade,
    Quit,
};

static_assert(InfoLoad == 0 && TitleLoad == 3 && MenuLoad == 6 && LevelSelectLoad == 9);
static_assert(TypeSelectLoad == 12 && OptionsLoad == 15 && RecordsLoad == 18 && PlayLoad == 21);
static_assert(ResultLoad == 24 && EndingEasyLoad == 27 && EndingNormalLoad == 30);
static_assert(EndingHardLoad == 33 && EndingLunaLoad == 36);
static_assert(PageTurn == 39 && BookMove == 40 && ZoomIn == 41 && Fade == 42 && Quit == 43);
static_assert(sizeof(SceneId) == 4);

// The id's name for logs and test failures; "?" outside 0..43.
const char* SceneName(int32_t id);

enum class GamePhase : int32_t { Boot = 0, Running = 1, Stopped = 2 };
static_assert(sizeof(GamePhase) == 4);
