#pragma once
#include "puzzle/MeshEffect.h"

class Die;

// The glow around a vanishing die: a loop of 16 cells drawn on the four
// vertical sides of the die's cell. It ends with its time, when the die is
// no longer idle or vanishing, or when the die joins a new group (whose own
// glow takes over). The die is not owned and must outlive the effect's updates.
class AttachedEffect : public MeshEffect {
public:
    AttachedEffect() : MeshEffect(EffectType::Attached) {}

    int IsFinished() override;
    void Update() override;
    // Additive without depth, 10 ticks per cell, 16 cells. chain and value
    // are not used; the chain is read from the die. A model without a
    // material 0 fails, and the effect ends at the next update.
    virtual int InitAttached(Model* model, const plat::Matrix* world, int chain, int value, int duration, Die* die);
    // One row toward row - 1, as the board advances.
    virtual void ShiftWithBoard();
    // The glow on the four vertical sides of the cell that world places, at
    // +-0.5 along z and, a quarter turn about y, along x. scroll is not used:
    // the stack's top carries the board's scroll already.
    virtual void DrawAttached(plat::GraphicsDevice* device, plat::MatrixStack* stack, float scroll);
    // One side: the cell at the glow's alpha, its two neighbours at half of it.
    virtual void DrawGlow(plat::GraphicsDevice* device, const plat::Matrix* matrix, int cell);

    // The alpha of the current tick: up to 0.25 over the first quarter, then
    // down from 0.25 x initialAlpha to 0.
    float GlowAlpha() const;
    // The loop's neighbours of a cell, drawn at half alpha beside it.
    int PreviousCell(int cell) const { return cell == 0 ? cellCount - 1 : cell - 1; }
    int NextCell(int cell) const { return (cell + 1) % cellCount; }

    float initialAlpha = 0.f;
    Die* die = nullptr;
    int startChain = 0;
};
