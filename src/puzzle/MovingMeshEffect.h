#pragma once
#include "puzzle/MeshEffect.h"

// A fading effect that also moves: its placement is multiplied by delta every tick.
class MovingMeshEffect : public MeshEffect {
public:
    MovingMeshEffect() : MovingMeshEffect(EffectType::MovingMesh) {}

    // One cell; 0 without a delta (what was set stays set).
    int InitMovingFromMaterial(const plat::Material* material0, Model* model, const plat::Matrix* world,
                               int duration, int blendMode, int ticksPerCell, int spare, const plat::Matrix* delta);
    void Update() override;

    plat::Matrix delta;

protected:
    explicit MovingMeshEffect(EffectType t);
};
