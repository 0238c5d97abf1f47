#pragma once
#include "puzzle/EffectList.h"

// The board's effects: glows and chain numbers move with the rows.
class BoardEffectList : public EffectList {
public:
    BoardEffectList() = default;
    ~BoardEffectList() override;

    // As Draw, with glows and chain numbers drawn by their own draws. scroll
    // is passed on; the stack's top carries it already.
    virtual void DrawTyped(plat::GraphicsDevice* device, Renderer* renderer, plat::MatrixStack* stack, float scroll);
    // Glows by one row, chain numbers by half a row; other effects stay.
    virtual void ShiftWithBoard();
};
