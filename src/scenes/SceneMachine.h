#pragma once
#include "scenes/SceneId.h"

// The scene state machine and the two drawing dispatchers, written over any
// game type that has the screen steps, so the routing can be checked against
// a recording stand-in.
namespace SceneMachine {

// One step of the state machine for id; false ends the program.
template <class G>
bool Update(G& g, SceneId id) {
    // load -> next: a true load moves to the run id; a false one ends the program.
    auto loadNext = [&g, id](bool (G::*load)()) {
        if (!(g.*load)()) return false;
        g.SetScene(static_cast<SceneId>(id + 1));
        return true;
    };
    // run, leave on end: a finished run step has set the next scene already.
    auto runLeave = [&g](bool (G::*run)(), void (G::*leave)()) {
        if (!(g.*run)()) (g.*leave)();
        return true;
    };

    switch (id) {
        case InfoLoad: return loadNext(&G::LoadInfo);
        case InfoRun:
            // The info screen leaves on the next tick.
            if (!g.RunInfo()) g.SetScene(InfoLeave);
            return true;
        case InfoLeave:
            g.LeaveInfo();
            g.SetScene(TitleLoad);
            return true;
        case TitleLoad: return loadNext(&G::LoadTitle);
        case TitleRun: return runLeave(&G::RunTitle, &G::LeaveTitle);
        case MenuLoad: return loadNext(&G::LoadMenu);
        case MenuRun: return runLeave(&G::RunMenu, &G::LeaveMenu);
        case MenuLeave: g.LeaveMenu(); return true;
        case LevelSelectLoad: return loadNext(&G::LoadLevelSelect);
        case LevelSelectRun: return runLeave(&G::RunLevelSelect, &G::LeaveLevelSelect);
        case LevelSelectLeave: g.LeaveLevelSelect(); return true;
        case TypeSelectLoad: return loadNext(&G::LoadTypeSelect);
        case TypeSelectRun: return runLeave(&G::RunTypeSelect, &G::LeaveTypeSelect);
        case TypeSelectLeave: g.LeaveTypeSelect(); return true;
        case OptionsLoad: return loadNext(&G::LoadOptions);
        case OptionsRun: return runLeave(&G::RunOptions, &G::LeaveOptions);
        case OptionsLeave: g.LeaveOptions(); return true;
        // Records, Play, Result and the transitions move the scene themselves.
        case RecordsLoad: g.LoadRecords(); return true;
        case RecordsRun: g.RunRecords(); return true;
        case RecordsLeave: g.LeaveRecords(); return true;
        case PlayLoad: g.LoadPlay(); return true;
        case PlayRun: g.RunPlay(); return true;
        case PlayLeave: g.LeavePlay(); return true;
        case ResultLoad:
            // Retried on every tick until it succeeds.
            if (g.LoadResult()) g.SetScene(ResultRun);
            return true;
        case ResultRun: g.RunResult(); return true;
        case ResultLeave: g.LeaveResult(); return true;
        case EndingEasyLoad: return loadNext(&G::LoadEndingEasy);
        case EndingEasyRun: return runLeave(&G::RunEndingEasy, &G::LeaveEndingEasy);
        case EndingNormalLoad: return loadNext(&G::LoadEndingNormal);
        case EndingNormalRun: return runLeave(&G::RunEndingNormal, &G::LeaveEndingNormal);
        case EndingHardLoad: return loadNext(&G::LoadEndingHard);
        case EndingHardRun: return runLeave(&G::RunEndingHard, &G::LeaveEndingHard);
        case EndingLunaLoad: return loadNext(&G::LoadEndingLuna);
        case EndingLunaRun: return runLeave(&G::RunEndingLuna, &G::LeaveEndingLuna);
        case PageTurn: g.RunPageTurn(); return true;
        case BookMove: g.RunBookMove(); return true;
        case ZoomIn: g.RunZoomIn(); return true;
        case Fade: g.RunFade(); return true;
        // The leave ids of the title and the endings run only from their run
        // ids; Quit and anything out of range end the program.
        default: return false;
    }
}

// Calls id's 2D step; true when a frame is to be presented. Nothing is
// presented while a screen loads or leaves.
template <class G>
bool Draw(G& g, SceneId id) {
    switch (id) {
        case InfoRun: g.DrawInfo(); return true;
        case TitleRun: g.DrawTitle(); return true;
        case MenuRun: g.DrawMenu(); return true;
        case LevelSelectRun: g.DrawLevelSelect(); return true;
        case TypeSelectRun: g.DrawTypeSelect(); return true;
        case OptionsRun: g.DrawOptions(); return true;
        case RecordsRun: g.DrawRecords(); return true;
        case PlayRun: g.DrawPlay(); return true;
        case ResultRun: g.DrawResult(); return true;
        case EndingEasyRun: g.DrawEndingEasy(); return true;
        case EndingNormalRun: g.DrawEndingNormal(); return true;
        case EndingHardRun: g.DrawEndingHard(); return true;
        case EndingLunaRun: g.DrawEndingLuna(); return true;
        case PageTurn: g.DrawPageTurn(); return true;
        case BookMove: g.DrawBookMove(); return true;
        case ZoomIn: g.DrawZoomIn(); return true;
        case Fade: g.DrawFade(); return true;
        default: return false;
    }
}

// Calls id's 3D step inside the renderer's scene.
template <class G>
void Render3D(G& g, SceneId id) {
    switch (id) {
        case InfoRun: g.RenderInfo3D(); break;
        case TitleRun: g.RenderTitle3D(); break;
        case MenuRun: g.RenderMenu3D(); break;
        case LevelSelectRun: g.RenderLevelSelect3D(); break;
        case TypeSelectRun: g.RenderTypeSelect3D(); break;
        case OptionsRun: g.RenderOptions3D(); break;
        case RecordsRun: g.RenderRecords3D(); break;
        case PlayRun: g.RenderPlay3D(); break;
        case ResultRun: g.RenderResult3D(); break;
        case EndingEasyRun: g.RenderEndingEasy3D(); break;
        case EndingNormalRun: g.RenderEndingNormal3D(); break;
        case EndingHardRun: g.RenderEndingHard3D(); break;
        case EndingLunaRun: g.RenderEndingLuna3D(); break;
        case PageTurn: g.RenderPageTurn3D(); break;
        case BookMove: g.RenderBookMove3D(); break;
        case ZoomIn: g.RenderZoomIn3D(); break;
        case Fade: g.RenderFade3D(); break;
        default: break;
    }
}

}  // namespace SceneMachine
