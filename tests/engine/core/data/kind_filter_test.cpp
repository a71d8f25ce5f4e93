// Kind filters: reading and writing their text, and testing objects against them.
#include "engine/core/data/kind_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// These tests turn filter text into a mask plus lists of family and team names, write it back as
// text, and ask whether objects pass. The mask holds GG 2, AP 4, Char 8, Weapon 16, Bullet 32,
// Thing 64, Team 128 and Family 256. Most tests build their filter through this helper, so a fault
// in parsing shows up in the writing and acceptance tests as well. An object must first match a
// kind bit, and only then are names compared.
vykcom_KindFilter filterOf(const std::string& text)
{
    vykcom_KindFilter filter;
    vykcom_KindFilterFromText(filter, text);
    return filter;
}

TEST(KindFilter, FromText)
{
    // Keywords match without regard to case and spaces are dropped, while names keep their case.
    // Empty and repeated names vanish, so "a&b&a" leaves a and b. Kind words must match whole,
    // which is why "Chars" sets nothing.
    const struct
    {
        const char* text;
        uint32_t mask;
        Names families;
        Names teams;
    } cases[] = {
        {"char, weapon", 8 | 16, {}, {}},
        {"GG,AP,Char,Weapon,Bullet,Thing", 126, {}, {}},
        {"Family=red&blue", 256, {"red", "blue"}, {}},
        {"AP,family=Red & Blue&&", 4 | 256, {"Red", "Blue"}, {}},
        {"Family", 256, {}, {}},
        {"Char,Team=heroes,Family=orcs", 8 | 128 | 256, {"orcs"}, {"heroes"}},
        {"Team=a&b&a", 128, {}, {"a", "b"}},
        {"TeamMates=x", 128, {}, {"x"}}, // a word only has to begin with "Team"
        {"All", 0, {}, {}},
        {"", 0, {}, {}},
        {",,", 0, {}, {}},
        {"Chars,Weapons", 0, {}, {}},
    };
    for (const auto& c : cases) {
        const vykcom_KindFilter filter = filterOf(c.text);
        EXPECT_EQ(filter.mask, c.mask) << "'" << c.text << "'";
        EXPECT_EQ(filter.familyNames, c.families) << "'" << c.text << "'";
        EXPECT_EQ(filter.teamNames, c.teams) << "'" << c.text << "'";
    }
}

TEST(KindFilter, FromTextReplacesTheWholeFilter)
{
    vykcom_KindFilter filter = filterOf("Char,Family=red,Team=blue");
    // The second parse must clear the name lists too; names left from the first would no longer
    // fit the new mask of 32.
    vykcom_KindFilterFromText(filter, "Bullet");
    EXPECT_EQ(filter.mask, 32u);
    EXPECT_TRUE(filter.familyNames.empty());
    EXPECT_TRUE(filter.teamNames.empty());
}

TEST(KindFilter, ParseAddsToGivenNameLists)
{
    Names families{"old"};
    Names teams;
    // Unlike the call that fills a filter, this one keeps what the lists hold: "old" stays first
    // and is not added twice.
    EXPECT_EQ(vykcom_ParseKindFilter("Family=new&old", families, teams), 256u);
    EXPECT_EQ(families, (Names{"old", "new"}));
}

TEST(KindFilter, ToText)
{
    // Output follows a fixed order, kinds first, then Family, then Team, whatever the order of the
    // input. Every name is followed by "&", and the reader ignores the empty name after the last
    // one.
    EXPECT_EQ(vykcom_KindFilterToText(filterOf("char, weapon")), "Char,Weapon");
    EXPECT_EQ(vykcom_KindFilterToText(filterOf("Family=red&blue")), "Family=red&blue&");
    EXPECT_EQ(vykcom_KindFilterToText(filterOf("thing,gg,Team=t1,Family=f1&f2")),
              "GG,Thing,Family=f1&f2&,Team=t1&");
    // 126 is the sum of the six kind bits, 2 to 64, and is shortened to "All".
    EXPECT_EQ(vykcom_KindFilterToText(126, {}, {}), "All");
    EXPECT_EQ(vykcom_KindFilterToText(126 | 256, {"red"}, {}), "All,Family=red&");
    // Names are only written when their bit is set, and a set bit needs names to be written.
    EXPECT_EQ(vykcom_KindFilterToText(8, {"red"}, {"blue"}), "Char");
    EXPECT_EQ(vykcom_KindFilterToText(8 | 128, {}, {}), "Char");
    EXPECT_EQ(vykcom_KindFilterToText(0, {}, {}), "");
}

