// The meshes are written in the device's conventions: left-handed, front faces
// wound clockwise as seen from outside, texture v growing downward.
#include "PuzzleMeshes.h"

#include <cstdio>
#include <vector>

namespace assetgen {

namespace {

struct V3 {
    float x, y, z;
};

V3 Add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 Mul(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

struct Vertex {
    V3 p, n;
    float u, v;
};

struct Material {
    float r, g, b, a;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<int> triangles;  // three indices each
    std::vector<int> faceMaterial;
    std::vector<Material> materials;
};

// A rectangle around centre, facing along normal, with the texture upright
// for a viewer outside: up is the texture's top edge, right its right edge.
void AddQuad(MeshData& m, V3 centre, V3 normal, V3 up, float width, float height, int material) {
    const V3 right = Cross(up, Mul(normal, -1.0f));  // a viewer looking along -normal
    const V3 r = Mul(right, width * 0.5f), u = Mul(up, height * 0.5f);
    const int base = static_cast<int>(m.vertices.size());
    m.vertices.push_back({Add(Add(centre, Mul(r, -1.0f)), u), normal, 0.0f, 0.0f});              // top left
    m.vertices.push_back({Add(Add(centre, r), u), normal, 1.0f, 0.0f});                          // top right
    m.vertices.push_back({Add(Add(centre, r), Mul(u, -1.0f)), normal, 1.0f, 1.0f});              // bottom right
    m.vertices.push_back({Add(Add(centre, Mul(r, -1.0f)), Mul(u, -1.0f)), normal, 0.0f, 1.0f});  // bottom left
    for (int t : {0, 1, 2, 0, 2, 3}) m.triangles.push_back(base + t);
    m.faceMaterial.push_back(material);
    m.faceMaterial.push_back(material);
}

void Append(std::string* out, const char* fmt, double a = 0, double b = 0, double c = 0, double d = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    out->append(buf);
}

std::string Write(const MeshData& m) {
    std::string s = "xof 0302txt 0032\n\nFrame Root {\n FrameTransformMatrix {\n  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,"
                    "0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;\n }\n\n Mesh {\n";
    const size_t nv = m.vertices.size(), nf = m.triangles.size() / 3;
    Append(&s, "  %.0f;\n", static_cast<double>(nv));
    for (size_t i = 0; i < nv; ++i) {
        const V3& p = m.vertices[i].p;
        Append(&s, "  %.6f;%.6f;%.6f;", p.x, p.y, p.z);
        s += i + 1 < nv ? ",\n" : ";\n";
    }
    Append(&s, "  %.0f;\n", static_cast<double>(nf));
    for (size_t f = 0; f < nf; ++f) {
        Append(&s, "  3;%.0f,%.0f,%.0f;", m.triangles[f * 3], m.triangles[f * 3 + 1], m.triangles[f * 3 + 2]);
        s += f + 1 < nf ? ",\n" : ";\n";
    }

    s += "\n  MeshMaterialList {\n";
    Append(&s, "   %.0f;\n   %.0f;\n   ", static_cast<double>(m.materials.size()), static_cast<double>(nf));
    for (size_t f = 0; f < nf; ++f) {
        Append(&s, "%.0f", m.faceMaterial[f]);
        s += f + 1 < nf ? "," : ";\n";
    }
    for (const Material& mt : m.materials) {
        s += "   Material {\n";
        Append(&s, "    %.3f;%.3f;%.3f;%.3f;;\n", mt.r, mt.g, mt.b, mt.a);
        s += "    0.000000;\n    0.000000;0.000000;0.000000;;\n    0.000000;0.000000;0.000000;;\n   }\n";
    }
    s += "  }\n\n  MeshNormals {\n";
    Append(&s, "   %.0f;\n", static_cast<double>(nv));
    for (size_t i = 0; i < nv; ++i) {
        const V3& n = m.vertices[i].n;
        Append(&s, "   %.6f;%.6f;%.6f;", n.x, n.y, n.z);
        s += i + 1 < nv ? ",\n" : ";\n";
    }
    Append(&s, "   %.0f;\n", static_cast<double>(nf));
    for (size_t f = 0; f < nf; ++f) {
        Append(&s, "   3;%.0f,%.0f,%.0f;", m.triangles[f * 3], m.triangles[f * 3 + 1], m.triangles[f * 3 + 2]);
        s += f + 1 < nf ? ",\n" : ";\n";
    }
    s += "  }\n\n  MeshTextureCoords {\n";
    Append(&s, "   %.0f;\n", static_cast<double>(nv));
    for (size_t i = 0; i < nv; ++i) {
        Append(&s, "   %.6f;%.6f;", m.vertices[i].u, m.vertices[i].v);
        s += i + 1 < nv ? ",\n" : ";\n";
    }
    s += "  }\n }\n}\n";
    return s;
}

}  // namespace

bool MakeBoxMesh(std::string* out) {
    MeshData m;
    // Subset i is the face in slot i with the die unturned: top, -z, bottom,
    // +z, +x, -x. The top reads upright from the camera's side (-z).
    struct Face {
        V3 normal, up;
    } faces[6] = {
        {{0, 1, 0}, {0, 0, 1}},  {{0, 0, -1}, {0, 1, 0}}, {{0, -1, 0}, {0, 0, -1}},
        {{0, 0, 1}, {0, 1, 0}},  {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}},
    };
    for (int i = 0; i < 6; ++i) AddQuad(m, Mul(faces[i].normal, 0.5f), faces[i].normal, faces[i].up, 1.0f, 1.0f, i);
    // The palette: white, red, yellow, green, blue, violet (the colour on screen comes from the faces).
    m.materials = {{1.0f, 1.0f, 1.0f, 1.0f}, {0.85f, 0.2f, 0.2f, 1.0f}, {0.95f, 0.8f, 0.2f, 1.0f},
                   {0.25f, 0.65f, 0.3f, 1.0f}, {0.2f, 0.4f, 0.8f, 1.0f}, {0.55f, 0.3f, 0.75f, 1.0f}};
    *out = Write(m);
    return true;
}

bool MakeBoardMesh(std::string* out) {
    MeshData m;
    AddQuad(m, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 1.0f, 1.0f, 0);
    m.materials = {{1.0f, 1.0f, 1.0f, 1.0f}};
    *out = Write(m);
    return true;
}

bool MakeBoardGlowMesh(std::string* out) {
    MeshData m;
    // One unit wide, from the floor under the die to one unit above it when
    // placed at the die's height + 1; both sides, so a side glow shows from
    // either side.
    AddQuad(m, {0, -0.5f, 0}, {0, 0, -1}, {0, 1, 0}, 1.0f, 2.0f, 0);
    AddQuad(m, {0, -0.5f, 0}, {0, 0, 1}, {0, 1, 0}, 1.0f, 2.0f, 0);
    m.materials = {{1.0f, 1.0f, 1.0f, 1.0f}};
    *out = Write(m);
    return true;
}

}  // namespace assetgen
