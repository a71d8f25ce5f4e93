// The scene tool's reader of scene text sources: typed entries, appended texts, and the
// sources it refuses with the line that breaks a rule.
#include <gtest/gtest.h>

#include "tools/scene_tool/scene_source.h"

namespace {

const std::string kHead = "name A9\ntype rlub\nroot r1280x800\n";

TEST(SceneSource, ReadsTypedEntriesAndAppendedTexts)
{
    SceneSource source;
    std::string error;
    ASSERT_TRUE(parseSceneSource(kHead + "[scene]\nNodes = text Floor:0,200;\nNodes += Crate:1,201;\n"
                                         "[adjust]\n# a comment\n200_Name = text floor\nIndex = ints 200, 201\n"
                                         "201_Scale = float 0.5\n201_Solid = bool true\n",
                                 source, error))
        << error;
    EXPECT_EQ(source.name, "A9");
    EXPECT_EQ(source.sceneMap["Nodes"].asString(), "Floor:0,200;Crate:1,201;");
    EXPECT_EQ(source.adjustMap["200_Name"].asString(), "floor");
    // Stops the test when the size is wrong, since the next line indexes the list.
    ASSERT_EQ(source.adjustMap["Index"].asValueVector().size(), 2u);
    EXPECT_EQ(source.adjustMap["Index"].asValueVector()[1].asInt(), 201);
    EXPECT_FLOAT_EQ(source.adjustMap["201_Scale"].asFloat(), 0.5f);
    EXPECT_TRUE(source.adjustMap["201_Solid"].asBool());
}

TEST(SceneSource, RefusesABrokenSourceNamingTheLine)
{
    const struct
    {
        const char* body;
        const char* error;
    } cases[] = {
        // Two places given one tag would mix their rows into one place.
        {"[adjust]\n290_Name = text firstaid\n290_Name = text torch\n", "line 6: 290_Name is set twice"},
        {"[adjust]\n290_X = int 1.5\n", "line 5: not an integer: 1.5"},
        {"[adjust]\n290_On = bool yes\n", "line 5: not true or false: yes"},
        {"[adjust]\n290_Note += more\n", "line 5: += on 290_Note, which holds no text"},
        {"290_Name = text early\n", "line 4: entry before [scene] or [adjust]"},
        {"[adjust]\n290_Name = word torch\n", "line 5: unknown kind: word"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        SceneSource source;
        std::string error;
        EXPECT_FALSE(parseSceneSource(kHead + c.body, source, error));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
