// The money label and the action that counts it.
#include "game/ui/money_counting.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "framework/base/ref_ptr.h"
#include "framework/ui/text_bmfont.h"
#include "game/state/game_values.h"
#include "game/state/money.h"

namespace {

// Keeps the money label in step with g_Money, either at once or through a timed count. The label
// and the number last written to it are shared state: each write goes through writeMoneyLabel(),
// so a new count starts from what the player sees. Changes enter at CountMoneyLabel(), which finds
// a running count by its tag and re-aims it, or else starts one.
fw::RefPtr<fw::ui::TextBMFont>& g_MoneyLabel()
{
    // Never destroyed: no node is released from a static destructor at exit.
    static auto* label = new fw::RefPtr<fw::ui::TextBMFont>();
    return *label;
}

// The number the money label shows now.
double& shownMoney()
{
    static double shown = 0.0;
    return shown;
}

// The shown number truncated toward zero, held to the int range.
int shownAsInt(double shown)
{
    // The negated tests also catch NaN, which becomes INT_MIN; casting it, or a number outside the
    // int range, would be undefined.
    if (!(shown > INT_MIN)) return INT_MIN;
    if (!(shown < INT_MAX)) return INT_MAX;
    return static_cast<int>(shown);
}

void writeMoneyLabel(fw::Node* target, double shown)
{
    shownMoney() = shown;
    if (auto* label = dynamic_cast<fw::ui::TextBMFont*>(target))
        label->setString(FormatMoney(shownAsInt(shown)));
}

void showCommittedSum()
{
    writeMoneyLabel(GetMoneyLabel(), g_Money);
}

flyex_MoneyChanging* countOn(fw::ui::TextBMFont* label)
{
    return label ? dynamic_cast<flyex_MoneyChanging*>(label->getActionByTag(flyex_MoneyChanging::kTag))
                 : nullptr;
}

} // namespace

flyex_MoneyChanging* flyex_MoneyChanging::create(int target, float duration)
{
    auto* action = new flyex_MoneyChanging();
    // Must be set before ReAim(), which measures the distance to the target from _shown.
    action->_shown = shownMoney();
    action->ReAim(target, duration);
    action->autorelease();
    return action;
}

void flyex_MoneyChanging::ReAim(int target, float duration)
{
    _target = target;
    // Subtracting as double avoids int overflow: from -2000000000 to 2000000000 the distance is
    // held to INT_MAX. The fraction is dropped too, so the steps may end beside the target, and
    // stop() writes the exact sum.
    _delta = shownAsInt(static_cast<double>(target) - _shown);
    _duration = duration;
    _remaining = duration;
}

bool flyex_MoneyChanging::isDone() const
{
    return _remaining < 0.0f;
}

void flyex_MoneyChanging::stop()
{
    showCommittedSum();
    fw::Action::stop();
}

void flyex_MoneyChanging::step(float dt)
{
    _remaining -= dt;
    // With _delta 100 and _duration 2, a dt of 0.5 adds 25. The guard keeps a division by zero or
    // a non-finite dt out of _shown.
    if (_duration > 0.0f && std::isfinite(dt)) _shown += static_cast<double>(_delta) * dt / _duration;
    writeMoneyLabel(getTarget(), _shown);
}

flyex_MoneyChanging* flyex_MoneyChanging::clone() const
{
    auto* copy = new flyex_MoneyChanging();
    copy->_target = _target;
    copy->_delta = _delta;
    // A copy gets the full duration, not the time left.
    copy->_remaining = _duration;
    copy->_duration = _duration;
    copy->_shown = shownMoney();
    copy->autorelease();
    return copy;
}

std::string FormatMoney(int amount)
{
    char text[32];
    // The precision counts digits only, so -7 gives "-0007$".
    std::snprintf(text, sizeof text, "%.04d$", amount);
    return text;
}

void SetMoneyLabel(fw::ui::TextBMFont* label)
{
    g_MoneyLabel() = label;
    showCommittedSum();
}

fw::ui::TextBMFont* GetMoneyLabel()
{
    return g_MoneyLabel().get();
}

void RefreshMoneyLabel()
{
    fw::ui::TextBMFont* label = GetMoneyLabel();
    flyex_MoneyChanging* running = countOn(label);
    if (running == nullptr) {
        showCommittedSum();
        return;
    }
    // A count already heading for g_Money keeps its pace.
    if (running->GetTarget() == g_Money) return;
    CountMoneyLabel(g_Money, running->GetRemaining());
}

void CountMoneyLabel(int committed, float duration)
{
    fw::ui::TextBMFont* label = GetMoneyLabel();
    if (label == nullptr) return;
    flyex_MoneyChanging* running = countOn(label);
    // Written as a negation so that NaN also shows the sum at once.
    if (!(duration > 0.0f) || !std::isfinite(duration)) {
        if (running) label->stopActionByTag(flyex_MoneyChanging::kTag);
        showCommittedSum();
        return;
    }
    if (running) {
        // A small change does not hurry a long count.
        running->ReAim(committed, std::max(duration, running->GetRemaining()));
        return;
    }
    auto* count = flyex_MoneyChanging::create(committed, duration);
    // Without the tag countOn() would miss this count, and the next change would start a second
    // one.
    count->setTag(flyex_MoneyChanging::kTag);
    label->runAction(count);
}

void InstallMoneyCounter()
{
    SetMoneyCounter(CountMoneyLabel);
}
