/*
 * Owns a singly linked chain of effects and runs them from creation to destruction. Create appends
 * at the tail, Update advances the effects and unlinks the finished ones, and Draw walks what is
 * left. The sentinel in front means that appending to an empty list and removing the first effect
 * need no special case.
 */
#include "puzzle/EffectList.h"

#include <new>

#include "graphics/Renderer.h"

#include "puzzle/AttachedEffect.h"
#include "puzzle/Effect.h"
#include "puzzle/MeshEffect.h"
#include "puzzle/MovingMeshEffect.h"
#include "puzzle/NumberEffect.h"

EffectList::EffectList() : head(&sentinel), tail(&sentinel) {}

EffectList::~EffectList() { Clear(); }

Effect* EffectList::Create(EffectType type) {
    Effect* effect = nullptr;
    switch (type) {
    case EffectType::Plain:
        effect = new (std::nothrow) Effect();
        break;
    case EffectType::Mesh:
        effect = new (std::nothrow) MeshEffect();
        break;
    case EffectType::MovingMesh:
        effect = new (std::nothrow) MovingMeshEffect();
        break;
    case EffectType::Attached:
        effect = new (std::nothrow) AttachedEffect();
        break;
    case EffectType::Number:
        effect = new (std::nothrow) NumberEffect();
        break;
    default:
        return nullptr;
    }
    if (!effect) return nullptr;
    // The effect is not linked yet, so it has to be deleted here if its node cannot be made.
    EffectNode* node = new (std::nothrow) EffectNode{effect, nullptr};
    if (!node) {
        delete effect;
        return nullptr;
    }
    tail->next = node;
    tail = node;
    return effect;
}

void EffectList::Reserved(int) {}

void EffectList::Clear() {
    EffectNode* node = head->next;
    while (node) {
        EffectNode* next = node->next;
        delete node->effect;
        delete node;
        node = next;
    }
    // Back to the empty state, so Create can append again after a Clear.
    head->next = nullptr;
    tail = head;
}

void EffectList::Update() {
    EffectNode* prev = head;
    EffectNode* node = head->next;
    while (node) {
        node->effect->Update();
        if (node->effect->IsFinished()) {
            prev->next = node->next;
            delete node->effect;
            delete node;
            // prev stays where it is, since the node after the removed one may finish in this same
            // update.
            node = prev->next;
        } else {
            prev = node;
            node = node->next;
        }
    }
    // The last node may have been deleted above; without this, Create would append to freed
    // memory.
    tail = prev;
}

void EffectList::Draw(plat::GraphicsDevice* device, Renderer* renderer, plat::MatrixStack* stack) {
    if (!renderer) return;
    for (EffectNode* node = head->next; node; node = node->next) {
        const int previous = renderer->blendMode;
        renderer->SetBlendMode(node->effect->blendMode);
        node->effect->Draw(device, stack);
        renderer->SetBlendMode(previous);
    }
}
