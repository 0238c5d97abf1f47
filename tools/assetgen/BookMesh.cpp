// data/mesh/book.x: the open book lying on the table, spine along z at x 0.
// Written as the device reads it: left-handed, y up, front faces wound
// clockwise seen from outside, v growing downward. Each page is exactly the
// page that turns over it: x 0 to +-4.5 from the spine, z -2.5 to 2.5, flat
// at y 0.5, so the turning page starts and ends on the page itself.
#include <cmath>
#include <cstdio>
#include <vector>

#include "Manifest.h"

namespace assetgen {

namespace {

struct V3 {
    float x, y, z;
};
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct Vertex {
    V3 p, n;
    float u, v;
};

class MeshBuilder {
public:
    // A quad a-b-c-d around its edge; the winding is turned so its front faces `outside`.
    void Quad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, V3 outside, int material) {
        const int base = static_cast<int>(vertices_.size());
        for (const Vertex* v : {&a, &b, &c, &d}) vertices_.push_back(*v);
        Triangle(base, base + 1, base + 2, outside, material);
        Triangle(base, base + 2, base + 3, outside, material);
    }

    std::string Write(const char* const* materialTextures, int materialCount) const {
        std::string s = "xof 0303txt 0032\n\nMesh Book {\n";
        Line(&s, " %zu;\n", vertices_.size());
        for (size_t i = 0; i < vertices_.size(); ++i) {
            const V3& p = vertices_[i].p;
            Line(&s, " %.5f;%.5f;%.5f;%s\n", p.x, p.y, p.z, i + 1 < vertices_.size() ? "," : ";");
        }
        Faces(&s, " ");
        s += " MeshNormals {\n";
        Line(&s, "  %zu;\n", vertices_.size());
        for (size_t i = 0; i < vertices_.size(); ++i) {
            const V3& n = vertices_[i].n;
            Line(&s, "  %.5f;%.5f;%.5f;%s\n", n.x, n.y, n.z, i + 1 < vertices_.size() ? "," : ";");
        }
        Faces(&s, "  ");
        s += " }\n MeshTextureCoords {\n";
        Line(&s, "  %zu;\n", vertices_.size());
        for (size_t i = 0; i < vertices_.size(); ++i)
            Line(&s, "  %.5f;%.5f;%s\n", vertices_[i].u, vertices_[i].v, i + 1 < vertices_.size() ? "," : ";");
        s += " }\n MeshMaterialList {\n";
        Line(&s, "  %d;\n", materialCount);
        Line(&s, "  %zu;\n", materials_.size());
        for (size_t f = 0; f < materials_.size(); ++f) Line(&s, "  %d%s\n", materials_[f], f + 1 < materials_.size() ? "," : ";");
        for (int m = 0; m < materialCount; ++m) {
            // White, so that nothing but the texture colours the book.
            s += "  Material {\n   1.000;1.000;1.000;1.000;;\n   0.000;\n   0.000;0.000;0.000;;\n   0.000;0.000;0.000;;\n";
            Line(&s, "   TextureFilename { \"%s\"; }\n  }\n", materialTextures[m]);
        }
        s += " }\n}\n";
        return s;
    }

private:
    template <class... A>
    static void Line(std::string* s, const char* fmt, A... a) {
        char buf[200];
        std::snprintf(buf, sizeof buf, fmt, a...);
        *s += buf;
    }
    void Triangle(int a, int b, int c, V3 outside, int material) {
        const V3 n = Cross(Sub(vertices_[b].p, vertices_[a].p), Sub(vertices_[c].p, vertices_[a].p));
        if (Dot(n, outside) < 0.0f) std::swap(b, c);
        indices_.insert(indices_.end(), {a, b, c});
        materials_.push_back(material);
    }
    void Faces(std::string* s, const char* indent) const {
        Line(s, "%s%zu;\n", indent, materials_.size());
        for (size_t f = 0; f < materials_.size(); ++f)
            Line(s, "%s3;%d,%d,%d;%s\n", indent, indices_[f * 3], indices_[f * 3 + 1], indices_[f * 3 + 2],
                 f + 1 < materials_.size() ? "," : ";");
    }

    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<int> materials_;
};

enum { kCover, kPages, kEdges, kMaterialCount };

constexpr float kCoverX = 4.75f, kCoverZ = 2.75f, kCoverTop = 0.1f;
constexpr float kPageX = 4.5f, kPageZ = 2.5f, kPageTop = 0.5f;
constexpr int kColumns = 16;

// An axis-aligned box's five visible faces (no underside), all in one material.
void CoverBoard(MeshBuilder& m) {
    const float x0 = -kCoverX, x1 = kCoverX, z0 = -kCoverZ, z1 = kCoverZ, y0 = 0.0f, y1 = kCoverTop;
    // Leather in the upper half of the cover texture.
    auto vtx = [](float x, float y, float z, V3 n, float u, float v) { return Vertex{{x, y, z}, n, u, v * 0.5f}; };
    const V3 up{0, 1, 0};
    m.Quad(vtx(x0, y1, z1, up, 0, 0), vtx(x1, y1, z1, up, 1, 0), vtx(x1, y1, z0, up, 1, 1), vtx(x0, y1, z0, up, 0, 1), up,
           kCover);
    const V3 front{0, 0, -1}, back{0, 0, 1}, left{-1, 0, 0}, right{1, 0, 0};
    m.Quad(vtx(x0, y1, z0, front, 0, 0.9f), vtx(x1, y1, z0, front, 1, 0.9f), vtx(x1, y0, z0, front, 1, 1),
           vtx(x0, y0, z0, front, 0, 1), front, kCover);
    m.Quad(vtx(x0, y1, z1, back, 0, 0), vtx(x1, y1, z1, back, 1, 0), vtx(x1, y0, z1, back, 1, 0.1f),
           vtx(x0, y0, z1, back, 0, 0.1f), back, kCover);
    m.Quad(vtx(x0, y1, z1, left, 0, 0), vtx(x0, y1, z0, left, 1, 0), vtx(x0, y0, z0, left, 1, 0.1f),
           vtx(x0, y0, z1, left, 0, 0.1f), left, kCover);
    m.Quad(vtx(x1, y1, z0, right, 0, 0.9f), vtx(x1, y1, z1, right, 1, 0.9f), vtx(x1, y0, z1, right, 1, 1),
           vtx(x1, y0, z0, right, 0, 1), right, kCover);
}

// One stack of pages; side -1 is the left page, +1 the right. Both meet on
// the spine at x 0, at one height, so the spine shows no step.
void PageBlock(MeshBuilder& m, float side) {
    auto xAt = [side](int i) { return side * kPageX * static_cast<float>(i) / kColumns; };
    const V3 up{0, 1, 0};
    for (int i = 0; i < kColumns; ++i) {
        const float xa = xAt(i), xb = xAt(i + 1);
        // u 0 at the spine, v 0 at the far side, as on the turning page.
        const float ua = static_cast<float>(i) / kColumns, ub = static_cast<float>(i + 1) / kColumns;
        m.Quad({{xa, kPageTop, kPageZ}, up, ua, 0}, {{xb, kPageTop, kPageZ}, up, ub, 0},
               {{xb, kPageTop, -kPageZ}, up, ub, 1}, {{xa, kPageTop, -kPageZ}, up, ua, 1}, up, kPages);
        // The page edges at the near and far side.
        for (float z : {-kPageZ, kPageZ}) {
            const V3 n{0, 0, z < 0 ? -1.0f : 1.0f};
            m.Quad({{xa, kPageTop, z}, n, ua, 0.5f}, {{xb, kPageTop, z}, n, ub, 0.5f}, {{xb, kCoverTop, z}, n, ub, 1.0f},
                   {{xa, kCoverTop, z}, n, ua, 1.0f}, n, kEdges);
        }
    }
    const float xo = side * kPageX;
    const V3 n{side, 0, 0};
    m.Quad({{xo, kPageTop, kPageZ}, n, 0, 0.5f}, {{xo, kPageTop, -kPageZ}, n, 1, 0.5f}, {{xo, kCoverTop, -kPageZ}, n, 1, 1.0f},
           {{xo, kCoverTop, kPageZ}, n, 0, 1.0f}, n, kEdges);
}

}  // namespace

bool MakeBookMesh(std::string* out) {
    MeshBuilder m;
    CoverBoard(m);
    PageBlock(m, -1.0f);
    PageBlock(m, 1.0f);
    static const char* const kTextures[kMaterialCount] = {"data/tex/book_cover.png", "data/tex/f.png",
                                                          "data/tex/book_cover.png"};
    *out = m.Write(kTextures, kMaterialCount);
    return true;
}

}  // namespace assetgen
