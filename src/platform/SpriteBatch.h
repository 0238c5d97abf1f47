#pragma once
#include <cstdint>

#include "platform/GfxTypes.h"

namespace plat {

class GraphicsDevice;
class Texture;

enum SpriteFlag : uint32_t { SpriteAlphaBlend = 0x10 };

// Screen-space sprites in back-buffer pixels, one texel per pixel at integer
// positions. Between Begin and End the batch sets its own states; End puts
// back every state the device held before Begin.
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
    explicit SpriteBatch(GraphicsDevice* device);
    ~SpriteBatch();

    GraphicsDevice* device_;
    Matrix transform_;
    bool begun_ = false;
    bool alphaBlend_ = false;
    int refs_ = 1;
};

}  // namespace plat
