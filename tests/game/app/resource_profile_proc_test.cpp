// The resource profile proc as scene data reaches it, by name through the proc registry.
#include "game/app/resource_profile_proc.h"

#include <gtest/gtest.h>

#include "engine/core/app/resources.h"
#include "engine/gameplay/procs/builtin_procs.h"
#include "game/app/game_launch.h"

namespace {

// Looks the proc up by name on each call and passes the four words on as the handler's last
// arguments. A missing entry is recorded as a failure without ending the test, and the -99 then
// also fails the callers' check for 0.
int32_t callResInfo(intptr_t mode, intptr_t index, intptr_t out, intptr_t flag)
{
    const vyk_ActiveProcEntry* entry = vykcom_FindProc("[resinfoprog]");
    EXPECT_NE(entry, nullptr);
    return entry && entry->handler ? entry->handler(0, nullptr, nullptr, nullptr, mode, index, out, flag) : -99;
}

TEST(ResourceProfileProc, RowsAndTheirFlags)
{
    vykcom_RegisterBuiltinProcs();
    ASSERT_TRUE(GameLaunchCallback());
    // Index 12 still yields a row, while 13 and -1 fall outside the table. Mode 1 sets the flag
    // for row 0 but clears it for row 12; mode 0 clears it for both.
    const struct
    {
        intptr_t mode;
        intptr_t index;
        bool row;
        int flag; // -1: left untouched
    } cases[] = {
        {1, 0, true, 1}, {1, 12, true, 0}, {0, 0, true, 0}, {0, 12, true, 0},
        {1, 13, false, -1}, {0, -1, false, -1}, {1, -1, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.index));
        // Starts as a non-null dummy, never dereferenced, so that a null afterwards shows the proc
        // wrote it.
        const vykcom_ResolutionRecord* row = reinterpret_cast<const vykcom_ResolutionRecord*>(1);
        // A flag the proc leaves untouched keeps a value that is neither true nor false.
        unsigned char flagByte = 7;
        EXPECT_EQ(callResInfo(c.mode, c.index, reinterpret_cast<intptr_t>(&row), reinterpret_cast<intptr_t>(&flagByte)),
                  0);
        if (c.row)
            EXPECT_EQ(row, &vykcom_ResolutionTable()[c.index]);
        else
            EXPECT_EQ(row, nullptr);
        EXPECT_EQ(flagByte, c.flag < 0 ? 7 : c.flag);
    }
    EXPECT_STREQ(vykcom_ResolutionTable()[0].folderName, "rSRC");
    EXPECT_EQ(callResInfo(0, 0, 0, 0), 0) << "no out-word: nothing is written";
}

TEST(ResourceProfileProc, FitsAViewIntoAnother)
{
    // First case: the scale is 1280/1920, so the height 1080 becomes 720, and half of the 80 left
    // from 800 is the offset 40. A zero width on either side gives scale 1: 2000 - 1080 leaves
    // 920, hence 460, while 800 - 1080 is negative and the offset stays 0.
    const struct
    {
        int sourceWidth;
        float sourceHeight;
        int target;
        int available;
        bool centre;
        float scale;
        float offset;
    } cases[] = {
        {1920, 1080.0f, 1280, 800, true, 1280.0f / 1920.0f, 40.0f},
        {1920, 1080.0f, 1280, 800, false, 1280.0f / 1920.0f, 0.0f},
        {1920, 1080.0f, 0, 800, true, 1.0f, 0.0f},
        {0, 1080.0f, 1280, 2000, true, 1.0f, 460.0f},
    };
    for (const auto& c : cases) {
        ViewFitRecord record{};
        record.sourceWidth = c.sourceWidth;
        record.sourceHeight = c.sourceHeight;
        record.targetWidth = c.target;
        record.availableHeight = c.available;
        record.centre = c.centre;
        // A non-zero start, so that the 0 checked below must come from the call.
        record.result = 9;
        // Mode 2 takes the record's address in the word that carries the out-pointer in the other
        // modes.
        EXPECT_EQ(GameProcResInfoProg(0, nullptr, nullptr, nullptr, 2, 0, reinterpret_cast<intptr_t>(&record), 0), 0);
        EXPECT_NEAR(record.scale, c.scale, 1e-4);
        EXPECT_NEAR(record.offset, c.offset, 1e-3);
        EXPECT_EQ(record.result, 0);
    }
}

} // namespace
