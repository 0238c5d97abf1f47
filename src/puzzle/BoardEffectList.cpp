/*
 * Walks the board's linked effects, starting after head, and picks each effect's specific draw or
 * shift by its type tag. Drawing wraps each effect in its own blend mode; shifting skips types
 * that do not move with the rows.
 */
#include "puzzle/BoardEffectList.h"

#include "graphics/Renderer.h"
#include "puzzle/AttachedEffect.h"
#include "puzzle/NumberEffect.h"

BoardEffectList::~BoardEffectList() = default;

void BoardEffectList::DrawTyped(plat::GraphicsDevice* device, Renderer* renderer, plat::MatrixStack* stack,
                                float scroll) {
    if (!renderer) return;
    for (EffectNode* node = head->next; node; node = node->next) {
        Effect* e = node->effect;
        // The mode is saved and put back around each effect, so none passes its blending on to the
        // next one or to later drawing.
        const int previous = renderer->blendMode;
        renderer->SetBlendMode(e->blendMode);
        if (e->type == EffectType::Attached)
            static_cast<AttachedEffect*>(e)->DrawAttached(device, stack, scroll);
        else if (e->type == EffectType::Number)
            static_cast<NumberEffect*>(e)->DrawNumber(device, stack, scroll);
        else
            e->Draw(device, stack);
        renderer->SetBlendMode(previous);
    }
}

void BoardEffectList::ShiftWithBoard() {
    for (EffectNode* node = head->next; node; node = node->next) {
        Effect* e = node->effect;
        if (e->type == EffectType::Attached)
            static_cast<AttachedEffect*>(e)->ShiftWithBoard();
        else if (e->type == EffectType::Number)
            static_cast<NumberEffect*>(e)->ShiftWithBoard();
    }
}
