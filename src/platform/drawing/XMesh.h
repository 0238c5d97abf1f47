#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawing/DeviceResource.h"
#include "platform/drawing/GfxTypes.h"

struct aiScene;
namespace Assimp {
class Importer;
}

namespace plat {

// The importer's scene of an X file that passed the text scan; null, with one
// line on standard error, for a file refused or not read. The scene lives as
// long as the importer.
const aiScene* ReadXScene(Assimp::Importer* importer, const void* data, size_t size);

// One material of an X file, with the texture name as the file writes it
// (empty: none).
struct XMaterial {
    Material material;
    std::string textureFilename;
};

enum MeshOption : uint32_t { MeshSystemMem = 0x110 };

// An X-file mesh: subset i is every face of material i, drawn in the file's
// own winding and handedness. A material without faces is an empty subset.
class XMesh : public DeviceResource {
public:
    // Fails on anything that is not an X file with at least one mesh; a file
    // the text scan refuses never reaches the importer (one line on standard error).
    static int LoadFromMemory(const void* data, size_t size, uint32_t options, GraphicsDevice* device,
                              std::vector<XMaterial>* materials, uint32_t* materialCount, XMesh** out);
    static int LoadFromFile(const char* path, uint32_t options, GraphicsDevice* device,
                            std::vector<XMaterial>* materials, uint32_t* materialCount, XMesh** out);

    // With the device's current transforms, material and texture.
    int DrawSubset(uint32_t subset);
    // The subset once at each world in one draw, with the device's view,
    // projection, material and texture: the vertices are moved here, and the
    // device's world is as it was after.
    int DrawSubsetAt(uint32_t subset, const Matrix* worlds, uint32_t count);
    uint32_t SubsetCount() const { return static_cast<uint32_t>(subsets_.size()); }
    uint32_t FaceCount() const;
    uint32_t VertexCount() const { return static_cast<uint32_t>(positions_.size() / 3); }

private:
    explicit XMesh(GraphicsDevice* device) : DeviceResource(device) {}

    std::vector<float> positions_, normals_, texcoords_;
    std::vector<std::vector<uint32_t>> subsets_;  // triangle indices per material
    // DrawSubsetAt's vertices, kept between draws.
    std::vector<float> movedPositions_, movedNormals_, movedTexcoords_;
    std::vector<uint32_t> movedIndices_;
};

}  // namespace plat
