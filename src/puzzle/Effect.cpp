/*
 * Plays a model for a number of ticks: Update advances one tick, which gives both the texture cell
 * that Draw shows and the end that IsFinished reports.
 */
#include "puzzle/Effect.h"

#include "graphics/Model.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/MatrixStack.h"

Effect::Effect(EffectType t) : type(t) { plat::MatrixIdentity(&world); }

int Effect::Init(Model* effectModel, const plat::Matrix* startWorld, int ticks, int blend, int cellTicks,
                 int cells) {
    if (model) return 0;
    model = effectModel;
    if (startWorld)
        world = *startWorld;
    else
        plat::MatrixIdentity(&world);
    duration = ticks;
    blendMode = blend;
    ticksPerCell = cellTicks;
    cellCount = cells;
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
    // The loop repeats until the effect ends: with 4 ticks per cell and 3 cells, tick 9 shows cell
    // 2 and tick 13 cell 0 again.
    return (tick / ticksPerCell) % cellCount;
}
