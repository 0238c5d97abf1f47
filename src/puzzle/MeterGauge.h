#pragma once

class Directory;
class Renderer;
class TextureBank;
struct TextureList;

namespace plat {
class GraphicsDevice;
}

// A horizontal bar filled to value out of maximum, followed by a red stretch
// for warning, under a frame picture. The caller sets the numbers and the
// positions directly.
class MeterGauge {
public:
    MeterGauge() = default;
    virtual ~MeterGauge();
    MeterGauge(const MeterGauge&) = delete;
    MeterGauge& operator=(const MeterGauge&) = delete;

    // The bar picture, then the frame picture when a path is given, each the
    // whole image as one texture. 0 without device, renderer, bank or files;
    // 0 without the bar; 0 without the frame, and when the frame cannot even
    // be read the bar goes too. The picture that failed is named in failedAsset.
    int Load(plat::GraphicsDevice* device, Renderer* renderer, TextureBank* bank, Directory* files,
             const char* framePath, const char* barPath);
    // Queues the filled part, the red part and the frame; nothing for a maximum of 0.
    void Draw();

    Renderer* renderer = nullptr;  // not owned
    TextureList* barImage = nullptr;
    TextureList* frameImage = nullptr;
    float barX = 0.f, barY = 0.f;      // the bar's left end
    float frameX = 0.f, frameY = 0.f;  // the frame's top-left corner
    int maximum = 100;                 // a full bar
    int value = 100;
    int warning = 0;
    float barHeight = 0.f;
    float barLength = 0.f;  // pixels of a full bar
    const char* failedAsset = nullptr;  // the path that made the last Load fail
};
