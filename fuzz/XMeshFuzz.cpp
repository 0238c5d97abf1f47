// X meshes as the mesh loader reads them: the text scan, then the importer
// for what the scan lets through.
#include <assimp/Importer.hpp>

#include <cstddef>
#include <cstdint>

#include "platform/drawing/XMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Assimp::Importer importer;
    plat::ReadXScene(&importer, data, size);
    return 0;
}
