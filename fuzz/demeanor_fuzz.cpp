// Fuzz target of demeanor text: the input is read as demeanor text (replacing, then again
// appending) and the choice runs over velocities taken from its bytes. Every record must
// have a usable time scale, and every choice must be a record of the list or none.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/gameplay/weapons/demeanor.h"
#include "framework/base/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fw::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    vyk_Demeanor demeanor;
    demeanor.Parse(text, false);
    demeanor.Parse(text.substr(size / 2), true);
    demeanor.SetThresholds(20.0f, -980.0f);
    for (const auto& record : demeanor.GetRecords())
        if (!std::isfinite(record->timeScale) || record->timeScale < 0.00001f) std::abort();
    for (std::size_t i = 0; i < size; ++i) {
        const float speed = static_cast<float>(static_cast<int8_t>(data[i])) * 3.0f;
        const fw::Vec2 velocity(speed, static_cast<float>(i % 7) * 40.0f - 120.0f);
        vyk_DemeanorRecord* chosen = demeanor.Choose(velocity, (data[i] & 1) != 0);
        if (chosen == nullptr) continue;
        bool found = false;
        for (const auto& record : demeanor.GetRecords())
            found = found || record.get() == chosen;
        if (!found) std::abort();
        demeanor.SetCurrent(chosen);
        if ((data[i] & 6) == 6) demeanor.SetMode(1 - demeanor.GetMode());
    }
    return 0;
}
