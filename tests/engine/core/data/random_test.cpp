// The engine's random numbers: the 15-bit generator, the uniform helpers, list picks and
// the TermoRandomizer's drift from cold to hot items.
#include "engine/core/data/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/data/counters.h"
#include "framework/base/log.h"
#include "framework/base/log_capture.h"

using fw::Value;

namespace {

// Lets every counter without a place run out and go.
void expireCounters()
{
    // Counters are found by name and outlive the record that uses them, so tests call this first
    // to start from a count of zero. The step is far longer than the longest memory time set here,
    // which is 100.
    vykcom_UpdateTimedProcs(1.0e9f);
    vykcom_UpdateTimedProcs(1.0e9f);
}

} // namespace

TEST(Random, SeedMakesDrawsRepeatable)
{
    vykutils_RandomSeed(1234);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i)
        first.push_back(vykutils_Rand());
    vykutils_RandomSeed(1234);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(vykutils_Rand(), first[static_cast<std::size_t>(i)]);
    // A neighbouring seed has to give another sequence. Two unrelated 15-bit sequences agree in
    // about 100 / 32768 of a draw per hundred, so fewer than five matches is a generous limit.
    vykutils_RandomSeed(1235);
    int same = 0;
    for (int i = 0; i < 100; ++i)
        same += vykutils_Rand() == first[static_cast<std::size_t>(i)];
    EXPECT_LT(same, 5);
}

TEST(Random, GeneratorCoversFifteenBits)
{
    vykutils_RandomSeed(5);
    // Each extreme starts at the opposite end of the range, so the first draw already replaces it.
    int lowest = vyk_RandomMax, highest = 0;
    std::vector<int> buckets(16, 0);
    // That is 2097152 draws, about 64 for each of the 32768 values, so both 0 and the maximum are
    // practically certain to turn up.
    const int draws = 1 << 21;
    for (int i = 0; i < draws; ++i) {
        int r = vykutils_Rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, vyk_RandomMax);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
        // The shift keeps the top four of the fifteen bits: 2047 goes to bucket 0, 2048 to bucket
        // 1 and 32767 to bucket 15. The range checks above must come first, since a larger value
        // would index past the vector.
        ++buckets[static_cast<std::size_t>(r >> 11)];
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, vyk_RandomMax);
    // An even spread puts 131072 draws in each bucket, and the margin is a twentieth of that,
    // 6553.
    for (int count : buckets)
        EXPECT_NEAR(count, draws / 16, draws / 16 / 20);
}

TEST(Random, UnitNumbersStayInRange)
{
    vykutils_RandomSeed(6);
    for (int i = 0; i < 20000; ++i) {
        float single = vykutils_Random01();
        float twice = vykutils_Random01Double();
        ASSERT_GE(single, 0.0f);
        ASSERT_LE(single, 1.0f);
        ASSERT_GE(twice, 0.0f);
        ASSERT_LE(twice, 1.0f);
        double ranged = vykutils_RandomRange(-3.0, 3.0);
        ASSERT_GE(ranged, -3.0);
        ASSERT_LE(ranged, 3.0);
    }
}

// Both ends are included with half the weight of an inner value.
TEST(Random, IntegerIncludesBothEnds)
{
    vykutils_RandomSeed(8);
    // A range of a single value has zero width and must still return that value.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(vykcom_RandomInt(5, 5), 5);

    struct Case
    {
        int min, max;
        std::vector<double> weights; // expected share of each value from min to max
    };
    // These are the shares that rounding a uniform real number would give. Over 0 to 4, the value
    // 0 gets only the stretch up to 0.5, one eighth of the width, while 1 gets 0.5 to 1.5, a
    // quarter.
    const std::vector<Case> cases = {
        {0, 1, {0.5, 0.5}},
        {0, 4, {0.125, 0.25, 0.25, 0.25, 0.125}},
        {-3, -1, {0.25, 0.5, 0.25}},
        {10, 12, {0.25, 0.5, 0.25}},
    };
    const int draws = 200000;
    for (const Case& c : cases) {
        std::map<int, int> seen;
        for (int i = 0; i < draws; ++i)
            ++seen[vykcom_RandomInt(c.min, c.max)];
        // The map is sorted, so its first and last keys are the smallest and largest values drawn.
        // This has to be read before the loop below, because seen[v] inserts missing values and
        // would make an end look drawn when it never was.
        EXPECT_EQ(seen.begin()->first, c.min);
        EXPECT_EQ(seen.rbegin()->first, c.max);
        for (int v = c.min; v <= c.max; ++v)
            EXPECT_NEAR(seen[v] / double(draws), c.weights[static_cast<std::size_t>(v - c.min)], 0.01)
                << c.min << ".." << c.max << " value " << v;
    }
    // A range as wide as int does not overflow.
    int wide = vykcom_RandomInt(INT_MIN / 2, INT_MAX / 2);
    // The ends are -1073741824 and 1073741823, so the width is 2147483647, exactly INT_MAX.
    EXPECT_GE(wide, INT_MIN / 2);
}

TEST(Random, ChanceFollowsItsProbability)
{
    vykutils_RandomSeed(9);
    // With this many draws the standard deviation of the share is about 0.0014 at a probability of
    // 0.25, so the margin of 0.01 is wide.
    const int draws = 100000;
    for (double p : {0.0, 0.25, 0.9}) {
        int hits = 0;
        for (int i = 0; i < draws; ++i)
            hits += vykutils_RandomChance(p);
        EXPECT_NEAR(hits / double(draws), p, 0.01) << p;
    }
}

