#pragma once
#include <cstddef>
#include <string>

namespace assetgen {

// Makes one member's bytes; false when it could not.
using Generator = bool (*)(std::string* out);

struct ManifestEntry {
    const char* name;  // the member name, exactly as the game asks for it
    Generator make;
    bool deflate;      // PNG and Ogg are compressed already
};

// Every member of data/mvk.dat, in archive order. A new asset is one
// generator function and one line here.
const ManifestEntry* Manifest(size_t* count);
// The files that lie loose beside the game, by their path below the game's
// folder (deflate unused).
const ManifestEntry* LooseFiles(size_t* count);

// Generators (one small function each).
bool MakeTurnPage0(std::string* out);
bool MakeTurnPage1(std::string* out);
bool MakeBlack(std::string* out);
bool MakeCursorSound(std::string* out);

bool MakeBookMesh(std::string* out);
bool MakeBookCover(std::string* out);
bool MakePagePaper(std::string* out);
bool MakeTable(std::string* out);
bool MakeSparks(std::string* out);
bool MakeMenuPicture(std::string* out);

bool MakeInfo(std::string* out);
bool MakeTitle(std::string* out);

bool MakeMenuRows(std::string* out);
bool MakeOptionRows(std::string* out);
bool MakeOptionQuestion(std::string* out);
bool MakeYesNo(std::string* out);
bool MakeVolumeMeter(std::string* out);
bool MakeLevelRows(std::string* out);
bool MakeLevelPictures(std::string* out);
bool MakeTypeRows(std::string* out);
bool MakeTypePictures(std::string* out);

bool MakeHudFrame(std::string* out);
bool MakeHeldFrame(std::string* out);
bool MakeEmptyFrame(std::string* out);
bool MakeMeterBar(std::string* out);
bool MakeMeterFrame(std::string* out);
bool MakePause(std::string* out);
bool MakeLevelNames(std::string* out);

bool MakeCharacter(std::string* out);

bool MakeResultBackground(std::string* out);
bool MakeRankingGlyphs(std::string* out);
bool MakeLevelIcons(std::string* out);

bool MakeEndingEasy1(std::string* out);
bool MakeEndingEasy2(std::string* out);
bool MakeEndingEasy3(std::string* out);
bool MakeEndingNormal1(std::string* out);
bool MakeEndingHard1(std::string* out);
bool MakeEndingHard2(std::string* out);
bool MakeEndingHard3(std::string* out);
bool MakeEndingLuna1(std::string* out);
bool MakeEndingLuna2(std::string* out);
bool MakeEndingLuna3(std::string* out);
bool MakeEasyText(std::string* out);
bool MakeNormalText(std::string* out);
bool MakeHardText(std::string* out);
bool MakeLunaText(std::string* out);

}  // namespace assetgen
