// Money changes committed at once.
#include "game/state/money.h"

#include <climits>
#include <utility>

#include "game/state/checked_numbers.h"
#include "game/state/game_values.h"

namespace {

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

void AnimateMoneyChange(int delta, float duration)
{
    g_Money = GameClampInt(GameSaturatingAdd(g_Money, delta), 0, INT_MAX);
    if (moneyCounter()) moneyCounter()(g_Money, duration);
}
