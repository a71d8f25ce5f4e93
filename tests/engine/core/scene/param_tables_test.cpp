// Parameter tables: the rows of both tables, key building, the index lists, the value store,
// the pass driver with its index pairs and applicability, re-applying a row, set-by-name and
// the place pass over a scene tree.
#include "engine/core/scene/param_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/app/option_string_settings.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/log.h"
#include "framework/scene/node.h"
#include "tests/support/node_chain.h"

using fw::Value;

namespace {

// One handler call as a counting handler saw it.
struct HandlerCall
{
    // Text and numbers are copied out of the call, so a test can still compare them after the
    // driver has moved on to later rows.
    std::string key;
    std::string value;
    std::string defaultValue;
    // Only the pointer is kept, not a reference. The list is emptied in SetUp, so it can outlast
    // the nodes that TearDown releases; do not follow this pointer once a test has ended.
    const fw::Node* node;
    int i;
    int j;
    int extra;
};

// The handler is a free function and gets no pointer to the fixture, so its records and its canned
// answer live in globals that SetUp has to empty for each test.
std::vector<HandlerCall> calls;
// When not empty, the counting handler answers this instead of the value it got.
std::string handlerAnswer;

// With an empty answer the handler hands back the value it was given. With a set answer, the tests
// can tell whether a caller stored the handler's result or the value that went in.
Value countingHandler(const char* key, Value newValue, Value defaultValue, fw::Node* node, int i, int j,
                      fw::ValueMap*, int extra)
{
    // Values are recorded through asString, so a numeric 7 is compared as "7" in the expectations.
    calls.push_back({key, newValue.asString(), defaultValue.asString(), node, i, j, extra});
    return handlerAnswer.empty() ? newValue : Value(handlerAnswer);
}

// Puts the counting handler on rows of the process-wide tables and restores them afterwards.
class ParamTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        calls.clear();
        handlerAnswer.clear();
        // The sink captures this fixture, so TearDown must put the previous sink back before the
        // fixture is destroyed.
        _oldSink = fw::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override
    {
        // Saved handlers are put back in the order they were taken. A row counted twice in one
        // test would get the counting handler back last, so count a row once per test.
        for (auto& saved : _saved)
            saved.first->handler = saved.second;
        // A test may install a source that captures its own local map. Dropping the source here
        // keeps later code from calling into a map that has gone out of scope.
        vykcom_SetParamAdjustMapSource(nullptr);
        vykcom_ClearActivePlaces(false);
        // Nodes made during the test are held by the current pool. They are dropped while the
        // capturing sink is still installed, so lines written during their destruction do not
        // reach the previous sink.
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
        fw::setLogSink(_oldSink);
        // Undoes option changes such as the extended log flag, which the pass driver test switches
        // on.
        vykcom_ResetOptionSettings();
    }
    // Changes the table in place, so the pass driver and the set functions pick up the counting
    // handler through their normal path. Other rows keep their real handlers and leave no trace in
    // the calls list.
    void count(vyk_ParamDesc* table, int row)
    {
        _saved.push_back({&table[row], table[row].handler});
        table[row].handler = countingHandler;
    }

    std::vector<std::string> logLines;

    // A line counts once however often the text occurs in it, so the result is a number of lines,
    // not of matches.
    std::size_t linesWith(const std::string& text) const
    {
        std::size_t found = 0;
        for (const std::string& line : logLines)
            found += line.find(text) != std::string::npos ? 1 : 0;
        return found;
    }

private:
    std::vector<std::pair<vyk_ParamDesc*, vyk_ParamHandler>> _saved;
    fw::LogSink _oldSink;
};

// Compares the whole name with case, and indexed rows are found by their pattern, such as
// "TouchProc_%d". The walk depends on the null name that ends a table; an unknown name gives -1.
int rowByName(const vyk_ParamDesc* table, const char* name)
{
    for (int row = 0; table[row].name != nullptr; ++row)
        if (std::strcmp(table[row].name, name) == 0) return row;
    return -1;
}

