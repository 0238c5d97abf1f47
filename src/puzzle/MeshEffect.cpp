#include "puzzle/MeshEffect.h"

#include "graphics/Model.h"
#include "platform/MatrixStack.h"

int MeshEffect::Init(Model* model_, const plat::Matrix* world_, int duration_, int blendMode_, int ticksPerCell_,
                     int cellCount_) {
    if (!Effect::Init(model_, world_, duration_, blendMode_, ticksPerCell_, cellCount_)) return 0;
    return TakeFadingMaterial();
}

bool MeshEffect::TakeMaterial() {
    const plat::Material* material0 = model ? model->GetMaterial(0) : nullptr;
    if (!material0) {
        model = nullptr;
        duration = 0;
        return false;
    }
    material = *material0;
    return true;
}

int MeshEffect::TakeFadingMaterial() {
    if (!TakeMaterial()) return 0;
    fadeStep = duration > 0 ? material.diffuse.a / static_cast<float>(duration) : 0.f;
    return 1;
}

void MeshEffect::Update() {
    material.diffuse.a -= fadeStep;
    ++tick;
}

void MeshEffect::Draw(plat::GraphicsDevice* device, plat::MatrixStack* stack) {
    const int cell = CurrentCell();
    if (!model || !stack || cell < 0) return;
    stack->Push();
    stack->MultMatrix(&world);
    model->DrawWithMaterial(device, stack->GetTop(), &material, cell);
    stack->Pop();
}
