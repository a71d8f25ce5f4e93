// The character, durability and life rows through the characters scene, as scripts set them
// at run time: their edge cases and bad input, as one table.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/characters/character_support.h"

namespace {

using vyktest::CharacterSceneTest;

struct CharacterRowCase
{
    const char* place;
    int row;
    // Index handed to setRow for rows that have several entries, such as the threshold checked
    // after the loop.
    int i;
    const char* value;
    std::string kept; // the value the row keeps
};

// The cases run in order on one loaded scene, and rejected input keeps what an earlier case
// stored, so reordering the table changes the expected values. For row 109, "nan" keeps the
// -3000000000 set just before it; for row 117, "inf" and "-4" keep the 100 set further up.
TEST_F(CharacterSceneTest, RowsKeepTheirNormalisedValues)
{
    // Ten characters over the 60 that row 32 keeps. The table holds only a pointer to this text,
    // so the string must outlive the loop.
    const std::string longBone(70, 'b');
    const CharacterRowCase cases[] = {
        {"crate", 109, 0, "OVERmax", "overmax"},
        {"crate", 109, 0, "2147483647", "overmax"},
        {"crate", 109, 0, "50", "50"},
        {"crate", 109, 0, "-3e9", "-3000000000"},
        {"crate", 109, 0, "nan", "-3000000000"},
        {"crate", 113, 1, "0", "0.1"},
        {"crate", 113, 1, "7", "7"},
        {"heroa", 124, 2, "0", "0"},
        {"heroa", 124, 2, "-1", "0"},
        {"heroa", 117, 0, "100", "100"},
        {"heroa", 118, 0, "3,50", "3,50.00"},
        {"heroa", 118, 0, "2", "2,2.00"},
        {"heroa", 118, 0, "1e30,5", "2147483647,5.00"},
        {"heroa", 118, 0, "nan", "2147483647,5.00"},
        {"heroa", 118, 0, ";=;", "0,0.00"},
        {"heroa", 119, 0, "5", "5.0000000,1.0000000"},
        {"heroa", 119, 0, "5,2", "5.0000000,2.0000000"},
        {"heroa", 117, 0, "inf", "100"},
        {"heroa", 117, 0, "-4", "100"},
        {"heroa", 44, 0, "9", "-1"},
        {"heroa", 44, 0, "-1", "-1"},
        {"heroa", 57, 0, "CompasModel4", "CompasModel4"},
        {"heroa", 57, 0, "compasmodel4", "CompasModelNone"},
        {"heroa", 58, 0, "", "1.00"},
        {"heroa", 58, 0, "2", "2.00"},
        {"heroa", 58, 0, "2,3", "2.00,3.00"},
        {"heroa", 32, 0, "spine", ""},
        {"crate", 32, 0, longBone.c_str(), std::string(60, 'b')},
        {"heroa", 91, 0, "nowhere", ""},
        {"heroa", 91, 0, "crate", "crate"},
        {"heroa", 31, 0, "missing\\skeleton", ""},
        {"crate", 31, 0, "missing", ""},
        {"heroa", 120, 0, "noSuchProc", ""},
        {"crate", 120, 0, "noSuchProc", "noSuchProc"},
    };
    for (const CharacterRowCase& test : cases) {
        SCOPED_TRACE(std::string(test.place) + " row " + std::to_string(test.row) + " = " + test.value);
        vyktest::expectValue(setRow(placeNamed(test.place), test.row, test.i, test.value), test.kept);
    }
    // The last value given to row 113 at index 1 was 7, and it must have reached the threshold
    // itself as well as the kept text.
    EXPECT_FLOAT_EQ(placeNamed("crate")->thresholds[1].value, 7.0f);
    // Row 44 refused pose 9, so the character has no current pose.
    EXPECT_EQ(hero->GetCurPose(), -1);
}

// Empty text means different things by row: row 122 keeps its handler, while row 126 clears the
// entry at the given index and leaves its neighbour alone.
TEST_F(CharacterSceneTest, EmptyProcTextsKeepOrClearTheirSlot)
{
    setRow(heroPlace, 122, 0, "");
    EXPECT_NE(heroPlace->healthIncreaseProc.handler, nullptr);
    setRow(heroPlace, 126, 0, "");
    EXPECT_EQ(heroPlace->lifeDiedProcs[0].handler, nullptr);
    EXPECT_NE(heroPlace->lifeDiedProcs[1].handler, nullptr);
}

// The two rows are offsets from the place's node, not scene coordinates. Setting Y second must
// leave the X offset of 15 in force.
TEST_F(CharacterSceneTest, CharPlaceMovesTheCharacterFromItsPlace)
{
    vykcom_SetActivePlaceParamByName(heroPlace->baseNode, "CharPlace_X", "15");
    vykcom_SetActivePlaceParamByName(heroPlace->baseNode, "CharPlace_Y", "-4");
    EXPECT_EQ(hero->getPosition(), heroPlace->baseNode->getPosition() + fw::Vec2(15.0f, -4.0f));
}

} // namespace
