#include "puzzle/Board.h"

// Every step is taken to single precision in the order written: the tables of
// intervals players know come out of exactly this arithmetic.

int Board::CurrentLevel() const { return stageLevel ? *stageLevel : 1; }

int Board::SpawnPercent() {
    // Per difficulty: level × perLevel, then × scale, then + offset, in that order.
    struct Rate {
        float perLevel, scale, offset;
    };
    static constexpr Rate Rates[] = {
        {0.04f, 10.f, 15.f}, {0.02f, 18.f, 20.f}, {0.013333334f, 32.f, 15.f}, {0.01f, 25.f, 45.f}};
    if (difficulty < Easy || difficulty > Luna) return 0;
    const Rate& rate = Rates[difficulty];
    float p = static_cast<float>(CurrentLevel()) * rate.perLevel;
    p = p * rate.scale;
    p = p + rate.offset;
    return static_cast<int>(p);
}

void Board::RetimeForLevel(int level) {
    float factor = 0.f;
    bool counted = false;
    for (int g = 0; g < BoardTimedColourGroups; ++g) {
        if (vanishingByGroup[g] == 0) continue;
        const float t = static_cast<float>(g + 1) * 0.16666667f;
        const float share = t * 0.2f;
        factor = factor + (t - share);
        counted = true;
    }
    if (counted) factor = factor + 1.f;

    float x;
    switch (difficulty) {
    case Easy:
        x = static_cast<float>(25 - level) * 0.04f;
        x = x * 300.f;
        scrollInterval = 300 + static_cast<int>(x);
        break;
    case Hard:
        x = static_cast<float>(75 - level) / 75.f;
        x = x * 250.f;
        scrollInterval = 315 + static_cast<int>(x);
        break;
    case Luna:
        x = static_cast<float>(100 - level) * 0.01f;
        x = x * 80.f;
        scrollInterval = 450 + static_cast<int>(x);
        break;
    default:
        x = static_cast<float>(50 - level) / 50.f;
        x = x * 275.f;
        scrollInterval = 300 + static_cast<int>(x);
        break;
    }
    if (factor > 0.f) scrollInterval = static_cast<int>(static_cast<float>(scrollInterval) * factor);
    // Easy's formula reaches zero at level 50; the climb can go on to 100.
    if (scrollInterval < 1) scrollInterval = 1;
}

void Board::RetimeWithStageLevel() { RetimeForLevel(CurrentLevel()); }

void Board::RetimeKeepFraction() {
    const float frac =
        scrollInterval > 0 ? static_cast<float>(scrollCounter) / static_cast<float>(scrollInterval) : 0.f;
    RetimeWithStageLevel();
    scrollCounter = static_cast<int>(static_cast<float>(scrollInterval) * frac);
}
