#include "graphics/Model.h"
#include "graphics/TextureList.h"
#include "platform/drawing/MatrixStack.h"
#include "puzzle/Board.h"
#include "puzzle/BoardActor.h"
#include "puzzle/BoardEffectList.h"
#include "puzzle/Die.h"
#include "puzzle/FloorCell.h"

namespace {

constexpr int32_t FadingDie = 0x2100;  // Appearing or Vanishing

float SquaredDistance(float x, float y, float z, const plat::Vector3& eye) {
    const float dx = x - eye.x;
    const float dy = y - eye.y;
    const float dz = z - eye.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

void Board::Draw(Renderer* renderer, plat::MatrixStack* stack, const plat::Vector3* eye, int yaw) {
    if (!stack) return;
    const plat::Vector3 origin = {0.f, 0.f, 0.f};
    const plat::Vector3 viewer = eye ? *eye : origin;

    stack->Push();
    stack->Translate(0.f, 0.f, -scrollProgress);

    stack->Push();
    stack->MultMatrixLocal(&baseMatrix);
    stack->Translate(0.f, -0.5f, 0.5f);
    // Solid tiles lie side by side in one plane and never overlap, so their
    // order among themselves changes no pixel: a run of them is drawn one
    // texture at a time, each texture's tiles in one draw. So is a run of
    // tiles appearing together, at one alpha, in the same plane. Sinking
    // tiles keep their place in the order.
    const auto placeCell = [&](int i) {
        stack->Translate(static_cast<float>(i % BoardColumns - 4), 0.f, static_cast<float>(i / BoardColumns - 5));
    };
    const auto drawCell = [&](int i) {
        stack->Push();
        placeCell(i);
        cells[i]->Draw(stack, device);
        stack->Pop();
    };
    const auto state = [&](int i) { return cells[i] ? cells[i]->state : FloorCellState::Gone; };
    // Cells i.. that draw alike with cell i, in one plane: the end of their run.
    const auto runEnd = [&](int i) {
        int end = i + 1;
        while (end < BoardCellCount && state(end) == state(i) && cells[end]->tileModel == cells[i]->tileModel &&
               cells[end]->DrawAlpha() == cells[i]->DrawAlpha())
            ++end;
        return end;
    };
    for (int i = 0; i < BoardCellCount;) {
        const FloorCellState kind = state(i);
        if (kind != FloorCellState::Normal && kind != FloorCellState::Appearing) {
            if (cells[i]) drawCell(i);
            ++i;
            continue;
        }
        const int end = runEnd(i);
        for (int sheet = 0; sheet < FloorSheetCells; ++sheet) {
            plat::Matrix worlds[BoardCellCount];
            uint32_t count = 0;
            Model* model = nullptr;
            plat::Texture* texture = nullptr;
            for (int k = i; k < end; ++k) {
                FloorCell* cell = cells[k];
                if (cell->SheetCell() != sheet) continue;
                plat::Texture* t = cell->tiles ? cell->tiles->GetAt(sheet) : nullptr;
                const bool alike = cell->tileModel && cell->tileModel->GetMaterial(0) && t &&
                                   (!model || (model == cell->tileModel && texture == t));
                if (!alike) {
                    // Not like the others: drawn as it is.
                    drawCell(k);
                    continue;
                }
                model = cell->tileModel;
                texture = t;
                stack->Push();
                placeCell(k);
                worlds[count++] = *stack->GetTop();
                stack->Pop();
            }
            if (!count) continue;
            plat::Material material = *model->GetMaterial(0);
            if (kind == FloorCellState::Appearing) material.diffuse.a = cells[i]->DrawAlpha();
            model->DrawWithMaterialTextureAt(device, worlds, count, &material, texture);
        }
        i = end;
    }
    stack->Pop();

    // Fading dice wait in a list from far to near; equal distances keep the visiting order.
    DrawRecord records[BoardCellCount];
    int count = 0;
    for (int r = 0; r < BoardRows; ++r) {
        for (int c = 0; c < BoardColumns; ++c) {
            Die* die = dice[c + r * BoardColumns];
            if (!die) continue;
            stack->Push();
            stack->Translate(static_cast<float>(c - 4), 0.f, static_cast<float>(r - 5));
            const plat::Matrix* top = stack->GetTop();
            if (!DieStateHas(die->state, FadingDie)) {
                die->Draw(top);
            } else {
                const float d = SquaredDistance(top->m[3][0], top->m[3][1], top->m[3][2], viewer);
                int at = count;
                for (int i = 0; i < count; ++i) {
                    if (records[i].distance < d) {
                        at = i;
                        break;
                    }
                }
                for (int i = count; i > at; --i) records[i] = records[i - 1];
                records[at] = DrawRecord{die, *top, c, r, d};
                ++count;
            }
            stack->Pop();
        }
    }

    float playerDistance = 0.f;
    if (player) {
        plat::Vector3 p = {0.f, 0.f, 0.f};
        player->GetDrawPos(&p);
        playerDistance = SquaredDistance(p.x, p.y, p.z, viewer);
    }
    bool playerDrawn = !player;
    for (int i = 0; i < count; ++i) {
        if (!playerDrawn && records[i].distance <= playerDistance) {
            player->Draw(stack, &viewer, yaw);
            playerDrawn = true;
        }
        records[i].die->Draw(&records[i].world);
    }
    if (!playerDrawn) player->Draw(stack, &viewer, yaw);

    stack->Push();
    if (effects) effects->DrawTyped(device, renderer, stack, -scrollProgress);
    stack->Pop();

    stack->Pop();
}
