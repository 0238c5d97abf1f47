/*
 * Turns a text X file into flat position, normal and texture coordinate arrays with one triangle
 * index list per material, and draws those lists. LoadFromFile reads the bytes for LoadFromMemory,
 * which goes through ReadXScene, so the importer is only given data that ScanTextX accepted.
 * Subsets and materials are both indexed by the scene's material number, so material i belongs to
 * subset i. DrawSubset leaves the vertex transform to the device, while DrawSubsetAt may do it on
 * the CPU to replace many draws by one.
 */
#include "platform/drawing/XMesh.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <new>
#include <string>

#include "platform/system/FileSystem.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/system/Refusals.h"
#include "platform/drawing/XTextScan.h"

namespace plat {

namespace {

// The AI_MATKEY macros expand to the key, type and index arguments, which is why callers appear to
// pass only two. A material without this colour gives alpha 0 as well as black, unlike Colour3,
// which gives opaque black.
ColourValue Colour4(const aiMaterial* m, const char* key, unsigned type, unsigned index) {
    aiColor4D c(0.f, 0.f, 0.f, 1.f);
    if (m->Get(key, type, index, c) != aiReturn_SUCCESS) return {0.f, 0.f, 0.f, 0.f};
    return {c.r, c.g, c.b, c.a};
}

ColourValue Colour3(const aiMaterial* m, const char* key, unsigned type, unsigned index) {
    aiColor3D c(0.f, 0.f, 0.f);
    m->Get(key, type, index, c);
    return {c.r, c.g, c.b, 1.f};
}

}  // namespace

const aiScene* ReadXScene(Assimp::Importer* importer, const void* data, size_t size) {
    std::string why;
    if (!ScanTextX(data, size, &why)) {
        ReportRefusal(data, size, ("X file refused: " + why).c_str());
        return nullptr;
    }
    // Left-handed again (assimp's X reader flips z, winding and v), frames
    // baked into the vertices as one mesh per material.
    const unsigned flags = aiProcess_ConvertToLeftHanded | aiProcess_Triangulate | aiProcess_PreTransformVertices;
    const aiScene* scene = nullptr;
    // An exception from the importer ends on the same path as a null scene, so callers see one
    // kind of failure.
    try {
        scene = importer->ReadFileFromMemory(data, size, flags, "x");
    } catch (...) {
        scene = nullptr;
    }
    if (!scene || !scene->mRootNode || scene->mNumMeshes == 0 || scene->mNumMaterials == 0) {
        ReportRefusal(data, size, (std::string("X file could not be read: ") + importer->GetErrorString()).c_str());
        return nullptr;
    }
    return scene;
}

uint32_t XMesh::FaceCount() const {
    size_t n = 0;
    // Lists hold three indices per triangle, so 36 indices count as 12 faces.
    for (const auto& s : subsets_) n += s.size() / 3;
    return static_cast<uint32_t>(n);
}

int XMesh::LoadFromMemory(const void* data, size_t size, uint32_t, GraphicsDevice* device,
                          std::vector<XMaterial>* materials, uint32_t* materialCount, XMesh** out) {
    if (!out) return GfxInvalidCall;
    *out = nullptr;
    if (!data || !size || !device) return GfxInvalidCall;
    // The scene dies with this local importer on return, so everything the mesh and the materials
    // keep is copied out of it below.
    Assimp::Importer importer;
    const aiScene* scene = ReadXScene(&importer, data, size);
    if (!scene) return GfxInvalidCall;

    XMesh* mesh = new (std::nothrow) XMesh(device);
    if (!mesh) return GfxOutOfMemory;
    std::vector<XMaterial> mats(scene->mNumMaterials);
    mesh->subsets_.resize(scene->mNumMaterials);
    bool anyNormals = false, anyUv = false;
    // Normals and coordinates are looked for over all meshes first, since one mesh having them
    // obliges the others to fill in zeros. Each array is then either empty or covers every vertex,
    // and one index fits them all.
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        anyNormals |= scene->mMeshes[i]->HasNormals();
        anyUv |= scene->mMeshes[i]->HasTextureCoords(0);
    }
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        const aiMesh* m = scene->mMeshes[i];
        if (m->mMaterialIndex >= scene->mNumMaterials) continue;
        // Indices in each imported mesh start at 0, but all vertices share one array. If 24
        // vertices are already stored, base is 24 and the next mesh's index 5 becomes 29.
        uint32_t base = static_cast<uint32_t>(mesh->positions_.size() / 3);
        for (unsigned v = 0; v < m->mNumVertices; ++v) {
            mesh->positions_.insert(mesh->positions_.end(), {m->mVertices[v].x, m->mVertices[v].y, m->mVertices[v].z});
            if (anyNormals) {
                aiVector3D n = m->HasNormals() ? m->mNormals[v] : aiVector3D(0.f, 0.f, 0.f);
                mesh->normals_.insert(mesh->normals_.end(), {n.x, n.y, n.z});
            }
            if (anyUv) {
                aiVector3D t = m->HasTextureCoords(0) ? m->mTextureCoords[0][v] : aiVector3D(0.f, 0.f, 0.f);
                mesh->texcoords_.insert(mesh->texcoords_.end(), {t.x, t.y});
            }
        }
        std::vector<uint32_t>& list = mesh->subsets_[m->mMaterialIndex];
        for (unsigned f = 0; f < m->mNumFaces; ++f) {
            const aiFace& face = m->mFaces[f];
            if (face.mNumIndices != 3) continue;  // points and lines are not drawn
            for (unsigned k = 0; k < 3; ++k) list.push_back(base + face.mIndices[k]);
        }
    }
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        const aiMaterial* am = scene->mMaterials[i];
        Material& mt = mats[i].material;
        mt.diffuse = Colour4(am, AI_MATKEY_COLOR_DIFFUSE);
        mt.specular = Colour3(am, AI_MATKEY_COLOR_SPECULAR);
        mt.emissive = Colour3(am, AI_MATKEY_COLOR_EMISSIVE);
        mt.ambient = Colour3(am, AI_MATKEY_COLOR_AMBIENT);
        float power = 0.f;
        am->Get(AI_MATKEY_SHININESS, power);
        mt.power = power;
        aiString tex;
        if (am->GetTexture(aiTextureType_DIFFUSE, 0, &tex) == aiReturn_SUCCESS) mats[i].textureFilename = tex.C_Str();
    }
    if (materials) *materials = std::move(mats);
    if (materialCount) *materialCount = scene->mNumMaterials;
    *out = mesh;
    return GfxOk;
}

