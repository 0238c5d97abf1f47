/*
 * Turns a cell sheet and an optional frame picture into texture lists and queues them as plain
 * sprites. Init loads both lists; Draw then reads level and the positions afresh at every call, so
 * the owner may change them between frames. The destructor frees the lists, while the renderer is
 * only borrowed.
 */
#include "scenes/VolumeMeter.h"

#include "graphics/PlainSprite.h"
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
    if (!LoadTextureCellsFromSource(&cells, files, cellImage, cellW, cellH, count)) return false;
    if (!frameImage) return true;
    FileBuffer data;
    if (!files->LoadFile(frameImage, &data)) {
        DeleteTextureList(cells);
        return false;
    }
    // Zero size and count keep the frame as one whole picture, which is why Draw asks for index 0
    // alone.
    return LoadTextureCells(&frame, data.Data(), data.Size(), 0, 0, 0);
}

void VolumeMeter::Draw() {
    if (cellCount == 0 || !cells || !renderer) return;
    constexpr plat::Colour White = 0xFFFFFFFFu;
    for (int i = 0; i < level; ++i) {
        // With stepX 12 and level 3, cells land at x, x + 12 and x + 24.
        if (plat::Texture* t = cells->GetAt(i))
            QueuePlainSprite(renderer, t, x + static_cast<float>(stepX * i), y, White);
    }
    if (frame && frame->GetAt(0))
        QueuePlainSprite(renderer, frame->GetAt(0), frameX, frameY, White);
}
