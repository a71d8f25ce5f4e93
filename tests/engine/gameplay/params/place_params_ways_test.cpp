// The way rows and the pose-change episodes through the place table on the ways scene: each
// row as a table of values, what it stores and what it keeps; episode texts cut at 1024 and
// replaced, never appended, when set again.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/ways/ways_scene_support.h"

namespace {

using vyktest::WaysSceneTest;

enum Row {
    WayRow = 33,
    ChPoseAnimRow = 59,
    MoveTypeRow = 70,
    SpeedRow = 71,
    HeightRow = 72,
    MaxLenRow = 73,
    WayEpisodeRow = 74,
    WayPoseRow = 75
};

class PlaceParamsWaysTest : public WaysSceneTest
{
protected:
    // Applies row (indexes i, j) to place with value; the value the row keeps.
    static fw::Value setRow(vyk_ActivePlace* place, int row, int i, const fw::Value& value, int j = 0)
    {
        fw::Value kept(value);
        vykcom_CallParamHandler(place->baseNode, kept, nullptr, &vykcom_GetCurrentScene()->GetAdjustMap(),
                                row, i, j, -1);
        return kept;
    }
    static int listSize(const vykcom_DooEpisode& episode, int i) { return int(episode.GetList(i)->size()); }
};

TEST_F(PlaceParamsWaysTest, WayRowsStoreAndKeep)
{
    vyk_ActivePlace* p4 = placeNamed("p4");
    vyk_ActivePlaceWay& way = p4->ways[3];
    const struct
    {
        int row;
        fw::Value value;
        std::string kept;
    } cases[] = {
        {WayRow, fw::Value(0), "-1"},
        {WayRow, fw::Value(-7), "-1"},
        {WayRow, fw::Value(5), "5"},
        {WayRow, fw::Value("604"), "604"},
        {MoveTypeRow, fw::Value("Jump"), "Jump,Free"},
        {MoveTypeRow, fw::Value("Run,Lock"), "Walk,Lock"},
        {MoveTypeRow, fw::Value("Jump"), "Jump,Lock"}, // no second word: the lock stays
        {MoveTypeRow, fw::Value("Jump,lock"), "Jump,Free"},
        {MoveTypeRow, fw::Value(""), ""},
        {SpeedRow, fw::Value("150.7"), "150.7"},
        {HeightRow, fw::Value(40), "40"},
        {MaxLenRow, fw::Value(120.5f), "120.5000000"},
        {WayPoseRow, fw::Value(3), "3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(setRow(p4, c.row, 3, c.value).asString(), c.kept) << c.row << " " << c.value.asString();
    EXPECT_EQ(way.targetTag, 604);
    EXPECT_EQ(way.moveType, vykMoveType_Jump);
    EXPECT_EQ(way.locked, 0);
    EXPECT_FLOAT_EQ(way.speed, 150.0f); // read as an integer
    EXPECT_FLOAT_EQ(way.height, 40.0f);
    EXPECT_FLOAT_EQ(way.maxLength, 120.5f);

    // A node without place, or a way index past 9: nothing stored, the value kept.
    fw::Node* loose = fw::Node::create();
    fw::Value value(9);
    vykcom_CallParamHandler(loose, value, nullptr, &vykcom_GetCurrentScene()->GetAdjustMap(), WayRow, 0, 0,
                            -1);
    EXPECT_EQ(value.asInt(), 9);
    EXPECT_EQ(setRow(p4, WayRow, 10, fw::Value(0)).asInt(), 0);
    // A list is no value: the default.
    EXPECT_EQ(setRow(p4, WayRow, 3, fw::Value(fw::ValueVector{fw::Value(1)})).asInt(), 0);
    EXPECT_EQ(way.targetTag, 604);
}

TEST_F(PlaceParamsWaysTest, EpisodeTextsAreCutAndReplaced)
{
    vyk_ActivePlace* p4 = placeNamed("p4");
    const vykcom_DooEpisode& episode = p4->ways[2].episode;
    // 1500 characters of "1,a;" items: 1024 are kept, which hold 256 whole items.
    std::string text;
    while (text.size() < 1500)
        text += "1,a;";
    text.resize(1500);
    EXPECT_EQ(setRow(p4, WayEpisodeRow, 2, fw::Value(text)).asString().size(), 1024u);
    EXPECT_EQ(listSize(episode, 0), 256);
    setRow(p4, WayEpisodeRow, 2, fw::Value("1,x&2,y&3,z"));
    EXPECT_EQ(listSize(episode, 0), 1);
    EXPECT_STREQ(episode.GetList(0)->front().GetName(), "x");
    EXPECT_EQ(listSize(episode, 2), 1);
    setRow(p4, WayEpisodeRow, 2, fw::Value(""));
    EXPECT_EQ(listSize(episode, 0), 1); // an empty text leaves the episode

    // The same text fills the hero's pose-change episodes.
    vyk_ActivePlace* heroPlace = placeNamed("hero");
    setRow(heroPlace, ChPoseAnimRow, 1, fw::Value(text), 3);
    ASSERT_NE(hero->GetPoseChangeEpisode(1, 3), nullptr);
    EXPECT_EQ(listSize(*hero->GetPoseChangeEpisode(1, 3), 0), 256);
    setRow(heroPlace, ChPoseAnimRow, 1, fw::Value("&,turn"), 3);
    EXPECT_EQ(listSize(*hero->GetPoseChangeEpisode(1, 3), 0), 0);
    EXPECT_STREQ(hero->GetPoseChangeEpisode(1, 3)->GetList(1)->front().GetName(), "turn");
    EXPECT_EQ(hero->GetPoseChangeEpisode(8, 0), nullptr);
}

} // namespace
