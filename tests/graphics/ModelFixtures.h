#pragma once
#include <string>

#include "platform/drawing/GfxTypes.h"

// A quad over the whole of clip space at depth 0.5, facing the viewer. The
// upper-left triangle is subset 0 (red, textured by texture0 when named), the
// lower-right one subset 1 (blue). Texture coordinates run 0..1 from the top left.
inline std::string QuadMeshX(const std::string& texture0 = "") {
    std::string tex = texture0.empty() ? "" : " TextureFilename { \"" + texture0 + "\"; }\n";
    return "xof 0303txt 0032\n"
           "Material Red {\n 1.0;0.0;0.0;1.0;;\n 1.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n" + tex + "}\n"
           "Material Blue {\n 0.0;0.0;1.0;1.0;;\n 1.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n}\n"
           "Mesh Quad {\n 4;\n -1.0;1.0;0.5;,\n 1.0;1.0;0.5;,\n 1.0;-1.0;0.5;,\n -1.0;-1.0;0.5;;\n"
           " 2;\n 3;0,1,3;,\n 3;1,2,3;;\n"
           " MeshNormals {\n  1;\n  0.0;0.0;-1.0;;\n  2;\n  3;0,0,0;,\n  3;0,0,0;;\n }\n"
           " MeshTextureCoords {\n  4;\n  0.0;0.0;,\n  1.0;0.0;,\n  1.0;1.0;,\n  0.0;1.0;;\n }\n"
           " MeshMaterialList {\n  2;\n  2;\n  0,\n  1;;\n  {Red}\n  {Blue}\n }\n}\n";
}

// Straight onto the quad: a lit material shows its diffuse colour unchanged.
inline plat::Light HeadOnLight() {
    plat::Light light{};
    light.type = plat::LightDirectional;
    light.diffuse = {1, 1, 1, 1};
    light.direction = {0, 0, 1};
    return light;
}

// Points inside the two triangles of the full-screen quad.
constexpr int UpperLeftX = 100, UpperLeftY = 100, LowerRightX = 700, LowerRightY = 500;
