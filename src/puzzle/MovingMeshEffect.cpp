#include "puzzle/MovingMeshEffect.h"

#include "platform/MatrixMath.h"

MovingMeshEffect::MovingMeshEffect(EffectType t) : MeshEffect(t) { plat::MatrixIdentity(&delta); }

int MovingMeshEffect::InitMoving(Model* model_, const plat::Matrix* world_, int duration_, int blendMode_,
                                 int ticksPerCell_, int, const plat::Matrix* delta_) {
    if (!Effect::Init(model_, world_, duration_, blendMode_, ticksPerCell_, 1)) return 0;
    if (!TakeFadingMaterial()) return 0;
    if (!delta_) return 0;
    delta = *delta_;
    return 1;
}

void MovingMeshEffect::Update() {
    MeshEffect::Update();
    plat::MatrixMultiply(&world, &world, &delta);
}
