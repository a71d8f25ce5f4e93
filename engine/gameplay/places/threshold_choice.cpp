// The choice of the crossed threshold.
#include "engine/gameplay/places/threshold_choice.h"

// Makes one pass over the usable values above current. With current 10, 12.9 beats a later 12.5:
// its distance 2.9 is kept as 2, and 2.5 is not below 2.
int vykcom_ChooseThreshold(const float* values, const bool* usable, int count, float current)
{
    int chosen = -1;
    long long keptDistance = 2147483647LL;
    for (int i = 0; i < count; ++i) {
        if (!usable[i] || !(values[i] > current)) continue;
        const float distance = values[i] - current;
        if (distance < static_cast<float>(keptDistance)) {
            chosen = i;
            keptDistance = static_cast<long long>(distance);
        }
    }
    return chosen;
}
