// Money changes: every change of g_Money is committed at once (saturating, never below 0), so
// nothing is lost when a scene ends while the display still counts. The head-up display's
// money label counts from the sum it shows to the committed one; until a display hands in its
// counter with SetMoneyCounter, the sum shows nowhere.
#pragma once

#include <functional>

// (committed sum, duration in seconds): the display counts its label to the sum, re-aimed by
// a later change; a duration of 0 or less shows the sum at once.
using MoneyCounter = std::function<void(int committed, float duration)>;
void SetMoneyCounter(MoneyCounter counter);

// The seconds the display counts a change of amount over: 0.01, or above 2 0.2, above 5 0.5,
// above 10 1.0 and above 20 1.5 (amount signed, so every payment takes 0.01); a non-zero
// seconds replaces the table.
float MoneyCountSeconds(int amount, float seconds);

// g_Money += delta at once, then the display counts to the new sum over
// MoneyCountSeconds(delta, seconds).
void AnimateMoneyChange(int delta, float seconds);
