// Checked readers for the numbers the game takes from its state file, the console words and
// scene data: only number-typed values (or number texts) count, non-finite numbers are
// refused, and every conversion and addition saturates instead of overflowing.
#pragma once

#include <cstdint>
#include <string>

#include "framework/base/value.h"

// True when value holds a number (byte, integer, unsigned, float, double or boolean).
bool GameValueIsNumber(const fw::Value& value);

// A number-typed value as an int, saturated to the int range; false (out untouched) for a
// value of another type or a number that is not finite.
bool GameReadInt(const fw::Value& value, int& out);
// A number-typed value as a finite float; false (out untouched) otherwise.
bool GameReadFloat(const fw::Value& value, float& out);

// Text read as the leading decimal integer that atoi would read (blanks, sign, digits),
// saturated to the int range; text without digits gives 0.
int GameTextToInt(const std::string& text);

// a + b held to the int range.
int GameSaturatingAdd(int a, int b);
// value held to lowest..highest.
int GameClampInt(int value, int lowest, int highest);
