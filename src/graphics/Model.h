#pragma once
#include <cstdio>

#include "platform/drawing/GfxTypes.h"

class Directory;
class Mesh;
class Renderer;
class TextureBank;
struct TextureList;

namespace plat {
class GraphicsDevice;
class Texture;
}

// A mesh with an optional sheet of cells: the cell picked at each draw
// textures every subset; without a sheet the mesh's own textures show. The
// model deletes only the mesh and the sheet it made itself. Names are read
// through the file source when there is one, else from the disk.
//
// A world matrix given to a draw is set on the device first; none keeps the
// device's world transform. A cell outside the sheet draws untextured. A
// model without a mesh draws nothing.
class Model {
public:
    explicit Model(Directory* source = nullptr);
    virtual ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    virtual bool QueueDrawWithMaterial(Renderer* renderer, const plat::Matrix* world, const plat::Material* material,
                                       int cell, int queue);
    virtual bool QueueDraw(Renderer* renderer, const plat::Matrix* world, int cell, int queue);
    virtual void DrawWithMaterial(plat::GraphicsDevice* device, const plat::Matrix* world,
                                  const plat::Material* material, int cell);
    virtual void Draw(plat::GraphicsDevice* device, const plat::Matrix* world, int cell);
    // These two ignore the sheet; no texture draws the mesh's own.
    virtual void DrawWithMaterialTexture(plat::GraphicsDevice* device, const plat::Matrix* world,
                                         const plat::Material* material, plat::Texture* texture);
    // The same at each of count worlds, in one draw per subset.
    void DrawWithMaterialTextureAt(plat::GraphicsDevice* device, const plat::Matrix* worlds, uint32_t count,
                                   const plat::Material* material, plat::Texture* texture);
    virtual void DrawWithTexture(plat::GraphicsDevice* device, const plat::Matrix* world, plat::Texture* texture);

    // The loads return false on failure; a mesh that failed is never kept, a
    // sheet made before the failure stays until the model is deleted. The
    // bank is required where it is taken but otherwise unused.
    // With imageName and bank, the whole image becomes a one-cell sheet.
    virtual bool Load(plat::GraphicsDevice* device, const char* meshName, TextureBank* bank, const char* imageName);
    // The given sheet and mesh, neither owned.
    virtual bool SetParts(TextureList* sheet, Mesh* mesh);
    // cellCount 0: no sheet.
    virtual bool LoadWithCells(plat::GraphicsDevice* device, TextureBank* bank, const char* meshName,
                               const char* imageName, int cellW, int cellH, int cellCount);
    // The shared sheet is stored, not owned, once the mesh has loaded.
    virtual bool SetMeshFromStream(TextureList* sheet, plat::GraphicsDevice* device, FILE* stream, long size);
    virtual bool LoadMeshFromStream(plat::GraphicsDevice* device, TextureBank* bank, FILE* stream, long size);
    virtual bool SetMeshFromMemory(TextureList* sheet, plat::GraphicsDevice* device, const void* data, long size);
    // No image data: no sheet.
    virtual bool LoadFromMemory(plat::GraphicsDevice* device, TextureBank* bank, const void* meshData, long meshSize,
                                const void* imageData, long imageSize, int cellW, int cellH, int cellCount);
    // The mesh's material i; none outside its materials.
    virtual plat::Material* GetMaterial(int i);
    virtual TextureList* GetTextures();

    int ownsMesh = 0;
    int ownsTextures = 0;
    TextureList* textures = nullptr;
    Mesh* mesh = nullptr;
    Directory* source = nullptr;  // not owned

private:
    void SetSheet(TextureList* sheet, bool owned);
    void SetMesh(Mesh* m, bool owned);
    bool LoadImageSheet(const char* imageName, int cellW, int cellH, int cellCount);
    // A new mesh without a file source, loaded by load; kept only when it loaded.
    template <typename LoadFn>
    bool MakeMesh(LoadFn load);
    bool LoadNamedMesh(plat::GraphicsDevice* device, const char* meshName);
    plat::Texture* CellTexture(int cell) const;
};
