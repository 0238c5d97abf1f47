#pragma once
#include "graphics/Renderer.h"

// The sprite almost every screen queues: the whole texture, upright at one
// texel per pixel, its top-left corner at (x, y), on layer 0.
inline bool QueuePlainSprite(Renderer* renderer, plat::Texture* texture, float x, float y,
                             plat::Colour colour = 0xFFFFFFFFu) {
    return renderer->QueueSprite(texture, nullptr, 1.f, 1.f, 0.f, 0.f, 0.f, x, y, colour, 0);
}