// The tag becomes the owner part of the node's keys: tag 17 leads to "17_Name".
fw::Node* taggedNode(int tag)
{
    fw::Node* node = fw::Node::create();
    node->setTag(tag);
    return node;
}

} // namespace

TEST_F(ParamTablesTest, TablesEndAtTheirCountAndKeepTheRowsThatAreEventCodes)
{
    const vyk_ParamDesc* scene = vykcom_SceneParams();
    const vyk_ParamDesc* place = vykcom_ActivePlaceParams();
    EXPECT_EQ(nullptr, scene[vykcom_SceneParamCount].name);
    EXPECT_EQ(nullptr, place[vykcom_ActivePlaceParamCount].name);
    // A null name inside the table would end every walk that stops at the first null name, hiding
    // the rows behind it, so the rows before the end are checked one by one.
    for (int row = 0; row < vykcom_SceneParamCount; ++row)
        ASSERT_NE(nullptr, scene[row].name) << row;
    for (int row = 0; row < vykcom_ActivePlaceParamCount; ++row)
        ASSERT_NE(nullptr, place[row].name) << row;

    // A proc stored through a row is called with the row number as its event code.
    const struct
    {
        const char* name;
        int row;
    } codes[] = {
        {"ActivePlaceParams", 0},    {"Name", vykParamRow_Name},
        {"TouchProc_%d", 21},        {"Material", vykParamRow_Material},
        {"WidgetProc", 42},          {"IntervalProc_%d", 49},
        {"FollowProc", 99},          {"DurabilityChangedProc", 110},
        {"PhysicsEnabledProc", 128}, {"PhysicsCollisionProc", 132},
        {"PhysicsRayCastProc", 141}, {"PhysicsRadarProc", 146},
        {"UseProc_%d", 155},         {"InitProc", 159},
    };
    // Inserting, removing or moving a row shifts the numbers of all rows behind it, and with them
    // the event codes that procs receive. This loop catches such a shift.
    for (const auto& code : codes)
        EXPECT_EQ(code.row, rowByName(place, code.name)) << code.name;
    EXPECT_EQ(15, rowByName(scene, "TouchProc_%d"));
    EXPECT_EQ(27, rowByName(scene, "FilePaths_%d"));
    EXPECT_EQ(31, rowByName(scene, "ResizeProc"));
}

TEST_F(ParamTablesTest, DefaultsAndPassesOfRowsFollowTheTables)
{
    const vyk_ParamDesc* place = vykcom_ActivePlaceParams();
    const struct
    {
        const char* name;
        Value value;
    } defaults[] = {
        {"Durability", Value(2147483647.0)},
        {"LifeHealth", Value("1,99.9")},
        {"HealthCapacity", Value(99.9f)},
        {"PhysicsSpeedLimit", Value(3000.0f)},
        {"PhysicsDamping", Value("0.3,0.3")},
        {"OpaquePercent", Value(100.0f)},
        {"TouchMode", Value("once")},
        {"ArmatureType", Value("2d")},
        {"Visible", Value(true)},
        {"PhysicsCanRotation", Value(true)},
        {"PhysicsCategoryBitmask", Value(1)},
        {"SchedulerCallsCount", Value(-1)},
        {"PhysicsRayCastInterval", Value(-1.0f)},
        {"PhysicsCollisionInterval", Value(-1.0f)},
        {"Speed_%d", Value(-1)},
    };
    // The row number is asserted first because -1 would read in front of the table.
    for (const auto& expected : defaults) {
        const int row = rowByName(place, expected.name);
        ASSERT_GE(row, 0) << expected.name;
        EXPECT_EQ(expected.value, place[row].defaultValue) << expected.name;
    }
    std::vector<std::string> secondPass;
    for (int row = 0; row < vykcom_ActivePlaceParamCount; ++row) {
        // A mask must name exactly one pass. A row in both would be applied twice when the two
        // passes run one after the other.
        EXPECT_TRUE(place[row].passMask == vykParamPass_First || place[row].passMask == vykParamPass_Second);
        if (place[row].passMask == vykParamPass_Second) secondPass.push_back(place[row].name);
    }
    // Names are gathered in table order, so this comparison fixes both which rows wait for the
    // second pass and the order in which they run there.
    EXPECT_EQ((std::vector<std::string>{"OpposerTeam", "Opposer", "Material", "Armature", "Tint",
                                        "OpaquePercent", "Clipper", "PhysicsJoint", "PhysicsJointRot",
                                        "Demeanor", "DemeanorParams", "AnimPlay", "InitProc"}),
              secondPass);
    const vyk_ParamDesc* scene = vykcom_SceneParams();
    EXPECT_EQ(Value(0.08), scene[8].defaultValue);
    EXPECT_EQ(Value("SHOW_ALL"), scene[12].defaultValue);
    EXPECT_EQ(vykParamPass_Second, scene[12].passMask);
}