TEST(KindFilter, TextReadsBackToTheSameFilter)
{
    // No text here names all six kinds: that mask is written as "All", which reads back as 0 and
    // would not compare equal.
    for (const char* text : {"char, weapon", "Family=red&blue", "AP,Team=x&y,Family=z", "GG,Bullet"}) {
        const vykcom_KindFilter first = filterOf(text);
        const vykcom_KindFilter second = filterOf(vykcom_KindFilterToText(first));
        EXPECT_EQ(second.mask, first.mask) << text;
        EXPECT_EQ(second.familyNames, first.familyNames) << text;
        EXPECT_EQ(second.teamNames, first.teamNames) << text;
    }
}

TEST(KindFilter, AcceptsByTypeFlags)
{
    const std::string team = "heroes";
    // One shared bit is enough: Char is 8, and flags 10 (8 + 2) contain it, while GG (2) does not
    // meet flags 8. The team name is passed in every row but has no effect without a Team bit.
    const struct
    {
        const char* filter;
        uint32_t typeFlags;
        bool accepted;
    } cases[] = {
        {"", 0, true},                                           // no kind bits: everything
        {"", 1, true},    {"Char", 8, true}, {"Char", 10, true}, // the player's character is a character too
        {"GG", 8, false}, {"GG", 10, true},  {"Weapon,Bullet", 32, true}, {"Weapon,Bullet", 4, false},
        {"AP", 0, false}, {"All", 1, true}, // "All" reads as no kind bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(vykcom_KindFilterAccepts(filterOf(c.filter), c.typeFlags, &team, nullptr), c.accepted)
            << "'" << c.filter << "' flags " << c.typeFlags;
}

TEST(KindFilter, AcceptsByTeamAndFamilyNames)
{
    const std::string heroes = "Heroes", red = "red", empty;
    // With a Team bit set, matching the kind is not enough: the object's team must be in the list,
    // compared without case, and a null or empty team is refused.
    const vykcom_KindFilter teamOnly = filterOf("AP,Team=heroes&villains");
    EXPECT_TRUE(vykcom_KindFilterAccepts(teamOnly, 4, &heroes, nullptr));
    EXPECT_FALSE(vykcom_KindFilterAccepts(teamOnly, 4, &red, nullptr));
    EXPECT_FALSE(vykcom_KindFilterAccepts(teamOnly, 4, &empty, nullptr));
    EXPECT_FALSE(vykcom_KindFilterAccepts(teamOnly, 4, nullptr, nullptr));
    EXPECT_FALSE(vykcom_KindFilterAccepts(teamOnly, 8, &heroes, nullptr)) << "kind must match first";

    const vykcom_KindFilter familyOnly = filterOf("AP,Family=RED");
    EXPECT_TRUE(vykcom_KindFilterAccepts(familyOnly, 4, nullptr, &red));
    // Only the family is compared here, so the team "red" does not help an object whose family is
    // "Heroes".
    EXPECT_FALSE(vykcom_KindFilterAccepts(familyOnly, 4, &red, &heroes));

    // With both bits only the team is looked at.
    const vykcom_KindFilter both = filterOf("AP,Team=heroes,Family=red");
    // The team matches and the empty family is ignored; the next check swaps the roles and is
    // refused although the family matches.
    EXPECT_TRUE(vykcom_KindFilterAccepts(both, 4, &heroes, &empty));
    EXPECT_FALSE(vykcom_KindFilterAccepts(both, 4, &empty, &red));

    // A team bit without names accepts nothing.
    EXPECT_FALSE(vykcom_KindFilterAccepts(filterOf("AP,Team"), 4, &heroes, &red));
}

} // namespace
