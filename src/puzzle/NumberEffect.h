#pragma once
#include "platform/drawing/GfxTypes.h"
#include "puzzle/MovingMeshEffect.h"

struct TextureList;

// A number that floats up and fades out: one glyph texture per character,
// owned by the effect, the whole number scaled down as it gets longer.
class NumberEffect : public MovingMeshEffect {
public:
    NumberEffect() : MovingMeshEffect(EffectType::Number) {}
    ~NumberEffect() override;

    int IsFinished() override;
    void Update() override;
    // One tick per cell, one cell; the three spare arguments are not used.
    // 0 without a delta, and then no glyphs are made. A model without a
    // material 0 fails, and the effect ends at the next update. A glyph that
    // cannot be made is left out.
    virtual int InitNumber(void* spare, Model* model, const plat::Matrix* world, int number, int duration,
                           int blendMode, int spare2, int spare3, const plat::Matrix* delta);
    // Half a row toward row - 1, as the board advances.
    virtual void ShiftWithBoard();
    // Glyph i at (stack top) x Scaling(s, s, 1) x world x Translation(x_i, 0, 0).
    // scroll is not used; a missing glyph leaves its place empty.
    virtual void DrawNumber(plat::GraphicsDevice* device, plat::MatrixStack* stack, float scroll);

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
