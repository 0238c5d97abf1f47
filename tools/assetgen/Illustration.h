#pragma once
// Pieces the pictures share: the hero, dice drawn in three-quarter view and
// a landscape under a sky, so the menus, the endings and the board agree.
#include <cstdint>

#include "ArtKit.h"

namespace assetgen {

// The hero standing with its feet at (cx, feetY), about 34 * k pixels tall.
// sector 0 is seen from behind, 2 facing right, 4 facing the viewer, 6
// facing left (odd sectors between them); pose 0 stand, 1-3 walk, 4 hang,
// 5 climb, 6 crouch, 7 airborne.
void PaintHero(Canvas& c, float cx, float feetY, float k, int sector, int pose);

// A die as a cube seen from above and to the front-left: the top shows
// `top`, the front-left face `left`, the front-right face `right` (values 1-9).
// (cx, cy) is the cube's top corner nearest the viewer; s the edge length.
void PaintDie(Canvas& c, float cx, float cy, float s, int top, int left, int right);

struct SkyStyle {
    Rgba top, horizon;        // the sky's gradient
    Rgba hillFar, hillNear;   // two rows of hills
    Rgba glow;                // the sun or the moon
    float glowX, glowY, glowR;
    bool moon;                // a crescent and stars instead of a sun
    uint32_t seed;
};
// Sky and hills over the box; the hills' tops lie around horizon.
void PaintLandscape(Canvas& c, Box b, const SkyStyle& s, float horizon);

}  // namespace assetgen
