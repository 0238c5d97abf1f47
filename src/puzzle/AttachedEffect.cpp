/*
 * Times and draws a glow whose life hangs on a die it does not own. InitAttached records the die
 * and its chain, Update moves tick on or forces it forward, and IsFinished judges the result.
 * Drawing derives the alpha from the same tick, so no fade state is stored. DrawAttached sets up
 * one matrix per side and DrawGlow blends three cells of the loop on it.
 */
#include "puzzle/AttachedEffect.h"

#include "graphics/Model.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/MatrixStack.h"
#include "puzzle/Die.h"

namespace {
constexpr float QuarterTurn = 1.57079633f;
}

int AttachedEffect::InitAttached(Model* effectModel, const plat::Matrix* startWorld, int, int, int ticks,
                                 Die* followed) {
    if (!Effect::Init(effectModel, startWorld, ticks, EffectBlendAddNoDepth, 10, 16)) return 0;
    if (!TakeMaterial()) return 0;
    initialAlpha = material.diffuse.a;
    die = followed;
    // Kept for comparison: a different chain later means that the die has joined another group.
    startChain = die ? die->chain : 0;
    return 1;
}

int AttachedEffect::IsFinished() {
    if (tick >= duration) return 1;
    return die && !DieStateHas(die->state, DieIdleOrVanishing) ? 1 : 0;
}

void AttachedEffect::Update() {
    if (!die) {
        tick = duration;
        return;
    }
    ++tick;
    // The jump ends the effect through IsFinished when the die's vanish duration is at least this
    // effect's duration.
    if (die->chain != startChain) tick = die->vanishDuration;
}

void AttachedEffect::ShiftWithBoard() {
    plat::Matrix t;
    plat::MatrixTranslation(&t, 0.f, 0.f, -1.f);
    plat::MatrixMultiply(&world, &world, &t);
}

// With a duration of 100 and an initial alpha of 1, tick 10 gives 10/25 x 0.25 = 0.1, tick 25 the
// peak of 0.25, and tick 70 gives 30/75 x 0.25 = 0.1. A duration below 4 has a quarter of 0 and
// starts directly with the fall.
float AttachedEffect::GlowAlpha() const {
    int d = duration;
    int q = d / 4;
    if (d <= 0) return 0.f;
    if (tick < q) {
        float a = static_cast<float>(tick) / (static_cast<float>(d) * 0.25f);
        return a * 0.25f;
    }
    float a = static_cast<float>(d - tick) / static_cast<float>(d - q);
    a = a * initialAlpha;
    return a * 0.25f;
}

void AttachedEffect::DrawAttached(plat::GraphicsDevice* device, plat::MatrixStack* stack, float) {
    // Also guards the neighbours' modulo below.
    const int cell = CurrentCell();
    if (!model || !stack || cell < 0) return;
    stack->Push();
    stack->MultMatrix(&world);

    stack->Push();
    stack->Translate(0.f, 0.f, 0.5f);
    DrawGlow(device, stack->GetTop(), cell);
    stack->Pop();
    stack->Push();
    stack->Translate(0.f, 0.f, -0.5f);
    DrawGlow(device, stack->GetTop(), cell);
    stack->Pop();

    // Both remaining sides share the quarter turn, so it has a push of its own around their two
    // offsets.
    stack->Push();
    const plat::Vector3 up = {0.f, 1.f, 0.f};
    stack->RotateAxisLocal(&up, QuarterTurn);
    stack->Push();
    stack->Translate(0.5f, 0.f, 0.f);
    DrawGlow(device, stack->GetTop(), cell);
    stack->Pop();
    stack->Push();
    stack->Translate(-0.5f, 0.f, 0.f);
    DrawGlow(device, stack->GetTop(), cell);
    stack->Pop();
    stack->Pop();

    stack->Pop();
}

void AttachedEffect::DrawGlow(plat::GraphicsDevice* device, const plat::Matrix* matrix, int cell) {
    if (!model || cellCount <= 0) return;
    // Drawn from a copy, so the effect's own material keeps its alpha.
    plat::Material m = material;
    m.diffuse.a = GlowAlpha();
    model->DrawWithMaterial(device, matrix, &m, cell);
    m.diffuse.a = m.diffuse.a * 0.5f;
    // The loop wraps: at cell 0 of 16 the neighbours are 15 and 1.
    model->DrawWithMaterial(device, matrix, &m, PreviousCell(cell));
    model->DrawWithMaterial(device, matrix, &m, NextCell(cell));
}
