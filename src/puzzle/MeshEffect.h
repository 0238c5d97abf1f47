#pragma once
#include "puzzle/Effect.h"

// An effect drawn with its own copy of the model's material 0, whose alpha
// runs down to 0 over the effect's life.
class MeshEffect : public Effect {
public:
    MeshEffect() : MeshEffect(EffectType::Mesh) {}

    // The set-up with the model's material 0 given; a missing material
    // fails, and the effect ends at the next update.
    int InitFromMaterial(const plat::Material* material0, Model* model, const plat::Matrix* world, int duration,
                         int blendMode, int ticksPerCell, int cellCount);
    void Update() override;

    plat::Material material = {};
    float fadeStep = 0.f;  // alpha taken away per tick

protected:
    explicit MeshEffect(EffectType t) : Effect(t) {}
    // Copies material 0 and spreads its alpha over the duration.
    int TakeMaterial(const plat::Material* material0);
};
