#pragma once
#include "puzzle/EffectList.h"

// The board's effects: glows and chain numbers move with the rows.
class BoardEffectList : public EffectList {
public:
    BoardEffectList() = default;
    ~BoardEffectList() override;

    // Glows by one row, chain numbers by half a row; other effects stay.
    void ShiftWithBoard();
};
