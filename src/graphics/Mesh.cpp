/*
 * Loads an X-file model and draws it subset by subset. A stream is read into memory and loaded
 * from there; the memory and file loads drop the old model, let XMesh parse the data and pass the
 * result to TakeMaterials. That fills three parallel arrays, indexed by subset and materialCount
 * long, which the setters change and the draws read. The draws go to the device given at the last
 * load.
 */
#include "graphics/Mesh.h"

#include <memory>
#include <new>

#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/Texture.h"
#include "platform/drawing/TextureFiles.h"
#include "platform/drawing/XMesh.h"
#include "platform/system/FileSystem.h"
#include "resources/Directory.h"
#include "resources/FileBuffer.h"

Mesh::Mesh(Directory* src) : source(src) {}

Mesh::~Mesh() { Unload(); }

void Mesh::Unload() {
    // The arrays can be null while materialCount is not 0, when ProcessMaterials ran out of memory
    // and freed them. Only textures marked as owned are released; those given to SetTexture are
    // left to their owner.
    for (uint32_t i = 0; textures && i < materialCount; ++i)
        if (ownsTexture[i] && textures[i]) textures[i]->Release();
    FreeArrays();
    materialCount = 0;
    if (mesh) mesh->Release();
    mesh = nullptr;
}

void Mesh::FreeArrays() {
    delete[] materials;
    delete[] ownsTexture;
    delete[] textures;
    materials = nullptr;
    ownsTexture = nullptr;
    textures = nullptr;
}

std::string Mesh::SafeTextureName(const std::string& name) {
    const std::string n = plat::SlashedPath(name);
    if (n.empty() || n[0] == '/' || n.find(':') != std::string::npos) return "";
    size_t start = 0;
    // Checks each piece between slashes: "a/../b" is refused for its middle piece, while
    // "a..b/c.png" passes because no whole piece is "..". The <= lets start reach the end of the
    // string after a trailing slash, a position compare still accepts.
    while (start <= n.size()) {
        size_t end = n.find('/', start);
        if (end == std::string::npos) end = n.size();
        if (n.compare(start, end - start, "..") == 0 && end - start == 2) return "";
        start = end + 1;
    }
    if (n.back() == '/') return "";
    return n;
}

// Null is not a failed load: ProcessMaterials carries on and the subset draws untextured.
plat::Texture* Mesh::LoadMaterialTexture(const std::string& fileName) {
    std::string name = SafeTextureName(fileName);
    if (name.empty()) {
        std::fprintf(stderr, "mesh texture name refused: %s\n", fileName.c_str());
        return nullptr;
    }
    plat::Texture* t = nullptr;
    if (source) {
        FileBuffer bytes;
        if (!source->LoadFile(name.c_str(), &bytes)) return nullptr;
        plat::CreateTextureFromFileInMemory(device, bytes.Data(), bytes.Size(), &t);
    } else {
        plat::CreateTextureFromFile(device, name.c_str(), &t);
    }
    return t;
}

// Needs materialCount set, as it sizes the arrays, and at least that many entries in the list. A
// count of 0 succeeds with empty arrays, and the draws then do nothing.
bool Mesh::ProcessMaterials(const std::vector<plat::XMaterial>& list) {
    materials = new (std::nothrow) plat::Material[materialCount];
    ownsTexture = new (std::nothrow) int[materialCount];
    textures = new (std::nothrow) plat::Texture*[materialCount];
    if (!materials || !ownsTexture || !textures) {
        // Unload would read the entries of arrays that were never filled.
        FreeArrays();
        return false;
    }
    for (uint32_t i = 0; i < materialCount; ++i) {
        materials[i] = list[i].material;
        // The X-file material has no ambient colour of its own, so the diffuse one is used for
        // ambient light too. SetAlpha later changes only the diffuse copy.
        materials[i].ambient = materials[i].diffuse;
        // Both entries are set before the texture is tried, so a material without a texture name
        // or with a failed one still has values Unload can read.
        ownsTexture[i] = 0;
        textures[i] = nullptr;
        if (list[i].textureFilename.empty()) continue;
        textures[i] = LoadMaterialTexture(list[i].textureFilename);
        if (textures[i]) ownsTexture[i] = 1;
    }
    return true;
}

