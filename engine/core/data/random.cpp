// The engine's 15-bit generator and the random helpers built on it.
#include "engine/core/data/random.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "engine/core/data/counters.h"
#include "framework/base/log.h"

namespace {

// A 64-bit linear congruential generator; its top 15 bits are the output, so the low bits'
// short periods never show.
struct Generator
{
    std::uint64_t state = 0;
    bool seeded = false;

    void seed(std::uint64_t value)
    {
        // The exclusive or maps different seeds to different states, so no two seeds start the
        // same sequence.
        state = value ^ 0x9E3779B97F4A7C15ull;
        seeded = true;
    }

    int next()
    {
        // Seeding waits for the first draw, so an earlier vykutils_RandomSeed call is kept and the
        // clock is not used.
        if (!seeded)
            seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Shifting 64 bits right by 49 leaves 15, which gives 0..32767. The unsigned product above
        // wraps by definition.
        return static_cast<int>(state >> 49);
    }
};

Generator& generator()
{
    static Generator instance;
    return instance;
}

// Draws an index in first..last with vykcom_RandomInt, kept inside 0..count-1.
int pickIndex(int first, int last, int count)
{
    int pick = vykcom_RandomInt(first, last);
    // A range reaching past the list falls back on its last item: with 3 items, a draw of 4 gives
    // 2. The count must be at least 1, which both callers ensure by returning early for an empty
    // list.
    return std::clamp(pick, 0, count - 1);
}

} // namespace

void vykutils_RandomSeed(unsigned int seed)
{
    generator().seed(seed);
}

int vykutils_Rand()
{
    return generator().next();
}

float vykutils_Random01()
{
    return static_cast<float>(vykutils_Rand()) / 32767.0f;
}

float vykutils_Random01Double()
{
    return static_cast<float>(static_cast<double>(vykutils_Rand()) / 32767.0);
}

int vykcom_RandomInt(int min, int max)
{
    float r = vykutils_Random01();
    // Widened first, because max - min can overflow an int. For 30..40 the span is 10, so a draw
    // of 0.04 rounds to 30 and one of 0.97 to 40.
    float span = static_cast<float>(static_cast<long long>(max) - min);
    return static_cast<int>(std::roundf(r * span) + static_cast<float>(min));
}

std::string vykcom_RandomListItem(const std::deque<std::string>& list)
{
    if (list.empty()) return std::string();
    int count = static_cast<int>(list.size());
    return list[static_cast<std::size_t>(pickIndex(0, count - 1, count))];
}

bool vykutils_RandomChance(double p)
{
    // The strict comparison makes a p of 0 never true, even when the draw is 0.
    return p > vykutils_Random01Double();
}

double vykutils_RandomRange(double a, double b)
{
    return a + (b - a) * static_cast<double>(vykutils_Random01Double());
}

fw::Value vykcom_TermoRandomizer(vykcom_TermoRandomizerRecord& record)
{
    int count = static_cast<int>(record.list.size());
    const char* name = record.name.c_str();
    // These checks only log; the pick goes on and pickIndex keeps the index inside the list.
    if (record.cold < 0 || record.hot < 0) fw::log("Cold or Hot < 0 (TermoRandomizer) %s", name);
    if (record.cold >= count) fw::log("Cold > size of list (TermoRandomizer) %s.", name);
    if (record.hot >= count) fw::log("Hot > size of list (TermoRandomizer) %s.", name);
    // Returns before the counter is touched, so an empty list counts no use.
    if (count == 0) return fw::Value();

    vykcom_Counter counter = vykcom_GetCounter(name);
    int uses = counter.count;
    int first = 0;
    int last = record.cold;
    // With 10 items, cold 2 and hot 5, uses 0..2 pick from items 0..2, uses 3..5 from 3..5, and
    // later ones from 6..9.
    if (uses > record.hot) {
        first = record.hot + 1;
        last = count - 1;
    } else if (uses > record.cold) {
        first = record.cold + 1;
        last = record.hot;
    }

    int pick = pickIndex(first, last, count);
    // Six redraws at most, since a range of one item would otherwise repeat forever.
    for (int retry = 0; retry < 6 && pick == record.last; ++retry)
        pick = pickIndex(first, last, count);
    record.last = pick;

    counter.count = uses + 1;
    // Each use sets the time back to the full memory.
    counter.time = static_cast<float>(record.memory);
    vykcom_StoreCounter(name, counter);
    return record.list[static_cast<std::size_t>(pick)];
}
