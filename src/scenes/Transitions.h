#pragma once
#include <cstdint>

#include "graphics/Renderer.h"
#include "graphics/TextureList.h"
#include "scenes/Book.h"
#include "scenes/SceneId.h"

// The four transitions (page turn, book move, zoom-in, fade), written over
// any game type with the Game's fields and dispatchers, so that the timeline
// can be driven against a recording stand-in. Game's own steps forward here.
namespace Transitions {

// The book and the sound fades advance on every transition tick but a few,
// and at the end of every menu screen's tick.
template <class G>
void UpdateBookAndSound(G& g) {
    if (g.book) g.book->Update();
    if (g.soundPlayer) g.soundPlayer->Update();
}

// A whole overlay image, upright at one texel per pixel, over the screen's own sprites.
template <class G>
void QueueOverlay(G& g, const TextureList* sheet, float x, plat::Colour colour, const plat::Rect* source = nullptr) {
    if (g.renderer && sheet) g.renderer->QueueSprite(sheet->GetAt(0), source, 1.f, 1.f, 0.f, 0.f, 0.f, x, 0.f, colour, 0);
}

// 25 ticks: the old screen until the midpoint, which leaves it and loads the
// new one, then the new screen until the scene is handed to its run id.
template <class G>
bool RunPageTurn(G& g) {
    g.pageTurnCounter += 1;
    if (g.pageTurnCounter >= g.pageTurnLength) {
        g.SetScene(g.targetScene);
        return true;
    }
    if (g.pageTurnCounter == g.pageTurnLength / 2) {
        // A failing call stops the switch for good: the turn runs out and hands
        // the scene to the target unchanged. An ending's leave id always fails.
        if (!g.UpdateScene(static_cast<SceneId>(g.previousScene + 1))) return true;
        if (!g.UpdateScene(g.targetScene)) return true;
        g.targetScene = static_cast<SceneId>(g.targetScene + 1);
        g.previousScene = PageTurn;
        g.SetScene(PageTurn);
    }
    UpdateBookAndSound(g);
    return true;
}

// Before the switch the two scenes differ; after it both are PageTurn.
template <class G>
bool PageTurnSwitched(const G& g) {
    return g.previousScene == PageTurn && g.Scene() == PageTurn;
}

template <class G>
void DrawPageTurn(G& g) {
    const float length = static_cast<float>(g.pageTurnLength);
    if (!PageTurnSwitched(g)) {
        g.DrawScene(g.previousScene);
        const float x = 800.f - static_cast<float>(g.pageTurnCounter * 2048) / length;
        QueueOverlay(g, g.turnPageSheet0, x, 0xFFFFFFFFu);
    } else {
        g.DrawScene(g.targetScene);
        const float x = -(static_cast<float>((g.pageTurnCounter - g.pageTurnLength / 2) * 2048) / length);
        QueueOverlay(g, g.turnPageSheet1, x, 0xFFFFFFFFu);
    }
}

template <class G>
void RenderPageTurn3D(G& g) {
    g.Render3D(g.device, PageTurnSwitched(g) ? g.targetScene : g.previousScene);
}

// Watches the book: its move hands over to its page turn, and the page's end
// loads the game and starts the zoom-in with the sparks.
template <class G>
bool RunBookMove(G& g) {
    const int ended = g.book ? g.book->Update() : 0;
    if (ended & BookMoving) g.book->StartPageTurn(1);
    if (ended & BookPageTurning) {
        g.zoomCounter = 0;
        g.fadeCounter = 0;
        g.zoomLength = 50;
        g.cameraDistance = 500.f;
        g.UpdateScene(PlayLoad);
        // A game that cannot be built has ended the program: nothing of it is shown.
        if (g.Scene() == Quit) return true;
        g.targetScene = Fade;
        g.SetScene(ZoomIn);
        g.book->StartSparks();
        return true;
    }
    if (g.soundPlayer) g.soundPlayer->Update();
    return true;
}

// The camera flies from 500 down to 25, then the fade's first tick runs inside
// the zoom-in's last one.
template <class G>
bool RunZoomIn(G& g) {
    g.zoomCounter += 1;
    if (g.zoomCounter <= g.zoomLength) {
        const float t = static_cast<float>(g.zoomCounter) / static_cast<float>(g.zoomLength);
        g.cameraDistance = 500.f - t * 475.f;
        UpdateBookAndSound(g);
        return true;
    }
    g.UpdateScene(g.targetScene);
    g.previousScene = MenuRun;
    g.SetScene(Fade);
    g.targetScene = PlayRun;
    g.cameraDistance = 25.f;
    g.viewDirection[0] = 0.f;
    g.viewDirection[1] = 0.f;
    g.viewDirection[2] = -1.f;
    return true;
}

// Through black into the game: at the midpoint the camera closes in and the
// menu board and the book stop being drawn; at the end the game runs.
template <class G>
bool RunFade(G& g) {
    g.fadeCounter += 1;
    if (g.fadeCounter > g.fadeLength) {
        g.SetScene(g.targetScene);
        if (g.book) g.book->ResetAnimations();
        if (g.soundPlayer) g.soundPlayer->Update();
        return true;
    }
    if (g.fadeCounter == g.fadeLength / 2) {
        g.cameraDistance = 20.f;
        g.previousScene = g.targetScene;
    }
    UpdateBookAndSound(g);
    return true;
}

// The black sheet's alpha: rising to 255 at the midpoint, falling to 0 at the end.
template <class G>
int FadeAlpha(const G& g) {
    const float length = static_cast<float>(g.fadeLength);
    if (g.fadeCounter <= g.fadeLength / 2)
        return static_cast<int>(static_cast<float>(2 * g.fadeCounter) / length * 255.f);
    return static_cast<int>(static_cast<float>(g.fadeLength - g.fadeCounter) / length * 2.f * 255.f);
}

template <class G>
void DrawFade(G& g) {
    g.DrawScene(g.fadeCounter <= g.fadeLength / 2 ? g.previousScene : g.targetScene);
    const uint32_t alpha = static_cast<uint32_t>(FadeAlpha(g)) & 0xFFu;
    // The sheet is uniform and small: a screen-sized rectangle of it covers the screen.
    static constexpr plat::Rect WholeScreen{0, 0, 800, 600};
    QueueOverlay(g, g.blackSheet, 0.f, (alpha << 24) | 0xFFFFFFu, &WholeScreen);
}

}  // namespace Transitions
