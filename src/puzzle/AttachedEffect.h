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

    // The set-up with the model's material 0 given: additive without depth,
    // 10 ticks per cell, 16 cells. chain and value are not used; the chain
    // is read from the die.
    int InitAttachedFromMaterial(const plat::Material* material0, Model* model, const plat::Matrix* world, int chain,
                                 int value, int duration, Die* die);
    int IsFinished() override;
    void Update() override;
    // One row toward row - 1, as the board advances.
    void ShiftWithBoard();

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
