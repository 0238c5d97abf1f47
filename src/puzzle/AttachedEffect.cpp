#include "puzzle/AttachedEffect.h"

#include "platform/MatrixMath.h"
#include "puzzle/Die.h"

int AttachedEffect::InitAttachedFromMaterial(const plat::Material* material0, Model* model_,
                                             const plat::Matrix* world_, int, int, int duration_, Die* die_) {
    if (!Effect::Init(model_, world_, duration_, EffectBlendAddNoDepth, 10, 16)) return 0;
    if (!material0) {
        duration = 0;
        return 0;
    }
    material = *material0;
    initialAlpha = material.diffuse.a;
    die = die_;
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
    if (die->chain != startChain) tick = die->vanishDuration;
}

void AttachedEffect::ShiftWithBoard() {
    plat::Matrix t;
    plat::MatrixTranslation(&t, 0.f, 0.f, -1.f);
    plat::MatrixMultiply(&world, &world, &t);
}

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
