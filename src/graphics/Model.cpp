/*
 * Pairs a mesh with an optional sheet of texture cells and draws the two together. The loads build
 * each part in a local first, then hand it to SetSheet or SetMesh, which delete the old part if it
 * was owned and record who owns the new one. Every mesh load goes through MakeMesh, with a lambda
 * for its data source. The draws pick a texture and leave the subsets to Mesh, except the one for
 * many worlds, which goes to the XMesh directly.
 */
#include "graphics/Model.h"

#include <new>

#include "graphics/Mesh.h"
#include "graphics/Renderer.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/XMesh.h"
#include "resources/Directory.h"
#include "resources/FileBuffer.h"

Model::Model(Directory* src) : source(src) {}

Model::~Model() {
    SetMesh(nullptr, false);
    SetSheet(nullptr, false);
}

// A second load must not lose what the first one made.
void Model::SetSheet(TextureList* sheet, bool owned) {
    // Storing the sheet already held must not delete it first, or the pointer kept would dangle.
    // Only the ownership mark changes then.
    if (ownsTextures && textures != sheet) DeleteTextureList(textures);
    textures = sheet;
    ownsTextures = owned ? 1 : 0;
}

void Model::SetMesh(Mesh* m, bool owned) {
    if (ownsMesh && mesh != m) delete mesh;
    mesh = m;
    ownsMesh = owned ? 1 : 0;
}

// The current sheet is replaced only once the new one is complete, so a missing or unreadable
// image leaves the model's sheet as it was.
bool Model::LoadImageSheet(const char* imageName, int cellW, int cellH, int cellCount) {
    if (!imageName) return false;
    TextureList* sheet = nullptr;
    if (source) {
        FileBuffer bytes;
        if (!source->LoadFile(imageName, &bytes)) return false;
        if (!LoadTextureCells(&sheet, bytes.Data(), bytes.Size(), cellW, cellH, cellCount)) return false;
    } else if (!LoadTextureCellsFromFile(&sheet, imageName, cellW, cellH, cellCount)) {
        return false;
    }
    SetSheet(sheet, true);
    return true;
}

template <typename LoadFn>
bool Model::MakeMesh(LoadFn load) {
    // With no file source, the mesh reads the texture names inside the model file from the disk,
    // even when this model has a source for the mesh data itself.
    Mesh* m = new (std::nothrow) Mesh(nullptr);
    if (!m || !load(*m)) {
        delete m;
        // A failed load drops the earlier mesh as well, so the model then draws nothing rather
        // than an outdated shape. A borrowed mesh is only forgotten, not deleted.
        if (ownsMesh) delete mesh;
        mesh = nullptr;
        ownsMesh = 0;
        return false;
    }
    SetMesh(m, true);
    return true;
}

bool Model::LoadNamedMesh(plat::GraphicsDevice* device, const char* meshName) {
    // Reached from LoadWithCells, which does not test the name; Load refuses a null name earlier
    // and keeps its mesh.
    if (!meshName) {
        SetMesh(nullptr, false);
        return false;
    }
    if (source) {
        // Declared outside the lambda but filled inside it, so the bytes last for the whole load.
        // An empty file gives size 0, which Mesh::LoadFromMemory refuses.
        FileBuffer bytes;
        return MakeMesh([&](Mesh& m) {
            return source->LoadFile(meshName, &bytes) &&
                   m.LoadFromMemory(bytes.Data(), static_cast<long>(bytes.Size()), device);
        });
    }
    return MakeMesh([&](Mesh& m) { return m.LoadFromFile(meshName, device); });
}

bool Model::Load(plat::GraphicsDevice* device, const char* meshName, TextureBank* bank, const char* imageName) {
    if (!device || !meshName) return false;
    // Without a name or a bank the image step is skipped and any earlier sheet stays, unlike in
    // LoadWithCells, where a cellCount of 0 removes it.
    if (imageName && bank && !LoadImageSheet(imageName, 0, 0, 0)) return false;
    return LoadNamedMesh(device, meshName);
}

bool Model::LoadWithCells(plat::GraphicsDevice* device, TextureBank* bank, const char* meshName,
                          const char* imageName, int cellW, int cellH, int cellCount) {
    if (!device || !bank) return false;
    if (cellCount != 0) {
        // A null imageName with a nonzero cellCount fails here, before the sheet or the mesh is
        // touched.
        if (!LoadImageSheet(imageName, cellW, cellH, cellCount)) return false;
    } else {
        SetSheet(nullptr, false);
    }
    return LoadNamedMesh(device, meshName);
}

bool Model::LoadFromMemory(plat::GraphicsDevice* device, TextureBank* bank, const void* meshData, long meshSize,
                           const void* imageData, long imageSize, int cellW, int cellH, int cellCount) {
    if (!device || !bank || !meshData) return false;
    if (imageData) {
        if (imageSize <= 0) return false;
        TextureList* sheet = nullptr;
        if (!LoadTextureCells(&sheet, imageData, static_cast<size_t>(imageSize), cellW, cellH, cellCount))
            return false;
        SetSheet(sheet, true);
    } else {
        SetSheet(nullptr, false);
    }
    return MakeMesh([&](Mesh& m) { return m.LoadFromMemory(meshData, meshSize, device); });
}

