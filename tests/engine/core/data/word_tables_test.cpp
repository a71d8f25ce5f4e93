// Word tables of node kinds, apply scopes, dimensions, shapes, compass models, radar modes,
// joints and update rates.
#include "engine/core/data/word_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Each known word adds its own bit, whatever its case and with spaces around it ignored: Node is
// 1, Radar 128 and Action 256, so the three give 385. Only whole words count, so "Nodes" adds
// nothing, and neither does "All".
TEST(NodeKindMask, FromText)
{
    const struct
    {
        const char* text;
        uint32_t mask;
    } cases[] = {
        {"Node,Radar", 129},
        {"node,RADAR,Action", 385},
        {"Node, Sprite ,,Physic", 1 | 16 | 32},
        {"AP,Char,Armature,Ray", 2 | 4 | 8 | 64},
        {"All", 0},
        {"Nodes,Unknown", 0},
        {"", 0},
        {",,,", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vykcom_NodeKindMaskFromText(c.text), c.mask) << "'" << c.text << "'";
}

TEST(NodeKindMask, ToText)
{
    EXPECT_EQ(vykcom_NodeKindMaskToText(129), "Node,Radar,");
    // The word "All" stands for the eight bits up to Radar. Mask 511 also has the Action bit and
    // is written name by name, each name followed by a comma.
    EXPECT_EQ(vykcom_NodeKindMaskToText(255), "All");
    EXPECT_EQ(vykcom_NodeKindMaskToText(256), "Action,");
    EXPECT_EQ(vykcom_NodeKindMaskToText(511), "Node,AP,Char,Armature,Sprite,Physic,Ray,Radar,Action,");
    EXPECT_EQ(vykcom_NodeKindMaskToText(0), "");
    // Every mask but 255 reads back to itself from its text.
    for (uint32_t mask : {1u, 6u, 129u, 254u, 256u, 300u, 511u})
        EXPECT_EQ(vykcom_NodeKindMaskFromText(vykcom_NodeKindMaskToText(mask)), mask) << mask;
    // This is the one-way case: the reader has no bit for "All", so the mask 255 is lost when its
    // text is read again.
    EXPECT_EQ(vykcom_NodeKindMaskFromText(vykcom_NodeKindMaskToText(255)), 0u);
}

// A later scope word replaces an earlier one, and the numbers are not combined as bits. The result
// -1 means "applyall" but also that no scope word was found, so a caller cannot tell the two
// apart.
TEST(ApplyScope, LastScopeWordWins)
{
    EXPECT_EQ(vykcom_ApplyScopeFromText("applyall,applyself"), 3);
    EXPECT_EQ(vykcom_ApplyScopeFromText("applyself,applyall"), -1);
    EXPECT_EQ(vykcom_ApplyScopeFromText("ApplyChildren"), 8);
    EXPECT_EQ(vykcom_ApplyScopeFromText("applyap"), 1);
    EXPECT_EQ(vykcom_ApplyScopeFromText("applychar,other"), 2);
    EXPECT_EQ(vykcom_ApplyScopeFromText(""), -1);
}

TEST(ApplyScope, OtherWordsGoToTheHandlerWithTheScopeSoFar)
{
    std::vector<std::pair<std::string, int>> seen;
    // Words are handled from left to right. "first" comes before any scope word and gets -1,
    // "applychar" then makes it 2 for "Second", and "applyself" makes it 3 for "third". Scope
    // words and empty parts do not reach the handler, and other words arrive with their case
    // unchanged.
    const int scope = vykcom_ApplyScopeFromText(
        "first,applychar,Second,,applyself,third",
        [&seen](const std::string& word, int scopeSoFar) { seen.emplace_back(word, scopeSoFar); });
    EXPECT_EQ(scope, 3);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"first", -1}, {"Second", 2}, {"third", 3}}));
}

