#pragma once
#include <cstdint>
#include <vector>

#include "platform/drawing/GfxTypes.h"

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

    // Only the sprite's pieces that are opaque throughout: what a layer kept
    // under the frame holds of it. False, drawing nothing, when it has no
    // such pieces at one texel per pixel.
    bool DrawSolidPieces(Texture* texture, const Rect* source, const Vector3* centre, const Vector3* position,
                         Colour colour);
    // Draw, over a layer that holds those pieces already: they are drawn
    // again only within over, where something may have drawn on them since,
    // and where runs held before it in the batch lie.
    int DrawOver(Texture* texture, const Rect* source, const Vector3* centre, const Vector3* position, Colour colour,
                 const Rect& over);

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
        Colour colour;
        size_t first, count;  // in quads_
        float left, top, right, bottom;  // on screen
    };

    // Where a sprite's texels land and the pieces it is drawn in (null: the
    // rectangle whole); split: its opaque pieces go unblended.
    struct Placement {
        Rect r;
        float x0, y0, z;
        bool oneToOne;
        int filter;
        const std::vector<Rect>* parts;
        bool split;
    };
    enum class Pieces { All, SolidOnly, Over };
    // Texel (x, y) of a level lies at (x + left, y + top) of the GL texture
    // name, which is width × height texels.
    struct HeldPlace {
        unsigned name;
        float left, top, width, height;
    };

    explicit SpriteBatch(GraphicsDevice* device);
    // False when the sprite changes no pixel.
    bool Locate(Texture* texture, const Rect* source, const Vector3* centre, const Vector3* position, Colour colour,
                bool blend, Placement* out) const;
    int Place(Texture* texture, const Rect* source, const Vector3* centre, const Vector3* position, Colour colour,
              Pieces pieces, const Rect* over = nullptr);
    ~SpriteBatch();
    void AddRun(Texture* texture, int filter, bool blended, Colour colour, const Rect* begin, const Rect* end,
                const Rect& source, float x0, float y0, float z);
    bool Overlap(const Run& a, const Run& b) const;
    void Flush();
    // The screen pixels the runs held may reach, a pixel more all round.
    Rect HeldBounds() const;

    GraphicsDevice* device_;
    Matrix transform_;
    bool begun_ = false;
    bool alphaBlend_ = false;
    int refs_ = 1;
    std::vector<Quad> quads_;
    std::vector<Run> runs_;
    std::vector<char> drawn_;
    std::vector<size_t> passed_;
    std::vector<HeldPlace> places_;  // of each run at Flush
    std::vector<Rect> cut_;
};

}  // namespace plat
