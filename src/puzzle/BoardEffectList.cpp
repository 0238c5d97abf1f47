#include "puzzle/BoardEffectList.h"

#include "puzzle/AttachedEffect.h"
#include "puzzle/NumberEffect.h"

BoardEffectList::~BoardEffectList() = default;

void BoardEffectList::ShiftWithBoard() {
    for (EffectNode* node = head->next; node; node = node->next) {
        Effect* e = node->effect;
        if (e->type == EffectType::Attached)
            static_cast<AttachedEffect*>(e)->ShiftWithBoard();
        else if (e->type == EffectType::Number)
            static_cast<NumberEffect*>(e)->ShiftWithBoard();
    }
}