// A null node selects the scene table and the "Scene" prefix; any other node selects the place
// table and its tag as prefix. The untagged node shows that the default tag -1 is written out like
// any other.
TEST_F(ParamTablesTest, KeysJoinTheOwnerAndTheRowNameWithTheIndicesFilledIn)
{
    fw::Node* place17 = taggedNode(17);
    fw::Node* untagged = fw::Node::create();
    const struct
    {
        const fw::Node* node;
        int row, i, j;
        const char* key;
        int maxI, maxJ;
    } cases[] = {
        {nullptr, 0, 0, 0, "Scene_SceneName", 0, 0},
        {nullptr, 15, 2, 0, "Scene_TouchProc_2", 4, 0},
        {nullptr, 27, 5, 0, "Scene_FilePaths_5", 5, 0},
        {place17, vykParamRow_Name, 0, 0, "17_Name", 0, 0},
        {place17, 59, 1, 3, "17_ChPoseAnim_1_3", 7, 7},
        {place17, 21, 4, 0, "17_TouchProc_4", 5, 0},
        {place17, 111, 0, 0, "17_DurabilityChanged+Proc", 0, 0},
        {untagged, 1, 0, 0, "-1_Family", 0, 0},
    };
    for (const auto& c : cases) {
        char pattern[vykcom_ParamPatternSize];
        // Zero is a valid answer for both limits, so they start at -7 to reveal an output that was
        // never written.
        int maxI = -7, maxJ = -7;
        ASSERT_NE(nullptr, vykcom_MakeParamKey(c.node, c.row, pattern, &maxI, &maxJ)) << c.key;
        char key[vykcom_ParamKeySize];
        // Key building has two steps: MakeParamKey joins owner and name but leaves %d standing,
        // then the indices go in. Row 59 gives "17_ChPoseAnim_%d_%d", which becomes
        // "17_ChPoseAnim_1_3" for 1 and 3.
        vykcom_FormatParamKey(pattern, c.i, c.j, key, sizeof key);
        EXPECT_STREQ(c.key, key);
        EXPECT_EQ(c.maxI, maxI) << c.key;
        EXPECT_EQ(c.maxJ, maxJ) << c.key;
    }

    // Rows outside the table and the terminating rows give no key and no pass.
    char pattern[vykcom_ParamPatternSize];
    for (int row : {-1, vykcom_SceneParamCount, 500}) {
        EXPECT_EQ(nullptr, vykcom_MakeParamKey(nullptr, row, pattern, nullptr, nullptr)) << row;
        // The pass query uses 500 in place of the scene table's terminating row, so here it is
        // asked for -1 and 500 only. The terminating row of the place table is queried below.
        EXPECT_EQ(0u, vykcom_GetParamPass(nullptr, row == vykcom_SceneParamCount ? 500 : row)) << row;
    }
    EXPECT_EQ(nullptr, vykcom_MakeParamKey(place17, vykcom_ActivePlaceParamCount, pattern, nullptr, nullptr));
    EXPECT_EQ(0u, vykcom_GetParamPass(place17, vykcom_ActivePlaceParamCount));
    EXPECT_EQ(0u, vykcom_GetParamPass(place17, -1));
    EXPECT_EQ(vykParamPass_Second, vykcom_GetParamPass(place17, 159));
}