bool Model::LoadMeshFromStream(plat::GraphicsDevice* device, TextureBank* bank, FILE* stream, long size) {
    if (!device || !bank || !stream) return false;
    // The sheet goes before the mesh is tried, so a failure leaves the model with neither.
    SetSheet(nullptr, false);
    return MakeMesh([&](Mesh& m) { return m.LoadFromStream(stream, size, device); });
}

bool Model::SetMeshFromStream(TextureList* sheet, plat::GraphicsDevice* device, FILE* stream, long size) {
    if (!sheet || !device || !stream) return false;
    // The mesh comes first: if it fails, the caller's sheet is not taken and the model keeps the
    // one it had.
    if (!MakeMesh([&](Mesh& m) { return m.LoadFromStream(stream, size, device); })) return false;
    SetSheet(sheet, false);
    return true;
}

bool Model::SetMeshFromMemory(TextureList* sheet, plat::GraphicsDevice* device, const void* data, long size) {
    if (!sheet || !device || !data) return false;
    if (!MakeMesh([&](Mesh& m) { return m.LoadFromMemory(data, size, device); })) return false;
    SetSheet(sheet, false);
    return true;
}

// Both parts are borrowed and must outlive their use here. Null is accepted for either, and parts
// the model owned before are deleted.
bool Model::SetParts(TextureList* sheet, Mesh* m) {
    SetSheet(sheet, false);
    SetMesh(m, false);
    return true;
}

plat::Texture* Model::CellTexture(int cell) const { return textures ? textures->GetAt(cell) : nullptr; }

// The device argument serves only to set the world matrix; the subsets are drawn on the device the
// mesh was loaded with.
void Model::Draw(plat::GraphicsDevice* device, const plat::Matrix* world, int cell) {
    if (!mesh) return;
    if (world && device) device->SetTransform(plat::TransformType::World, world);
    // Tests the sheet, not the cell's texture, so a cell outside the sheet draws untextured
    // instead of falling back to the mesh's own textures.
    if (textures) mesh->DrawWithTexture(CellTexture(cell));
    else mesh->Draw();
}

void Model::DrawWithMaterial(plat::GraphicsDevice* device, const plat::Matrix* world, const plat::Material* material,
                             int cell) {
    if (!mesh) return;
    if (world && device) device->SetTransform(plat::TransformType::World, world);
    if (textures) mesh->DrawWith(material, CellTexture(cell));
    else mesh->DrawWithMaterial(material);
}

void Model::DrawWithTexture(plat::GraphicsDevice* device, const plat::Matrix* world, plat::Texture* texture) {
    if (!mesh) return;
    if (world && device) device->SetTransform(plat::TransformType::World, world);
    if (texture) mesh->DrawWithTexture(texture);
    else mesh->Draw();
}

void Model::DrawWithMaterialTexture(plat::GraphicsDevice* device, const plat::Matrix* world,
                                    const plat::Material* material, plat::Texture* texture) {
    if (!mesh) return;
    if (world && device) device->SetTransform(plat::TransformType::World, world);
    if (texture) mesh->DrawWith(material, texture);
    else mesh->DrawWithMaterial(material);
}

// Sets one material and one texture for every subset; a null texture draws untextured here, with
// no fallback to the mesh's own. With 3 subsets and 50 worlds this makes 3 DrawSubsetAt calls, not
// 150.
void Model::DrawWithMaterialTextureAt(plat::GraphicsDevice* device, const plat::Matrix* worlds, uint32_t count,
                                      const plat::Material* material, plat::Texture* texture) {
    if (!mesh || !mesh->mesh || !device) return;
    for (uint32_t i = 0; i < mesh->materialCount; ++i) {
        device->SetMaterial(material);
        device->SetTexture(0, texture);
        mesh->mesh->DrawSubsetAt(i, worlds, count);
    }
}

bool Model::QueueDraw(Renderer* renderer, const plat::Matrix* world, int cell, int queue) {
    if (!mesh || !renderer) return false;
    // The texture is null both without a sheet and for a cell outside it, so the renderer cannot
    // tell these apart as Draw does.
    return renderer->QueueMesh(mesh, world, nullptr, CellTexture(cell), queue);
}

bool Model::QueueDrawWithMaterial(Renderer* renderer, const plat::Matrix* world, const plat::Material* material,
                                  int cell, int queue) {
    if (!mesh || !renderer) return false;
    return renderer->QueueMesh(mesh, world, material, CellTexture(cell), queue);
}

// The pointer leads into the mesh's own array: a change shows in later draws that use the mesh's
// materials, and the pointer is dead once the mesh is reloaded or deleted.
plat::Material* Model::GetMaterial(int i) {
    if (!mesh || i < 0 || static_cast<uint32_t>(i) >= mesh->materialCount) return nullptr;
    return &mesh->materials[i];
}

TextureList* Model::GetTextures() { return textures; }