int XMesh::LoadFromFile(const char* path, uint32_t options, GraphicsDevice* device,
                        std::vector<XMaterial>* materials, uint32_t* materialCount, XMesh** out) {
    if (!out) return GfxInvalidCall;
    *out = nullptr;
    if (!path) return GfxInvalidCall;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(SlashedPath(path).c_str(), &bytes)) return GfxInvalidCall;
    return LoadFromMemory(bytes.data(), bytes.size(), options, device, materials, materialCount, out);
}

int XMesh::DrawSubset(uint32_t subset) {
    if (subset >= subsets_.size()) return GfxInvalidCall;
    const std::vector<uint32_t>& list = subsets_[subset];
    if (list.empty()) return GfxOk;
    // An absent attribute goes as an explicit null, because data() of an empty vector need not be
    // null.
    return Device()->DrawTriangles(positions_.data(), normals_.empty() ? nullptr : normals_.data(),
                                   texcoords_.empty() ? nullptr : texcoords_.data(), list.data(),
                                   static_cast<uint32_t>(list.size()));
}

int XMesh::DrawSubsetAt(uint32_t subset, const Matrix* worlds, uint32_t count) {
    if (subset >= subsets_.size() || (!worlds && count)) return GfxInvalidCall;
    const std::vector<uint32_t>& list = subsets_[subset];
    if (list.empty() || count == 0) return GfxOk;
    GraphicsDevice* device = Device();
    Matrix kept;
    // The device's world is saved before either path changes it, and both put it back even when a
    // draw fails.
    device->GetTransform(TransformType::World, &kept);
    if (!device->savings.floor) {
        int r = GfxOk;
        for (uint32_t k = 0; k < count && !GfxFailed(r); ++k) {
            device->SetTransform(TransformType::World, &worlds[k]);
            r = DrawSubset(subset);
        }
        device->SetTransform(TransformType::World, &kept);
        return r;
    }
    const size_t vertices = positions_.size() / 3;
    // Moved indices are 32-bit, so the vertex total has to stay within that range: 65535 vertices
    // at 65537 worlds just fit, one world more is refused.
    if (vertices * count > UINT32_MAX) return GfxInvalidCall;
    // Every vertex of the mesh is moved for each world, not just those the subset uses, so the
    // index list needs only an offset per copy. Absent attributes keep size 0.
    movedPositions_.resize(positions_.size() * count);
    movedNormals_.resize(normals_.size() * count);
    movedTexcoords_.resize(texcoords_.size() * count);
    movedIndices_.resize(list.size() * count);
    for (uint32_t k = 0; k < count; ++k) {
        const Matrix& m = worlds[k];
        // Normals go through the inverse transpose, as the device's own transform takes them.
        Matrix inverse;
        float det = 0.f;
        if (!MatrixInverse(&inverse, &det, &m)) inverse = m;
        for (size_t v = 0; v < vertices; ++v) {
            const float* p = &positions_[3 * v];
            float* out = &movedPositions_[3 * (k * vertices + v)];
            // Row vector times matrix, with the translation in row 3.
            for (int c = 0; c < 3; ++c) out[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c];
            if (!normals_.empty()) {
                const float* n = &normals_[3 * v];
                float* outN = &movedNormals_[3 * (k * vertices + v)];
                // Reading the inverse with its indices swapped transposes it. With a world that
                // doubles x, the inverse holds 0.5 there and normal (1, 0, 0) becomes (0.5, 0, 0);
                // the length is not restored here.
                for (int c = 0; c < 3; ++c)
                    outN[c] = n[0] * inverse.m[c][0] + n[1] * inverse.m[c][1] + n[2] * inverse.m[c][2];
            }
        }
        std::copy(texcoords_.begin(), texcoords_.end(),
                  movedTexcoords_.begin() + static_cast<std::ptrdiff_t>(k * texcoords_.size()));
        // Copy k begins at vertex k * vertices: for a mesh of 4 vertices, index 3 in copy 2
        // becomes 11.
        for (size_t i = 0; i < list.size(); ++i)
            movedIndices_[k * list.size() + i] = list[i] + static_cast<uint32_t>(k * vertices);
    }
    Matrix identity;
    MatrixIdentity(&identity);
    // The vertices are already in world space, so any other world would move them twice.
    device->SetTransform(TransformType::World, &identity);
    const int r = device->DrawTriangles(movedPositions_.data(), normals_.empty() ? nullptr : movedNormals_.data(),
                                        texcoords_.empty() ? nullptr : movedTexcoords_.data(), movedIndices_.data(),
                                        static_cast<uint32_t>(movedIndices_.size()));
    device->SetTransform(TransformType::World, &kept);
    return r;
}

}  // namespace plat