TEST_F(ParamTablesTest, KeyFormattingCutsToTheBufferAndLeavesOtherPercentSignsAlone)
{
    // Eight bytes hold seven characters and the terminator. "12_Way_" fills them exactly, so no
    // digit of 123 gets in and the text still ends properly.
    char key[8];
    vykcom_FormatParamKey("12_Way_%d_%d", 123, 4, key, sizeof key);
    EXPECT_STREQ("12_Way_", key);
    char wide[64];
    // The "%_" is no placeholder and uses up no index, so 3 goes to the %d behind it.
    vykcom_FormatParamKey("50%_%d", 3, 0, wide, sizeof wide);
    EXPECT_STREQ("50%_3", wide);
}

TEST_F(ParamTablesTest, IndexListsVisitEveryPairInOrderAndSkipEqualPairsWhereFlagged)
{
    std::vector<vykcom_ParamIndexEntry> index;
    ASSERT_TRUE(vykcom_BuildParamIndex(vykcom_ActivePlaceParams(), index));
    // 141 rows without index, plus 6+8+8+10+6+56+6*10+8+3+3+3+3+2+10 indexed entries.
    EXPECT_EQ(327u, index.size());

    std::vector<std::pair<int, int>> poseChanges;
    std::vector<int> touchProcs;
    int previousRow = -1;
    for (const auto& entry : index) {
        // Rows may repeat, since an indexed row has one entry per index, but they must never go
        // backwards.
        EXPECT_GE(entry.row, previousRow);
        previousRow = entry.row;
        if (entry.row == 59) poseChanges.push_back({entry.i, entry.j});
        if (entry.row == 21) touchProcs.push_back(entry.i);
    }
    // Limits are inclusive: 7 and 7 give 8 * 8 = 64 pairs, less the 8 equal ones, which leaves 56.
    // With i = 0 there are seven entries, j from 1 to 7, so position 6 is (0,7) and position 7
    // starts i = 1.
    ASSERT_EQ(56u, poseChanges.size());
    EXPECT_EQ(std::make_pair(0, 1), poseChanges.front());
    EXPECT_EQ(std::make_pair(0, 7), poseChanges[6]);
    EXPECT_EQ(std::make_pair(1, 0), poseChanges[7]);
    EXPECT_EQ(std::make_pair(7, 6), poseChanges.back());
    for (const auto& pair : poseChanges)
        EXPECT_NE(pair.first, pair.second);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), touchProcs);

    // Fills the shared index lists that the two accessors below return.
    vykcom_CreateParamIndexes();
    // The 32 scene rows give one entry each. TouchProc_%d runs from 0 to 4 and adds four more,
    // FilePaths_%d from 0 to 5 and adds five, 41 in all.
    EXPECT_EQ(32u + 4u + 5u, vykcom_SceneParamIndex().size());
    EXPECT_EQ(index.size(), vykcom_ActivePlaceParamIndex().size());
}

TEST_F(ParamTablesTest, IndexBuildingRefusesRowsWhoseLimitsDoNotFitTheirName)
{
    // In turn: a limit without a placeholder, a second limit with only one placeholder, a negative
    // limit, and more placeholders than the two indices can fill.
    const struct
    {
        const char* name;
        int maxI, maxJ;
    } bad[] = {
        {"Plain", 3, 0},
        {"One_%d", 2, 1},
        {"Neg_%d", -1, 0},
        {"Three_%d_%d_%d", 1, 1},
    };
    for (const auto& row : bad) {
        vyk_ParamDesc table[] = {
            {1, 1, "Good", 0, 0, 0, Value(), 0, nullptr, 0, 0},
            {1, 1, row.name, row.maxI, row.maxJ, 0, Value(), 0, nullptr, 0, 0},
            {0, 0, nullptr, 0, 0, 0, Value(), 0, nullptr, 0, 0},
        };
        std::vector<vykcom_ParamIndexEntry> index;
        EXPECT_FALSE(vykcom_BuildParamIndex(table, index)) << row.name;
        // Building stops at the refused row but keeps what came before it, so a caller must look
        // at the result and not at whether the list is empty.
        EXPECT_EQ(1u, index.size()) << row.name;
    }
}

