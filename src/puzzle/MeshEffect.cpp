/*
 * Gives a model effect its fade and draws it. TakeFadingMaterial has to follow Effect::Init, as it
 * works from the model and duration set up there. Update then lowers the alpha of the copied
 * material, which Draw hands to the model, so the model's own material is never changed here.
 */
#include "puzzle/MeshEffect.h"

#include "graphics/Model.h"
#include "platform/drawing/MatrixStack.h"

int MeshEffect::Init(Model* effectModel, const plat::Matrix* startWorld, int ticks, int blend, int cellTicks,
                     int cells) {
    if (!Effect::Init(effectModel, startWorld, ticks, blend, cellTicks, cells)) return 0;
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
    // A starting alpha of 1 over 20 ticks gives 0.05 a tick; a duration of 0 gives no fade instead
    // of a division by zero.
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
