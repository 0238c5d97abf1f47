/*
 * Loads a gauge's two pictures and draws the gauge by cutting pieces out of the bar picture. Load
 * takes the bar's height from its texture, while the full length is fixed at 220. Draw works out
 * the filled width first, since the warning stretch begins where it ends and shows the next
 * columns of the same picture. The gauge owns both texture lists and frees them on a reload and on
 * destruction.
 */
#include "puzzle/MeterGauge.h"

#include "graphics/PlainSprite.h"
#include "graphics/Renderer.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/Texture.h"
#include "resources/Directory.h"
#include "resources/FileBuffer.h"

namespace {

// A picture read through the file source, whole as one texture.
bool LoadPicture(Directory* files, const char* path, TextureList** out, bool* read) {
    FileBuffer data;
    *read = files->LoadFile(path, &data);
    // read tells a file that could not be read from one that was read but gave no texture; for the
    // frame, Load drops the bar only in the first case.
    if (!*read) return false;
    return LoadTextureCells(out, data.Data(), data.Size(), 0, 0, 0);
}

// n limited to 0 ... maximum.
int Limit(int n, int maximum) {
    if (n > maximum) n = maximum;
    return n < 0 ? 0 : n;
}

}  // namespace

MeterGauge::~MeterGauge() {
    DeleteTextureList(barImage);
    DeleteTextureList(frameImage);
}

int MeterGauge::Load(plat::GraphicsDevice* device, Renderer* target, TextureBank* bank, Directory* files,
                     const char* framePath, const char* barPath) {
    // This test comes before anything is freed, so a refused call keeps the pictures of an earlier
    // Load.
    if (!device || !target || !bank || !files) return 0;
    renderer = target;
    DeleteTextureList(barImage);
    DeleteTextureList(frameImage);

    failedAsset = nullptr;
    bool read = false;
    if (!barPath || !LoadPicture(files, barPath, &barImage, &read)) {
        failedAsset = barPath;
        return 0;
    }
    plat::SurfaceDesc desc{};
    if (barImage->GetAt(0) && barImage->GetAt(0)->GetLevelDesc(0, &desc) >= 0)
        barHeight = static_cast<float>(desc.height);
    barLength = 220.f;

    if (!framePath) return 1;
    if (!LoadPicture(files, framePath, &frameImage, &read)) {
        if (!read) DeleteTextureList(barImage);
        failedAsset = framePath;
        return 0;
    }
    return 1;
}

void MeterGauge::Draw() {
    if (maximum == 0 || !renderer) return;
    plat::Texture* bar = barImage ? barImage->GetAt(0) : nullptr;
    const int barBottom = static_cast<int>(barHeight);
    // The fill is limited to the bar, and a part with no width is never
    // queued: the sprite batch takes an empty rectangle for the whole picture.
    const int filled = Limit(value, maximum);
    const int w = static_cast<int>(static_cast<float>(filled) / static_cast<float>(maximum) * barLength);

    if (value != 0 && w > 0) {
        const plat::Rect part{0, 0, w, barBottom};
        renderer->QueueSprite(bar, &part, 1.f, 1.f, 0.f, 0.f, 0.f, barX, barY, 0xFFFFFFFFu, 0);
    }
    if (warning != 0) {
        const float f = static_cast<float>(Limit(warning, maximum));
        // warning is limited on its own and its length is added to w. With value 50, warning 20,
        // maximum 100 and length 220, w is 110 and r is 154, so the red part covers 110 to 154.
        const int r = static_cast<int>(f / static_cast<float>(maximum) * barLength + static_cast<float>(w));
        if (r > w) {
            const plat::Rect part{w, 0, r, barBottom};
            renderer->QueueSprite(bar, &part, 1.f, 1.f, 0.f, 0.f, 0.f, barX + static_cast<float>(w), barY,
                                  0xFFFF0000u, 0);
        }
    }
    if (plat::Texture* frame = frameImage ? frameImage->GetAt(0) : nullptr)
        QueuePlainSprite(renderer, frame, frameX, frameY);
}