TEST_F(ParamTablesTest, PassDriverAppliesRowsOfThePassWithEveryIndexAndInsertsDefaults)
{
    vyk_ParamDesc table[] = {
        {1, 1, "Alpha", 0, 0, 0, Value(7), 1, countingHandler, 0, 0},
        {1, 1, "Beta_%d", 4, 0, 0, Value("b"), 0, countingHandler, 0, 0},
        {2, 1, "Pair_%d_%d", 1, 1, vykParamIndex_SkipEqual, Value(""), 0, countingHandler, 0, 0},
        {1, 1, "Stored", 0, 0, 0, Value("kept"), 0, nullptr, 0, 0},
        {0, 0, nullptr, 0, 0, 0, Value(), 0, nullptr, 0, 0},
    };
    // Only one Beta key and one Pair key are preset, so values taken from the map can be told
    // apart from inserted defaults in the same run.
    fw::ValueMap map{{"Scene_Beta_3", Value("given")}, {"Scene_Pair_0_1", Value("p")}};
    handlerAnswer = "normalised";
    // The per-row lines are tracing: written under the extended log.
    vykcom_Settings().messageFlags |= vykcom_MessageExtLog;

    // Alpha runs once and Beta_%d five times, for 0 to 4. Stored has no handler and so makes no
    // call, yet its default still lands in the map.
    vykcom_HandleParamTable(vykParamPass_First, nullptr, &map, 4, table);
    std::vector<std::string> keys;
    for (const auto& call : calls)
        keys.push_back(call.key);
    EXPECT_EQ((std::vector<std::string>{"Scene_Alpha", "Scene_Beta_0", "Scene_Beta_1", "Scene_Beta_2",
                                        "Scene_Beta_3", "Scene_Beta_4"}),
              keys);
    EXPECT_EQ("7", calls[0].value);
    EXPECT_EQ("given", calls[4].value);
    EXPECT_EQ("b", calls[4].defaultValue);
    EXPECT_EQ(3, calls[4].i);
    // The driver passes -1 as the extra argument, whereas SetParam passes on the number its caller
    // gives.
    EXPECT_EQ(-1, calls[0].extra);
    // Missing keys got their defaults; the handler's answer is not written back.
    EXPECT_EQ(Value(7), map["Scene_Alpha"]);
    EXPECT_EQ(Value("b"), map["Scene_Beta_0"]);
    EXPECT_EQ(Value("given"), map["Scene_Beta_3"]);
    EXPECT_EQ(Value("kept"), map["Scene_Stored"]);
    // The trace line carries the pattern with %d unfilled, not the key of a single index.
    EXPECT_EQ("Prepare scene parameter:Scene_Beta_%d", logLines.at(1));

    // The second pass visits every pair, the equal ones included.
    calls.clear();
    // SkipEqual is set on this row, yet 0_0 and 1_1 are visited: the flag counts for the index
    // lists and for SetParam, not for the driver. Anyone changing it must keep these paths apart.
    vykcom_HandleParamTable(vykParamPass_Second, nullptr, &map, 4, table);
    keys.clear();
    for (const auto& call : calls)
        keys.push_back(call.key);
    EXPECT_EQ(
        (std::vector<std::string>{"Scene_Pair_0_0", "Scene_Pair_0_1", "Scene_Pair_1_0", "Scene_Pair_1_1"}),
        keys);
    EXPECT_EQ("p", calls[1].value);

    // The count ends the walk early; a null map does nothing.
    calls.clear();
    // The count limits table rows, not calls. With 1 only Alpha is reached, although the mask asks
    // for both passes.
    vykcom_HandleParamTable(vykParamPass_First | vykParamPass_Second, nullptr, &map, 1, table);
    EXPECT_EQ(1u, calls.size());
    vykcom_HandleParamTable(vykParamPass_First, nullptr, nullptr, 4, table);
    EXPECT_EQ(1u, calls.size());

    // Without the extended log the rows are applied just the same and write no line.
    vykcom_Settings().messageFlags &= ~vykcom_MessageExtLog;
    logLines.clear();
    calls.clear();
    vykcom_HandleParamTable(vykParamPass_First, nullptr, &map, 4, table);
    // Alpha and the five Beta entries run again although their keys are in the map by now; a
    // stored value does not stop a row from being applied.
    EXPECT_EQ(6u, calls.size());
    EXPECT_EQ(0u, linesWith("Prepare scene parameter"));
}

