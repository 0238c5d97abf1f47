#pragma once
#include "puzzle/Effect.h"

// An effect drawn with its own copy of the model's material 0, whose alpha
// runs down to 0 over the effect's life.
class MeshEffect : public Effect {
public:
    MeshEffect() : MeshEffect(EffectType::Mesh) {}

    // A model without a material 0 fails: the effect keeps no model and
    // ends at the next update.
    int Init(Model* model, const plat::Matrix* world, int duration, int blendMode, int ticksPerCell,
             int cellCount) override;
    void Update() override;
    void Draw(plat::GraphicsDevice* device, plat::MatrixStack* stack) override;

    plat::Material material = {};
    float fadeStep = 0.f;  // alpha taken away per tick

protected:
    explicit MeshEffect(EffectType t) : Effect(t) {}
    // Copies the model's material 0; without it the effect is dropped as above.
    bool TakeMaterial();
    // TakeMaterial, then the alpha spread over the duration.
    int TakeFadingMaterial();
};
