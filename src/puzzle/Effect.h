#pragma once
#include "platform/drawing/GfxTypes.h"
#include "puzzle/EffectType.h"

class Model;

namespace plat {
class GraphicsDevice;
class MatrixStack;
}

// A short-lived 3D decoration: a model drawn at a placement for a number of
// ticks, its texture cell stepping through a loop. The model is not owned.
class Effect {
public:
    Effect() : Effect(EffectType::Plain) {}
    virtual ~Effect() = default;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // 0, with nothing changed, when the effect has a model already. The tick is not reset.
    virtual int Init(Model* model, const plat::Matrix* world, int duration, int blendMode, int ticksPerCell,
                     int cellCount);
    virtual int IsFinished();
    virtual void Update();
    // The model at the stack's top times world, with the current cell. An
    // effect whose loop is not set up draws nothing.
    virtual void Draw(plat::GraphicsDevice* device, plat::MatrixStack* stack);

    // The texture cell of the current tick; -1 while the loop is not set up
    // (no ticks per cell or no cells), which draws nothing.
    int CurrentCell() const;

    Model* model = nullptr;
    plat::Matrix world;
    int tick = 0;
    int duration = 0;
    int ticksPerCell = 0;
    int cellCount = 0;
    int blendMode = EffectBlendKeep;
    EffectType type;

protected:
    explicit Effect(EffectType t);
};
