#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/drawing/GfxTypes.h"

class Directory;
class SoundBank;
class SoundBuffer;
class SoundPlayer;
class TextureBank;
struct TextureList;

namespace plat {
class GraphicsDevice;
class IndexBuffer;
class VertexBuffer;
}

// One vertex of the page: position, ARGB colour, texture coordinates.
struct PageVertex {
    float x, y, z;
    plat::Colour colour;
    float u, v;
};
static_assert(sizeof(PageVertex) == 24, "the page's vertex stride is 24 bytes");

enum PageTurnState : int { PageIdle = 0, TurningForward = 1, ForwardDone = 2, TurningBackward = 3, BackwardDone = 4 };

// The single sheet that turns over the book: a 5 × 5 grid of vertices that
// runs through a fixed table of key frames in 25 ticks, with a page sound at
// the start of every turn.
class TurningPage {
public:
    static constexpr uint32_t VertexFvf = plat::FvfXyz | plat::FvfDiffuse | plat::FvfTex1;  // 0x142
    static constexpr int VertexCount = 25;
    static constexpr int TriangleCount = 32;
    static constexpr int KeyFrameCount = 6;
    static constexpr int TurnTicks = 25;

    TurningPage() = default;
    virtual ~TurningPage();
    TurningPage(const TurningPage&) = delete;
    TurningPage& operator=(const TurningPage&) = delete;

    // False when a buffer cannot be made or the page sound cannot be loaded;
    // a missing page image only leaves the page untextured.
    virtual bool Init(plat::GraphicsDevice* device, TextureBank* bank, Directory* files, SoundBank* sounds,
                      SoundPlayer* player);
    // Draws under the device's current world transform (the book's); nothing while idle.
    virtual void Draw();
    // Restarts from tick 0 from any state, with a page sound of its own.
    virtual void StartTurn(int forward);
    virtual void Update();
    void SetKeyFrame(int frame);
    // The vertices of one tick of a turn; 1 once tick has reached the turn's length.
    int SetFrame(int tick, int forward);

    // Vertex i of a key frame lies in row i / 5 and column i % 5.
    static const PageVertex* KeyFrame(int frame);
    // The triangle list over the grid, 96 indices.
    static const uint16_t* Indices();

    plat::GraphicsDevice* device = nullptr;  // not owned
    TextureList* textures = nullptr;
    SoundBuffer* sound = nullptr;  // only its duplicates are played
    SoundPlayer* soundPlayer = nullptr;  // not owned
    plat::VertexBuffer* vertexBuffer = nullptr;
    plat::IndexBuffer* indexBuffer = nullptr;
    int state = PageIdle;
    int tick = 0;
    int length = TurnTicks;

private:
    // The player does not own what it plays: the duplicates stay here until
    // they have finished, so a sound is never cut off or leaked.
    void DropFinishedSounds();
    std::vector<std::unique_ptr<SoundBuffer>> playing_;
};
