// Money changes committed at once.
#include "game/state/money.h"

#include <climits>
#include <utility>

#include "game/state/checked_numbers.h"
#include "game/state/game_values.h"

namespace {

// A function-local static exists from its first use, whatever the order in which globals are
// initialised.
MoneyCounter& moneyCounter()
{
    static MoneyCounter counter;
    return counter;
}

} // namespace

void SetMoneyCounter(MoneyCounter counter)
{
    moneyCounter() = std::move(counter);
}

float MoneyCountSeconds(int amount, float seconds)
{
    if (seconds != 0.0f) return seconds;
    const struct
    {
        int above;
        float seconds;
    } steps[] = {{20, 1.5f}, {10, 1.0f}, {5, 0.5f}, {2, 0.2f}};
    // The steps run from large to small and the first match wins: 12 passes 20 and takes 1.0,
    // while -50 matches none.
    for (const auto& step : steps)
        if (amount > step.above) return step.seconds;
    return 0.01f;
}

void AnimateMoneyChange(int delta, float seconds)
{
    // Saturating first keeps a large gain from overflowing; the clamp then turns 30 - 50 into 0.
    g_Money = GameClampInt(GameSaturatingAdd(g_Money, delta), 0, INT_MAX);
    if (moneyCounter()) moneyCounter()(g_Money, MoneyCountSeconds(delta, seconds));
}
