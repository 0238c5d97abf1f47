#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/drawing/GfxTypes.h"

class Directory;

namespace plat {
class GraphicsDevice;
class Texture;
class XMesh;
struct XMaterial;
}

// One X-file model with a material and a texture per subset, drawn subset by
// subset. The texture names of the file are read through the mesh's file
// source, or from the disk relative to the current folder without one.
class Mesh {
public:
    explicit Mesh(Directory* source = nullptr);
    virtual ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    virtual bool LoadFromFile(const char* path, plat::GraphicsDevice* device);
    // size bytes from the stream's position; the stream is left after them.
    virtual bool LoadFromStream(FILE* stream, long size, plat::GraphicsDevice* device);
    virtual bool LoadFromMemory(const void* data, long size, plat::GraphicsDevice* device);
    // A texture the mesh does not own; one the mesh loaded for the subset is released.
    virtual void SetTexture(plat::Texture* texture, int subset);
    virtual void SetAlpha(int subset, float alpha);
    // Each draws every subset in order: material, stage-0 texture (none allowed), subset.
    virtual void DrawWith(const plat::Material* material, plat::Texture* texture);
    virtual void DrawWithTexture(plat::Texture* texture);
    virtual void DrawWithMaterial(const plat::Material* material);
    virtual void Draw();
    // As Draw, the subsets in the opposite order.
    void DrawLastSubsetFirst();

    // A texture name from inside a file as a relative path with '/', or ""
    // when it must not be opened (absolute, "..", a drive).
    static std::string SafeTextureName(const std::string& name);

    plat::GraphicsDevice* device = nullptr;
    plat::XMesh* mesh = nullptr;
    plat::Material* materials = nullptr;
    int* ownsTexture = nullptr;
    plat::Texture** textures = nullptr;
    uint32_t materialCount = 0;
    Directory* source = nullptr;

private:
    bool ProcessMaterials(const std::vector<plat::XMaterial>& list);
    // The loaded mesh's materials and textures; a failure unloads it again.
    bool TakeMaterials(const std::vector<plat::XMaterial>& list, uint32_t count);
    plat::Texture* LoadMaterialTexture(const std::string& name);
    void Unload();
    // The three per-subset arrays, textures not released.
    void FreeArrays();
    void DrawSubsets(const plat::Material* material, plat::Texture* texture, bool ownMaterial, bool ownTexture);
};
