/*
 * Shows a number as a row of textured glyphs on top of the moving, fading mesh effect. InitNumber
 * turns the number into text and the text into a glyph list. DrawNumber then draws the same model
 * once per glyph, with that glyph's texture and the one fading material, in a layout chosen by the
 * glyph count.
 */
#include "puzzle/NumberEffect.h"

#include <cstdio>

#include "graphics/GlyphTextures.h"
#include "graphics/Model.h"
#include "graphics/TextureList.h"
#include "platform/drawing/GlyphFont.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/MatrixStack.h"

NumberEffect::~NumberEffect() { DeleteTextureList(glyphs); }

int NumberEffect::InitNumber(void*, Model* effectModel, const plat::Matrix* startWorld, int number, int ticks,
                             int blend, int, int, const plat::Matrix* perTick) {
    if (!Effect::Init(effectModel, startWorld, ticks, blend, 1, 1)) return 0;
    if (!TakeFadingMaterial()) return 0;
    if (!perTick) return 0;
    delta = *perTick;

    // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 are
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    DeleteTextureList(glyphs);
    plat::FontRequest font = GameFont(24);
    // The result is not looked at: a glyph that failed stays a gap when drawn.
    CreateGlyphTextures(&glyphs, text, NumberColour(number), &font);
    return 1;
}

// When the material could not be taken, duration is 0 and this answers 1 at once.
int NumberEffect::IsFinished() { return tick >= duration ? 1 : 0; }

void NumberEffect::Update() { MovingMeshEffect::Update(); }

void NumberEffect::ShiftWithBoard() {
    plat::Matrix t;
    plat::MatrixTranslation(&t, 0.f, 0.f, -0.5f);
    plat::MatrixMultiply(&world, &world, &t);
}

void NumberEffect::DrawNumber(plat::GraphicsDevice* device, plat::MatrixStack* stack, float) {
    if (!model || !stack || !glyphs) return;
    const Layout layout = LayoutFor(glyphs->count);
    stack->Push();
    stack->Scale(layout.scale, layout.scale, 1.f);
    stack->MultMatrix(&world);
    float x = layout.firstX;
    for (int i = 0; i < glyphs->count; ++i) {
        // Without its texture the model would draw a plain quad.
        if (plat::Texture* glyph = glyphs->GetAt(i)) {
            stack->Push();
            stack->Translate(x, 0.f, 0.f);
            model->DrawWithMaterialTexture(device, stack->GetTop(), &material, glyph);
            stack->Pop();
        }
        x += layout.step;
    }
    stack->Pop();
}

plat::Colour NumberEffect::NumberColour(int n) {
    // Each limit belongs to the next colour: 24 gives cyan and 25 magenta. Negative numbers come
    // out white with those below 10.
    if (n < 10) return 0xFFFFFFFFu;
    if (n < 25) return 0xFF00FFFFu;
    if (n < 50) return 0xFFFF00FFu;
    if (n < 100) return 0xFFFFFF00u;
    return 0xFFFF0000u;
}

// From five glyphs on, scale and step stay the same and a longer number grows to the right: five
// glyphs stand at -0.2, 0, 0.2, 0.4 and 0.6.
NumberEffect::Layout NumberEffect::LayoutFor(int g) {
    if (g <= 1) return {1.0f, 0.5f, 0.f};
    if (g == 2) return {1.0f, 0.5f, -0.5f};
    if (g == 3) return {0.5f, 0.3f, -0.3f};
    if (g == 4) return {0.45f, 0.25f, -0.25f};
    return {0.4f, 0.2f, -0.2f};
}
