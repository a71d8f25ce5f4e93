// The durability of an active place and the procs its changes call, and the use procs.
#include <cmath>

#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/threshold_choice.h"
#include "engine/gameplay/procs/proc_runner.h"

namespace {

// ChangeDurability applies a delta, then calls the installed procs in a fixed order: changed,
// increased or decreased, then either below-zero or at most one threshold proc. Each call passes
// the address of the durability field itself, so a value written there by a handler is what the
// later checks compare. CallUseProc is independent of durability and runs one use proc picked by
// index.
constexpr float indestructible = 2147483647.0f;
constexpr uint32_t eventDurabilityChanged = 110;
constexpr uint32_t eventDurabilityIncreased = 111;
constexpr uint32_t eventDurabilityDecreased = 112;
constexpr uint32_t eventDurabilityThreshold = 114;
constexpr uint32_t eventDurabilityBelowZero = 115;
constexpr uint32_t eventUseProc = 155;

// The threshold whose proc the durability calls: the nearest usable one above current.
int chooseThreshold(const vyk_ActivePlace& place, float current)
{
    float values[vyk_ActivePlace::ThresholdCount];
    bool usable[vyk_ActivePlace::ThresholdCount];
    for (int i = 0; i < vyk_ActivePlace::ThresholdCount; ++i) {
        values[i] = place.thresholds[i].value;
        usable[i] = place.thresholds[i].proc.handler != nullptr;
    }
    return vykcom_ChooseThreshold(values, usable, vyk_ActivePlace::ThresholdCount, current);
}

} // namespace

void vyk_ActivePlace::ChangeDurability(float delta)
{
    // NaN is refused because it would stay in durability through every later addition and make the
    // comparisons below false.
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
    // Durability is not clamped: 5 with a delta of -8 becomes -3, which calls changed, decreased
    // and below-zero, then returns with lastThreshold untouched.
    if (durabilityBelowZeroProc.handler && durability <= 0.0f) {
        call(eventDurabilityBelowZero, durabilityBelowZeroProc);
        return;
    }
    const int chosen = chooseThreshold(*this, durability);
    // Repeated changes that choose the same threshold call its proc once; a negative choice leaves
    // lastThreshold as it was, so returning to that threshold stays silent.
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
