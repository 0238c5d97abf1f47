#include "puzzle/MeshEffect.h"

int MeshEffect::InitFromMaterial(const plat::Material* material0, Model* model_, const plat::Matrix* world_,
                                 int duration_, int blendMode_, int ticksPerCell_, int cellCount_) {
    if (!Effect::Init(model_, world_, duration_, blendMode_, ticksPerCell_, cellCount_)) return 0;
    return TakeMaterial(material0);
}

int MeshEffect::TakeMaterial(const plat::Material* material0) {
    if (!material0) {
        duration = 0;
        return 0;
    }
    material = *material0;
    fadeStep = duration > 0 ? material.diffuse.a / static_cast<float>(duration) : 0.f;
    return 1;
}

void MeshEffect::Update() {
    material.diffuse.a -= fadeStep;
    ++tick;
}
