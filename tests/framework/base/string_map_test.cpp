// StringMap, the map behind ValueMap: long random runs of every operation agree with a
// std::map, entries keep their addresses and their order of making, erasing while iterating
// works with a cached end, and keys are found from any text form.
#include "framework/base/string_map.h"
#include "framework/base/value.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace fw {
namespace {

// Runs StringMap through a random model test and three directed ones. The model test applies
// random operations to the map and to a std::map, compares what both return, and at intervals
// passes the map through contentOf, which collects entries by iterating and reports a key that
// comes up twice. The directed tests cover what such a comparison can't see: addresses, order,
// iterators that outlive an erasure, and lookups by other text types.
std::map<std::string, int> contentOf(const StringMap<int>& map)
{
    std::map<std::string, int> content;
    for (const auto& [key, value] : map)
        EXPECT_TRUE(content.emplace(key, value).second) << "key seen twice: " << key;
    return content;
}

// Keys short enough for a string's own buffer and long ones, from a small set so that runs
// erase and make the same keys again.
std::string keyFor(std::mt19937& random, int keyCount)
{
    const int number = static_cast<int>(random() % static_cast<unsigned>(keyCount));
    // The number alone decides the form, so there are at most keyCount distinct keys: with 4, keys
    // 1 and 2 are short, 0 and 3 long.
    return number % 3 ? "k" + std::to_string(number) : "a key longer than a short string " + std::to_string(number);
}

class StringMapModelTest : public ::testing::TestWithParam<int>
{
};

// keyCount decides how full the map runs: few keys churn through erasure and reuse, many keys
// make the table grow several times.
TEST_P(StringMapModelTest, RandomOperationsAgreeWithAnOrderedMap)
{
    const int keyCount = GetParam();
    // Seeding from the parameter makes a run repeatable, so a reported step can be reached again.
    std::mt19937 random(static_cast<unsigned>(keyCount));
    StringMap<int> map;
    std::map<std::string, int> model;
    for (int step = 0; step < 20000; ++step) {
        const std::string key = keyFor(random, keyCount);
        const int value = step;
        // Five draws in ten can add the key and three can remove it, so between clears the map
        // tends towards five eighths of keyCount.
        switch (random() % 10) {
        case 0:
        case 1: {
            const bool made = map.try_emplace(key, value).second;
            EXPECT_EQ(made, model.try_emplace(key, value).second);
            break;
        }
        case 2:
            map[key] = value;
            model[key] = value;
            break;
        case 3: {
            const bool made = map.emplace(key, value).second;
            EXPECT_EQ(made, model.emplace(key, value).second);
            break;
        }
        case 4:
            map.insert_or_assign(key, value);
            model.insert_or_assign(key, value);
            break;
        case 5:
        case 6:
            EXPECT_EQ(map.erase(key), model.erase(key));
            break;
        case 7: {
            auto found = map.find(key);
            // Has to be fatal: below, found is dereferenced and model[key] would make a missing
            // key instead of failing.
            ASSERT_EQ(found != map.end(), model.count(key) == 1);
            if (found != map.end()) {
                EXPECT_EQ(found->second, model[key]);
                map.erase(found);
                model.erase(key);
            }
            break;
        }
        case 8:
            EXPECT_EQ(map.count(key), model.count(key));
            break;
        default:
            // Clears stay rare: 21 of the steps are multiples of 997, and only about a fifth of
            // those draw this case.
            if (step % 997 == 0) {
                map.clear();
                model.clear();
            } else if (step % 101 == 0) {
                StringMap<int> copy(map);
                map = std::move(copy);
            }
            break;
        }
        ASSERT_EQ(map.size(), model.size());
        if (step % 500 == 0) {
            ASSERT_EQ(contentOf(map), model) << "after step " << step;
        }
    }
    EXPECT_EQ(contentOf(map), model);
    const StringMap<int> copy = map;
    EXPECT_TRUE(copy == map);
    EXPECT_EQ(contentOf(copy), model);
}

INSTANTIATE_TEST_SUITE_P(KeyCounts, StringMapModelTest, ::testing::Values(4, 40, 3000));

TEST(StringMap, EntriesKeepTheirAddressesAndOrderOfMaking)
{
    StringMap<Value> map;
    Value& first = map["first"];
    first = Value("kept");
    for (int i = 0; i < 10000; ++i)
        map["entry " + std::to_string(i)] = Value(i);
    // Finds the entry made before the 10000 others; an unchanged address shows that growing the
    // table did not move it.
    EXPECT_EQ(&map["first"], &first);
    EXPECT_EQ(first.asString(), "kept");

    StringMap<int> ordered;
    for (const char* key : {"c", "a", "b", "d"})
        ordered[key] = 0;
    ordered.erase("a");
    ordered["e"] = 0; // takes the place "a" left
    std::vector<std::string> keys;
    for (const auto& entry : ordered)
        keys.push_back(entry.first);
    // From c, a, b, d the a is gone and e fills its place; appending would give c, b, d, e.
    EXPECT_EQ(keys, (std::vector<std::string>{"c", "e", "b", "d"}));
}

TEST(StringMap, ErasingWhileIteratingWithACachedEnd)
{
    StringMap<int> map;
    for (int i = 0; i < 100; ++i)
        map["k" + std::to_string(i)] = i;
    // end is read once, before the first erasure, so erase must leave it valid. The erased
    // iterator itself is unusable, hence the step through the returned one.
    for (auto it = map.begin(), end = map.end(); it != end;)
        it = it->second % 3 == 0 ? map.erase(it) : std::next(it);
    // 0, 3, up to 99 are 34 multiples of 3, and 100 - 34 = 66.
    EXPECT_EQ(map.size(), 66u);
    for (const auto& [key, value] : map)
        EXPECT_NE(value % 3, 0) << key;
    map.erase(map.begin(), map.end());
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.begin(), map.end());
}

TEST(StringMap, KeysAreFoundFromEveryTextForm)
{
    StringMap<int> map{{"alpha", 1}, {"a much longer key than any short string holds", 2}};
    // The view stops in the middle of a longer literal, with an x and no terminator after it, so
    // the lookup has to respect its length.
    const std::string_view inside = std::string_view("xxalphaxx").substr(2, 5);
    EXPECT_EQ(map.find(inside)->second, 1);
    EXPECT_EQ(map.count("alpha"), 1u);
    EXPECT_EQ(map.at(std::string("a much longer key than any short string holds")), 2);
    EXPECT_EQ(map.count("alph"), 0u);
    EXPECT_EQ(map.count(""), 0u);
    EXPECT_THROW(map.at("beta"), std::out_of_range);
    const StringMap<int>& constant = map;
    EXPECT_EQ(constant.find("beta"), constant.end());

    // Same entries made in the opposite order: equality must not depend on the order of iteration.
    StringMap<int> reordered{{"a much longer key than any short string holds", 2}, {"alpha", 1}};
    EXPECT_TRUE(reordered == map);
    reordered["alpha"] = 3;
    EXPECT_TRUE(reordered != map);
}

} // namespace
} // namespace fw
