#pragma once
#include "platform/GfxTypes.h"
#include "puzzle/MovingMeshEffect.h"

struct TextureList;

// A number that floats up and fades out: one glyph texture per character,
// owned by the effect, the whole number scaled down as it gets longer.
class NumberEffect : public MovingMeshEffect {
public:
    NumberEffect() : MovingMeshEffect(EffectType::Number) {}
    ~NumberEffect() override;

    // The set-up with the model's material 0 given: one tick per cell, one
    // cell. 0 without a delta, and then no glyphs are made. A glyph that
    // cannot be made is left out.
    int InitNumberFromMaterial(const plat::Material* material0, Model* model, const plat::Matrix* world, int number,
                               int duration, int blendMode, const plat::Matrix* delta);
    int IsFinished() override;
    void Update() override;
    // Half a row toward row - 1, as the board advances.
    void ShiftWithBoard();

    // The colour of the digits by the number.
    static plat::Colour NumberColour(int number);
    // Scale of the digits, step between them and the first one's x, by the
    // number of glyphs.
    struct Layout {
        float scale, step, firstX;
    };
    static Layout LayoutFor(int glyphCount);

    TextureList* glyphs = nullptr;
};
