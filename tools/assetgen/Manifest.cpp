/*
 * Binds asset names to the functions that make their bytes, in two constant tables: one for the
 * members of the archive, one for the files that stay outside it. Nothing is generated here. A
 * caller takes a table and its length from one of the two accessors, walks the rows in order and
 * calls each row's generator with a string to fill. The rows hold plain function pointers and
 * string literals, so the tables need no setup or cleanup.
 */
#include "Manifest.h"

#include <iterator>

#include "PuzzleArt.h"
#include "PuzzleMeshes.h"
#include "Synth.h"

namespace assetgen {

namespace {
// Sorted by name. PNG and Ogg are stored (they are compressed already).
const ManifestEntry kManifest[] = {
    {"data/board.x", MakeBoardMesh, true},
    {"data/boardw.x", MakeBoardGlowMesh, true},
    {"data/box.x", MakeBoxMesh, true},
    {"data/chara/01.png", MakeCharacter, false},
    {"data/img/bg.png", MakeHudFrame, false},
    {"data/img/black.png", MakeBlack, true},
    {"data/img/ee1.png", MakeEndingEasy1, false},
    {"data/img/ee2.png", MakeEndingEasy2, false},
    {"data/img/ee3.png", MakeEndingEasy3, false},
    {"data/img/eeasy_text.png", MakeEasyText, false},
    {"data/img/eh1.png", MakeEndingHard1, false},
    {"data/img/eh2.png", MakeEndingHard2, false},
    {"data/img/eh3.png", MakeEndingHard3, false},
    {"data/img/ehard_text.png", MakeHardText, false},
    {"data/img/el1.png", MakeEndingLuna1, false},
    {"data/img/el2.png", MakeEndingLuna2, false},
    {"data/img/el3.png", MakeEndingLuna3, false},
    {"data/img/eluna_text.png", MakeLunaText, false},
    {"data/img/en1.png", MakeEndingNormal1, false},
    {"data/img/enormal_text.png", MakeNormalText, false},
    {"data/img/game_pause.png", MakePause, false},
    {"data/img/info.png", MakeInfo, false},
    {"data/img/lv_mode.png", MakeLevelIcons, false},
    {"data/img/lv_name.png", MakeLevelNames, false},
    {"data/img/menu.png", MakeMenuPicture, false},
    {"data/img/menu_bg.png", MakeTable, false},
    {"data/img/menu_option.png", MakeOptionRows, false},
    {"data/img/menu_option_check.png", MakeOptionQuestion, false},
    {"data/img/menu_option_yesno.png", MakeYesNo, false},
    {"data/img/menu_sel.png", MakeMenuRows, false},
    {"data/img/menu_sel_lv.png", MakeLevelRows, false},
    {"data/img/menu_sel_lv_d.png", MakeLevelPictures, false},
    {"data/img/menu_sel_type.png", MakeTypeRows, false},
    {"data/img/menu_sel_type_d.png", MakeTypePictures, false},
    {"data/img/meter.png", MakeMeterBar, false},
    {"data/img/meter_flame.png", MakeMeterFrame, false},
    {"data/img/no_sel_cursor.png", MakeEmptyFrame, false},
    {"data/img/result_bg.png", MakeResultBackground, false},
    {"data/img/result_text.png", MakeRankingGlyphs, false},
    {"data/img/sel_cursor.png", MakeHeldFrame, false},
    {"data/img/spark.png", MakeSparks, false},
    {"data/img/title.png", MakeTitle, false},
    {"data/img/turn_page0.png", MakeTurnPage0, false},
    {"data/img/turn_page1.png", MakeTurnPage1, false},
    {"data/img/vanish.dds", MakeVanishGlow, true},
    {"data/img/vol_meter.png", MakeVolumeMeter, false},
    {"data/mesh/book.x", MakeBookMesh, true},
    {"data/planes.png", MakePlanes, false},
    {"data/se/b00t00.wav", MakePageSound, true},
    {"data/se/c00c2.ogg", MakeJumpSound, false},
    {"data/se/c00c3.ogg", MakeClimbSound, false},
    {"data/se/c00d0.ogg", MakeLandSound, false},
    {"data/se/c00o0.ogg", MakeSinkSound, false},
    {"data/se/d00r0.ogg", MakeRollSound, false},
    {"data/se/d00s0.ogg", MakeGrabSound, false},
    {"data/se/d00s1.ogg", MakeReleaseSound, false},
    {"data/se/d00v0.ogg", MakeVanishSound, false},
    {"data/se/info.ogg", MakeSplashSound, false},
    {"data/se/m00c0.wav", MakeCursorSound, true},
    {"data/se/s00r0.ogg", MakeRecoverSound, false},
    {"data/se/s00s0.ogg", MakeSparkSound, false},
    {"data/stage.png", MakeStage, false},
    {"data/tex/book_cover.png", MakeBookCover, false},
    {"data/tex/f.png", MakePagePaper, false},
};

// Kept apart from kManifest so that a walk over the archive's members does not meet these files.
// The row type is shared, so the last field has to be filled even though it has no effect here.
const ManifestEntry kLoose[] = {
    {"data/bgm.ogg", MakeMusic, false},
};
}  // namespace

// count is written without a check and must not be null. The result points at static storage: it
// stays valid for the whole run and must not be freed.
const ManifestEntry* Manifest(size_t* count) {
    *count = std::size(kManifest);
    // The array turns into a bare pointer here and loses its length, and no end marker closes the
    // table, so callers must stop at *count. std::size follows the array, so a new row is counted
    // without another edit.
    return kManifest;
}

// Follows the same contract as Manifest: a non-null count, and a table the caller only borrows.
const ManifestEntry* LooseFiles(size_t* count) {
    *count = std::size(kLoose);
    // With the single row above, *count is 1 and index 0 is the only valid one.
    return kLoose;
}

}  // namespace assetgen
