#pragma once
#include <string>

namespace assetgen {

// Text X files of the board: the die cube, the floor-tile quad and the glow quad.
bool MakeBoxMesh(std::string* out);
bool MakeBoardMesh(std::string* out);
bool MakeBoardGlowMesh(std::string* out);

}  // namespace assetgen
