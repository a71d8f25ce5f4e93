// The durability of an active place and the procs its changes call, and the use procs.
#include <cmath>

#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/procs/proc_runner.h"

namespace {

constexpr float indestructible = 2147483647.0f;
constexpr uint32_t eventDurabilityChanged = 110;
constexpr uint32_t eventDurabilityIncreased = 111;
constexpr uint32_t eventDurabilityDecreased = 112;
constexpr uint32_t eventDurabilityThreshold = 114;
constexpr uint32_t eventDurabilityBelowZero = 115;
constexpr uint32_t eventUseProc = 155;

// The threshold whose proc the durability calls: among those with a proc and a value above
// current, the nearest; the distance kept for the comparison is cut to a whole number, and a
// later threshold wins only when its distance is below it. -1 for none.
int chooseThreshold(const vyk_ActivePlace& place, float current)
{
    int chosen = -1;
    long long keptDistance = 2147483647LL;
    for (int i = 0; i < vyk_ActivePlace::ThresholdCount; ++i) {
        const vyk_DurabilityThreshold& threshold = place.thresholds[i];
        if (threshold.proc.handler == nullptr || !(threshold.value > current)) continue;
        const float distance = threshold.value - current;
        if (distance < static_cast<float>(keptDistance)) {
            chosen = i;
            keptDistance = static_cast<long long>(distance);
        }
    }
    return chosen;
}

} // namespace

void vyk_ActivePlace::ChangeDurability(float delta)
{
    if (durability >= indestructible || delta == 0.0f || std::isnan(delta)) return;
    previousDurability = durability;
    durability += delta;
    void* const scene = vykcom_GetPlaceScene().scene;
    const auto call = [this, scene](uint32_t code, const vyk_PlaceProc& proc) {
        vykcom_CallProcFunction(code, proc.handler, scene, this, &proc.params,
                                reinterpret_cast<intptr_t>(&durability), 0, 0, 0, 0, 0);
    };
    if (durabilityChangedProc.handler) call(eventDurabilityChanged, durabilityChangedProc);
    if (durabilityIncreaseProc.handler && durability > previousDurability)
        call(eventDurabilityIncreased, durabilityIncreaseProc);
    if (durabilityDecreaseProc.handler && durability < previousDurability)
        call(eventDurabilityDecreased, durabilityDecreaseProc);
    if (durabilityBelowZeroProc.handler && durability <= 0.0f) {
        call(eventDurabilityBelowZero, durabilityBelowZeroProc);
        return;
    }
    const int chosen = chooseThreshold(*this, durability);
    if (chosen >= 0 && chosen != lastThreshold) {
        call(eventDurabilityThreshold, thresholds[chosen].proc);
        lastThreshold = chosen;
    }
}

int32_t vyk_ActivePlace::CallUseProc(int i)
{
    if (i < 0 || i >= UseProcCount) return vykProcResult_NotHandled;
    const vyk_PlaceProc& proc = useProcs[i];
    return vykcom_CallProcFunction(eventUseProc, proc.handler, vykcom_GetPlaceScene().scene, this,
                                   &proc.params, 0, 0, 0, 0, 0, 1);
}
