#pragma once
#include <cstdint>
#include <vector>

#include "platform/GfxTypes.h"
#include "platform/SpriteAtlas.h"

namespace plat {

class GraphicsDevice;
class Texture;

enum SpriteFlag : uint32_t { SpriteAlphaBlend = 0x10 };

// Screen-space sprites in back-buffer pixels, one texel per pixel at integer
// positions. Between Begin and End the batch sets its own states; End puts
// back every state the device held before Begin. Draws are held until End
// (or a new transform) and then given to GL in as few runs as the pixels
// allow: a sprite joins an earlier one of the same texture and states when it
// overlaps none of the sprites it is moved ahead of.
class SpriteBatch {
public:
    static int Create(GraphicsDevice* device, SpriteBatch** out);

    void AddRef() { ++refs_; }
    void Release();

    int Begin(uint32_t flags);
    // The point centre of the drawn rectangle lands on position; a null
    // rectangle draws the whole top level. Texels are multiplied by colour.
    int Draw(Texture* texture, const Rect* source, const Vector3* centre, const Vector3* position, Colour colour);
    int End();

    int SetTransform(const Matrix* m);
    int GetTransform(Matrix* m) const;

private:
    // On screen, and in texels of the whole level.
    struct Quad {
        float x0, y0, x1, y1, u0, v0, u1, v1, z;
    };
    // Quads of one texture drawn with one set of states, in order.
    struct Run {
        Texture* texture;
        int filter;
        bool blended;
        bool modulate;
        Rect sampled;  // the texels of the level its quads cover
        Colour colour;
        size_t first, count;  // in quads_
        float left, top, right, bottom;  // on screen
    };

    explicit SpriteBatch(GraphicsDevice* device);
    ~SpriteBatch();
    void AddRun(Texture* texture, int filter, bool blended, Colour colour, const Rect* begin, const Rect* end,
                const Rect& source, float x0, float y0, float z);
    bool Overlap(const Run& a, const Run& b) const;
    void Flush();

    GraphicsDevice* device_;
    Matrix transform_;
    bool begun_ = false;
    bool alphaBlend_ = false;
    int refs_ = 1;
    std::vector<Quad> quads_;
    std::vector<Run> runs_;
    std::vector<char> drawn_;
    std::vector<size_t> passed_;
    std::vector<SpriteAtlas::Place> places_;  // of each run at Flush
};

}  // namespace plat
