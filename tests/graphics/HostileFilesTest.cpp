// Hostile images and meshes through the game's own loaders: each is refused
// with one line on standard error and without allocating what it claims.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "GfxTestSupport.h"
#include "common/HostileFiles.h"
#include "graphics/Mesh.h"
#include "graphics/TextureBank.h"

// Adds nothing to SheetTest but a suite name; the device serves the mesh cases and the bank the
// image cases.
class HostileFilesTest : public SheetTest {};

TEST_F(HostileFilesTest, ImagesAndMeshesAreRefusedWithOneLine) {
    // The header announces the binary form, which is enough for the refusal; the 64 bytes after it
    // are filler.
    const std::string binaryX = std::string("xof 0303bin 0032") + std::string(64, '\x01');
    const struct {
        const char* file;  // under tests/hostile, or none for the bytes below
        std::string bytes;
        bool mesh;
        const char* line;  // what the one line says
    } cases[] = {
        {"png-declares-16384x16384.png", "", false, "PNG image refused: 16384 x 16384 is larger than 8192 x 8192"},
        {"png-declares-4096x4096-with-few-bytes.png", "", false, "PNG image refused: 4096 x 4096 needs"},
        {"dds-declares-16384x16384.dds", "", false, "DDS image refused: 16384 x 16384 is larger"},
        {"dds-declares-1024x1024-with-64-bytes.dds", "", false, "DDS image refused: 1024 x 1024 needs 4194304 bytes"},
        {"x-crashes-importer-1.x", "", true, "X file refused: a byte the text X format does not use"},
        {"x-aborts-importer.x", "", true, "X file refused:"},
        {"x-declares-2p28-vertices.x", "", true, "X file refused: the vertex count 268435456 above the limit"},
        {nullptr, binaryX, true, "X file refused: a binary or compressed X file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : c.line);
        std::string bytes = c.bytes;
        if (c.file) {
            // The file is read before the measurement starts, so its own buffer does not count
            // towards the largest allocation.
            const std::vector<unsigned char> f = ReadHostileFile(c.file);
            ASSERT_FALSE(f.empty());
            bytes.assign(f.begin(), f.end());
        }
        testing::internal::CaptureStderr();
        bool loaded;
        size_t largest;
        {
            // The inner scope keeps the measurement to the load and the checks beside it. The peak
            // has to be copied out before this object goes.
            LargestAllocation peak;
            if (c.mesh) {
                Mesh m;
                loaded = m.LoadFromMemory(bytes.data(), static_cast<long>(bytes.size()), device);
                EXPECT_EQ(m.materialCount, 0u);
            } else {
                // A refused sheet gives a negative index and must not take a place in the bank.
                loaded = bank->AddSheet(bytes.data(), static_cast<uint32_t>(bytes.size()), 0, 0, 0, 0, 0) >= 0;
                EXPECT_EQ(bank->count, 0);
            }
            largest = peak.Bytes();
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // The line has to begin with the table's text, which may leave out the end. For the 1024 x
        // 1024 image the size named is 1024 * 1024 * 4 = 4194304 bytes.
        EXPECT_EQ(err.find(c.line), 0u) << err;
        EXPECT_LT(largest, SmallAllocationBytes);
    }
}
