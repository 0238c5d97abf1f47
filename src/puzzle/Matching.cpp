/*
 * Finds groups of equal dice around one that landed and starts them vanishing. Match flood-fills
 * from the landed die, and when the group has at least as many dice as their value, VanishGroup
 * handles each member and asks for a number and a glow over it. The score callback, the re-timing
 * and the stage's longest chain follow. A vanishing die can still be joined, which is how chains
 * grow.
 */
#include "platform/drawing/MatrixMath.h"
#include "puzzle/AttachedEffect.h"
#include "puzzle/Board.h"
#include "puzzle/BoardEffectList.h"
#include "puzzle/Die.h"
#include "puzzle/NumberEffect.h"

void Board::Match(int column, int row) {
    Die* landed = DieAt(column, row);
    // A die showing 1 never forms a group.
    if (!landed || landed->faces[0] == 0) return;
    const int v = FaceIndexToValue(landed->faces[0]);

    int visited[BoardCellCount] = {};
    BoardGroup members;
    int count = 0;
    int maxChain = 0;
    if (!FloodFill(column, row, v, &count, &members, visited, &maxChain)) return;

    // A group without an earlier chain gets 1; one that includes a die of chain 2 gets 3.
    const int chain = maxChain + 1;
    VanishGroup(&members, chain);
    // The landed die's chain is read after VanishGroup has passed the new chain to its
    // StartVanish.
    if (scoreCallback) scoreCallback(stage, landed->chain, count, v);
    RetimeWithStageLevel();
    if (stageMaxChain && chain > *stageMaxChain) *stageMaxChain = chain;
}

int Board::FloodFill(int column, int row, int value, int* count, BoardGroup* members, int* visited, int* maxChain) {
    // Marked before the die is tested, so each cell is entered at most once and the recursion
    // ends.
    visited[column + row * BoardColumns] = 1;
    const Die* die = dice[column + row * BoardColumns];
    // Appearing, rolling and sinking dice never join, and nothing reaches through them.
    if (die && DieStateHas(die->state, DieIdleOrVanishing) && FaceIndexToValue(die->faces[0]) == value &&
        members->size < BoardCellCount) {
        if (die->chain > *maxChain) *maxChain = die->chain;
        members->cells[members->size++] = {column, row};
        ++*count;
        static constexpr int Steps[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
        for (const auto& step : Steps) {
            const int c = column + step[0];
            const int r = row + step[1];
            if (InGrid(c, r) && !visited[c + r * BoardColumns]) FloodFill(c, r, value, count, members, visited, maxChain);
        }
    }
    // Only the first call's result counts, as the recursion ignores the inner ones. Two connected
    // 3s give 0 and three give 1; the members found are stored either way.
    return *count >= value ? 1 : 0;
}

void Board::VanishGroup(const BoardGroup* members, int chain) {
    for (int i = 0; i < members->size; ++i) {
        const BoardCell cell = members->cells[i];
        Die* die = DieAt(cell.column, cell.row);
        if (!die) continue;
        const int value = FaceIndexToValue(die->faces[0]);
        // A die that is vanishing already is not counted again, so this test must come before
        // StartVanish.
        if (die->state != DieState::Vanishing) {
            const int g = die->ColourGroup(value);
            if (g >= 0 && g < BoardColourGroups) ++vanishingByGroup[g];
        }
        die->StartVanish(chain);
        // Taken after StartVanish, so the glow gets the time left as that call leaves it.
        const int remaining = die->vanishDuration - die->vanishTick;
        SpawnChainNumber(cell.column, cell.row, chain);
        SpawnVanishGlow(cell.column, cell.row, chain, value, remaining);
    }
}

void Board::SpawnVanishGlow(int column, int row, int chain, int value, int remainingTicks) {
    if (!effects) return;
    Effect* e = effects->Create(EffectType::Attached);
    if (!e) return;
    plat::Matrix world;
    // Column 4, row 5 is the origin: column 6, row 3 lies at x 2, z -2.
    plat::MatrixTranslation(&world, static_cast<float>(column - 4), 1.0f, static_cast<float>(row - 5));
    static_cast<AttachedEffect*>(e)->InitAttached(glowModel, &world, chain, value, remainingTicks,
                                                  DieAt(column, row));
}

void Board::SpawnChainNumber(int column, int row, int chain) {
    if (!effects) return;
    Effect* e = effects->Create(EffectType::Number);
    // Without an effect the die still vanishes; only its number is missing.
    if (!e) return;
    plat::Matrix scale, place, world, drift;
    plat::MatrixScaling(&scale, 0.5f, 0.5f, 0.5f);
    plat::MatrixTranslation(&place, static_cast<float>(column - 4), 2.0f, static_cast<float>(row - 5));
    plat::MatrixMultiply(&world, &scale, &place);
    plat::MatrixTranslation(&drift, 0.f, 0.02f, 0.f);
    static_cast<NumberEffect*>(e)->InitNumber(nullptr, glowModel, &world, chain, 50, EffectBlendAddNoDepth, 1, 1,
                                              &drift);
}
