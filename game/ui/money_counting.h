// The head-up display's money label and its counting. The money itself is committed at once
// (game/state/money.h); the label follows it: flyex_MoneyChanging counts the number the label
// shows to the committed sum over a duration, and a change made while it counts re-aims it to
// the new sum. A duration of 0 or less shows the sum at once; a refresh of the display lets a
// running count go on. The label reads "%.04d$": at least four digits and a dollar sign
// ("0007$", "12345$").
#pragma once

#include <string>

#include "framework/actions/action.h"

namespace fw::ui {
class TextBMFont;
}

class flyex_MoneyChanging : public fw::Action
{
public:
    // The tag of the count on the money label.
    static constexpr int kTag = 200;

    // Counts from the number shown now to target over duration seconds (> 0). Autoreleased.
    static flyex_MoneyChanging* create(int target, float duration);

    // Counts on from the number shown now to a new target, over a new duration.
    void ReAim(int target, float duration);
    int GetTarget() const { return _target; }
    float GetRemaining() const { return _remaining; }

    bool isDone() const override;
    // The label shows the committed sum.
    void stop() override;
    // Moves the shown number on by the share of the rest that dt takes of the duration.
    void step(float dt) override;
    flyex_MoneyChanging* clone() const override;

private:
    flyex_MoneyChanging() = default;

    int _target = 0;
    int _delta = 0;
    float _remaining = 0.0f;
    float _duration = 0.0f;
    double _shown = 0.0;
};

// "%.04d$" of amount.
std::string FormatMoney(int amount);

// The label the display shows the money on (retained until replaced), written with the
// committed sum at once; null forgets it.
void SetMoneyLabel(fw::ui::TextBMFont* label);
fw::ui::TextBMFont* GetMoneyLabel();
// Writes g_Money into the money label, where there is one; a count that runs goes on, turned
// to g_Money within the time it has left.
void RefreshMoneyLabel();
// The display's money counter: counts the money label to committed over duration seconds, or
// re-aims a count that runs, within the longer of duration and the time it has left; shows the
// sum at once for a duration of 0 or less.
void CountMoneyLabel(int committed, float duration);
// Hands CountMoneyLabel to the money changes (done at launch).
void InstallMoneyCounter();
