#pragma once
#include "puzzle/MeshEffect.h"

// A fading effect that also moves: its placement is multiplied by delta every tick.
class MovingMeshEffect : public MeshEffect {
public:
    MovingMeshEffect() : MovingMeshEffect(EffectType::MovingMesh) {}

    void Update() override;
    // One cell; 0 without a delta (what was set stays set). spare is not used.
    virtual int InitMoving(Model* model, const plat::Matrix* world, int duration, int blendMode, int ticksPerCell,
                           int spare, const plat::Matrix* delta);

    plat::Matrix delta;

protected:
    explicit MovingMeshEffect(EffectType t);
};