TEST_F(ParamTablesTest, ANodeWithoutPlaceReceivesOnlyNameAndMaterial)
{
    vyk_ParamDesc* place = vykcom_ActivePlaceParams();
    for (int row : {1, vykParamRow_Name, 20, vykParamRow_Material})
        count(place, row);
    fw::Node* bare = taggedNode(8);
    fw::Node* withPlace = taggedNode(9);
    // The attached place is what sets the two nodes apart. Without it the second half of the
    // expected keys would shrink to Name and Material.
    ASSERT_GE(vykcom_AttachActivePlace(withPlace, nullptr, -1, vyk_NodeType::ActivePlace, false), 0);
    fw::ValueMap map;

    // With both pass bits set, the driver makes one walk in table order. Name belongs to the first
    // pass and Material to the second, and a single call delivers both.
    vykcom_HandleParamTable(vykParamPass_First | vykParamPass_Second, bare, &map,
                            vykcom_ActivePlaceParamCount, place);
    vykcom_HandleParamTable(vykParamPass_First | vykParamPass_Second, withPlace, &map,
                            vykcom_ActivePlaceParamCount, place);
    std::vector<std::string> keys;
    for (const auto& call : calls)
        keys.push_back(call.key);
    EXPECT_EQ(
        (std::vector<std::string>{"8_Name", "8_Material", "9_Family", "9_Name", "9_TouchMode", "9_Material"}),
        keys);
    // The map started empty, so TouchMode reaches the handler with its table default.
    EXPECT_EQ("once", calls[4].value);
    EXPECT_TRUE(vykcom_IsParamApplicable(bare, vykParamRow_Material));
    EXPECT_FALSE(vykcom_IsParamApplicable(bare, 1));
    EXPECT_TRUE(vykcom_IsParamApplicable(withPlace, 1));
}

TEST_F(ParamTablesTest, SetParamReappliesARowAndStoresOnlyTheNewText)
{
    vyk_ParamDesc* scene = vykcom_SceneParams();
    count(scene, 21); // PhysicsBounds
    fw::ValueMap map;
    handlerAnswer = "handler result";

    // No text is given and the map has no entry yet: the handler sees an empty string, and the
    // same empty string is stored under the key.
    EXPECT_FALSE(vykcom_SetParam(&map, nullptr, 21, 0, 0, nullptr, 2));
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("Scene_PhysicsBounds", calls[0].key);
    EXPECT_EQ("", calls[0].value);
    EXPECT_EQ(2, calls[0].extra);
    EXPECT_EQ(Value(""), map["Scene_PhysicsBounds"]);

    EXPECT_FALSE(vykcom_SetParam(&map, nullptr, 21, 0, 0, "land", 3));
    EXPECT_EQ("land", calls.back().value);
    // The map holds "land" and not "handler result": SetParam ignores the handler's answer for
    // storage, unlike setting by name.
    EXPECT_EQ(Value("land"), map["Scene_PhysicsBounds"]);

    // Without a map nothing is applied, so the call count stays at 2.
    EXPECT_FALSE(vykcom_SetParam(nullptr, nullptr, 21, 0, 0, "x", 4));
    EXPECT_EQ(2u, calls.size());

    // A row with the skip flag ignores i == j here, while the pass driver visits it.
    vyk_ParamDesc* place = vykcom_ActivePlaceParams();
    count(place, 59);
    fw::Node* node = taggedNode(3);
    // The equal pair is dropped before anything happens: the handler is not called and no key is
    // inserted. The pair 2 and 1 goes through.
    vykcom_SetParam(&map, node, 59, 2, 2, "equal", -1);
    EXPECT_EQ(2u, calls.size());
    EXPECT_EQ(0u, map.count("3_ChPoseAnim_2_2"));
    // This node has no active place, yet the row is applied: SetParam does not hold back the rows
    // that the pass driver withholds from such nodes.
    vykcom_SetParam(&map, node, 59, 2, 1, "differ", -1);
    EXPECT_EQ("3_ChPoseAnim_2_1", calls.back().key);
}

