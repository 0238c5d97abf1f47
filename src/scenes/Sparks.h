#pragma once
#include <cstdint>
#include <memory>

#include "platform/drawing/GfxTypes.h"

class Directory;
class Renderer;
class TextureBank;
struct TextureList;

namespace plat {
class GraphicsDevice;
class VertexBuffer;
}

// One particle of the burst: it circles the burst's vertical axis, widening
// and rising, for life updates. Radius and angle in radians' worth of the
// degrees drawn, height in tenths.
class Spark {
public:
    Spark() = default;
    virtual ~Spark() = default;

    // Each (max, min) pair draws rand() % (max - min) + min, in the order
    // life, radius, angle, height; a pair with max == min draws nothing and
    // steps by min itself. The cell is always drawn.
    void Randomize(int lifeMax, int lifeMin, int radiusMax, int radiusMin, int angleMax, int angleMin, int heightMax,
                   int heightMin, int cells);
    // 1 on the update that ends the particle (update life + 1), else 0.
    int Update();

    int age = 0;
    int life = 0;  // 0: ended or never started
    float radius = 0.f;
    float radiusStep = 0.f;
    float angle = 0.f;
    float angleStep = 0.f;
    float height = 0.f;
    float heightStep = 0.f;
    int cell = 0;
};

// The one point drawn for every particle; the device spreads the texture
// across each sprite.
struct SparkVertex {
    float x, y, z;
    float size;
    plat::Colour colour;
    float u, v;
};
static_assert(sizeof(SparkVertex) == 28, "the spark vertex stride is 28 bytes");

// The flurry of glittering points that rises from the book when a game
// starts, drawn as point sprites. Every random number comes from the game's
// one generator.
class SparkBurst {
public:
    static constexpr uint32_t VertexFvf = plat::FvfXyz | plat::FvfPSize | plat::FvfDiffuse | plat::FvfTex1;  // 0x162

    SparkBurst() = default;
    virtual ~SparkBurst();
    SparkBurst(const SparkBurst&) = delete;
    SparkBurst& operator=(const SparkBurst&) = delete;

    // False without device, bank or files, without a vertex buffer or without
    // the spark image; an image that cannot be decoded only leaves the sparks
    // untextured. The point-scale states set here stay for the run.
    virtual bool Init(plat::GraphicsDevice* device, TextureBank* bank, Directory* files, int count);
    // New random values for every particle, whatever state it was in.
    virtual void Start();
    // Every particle, ended ones included, at its last position.
    virtual void Draw(Renderer* renderer, const plat::Matrix* world);
    // 1 when at least one particle ended in this call.
    virtual int Update();

    plat::GraphicsDevice* device = nullptr;  // not owned
    TextureList* cells = nullptr;
    std::unique_ptr<Spark[]> sparks;
    int count = 0;
    plat::VertexBuffer* vertexBuffer = nullptr;
};
