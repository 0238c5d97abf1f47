#include "puzzle/Effect.h"

#include "graphics/Model.h"
#include "platform/MatrixMath.h"
#include "platform/MatrixStack.h"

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

void Effect::Draw(plat::GraphicsDevice* device, plat::MatrixStack* stack) {
    const int cell = CurrentCell();
    if (!model || !stack || cell < 0) return;
    stack->Push();
    stack->MultMatrix(&world);
    model->Draw(device, stack->GetTop(), cell);
    stack->Pop();
}

int Effect::CurrentCell() const {
    if (ticksPerCell <= 0 || cellCount <= 0) return -1;
    return (tick / ticksPerCell) % cellCount;
}