TEST_F(ParamTablesTest, GetParamValueReadsTheStoredValueOrTheDefaultWithoutInserting)
{
    fw::ValueMap map{{"Scene_PhysicsSteps", Value(6)}};
    EXPECT_EQ(Value(6), vykcom_GetParamValue(&map, 23, nullptr));
    EXPECT_EQ(Value(0.01), vykcom_GetParamValue(&map, 16, nullptr));
    EXPECT_EQ(Value(0.01), vykcom_GetParamValue(nullptr, 16, nullptr));
    // Reading row 16 returned its default without adding a key, so the map still holds just the
    // entry it began with.
    EXPECT_EQ(1u, map.size());
    // Row 99 lies beyond the 32 scene rows; the answer is a null value rather than a default.
    EXPECT_TRUE(vykcom_GetParamValue(&map, 99, nullptr).isNull());
}

TEST_F(ParamTablesTest, SetByNameFindsTheRowWithoutCaseAndStoresTheHandlersResult)
{
    vyk_ParamDesc* place = vykcom_ActivePlaceParams();
    count(place, 24); // Touch_X
    fw::Node* node = taggedNode(40);
    fw::ValueMap adjust;

    vykcom_SetActivePlaceParamByName(node, "touch_x", "12");
    EXPECT_TRUE(calls.empty()) << "no scene, nothing applied";

    // The source supplies the map of the running scene. Until one is set, the same request has no
    // effect, as the call above shows.
    vykcom_SetParamAdjustMapSource([&adjust] { return &adjust; });
    handlerAnswer = "12.00";
    vykcom_SetActivePlaceParamByName(node, "touch_x", "12");
    ASSERT_EQ(1u, calls.size());
    // The key takes the spelling of the table, Touch_X, not that of the caller, so differently
    // typed names end up under one key.
    EXPECT_EQ("40_Touch_X", calls[0].key);
    EXPECT_EQ("12", calls[0].value);
    EXPECT_EQ(-1, calls[0].extra);
    // Here the handler's answer is stored, "12.00" instead of the "12" that was passed in. The
    // pass driver and SetParam do not do this.
    EXPECT_EQ(Value("12.00"), adjust["40_Touch_X"]);

    vykcom_SetActivePlaceParamByName(node, "Touch_Z", "1");
    // "Touch" is only the beginning of a row name. The whole name has to match, so neither this
    // nor the unknown Touch_Z calls the handler or adds a key.
    vykcom_SetActivePlaceParamByName(node, "Touch", "1");
    EXPECT_EQ(1u, calls.size());
    EXPECT_EQ(1u, adjust.size());
}

TEST_F(ParamTablesTest, PlacePassWalksTheTreeDepthFirstSkippingStructureAndEngineNodes)
{
    vyk_ParamDesc* place = vykcom_ActivePlaceParams();
    count(place, vykParamRow_Name);
    fw::Node* scene = taggedNode(100);
    fw::Node* root = taggedNode(101);
    fw::Node* plainA = taggedNode(1);
    vyk_Node* engineB = vyk_Node::create();
    engineB->setTag(2);
    fw::Node* plainC = taggedNode(3);
    fw::Node* plainD = taggedNode(4);
    // Tree by tags: 100 holds 101, which holds 1 and 4; 1 holds the engine node 2, which holds 3.
    // Depth first, the plain nodes come in the order 1, 3, 4.
    scene->addChild(root);
    root->addChild(plainA);
    plainA->addChild(engineB);
    engineB->addChild(plainC);
    root->addChild(plainD);
    fw::ValueMap map;

    // The predicate marks structure nodes. Such a node and an engine node receive no rows
    // themselves, but their children are still walked, which is how 1, 3 and 4 are reached. The
    // scene node passed in gets no rows either.
    vykcom_HandlePlaceParamPass(vykParamPass_First, scene, &map,
                                [root](const fw::Node* node) { return node == root; });
    std::vector<std::string> keys;
    for (const auto& call : calls)
        keys.push_back(call.key);
    EXPECT_EQ((std::vector<std::string>{"1_Name", "3_Name", "4_Name"}), keys);

    calls.clear();
    // A null map ends the pass without a call. The next line makes no counted call because Name is
    // a first-pass row; it also shows that the predicate may be left empty.
    vykcom_HandlePlaceParamPass(vykParamPass_First, scene, nullptr, nullptr);
    vykcom_HandlePlaceParamPass(vykParamPass_Second, scene, &map, nullptr);
    EXPECT_TRUE(calls.empty());
}