TEST(Random, ListItemPicksEveryItemAndSurvivesAnEmptyList)
{
    vykutils_RandomSeed(10);
    // With nothing to pick from, the result is an empty string.
    EXPECT_EQ(vykcom_RandomListItem({}), "");
    const std::deque<std::string> sounds = {"gg_boom_1.mp3", "gg_boom_2.mp3", "gg_boom_3.mp3"};
    std::set<std::string> seen;
    // With 300 draws over three items a miss is practically impossible, so the set must equal the
    // list, with nothing missing and nothing foreign.
    for (int i = 0; i < 300; ++i)
        seen.insert(vykcom_RandomListItem(sounds));
    EXPECT_EQ(seen, std::set<std::string>(sounds.begin(), sounds.end()));
}

TEST(TermoRandomizer, PicksDriftFromColdToHot)
{
    // A wrong range could still give a fitting item by luck, so the whole drift is repeated under
    // twenty seeds.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        vykutils_RandomSeed(seed);
        // The record is new for each seed but the counter name is not. Seven uses left from the
        // previous seed would make the picks start in the hot range.
        expireCounters();
        vykcom_TermoRandomizerRecord record;
        record.name = "termo drift";
        record.memory = 5;
        record.cold = 1;
        record.hot = 3;
        for (int i = 0; i < 6; ++i)
            record.list.push_back(Value(i));

        // With cold 1 and hot 3, the first two picks come from items 0 to cold, the next two from
        // cold + 1 to hot, and the later ones from hot + 1 to the end of the list.
        const std::vector<std::pair<int, int>> ranges = {{0, 1}, {0, 1}, {2, 3}, {2, 3},
                                                         {4, 5}, {4, 5}, {4, 5}};
        for (std::size_t pick = 0; pick < ranges.size(); ++pick) {
            int item = vykcom_TermoRandomizer(record).asInt();
            EXPECT_GE(item, ranges[pick].first) << "seed " << seed << " pick " << pick;
            EXPECT_LE(item, ranges[pick].second) << "seed " << seed << " pick " << pick;
            // The call also writes its pick back into the record.
            EXPECT_EQ(record.last, item);
        }
        vykcom_Counter counter = vykcom_GetCounter("termo drift");
        // Each pick counts as one use. The time stands at the memory value of 5, not at a sum over
        // seven picks, and no tick has run it down yet.
        EXPECT_EQ(counter.count, 7);
        EXPECT_FLOAT_EQ(counter.time, 5.0f);
    }

    // Once the memory time has passed, the picks start cold again.
    vykcom_TermoRandomizerRecord record;
    record.name = "termo memory";
    record.memory = 1;
    // With both bounds at 0 each range holds one item, so the picks are fixed and need no seed:
    // item 0 first, then item 1.
    record.cold = 0;
    record.hot = 0;
    record.list = {Value("cold"), Value("hot")};
    EXPECT_EQ(vykcom_TermoRandomizer(record), Value("cold"));
    EXPECT_EQ(vykcom_TermoRandomizer(record), Value("hot"));
    // Twelve ticks add up to 1.2, past the memory time of 1 with room for float rounding.
    for (int tick = 0; tick < 12; ++tick)
        vykcom_UpdateTimedProcs(0.1f);
    EXPECT_EQ(vykcom_GetCounter("termo memory").count, 0);
    EXPECT_EQ(vykcom_TermoRandomizer(record), Value("cold"));
}

TEST(TermoRandomizer, AvoidsRepeatingTheLastPick)
{
    vykutils_RandomSeed(11);
    expireCounters();
    vykcom_TermoRandomizerRecord record;
    record.name = "termo repeat";
    record.memory = 100;
    record.cold = 1;
    record.hot = 1;
    record.list = {Value(0), Value(1)};
    // Independent picks from two items would repeat about 100 times in 200. At one in 128 the
    // expected number is below two, so the limit of 10 separates the cases clearly.
    int repeats = 0;
    int previous = vykcom_TermoRandomizer(record).asInt();
    // The record is kept through the loop while its counter is dropped, so what it holds about the
    // last pick carries over.
    for (int i = 0; i < 200; ++i) {
        expireCounters(); // the use count restarts, so every pick is from items 0 and 1
        int item = vykcom_TermoRandomizer(record).asInt();
        repeats += item == previous;
        previous = item;
    }
    // Seven draws that all repeat the last pick happen once in 128.
    EXPECT_LT(repeats, 10);
}

TEST(TermoRandomizer, BadBoundsAreLoggedAndStayInTheList)
{
    vykutils_RandomSeed(12);
    // The capture has to exist before the first pick, or the messages would be missed.
    fw::LogCapture log;
    vykcom_TermoRandomizerRecord record;
    record.name = "termo bad";
    record.cold = -1;
    record.hot = 10;
    record.list = {Value("a"), Value("b"), Value("c")};
    // Repeated picks raise the use count, so the bad bounds are tried in the later stages of the
    // drift as well as the cold one.
    for (int i = 0; i < 30; ++i) {
        std::string item = vykcom_TermoRandomizer(record).asString();
        EXPECT_TRUE(item == "a" || item == "b" || item == "c") << item;
    }
    // This stops the test before the list is indexed too far. More than two lines are accepted,
    // since later picks may log again.
    ASSERT_GE(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "Cold or Hot < 0 (TermoRandomizer) termo bad");
    EXPECT_EQ(log.lines()[1], "Hot > size of list (TermoRandomizer) termo bad.");

    vykcom_TermoRandomizerRecord empty;
    empty.name = "termo empty";
    // An empty list yields a null value.
    EXPECT_TRUE(vykcom_TermoRandomizer(empty).isNull());
    expireCounters();
}
