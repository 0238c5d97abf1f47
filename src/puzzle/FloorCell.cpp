/*
 * Runs the life of one floor tile: solid, fading in, falling and gone. Start and ChangeState both
 * go through SetState, which resets the counter and the motion; Update then advances the counter
 * and moves on to the next state by itself. Draw only reads that state and takes its opacity from
 * DrawAlpha.
 */
#include "puzzle/FloorCell.h"

#include "graphics/Model.h"
#include "graphics/TextureList.h"
#include "platform/drawing/MatrixStack.h"

FloorCell::~FloorCell() {
    tileModel = nullptr;
    tiles = nullptr;
}

int FloorCell::Init(TextureList* tileSheet, Model* tileMesh) {
    tiles = tileSheet;
    tileModel = tileMesh;
    return 1;
}

int FloorCell::ChangeState(FloorCellState s) {
    SetState(s);
    return 1;
}

int FloorCell::Start(int tileIndex, FloorCellState s, int ticks) {
    // The tile code and duration are stored even when SetState then refuses to sink a tile that is
    // gone.
    tile = tileIndex;
    duration = ticks;
    SetState(s);
    return 1;
}

void FloorCell::SetState(FloorCellState s) {
    if (s == FloorCellState::Sinking) {
        if (state == FloorCellState::Gone) return;
        state = s;
        counter = 0;
        offset = {0.f, 0.f, 0.f};
        velocity = {0.f, -0.01f, 0.f};
        return;
    }
    state = s;
    counter = 0;
    offset = {0.f, 0.f, 0.f};
    velocity = {0.f, 0.f, 0.f};
}

FloorCellState FloorCell::Update() {
    switch (state) {
    case FloorCellState::Appearing:
        ++counter;
        if (counter >= duration) {
            SetState(FloorCellState::Normal);
            // SetState has already changed the state, so the one that just ended is returned by
            // name.
            return FloorCellState::Appearing;
        }
        return FloorCellState::Normal;
    case FloorCellState::Sinking:
        ++counter;
        // With a duration of 40 the fall length is 20: ticks 1 to 19 move the tile, by 0.012 at
        // first and about 0.57 in all, and tick 20 makes it gone.
        if (counter < FallLength()) {
            velocity.y -= 0.002f;
            offset.y += velocity.y;
            return FloorCellState::Normal;
        }
        SetState(FloorCellState::Gone);
        return FloorCellState::Sinking;
    default:
        return FloorCellState::Normal;
    }
}

float FloorCell::DrawAlpha() const {
    switch (state) {
    case FloorCellState::Appearing:
        return duration > 0 ? static_cast<float>(counter) / static_cast<float>(duration) : 1.f;
    case FloorCellState::Sinking: {
        float half = static_cast<float>(duration) * 0.5f;
        // At duration 40 and counter 10 the alpha is 0.5, so the tile fades twice as fast as it
        // appeared.
        return half > 0.f ? 1.f - static_cast<float>(counter) / half : 0.f;
    }
    case FloorCellState::Gone:
        return 0.f;
    default:
        return 1.f;
    }
}

void FloorCell::Draw(plat::MatrixStack* stack, plat::GraphicsDevice* device) {
    if (!tileModel || !stack) return;
    const plat::Material* material0 = tileModel->GetMaterial(0);
    if (!material0) return;
    plat::Texture* texture = tiles ? tiles->GetAt(SheetCell()) : nullptr;
    // The faded alpha goes into a copy, as the mesh's own material also serves tiles drawn solid.
    plat::Material faded = *material0;
    switch (state) {
    case FloorCellState::Normal:
        tileModel->DrawWithMaterialTexture(device, stack->GetTop(), material0, texture);
        break;
    case FloorCellState::Appearing:
        faded.diffuse.a = DrawAlpha();
        tileModel->DrawWithMaterialTexture(device, stack->GetTop(), &faded, texture);
        break;
    case FloorCellState::Sinking:
        stack->Push();
        stack->Translate(offset.x, offset.y, offset.z);
        faded.diffuse.a = DrawAlpha();
        tileModel->DrawWithMaterialTexture(device, stack->GetTop(), &faded, texture);
        stack->Pop();
        break;
    default:
        break;
    }
}
