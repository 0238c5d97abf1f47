#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// The mesh importer trusts its input: damaged files crash it or make it
// allocate what their counts claim. Every X file is scanned first against the
// text form the game's meshes use, so the importer only sees well-formed ones.
//
// Accepted: the "xof 03xxtxt 0032" (or 0064) header, then Frame (with
// FrameTransformMatrix, Frame and Mesh inside), Mesh and Material objects.
// A Mesh holds its vertices, its faces (every index below the vertex count)
// and at most one each of MeshNormals, MeshTextureCoords and
// MeshMaterialList, whose counts must match the mesh's. Binary and compressed
// X files, templates and any other object are refused.
struct XTextLimits {
    static constexpr uint32_t MaxVertices = 65535;  // a mesh of 16-bit indices, in all the file's meshes
    static constexpr uint32_t MaxFaces = 65535;
    static constexpr uint32_t MaxFaceCorners = 16;
    static constexpr uint32_t MaxMaterials = 256;
    static constexpr uint32_t MaxDepth = 32;  // frames inside frames
    static constexpr size_t MaxNameLength = 255;
};

// True for a file the importer may see; else false with the reason in *why.
bool ScanTextX(const void* data, size_t size, std::string* why);

}  // namespace plat
