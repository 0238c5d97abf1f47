#pragma once
#include "puzzle/EffectType.h"

class Effect;
class Renderer;

namespace plat {
class GraphicsDevice;
class MatrixStack;
}

struct EffectNode {
    Effect* effect;  // owned by the list; none in the sentinel
    EffectNode* next;
};

// Effects in the order of their creation, each updated once per tick and
// destroyed in the update that finishes it, so a finished effect is never drawn.
class EffectList {
public:
    EffectList();
    virtual ~EffectList();
    EffectList(const EffectList&) = delete;
    EffectList& operator=(const EffectList&) = delete;

    // A new effect of the type appended, for the caller to initialise; null,
    // with the list unchanged, for an unknown type or without memory.
    virtual Effect* Create(EffectType type);
    virtual void Reserved(int);
    virtual void Clear();
    virtual void Update();
    // Every effect in order, each in its own blend mode; the renderer's mode
    // is put back after each one.
    virtual void Draw(plat::GraphicsDevice* device, Renderer* renderer, plat::MatrixStack* stack);

    EffectNode* head;  // the sentinel
    EffectNode* tail;  // the last node; the sentinel when empty

private:
    EffectNode sentinel = {nullptr, nullptr};
};
