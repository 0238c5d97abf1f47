/*
 * Adds a per-tick transform to the fading mesh, the identity until InitMoving stores another, and
 * applies it after the fade in each Update.
 */
#include "puzzle/MovingMeshEffect.h"

#include "platform/drawing/MatrixMath.h"

MovingMeshEffect::MovingMeshEffect(EffectType t) : MeshEffect(t) { plat::MatrixIdentity(&delta); }

int MovingMeshEffect::InitMoving(Model* effectModel, const plat::Matrix* startWorld, int ticks, int blend,
                                 int cellTicks, int, const plat::Matrix* perTick) {
    if (!Effect::Init(effectModel, startWorld, ticks, blend, cellTicks, 1)) return 0;
    if (!TakeFadingMaterial()) return 0;
    if (!perTick) return 0;
    delta = *perTick;
    return 1;
}

void MovingMeshEffect::Update() {
    MeshEffect::Update();
    // The products build up in world: a delta that shifts by 0.1 has moved the effect by 1 after
    // ten updates.
    plat::MatrixMultiply(&world, &world, &delta);
}