bool Mesh::LoadFromMemory(const void* data, long size, plat::GraphicsDevice* dev) {
    if (!dev || !data || size <= 0) return false;
    // Comes only after the argument checks, so a refused call keeps the earlier model, whereas a
    // parse failure has already lost it.
    Unload();
    device = dev;
    std::vector<plat::XMaterial> list;
    uint32_t count = 0;
    if (plat::GfxFailed(plat::XMesh::LoadFromMemory(data, static_cast<size_t>(size), plat::MeshSystemMem, dev, &list,
                                                    &count, &mesh)))
        return false;
    return TakeMaterials(list, count);
}

bool Mesh::LoadFromFile(const char* path, plat::GraphicsDevice* dev) {
    if (!dev || !path) return false;
    Unload();
    device = dev;
    std::vector<plat::XMaterial> list;
    uint32_t count = 0;
    if (plat::GfxFailed(plat::XMesh::LoadFromFile(path, plat::MeshSystemMem, dev, &list, &count, &mesh))) {
        std::fprintf(stderr, "mesh could not be loaded: %s\n", path);
        return false;
    }
    return TakeMaterials(list, count);
}

bool Mesh::TakeMaterials(const std::vector<plat::XMaterial>& list, uint32_t count) {
    // Set first because ProcessMaterials reads it for its array sizes and its loop.
    materialCount = count;
    if (ProcessMaterials(list)) return true;
    Unload();
    return false;
}

// A bad size or a short read returns before LoadFromMemory unloads anything, so the earlier mesh,
// materials and textures stay. The buffer lives only until the load returns.
bool Mesh::LoadFromStream(FILE* stream, long size, plat::GraphicsDevice* dev) {
    if (!dev || !stream) return false;
    device = dev;
    if (size <= 0) return false;
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!bytes) return false;
    if (std::fread(bytes.get(), 1, static_cast<size_t>(size), stream) != static_cast<size_t>(size)) return false;
    return LoadFromMemory(bytes.get(), size, dev);
}

// The pointer is stored as given and marked as not owned, so the caller must keep the texture
// alive while the mesh may draw it. Null is accepted and makes the subset untextured.
void Mesh::SetTexture(plat::Texture* texture, int subset) {
    if (subset < 0 || static_cast<uint32_t>(subset) >= materialCount) return;
    if (ownsTexture[subset] && textures[subset]) textures[subset]->Release();
    textures[subset] = texture;
    ownsTexture[subset] = 0;
}

void Mesh::SetAlpha(int subset, float alpha) {
    if (subset < 0 || static_cast<uint32_t>(subset) >= materialCount) return;
    materials[subset].diffuse.a = alpha;
}

// Flags choose between the mesh's own values and the given ones, since a null texture is itself a
// valid request and could not also mean "use your own".
void Mesh::DrawSubsets(const plat::Material* material, plat::Texture* texture, bool ownMaterial, bool ownTexture) {
    if (!mesh || !device) return;
    for (uint32_t i = 0; i < materialCount; ++i) {
        device->SetMaterial(ownMaterial ? &materials[i] : material);
        device->SetTexture(0, ownTexture ? textures[i] : texture);
        mesh->DrawSubset(i);
    }
}

void Mesh::DrawWith(const plat::Material* material, plat::Texture* texture) {
    DrawSubsets(material, texture, false, false);
}

void Mesh::DrawWithTexture(plat::Texture* texture) { DrawSubsets(nullptr, texture, true, false); }

void Mesh::DrawWithMaterial(const plat::Material* material) { DrawSubsets(material, nullptr, false, true); }

void Mesh::Draw() { DrawSubsets(nullptr, nullptr, true, true); }

void Mesh::DrawLastSubsetFirst() {
    if (!mesh || !device) return;
    // The test comes before the decrement takes effect in the body: 3 materials give subsets 2, 1,
    // 0. A plain i >= 0 would never end with an unsigned index.
    for (uint32_t i = materialCount; i-- > 0;) {
        device->SetMaterial(&materials[i]);
        device->SetTexture(0, textures[i]);
        mesh->DrawSubset(i);
    }
}
