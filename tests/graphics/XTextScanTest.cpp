/*
 * Feeds ScanTextX one valid text mesh and a table of damaged ones, and checks that the first is
 * accepted and each of the others refused with the expected reason. kQuad is the shared base:
 * Replaced returns a copy with one stretch of text exchanged, so such a case differs from a
 * passing mesh in one place. A few cases bring their own text or cut kQuad short. The loop at the
 * end runs the whole table through the scanner.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/drawing/XTextScan.h"

using namespace plat;

namespace {

// A framed quad with everything the game's meshes use.
const std::string kQuad =
    "xof 0302txt 0032\n"
    "# a comment\n"
    "Material Shared { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n"
    "Frame Root {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
    " Frame Inner {\n  Mesh Quad {\n  4;\n  -1.0;1.0;0.5;,\n  1.0;1.0;0.5;,\n  1.0;-1.0;0.5;,\n  -1.0;-1.0;0.5;;\n"
    "  2;\n  3;0,1,3;,\n  3;1,2,3;;\n"
    "  MeshNormals {\n   1;\n   0.0;0.0;-1.0;;\n   2;\n   3;0,0,0;,\n   3;0,0,0;;\n  }\n"
    "  MeshTextureCoords {\n   4;\n   0.0;0.0;,\n   1.0;0.0;,\n   1.0;1.0;,\n   0.0;1.0;;\n  }\n"
    "  MeshMaterialList {\n   2;\n   2;\n   0,\n   1;;\n   {Shared}\n"
    "   Material { 0.5;0.5;0.5;1.0;; 2.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"data/tex/a.png\"; } }\n"
    "  }\n }\n }\n}\n";

// Changes the first match only, so the search text must carry enough context to pick its place. "
// 3;0,0,0;;" with both semicolons, for example, skips the first normal face, which ends in ";,",
// and hits the second.
std::string Replaced(const std::string& what, const std::string& with) {
    std::string s = kQuad;
    const size_t at = s.find(what);
    // A search text that no longer occurs in kQuad fails here by name. Without this the case would
    // scan an undamaged mesh and fail with no hint of the cause.
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos) s.replace(at, what.size(), with);
    return s;
}

}  // namespace

TEST(XTextScan, AWellFormedMeshPassesAndEachDamageIsNamed) {
    std::string why;
    // The base has to pass first: if kQuad itself were refused, the refusals below would prove
    // nothing about the damage.
    ASSERT_TRUE(ScanTextX(kQuad.data(), kQuad.size(), &why)) << why;

    std::string deep = "xof 0303txt 0032\n";
    // The 40 frames are opened and none is closed, so the nesting has to be reported before the
    // scanner reaches the end of the text; otherwise the reason would be that the file ends.
    for (int i = 0; i < 40; ++i) deep += "Frame {\n";
    const struct {
        const char* what;
        std::string file;
        const char* why;  // the start of the reason
    } cases[] = {
        {"binary", Replaced("0302txt", "0302bin"), "a binary or compressed X file"},
        {"compressed", Replaced("0302txt ", "0302tzip"), "a binary or compressed X file"},
        {"another version", Replaced("0302", "0201"), "an X version other than 3"},
        {"not X", "hello, world, this is not a mesh", "not an X file"},
        {"a byte outside the format", Replaced("Material Shared", "M\xfftarial Shared"), "a byte the text X format"},
        {"a number run into a name", Replaced("0.0;0.0;-1.0", "0.0;0.0AnimTicks0"), "a byte the text X format"},
        {"fewer vertices than declared", Replaced("  -1.0;-1.0;0.5;;\n", ""), "'"},  // the counts run out of step
        {"more vertices than the limit", Replaced("  4;\n  -1.0", "  65536;\n  -1.0"), "the vertex count 65536 above"},
        {"a negative count", Replaced("  2;\n  3;0,1,3", "  -2;\n  3;0,1,3"), "'-2' where the face count"},
        {"a face index past the vertices", Replaced("3;1,2,3;;", "3;1,2,4;;"), "a face index 4 of 4"},
        {"a face of two corners", Replaced("3;1,2,3;;", "2;1,2;;"), "a face with fewer than 3 corners"},
        {"normal faces unlike the faces", Replaced("   2;\n   3;0,0,0;,\n   3;0,0,0;;", "   1;\n   3;0,0,0;;"),
         "normal faces unlike"},
        {"a normal face of other corners", Replaced("   3;0,0,0;;", "   4;0,0,0,0;;"), "a normal face unlike"},
        {"a normal index past the normals", Replaced("   3;0,0,0;;", "   3;0,1,0;;"), "a normal face index 1 of 1"},
        {"texture coordinates unlike the vertices", Replaced("   4;\n   0.0;0.0;,", "   3;\n   0.0;0.0;,"),
         "texture coordinates unlike"},
        {"a face material past the materials", Replaced("   0,\n   1;;", "   0,\n   2;;"), "face material 2 of 2"},
        {"face materials unlike the faces", Replaced("   2;\n   0,\n   1;;", "   3;\n   0,\n   1,1;;"),
         "face materials unlike"},
        {"fewer materials than declared", Replaced("   {Shared}\n", ""), "'}' where a material belongs"},
        {"an unknown material", Replaced("{Shared}", "{Other}"), "no material named Other"},
        {"an unknown object", Replaced("  MeshTextureCoords", "  VertexDuplicationIndices"),
         "unknown object VertexDuplicationIndices"},
        {"a template", Replaced("# a comment", "template Mesh { <3D82AB44-62DA-11cf-AB39-0020AF71E433> }"),
         "unknown object template"},
        {"two normal lists", Replaced("  MeshTextureCoords", "  MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; }\n  MeshTextureCoords"),
         "unknown object MeshNormals"},
        {"a file cut short", kQuad.substr(0, kQuad.size() / 2), "the file ends"},
        {"frames nested too deep", deep, "frames nested too deep"},
        {"no mesh", "xof 0303txt 0032\nFrame { }\n", "no mesh"},
        {"an unterminated texture name", Replaced("\"data/tex/a.png\"", "\"data/tex/a.png"), "a byte the text X format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that a reason left by the one before cannot satisfy the
        // comparison.
        why.clear();
        EXPECT_FALSE(ScanTextX(c.file.data(), c.file.size(), &why));
        // Position 0 means the reason starts with the expected words; the rest of the message is
        // left open. The same words further in, or absent, give another value and fail.
        EXPECT_EQ(why.find(c.why), 0u) << why;
    }
}
