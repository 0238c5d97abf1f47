#include "scenes/VolumeMeter.h"

#include "graphics/Renderer.h"
#include "graphics/TextureLoading.h"
#include "resources/Directory.h"
#include "resources/FileBuffer.h"

VolumeMeter::~VolumeMeter() {
    DeleteTextureList(cells);
    DeleteTextureList(frame);
}

bool VolumeMeter::Init(plat::GraphicsDevice* device, Renderer* r, TextureBank* bank, Directory* files,
                       const char* frameImage, const char* cellImage, int cellW, int cellH, int count, int step) {
    if (!device || !r || !bank || !files) return false;
    renderer = r;
    stepX = step;
    cellCount = count;
    FileBuffer data;
    if (!cellImage || !files->LoadFile(cellImage, &data)) return false;
    if (!LoadTextureCells(&cells, data.Data(), data.Size(), cellW, cellH, count)) return false;
    data.Reset();
    if (!frameImage) return true;
    if (!files->LoadFile(frameImage, &data)) {
        DeleteTextureList(cells);
        return false;
    }
    return LoadTextureCells(&frame, data.Data(), data.Size(), 0, 0, 0);
}

void VolumeMeter::Draw() {
    if (cellCount == 0 || !cells || !renderer) return;
    constexpr plat::Colour White = 0xFFFFFFFFu;
    for (int i = 0; i < level; ++i) {
        if (plat::Texture* t = cells->GetAt(i))
            renderer->QueueSprite(t, nullptr, 1.f, 1.f, 0.f, 0.f, 0.f, x + static_cast<float>(stepX * i), y, White, 0);
    }
    if (frame && frame->GetAt(0))
        renderer->QueueSprite(frame->GetAt(0), nullptr, 1.f, 1.f, 0.f, 0.f, 0.f, frameX, frameY, White, 0);
}