TEST(Dimension, Words)
{
    // Only the first two characters matter and their case does not, so "3dModel" is 3d. Text that
    // is too short, null, or has the word further in gives 0.
    const struct
    {
        const char* text;
        int value;
    } cases[] = {{"3d", 1}, {"3D", 1}, {"3dModel", 1}, {"2d", 0},
                 {"3", 0},  {"", 0},   {nullptr, 0},   {"x3d", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(vykcom_Is3DWord(c.text), c.value) << (c.text ? c.text : "null");
    EXPECT_STREQ(vykcom_DimensionWord(1), "3d");
    EXPECT_STREQ(vykcom_DimensionWord(0), "2d");
    // A value that is neither 0 nor 1 falls back to "2d".
    EXPECT_STREQ(vykcom_DimensionWord(7), "2d");
}

TEST(ShapeType, WordsAndFromNodeFlag)
{
    const struct
    {
        const char* text;
        int shape;
        bool fromNode;
    } cases[] = {
        {"None", 0, true},   {"box", 1, true},      {"ABOX", 2, false},  {"EdgeBox", 3, true},
        {"circle", 4, true}, {"Polygon", 5, false}, {"chain", 6, false}, {"Segment", 7, false},
    };
    for (const auto& c : cases) {
        // The flag starts as the opposite of what is expected, so the check passes only if the
        // call really writes it.
        bool fromNode = !c.fromNode;
        EXPECT_EQ(vykcom_ShapeTypeFromText(c.text, &fromNode), c.shape) << c.text;
        EXPECT_EQ(fromNode, c.fromNode) << c.text;
        // The flag pointer is optional; with null the shape is still returned.
        EXPECT_EQ(vykcom_ShapeTypeFromText(c.text, nullptr), c.shape) << c.text;
    }
    // An unknown word returns 0 just like "None", and the flag is what separates them: "None" sets
    // it to true, an unknown word does not write it. The cast gives the list a single element
    // type, which a bare nullptr would prevent.
    for (const char* unknown : {"Boxes", "", static_cast<const char*>(nullptr)}) {
        bool fromNode = false;
        EXPECT_EQ(vykcom_ShapeTypeFromText(unknown, &fromNode), 0);
        EXPECT_FALSE(fromNode) << "an unknown word leaves the flag alone";
        fromNode = true;
        vykcom_ShapeTypeFromText(unknown, &fromNode);
        EXPECT_TRUE(fromNode);
    }
    // The round trip starts at 1 because 0 would prove little: an unknown name reads as 0 too.
    for (int shape = 1; shape <= 7; ++shape)
        EXPECT_EQ(vykcom_ShapeTypeFromText(vykcom_ShapeTypeName(shape), nullptr), shape);
    EXPECT_STREQ(vykcom_ShapeTypeName(0), "None");
    EXPECT_STREQ(vykcom_ShapeTypeName(8), "None");
    EXPECT_STREQ(vykcom_ShapeTypeName(-1), "None");
}

// Extra characters after a known name are allowed, so "CompasModel8x" is still model 2, but a
// different case is not. The result -1 covers the None word, unknown text and null alike.
TEST(CompasModel, ComparedWithCaseAsPrefixes)
{
    const struct
    {
        const char* text;
        int model;
    } cases[] = {
        {"CompasModelNone", -1},
        {"CompasModel2", 0},
        {"CompasModel4", 1},
        {"CompasModel8", 2},
        {"CompasModel8x", 2},
        {"CompasModel4Way", 1},
        {"compasmodel8", -1},
        {"COMPASMODEL2", -1},
        {"CompasModel", -1},
        {"CompasModel3", -1},
        {"", -1},
        {nullptr, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vykcom_CompasModelFromText(c.text), c.model) << (c.text ? c.text : "null");
    // Models -1 to 2 survive being written and read again. Numbers outside that range have an
    // empty name, which would read back as -1.
    for (int model = -1; model <= 2; ++model)
        EXPECT_EQ(vykcom_CompasModelFromText(vykcom_CompasModelName(model)), model);
    EXPECT_STREQ(vykcom_CompasModelName(3), "");
    EXPECT_STREQ(vykcom_CompasModelName(-2), "");
}

// Unknown text, empty text and null give 1, the mode named "Only", and not the -1 of "None". Whole
// words are compared without case, so "Distances" is unknown.
TEST(RadarMode, Words)
{
    const struct
    {
        const char* text;
        int mode;
    } cases[] = {
        {"None", -1},     {"always", 0},    {"ONLY", 1}, {"Distance", 2},
        {"Sometimes", 1}, {"Distances", 1}, {"", 1},     {nullptr, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vykcom_RadarModeFromText(c.text), c.mode) << (c.text ? c.text : "null");
    EXPECT_STREQ(vykcom_RadarModeName(-1), "None");
    EXPECT_STREQ(vykcom_RadarModeName(0), "Always");
    EXPECT_STREQ(vykcom_RadarModeName(2), "Distance");
    // The writer has the same fallback as the reader: a number without a name of its own is
    // written as "Only".
    EXPECT_STREQ(vykcom_RadarModeName(7), "Only");
}

// The flag picks one of two word sets whose numbers overlap: "Pin" is 1 in the plain set and
// "Gear" is 1 in the rotary set. A joint number therefore means nothing without its flag. "Limit"
// is in both sets, as 3 each time.
TEST(JointType, PlainAndRotaryWords)
{
    const struct
    {
        const char* text;
        bool rotary;
        int joint;
    } cases[] = {
        {"None", false, -1},
        {"none", true, -1},
        {"pin", false, 1},
        {"Fixed", false, 2},
        {"LIMIT", false, 3},
        {"Spring", false, 4},
        {"Groove", false, 5},
        {"Gear", true, 1},
        {"motor", true, 2},
        {"Limit", true, 3},
        {"Ratchet", true, 5},
        // Words of the other set are unknown.
        {"Gear", false, -1},
        {"Pin", true, -1},
        {"Spring", true, -1},
        {"", false, -1},
        {nullptr, false, -1},
        {nullptr, true, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vykcom_JointTypeFromText(c.text, c.rotary), c.joint)
            << (c.text ? c.text : "null") << (c.rotary ? " rotary" : " plain");
}

// Text after the fourth character is ignored, so "onceMore" is "once". Shorter or unknown text and
// null also give 1, the rate of "once".
TEST(UpdateRate, FirstFourCharacters)
{
    const struct
    {
        const char* text;
        int rate;
    } cases[] = {
        {"none", 0},  {"NONE", 0}, {"onceMore", 1}, {"2tps", 2}, {"5tps", 4},
        {"5TPSX", 4}, {"3tps", 1}, {"non", 1},      {"", 1},     {nullptr, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vykcom_UpdateRateFromText(c.text), c.rate) << (c.text ? c.text : "null");
    EXPECT_STREQ(vykcom_UpdateRateName(0), "none");
    EXPECT_STREQ(vykcom_UpdateRateName(2), "2tps");
    EXPECT_STREQ(vykcom_UpdateRateName(4), "5tps");
    // No word reads as rate 3; its name falls back to "once", as it does for -1, so such a number
    // would come back as 1.
    EXPECT_STREQ(vykcom_UpdateRateName(3), "once");
    EXPECT_STREQ(vykcom_UpdateRateName(-1), "once");
}

} // namespace
