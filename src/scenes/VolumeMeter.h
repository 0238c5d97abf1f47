#pragma once
#include "graphics/TextureList.h"

class Directory;
class Renderer;
class TextureBank;

namespace plat {
class GraphicsDevice;
}

// A row of small pictures showing the volume: the first `level` cells side
// by side, then an optional frame. It knows nothing of sound; the owner sets
// x, y, frameX, frameY and level directly.
class VolumeMeter {
public:
    VolumeMeter() = default;
    virtual ~VolumeMeter();
    VolumeMeter(const VolumeMeter&) = delete;
    VolumeMeter& operator=(const VolumeMeter&) = delete;

    // The cell image cut into cellCount cells of cellW × cellH, and the frame
    // image (none when null) whole. False on a missing object or an image that
    // cannot be read or cut; a frame that cannot be read takes the cells with it.
    bool Init(plat::GraphicsDevice* device, Renderer* renderer, TextureBank* bank, Directory* files,
              const char* frameImage, const char* cellImage, int cellW, int cellH, int cellCount, int stepX);
    // Queues cells 0 to level - 1 stepX apart, then the frame; nothing before Init has cut the cells.
    void Draw();

    Renderer* renderer = nullptr;  // not owned
    TextureList* cells = nullptr;
    TextureList* frame = nullptr;
    float x = 0.f, y = 0.f;  // cell 0
    float frameX = 0.f, frameY = 0.f;
    int cellCount = 0;  // 0: not set up
    int level = 0;
    int stepX = 0;
};
