// Checked number readers of the game.
#include "game/state/checked_numbers.h"

#include <cctype>
#include <climits>
#include <cmath>

namespace {

// Turns loosely typed values and text into ints and floats that stay in range. The two value
// readers first ask GameValueIsNumber, then refuse NaN and infinities, and write their result
// last, so a refusal leaves the caller's variable as it was. That order matters to the int
// conversion here: NaN would pass both of its comparisons and reach the cast, which is undefined
// for it. Fractions are cut toward zero, so -2.9 becomes -2.
int saturatedFromDouble(double number)
{
    if (number >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (number <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(number);
}

} // namespace

bool GameValueIsNumber(const fw::Value& value)
{
    switch (value.getType()) {
    case fw::Value::Type::BYTE:
    case fw::Value::Type::INTEGER:
    case fw::Value::Type::UNSIGNED:
    case fw::Value::Type::FLOAT:
    case fw::Value::Type::DOUBLE:
    case fw::Value::Type::BOOLEAN: return true;
    default: return false;
    }
}

bool GameReadInt(const fw::Value& value, int& out)
{
    if (!GameValueIsNumber(value)) return false;
    const double number = value.asDouble();
    if (!std::isfinite(number)) return false;
    out = saturatedFromDouble(number);
    return true;
}

bool GameReadFloat(const fw::Value& value, float& out)
{
    if (!GameValueIsNumber(value)) return false;
    const double number = value.asDouble();
    if (!std::isfinite(number)) return false;
    // This limit lies a little below the largest float, so narrowing cannot yield infinity: 1e39
    // becomes 3e38.
    const double largest = static_cast<double>(3.0e38f);
    out = static_cast<float>(number > largest ? largest : number < -largest ? -largest : number);
    return true;
}

int GameTextToInt(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    // At most one sign is consumed; in "--5" the second one is no digit, so the result is 0.
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    long long magnitude = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        magnitude = magnitude * 10 + (text[at] - '0');
        // The cap is one above INT_MAX so that "-2147483648" can still be reached. Capping after
        // each digit also keeps the next multiplication by 10 well inside long long.
        if (magnitude > static_cast<long long>(INT_MAX) + 1) magnitude = static_cast<long long>(INT_MAX) + 1;
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX) return INT_MAX;
    if (signedValue < INT_MIN) return INT_MIN;
    return static_cast<int>(signedValue);
}

int GameSaturatingAdd(int a, int b)
{
    // Widened before adding, since overflow of an int sum is undefined.
    const long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

int GameClampInt(int value, int lowest, int highest)
{
    return value < lowest ? lowest : value > highest ? highest : value;
}
