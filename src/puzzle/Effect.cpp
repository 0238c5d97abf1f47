#include "puzzle/Effect.h"

#include "platform/MatrixMath.h"

Effect::Effect(EffectType t) : type(t) { plat::MatrixIdentity(&world); }

int Effect::Init(Model* model_, const plat::Matrix* world_, int duration_, int blendMode_, int ticksPerCell_,
                 int cellCount_) {
    if (model) return 0;
    model = model_;
    if (world_)
        world = *world_;
    else
        plat::MatrixIdentity(&world);
    duration = duration_;
    blendMode = blendMode_;
    ticksPerCell = ticksPerCell_;
    cellCount = cellCount_;
    return 1;
}

int Effect::IsFinished() { return tick >= duration ? 1 : 0; }

void Effect::Update() { ++tick; }

int Effect::CurrentCell() const {
    if (ticksPerCell <= 0 || cellCount <= 0) return -1;
    return (tick / ticksPerCell) % cellCount;
}
