// data/chara/01.png: the hero as 8 views x 8 poses of 32 x 32; image row =
// view sector, column = pose, on a transparent ground. Feet on the cell's
// bottom edge, where the billboard meets the floor.
#include "Illustration.h"
#include "Manifest.h"

namespace assetgen {

bool MakeCharacter(std::string* out) {
    Canvas c(256, 256);
    for (int sector = 0; sector < 8; ++sector)
        for (int pose = 0; pose < 8; ++pose) {
            // Each cell drawn alone, then copied in, so no limb reaches a neighbour.
            Canvas cell(32, 32);
            PaintHero(cell, 16.0f, 31.0f, 0.84f, sector, pose);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) c.Set(pose * 32 + x, sector * 32 + y, cell.Get(x, y));
        }
    return c.EncodePng(out);
}

}  // namespace assetgen