// The pass reaches the bottom of a tree far deeper than a scene may nest without running out
// of stack: a chain of engine nodes (which take no place rows) over one plain node.
TEST_F(ParamTablesTest, PlacePassReachesTheBottomOfAVeryDeepTree)
{
    constexpr int depth = 100000;
    count(vykcom_ActivePlaceParams(), vykParamRow_Name);
    fw::Node* scene = taggedNode(100);
    // This reference keeps the scene alive across the inner block, in which the chain under it is
    // built and ends its life, until the release below.
    scene->retain();
    {
        const fwtest::NodeChain chain(scene, depth, [](int i) -> fw::Node* {
            // Index 99999 is the bottom and becomes the plain node with tag 7. Those above are
            // engine nodes with tags from 1000 up, so no other node can produce the key "7_Name".
            if (i == depth - 1) return taggedNode(7);
            vyk_Node* node = vyk_Node::create();
            node->setTag(1000 + i);
            return node;
        });
        fw::ValueMap map;
        int visited = 0;
        vykcom_HandlePlaceParamPass(vykParamPass_First, scene, &map, [&visited](const fw::Node*) {
            ++visited;
            return false;
        });
        // The predicate is asked once for each node below the scene, engine nodes included, so the
        // count equals the depth while just one Name call is made.
        EXPECT_EQ(visited, depth);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].key, "7_Name");
    }
    scene->release();
}

TEST_F(ParamTablesTest, AdjustKeysThatNameNoParameterAreLogged)
{
    // Nine of these twenty keys are accepted. The others fail by an index past the limit, an equal
    // pair on a skipping row, a leading zero or minus in an index, a name missing from the owner's
    // table, or an owner that is no plain int: 2147483648 is one too large, while -2147483648
    // still fits.
    fw::ValueMap adjust{
        {"SceneName", fw::Value("x")},          {"Index", fw::Value(1)},
        {"Scene_TouchProc_4", fw::Value("")},   {"300_ChPoseAnim_1_3", fw::Value("")},
        {"-1_Name", fw::Value("")},             {"17__R2", fw::Value(0)},
        {"300_UseProc_9", fw::Value("")},       {"Scene_TouchProc_5", fw::Value("")},
        {"300_TouchProc_6", fw::Value("")},     {"300_ChPoseAnim_3_3", fw::Value("")},
        {"300_Colour", fw::Value("red")},       {"Scene_Name", fw::Value("")},
        {"300_TouchProc_01", fw::Value("")},    {"x300_Name", fw::Value("")},
        {"300_TouchProc_-1", fw::Value("")},    {"300Name", fw::Value("")},
        {"-0_Name", fw::Value("")},             {"2147483648_Name", fw::Value("")},
        {"-2147483648_Name", fw::Value("")},    {"0_Name", fw::Value("")},
    };
    EXPECT_EQ(vykcom_LogUnknownParamKeys(adjust), 11);
    for (const char* key : {"Scene_TouchProc_5", "300_TouchProc_6", "300_ChPoseAnim_3_3", "300_Colour",
                            "Scene_Name", "300_TouchProc_01", "x300_Name", "300_TouchProc_-1", "300Name",
                            "-0_Name", "2147483648_Name"})
        EXPECT_EQ(linesWith(std::string("key ") + key + " names no parameter"), 1u) << key;
}
