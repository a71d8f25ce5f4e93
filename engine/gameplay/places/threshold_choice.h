// The choice of the threshold that a falling value (durability, life) crosses: among the
// usable thresholds whose value lies above the current value, the nearest. The distance kept
// for the comparison is cut to a whole number (the first kept distance is 2147483647), so a
// later threshold wins only when its distance is below that cut value; an earlier one wins a
// tie.
#pragma once

// The index of the chosen threshold, or -1 when none lies above current.
int vykcom_ChooseThreshold(const float* values, const bool* usable, int count, float current);
