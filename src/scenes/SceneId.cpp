/*
 * Turns a scene id into printable text by using it as an index into a table laid out in the enum's
 * order.
 */
#include "scenes/SceneId.h"

const char* SceneName(int32_t id) {
    static const char* const names[] = {
        "InfoLoad", "InfoRun", "InfoLeave",
        "TitleLoad", "TitleRun", "TitleLeave",
        "MenuLoad", "MenuRun", "MenuLeave",
        "LevelSelectLoad", "LevelSelectRun", "LevelSelectLeave",
        "TypeSelectLoad", "TypeSelectRun", "TypeSelectLeave",
        "OptionsLoad", "OptionsRun", "OptionsLeave",
        "RecordsLoad", "RecordsRun", "RecordsLeave",
        "PlayLoad", "PlayRun", "PlayLeave",
        "ResultLoad", "ResultRun", "ResultLeave",
        "EndingEasyLoad", "EndingEasyRun", "EndingEasyLeave",
        "EndingNormalLoad", "EndingNormalRun", "EndingNormalLeave",
        "EndingHardLoad", "EndingHardRun", "EndingHardLeave",
        "EndingLunaLoad", "EndingLunaRun", "EndingLunaLeave",
        "PageTurn", "BookMove", "ZoomIn", "Fade",
        "Quit",
    };
    // Catches a name added or dropped without its id, but not two names swapped: the order must be
    // kept by hand, so that 25 still gives "ResultRun".
    static_assert(sizeof(names) / sizeof(names[0]) == Quit + 1);
    if (id < 0 || id > Quit) return "?";
    return names[id];
}
