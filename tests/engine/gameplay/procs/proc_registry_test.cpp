// The proc registry: linking chains, finding by name, refusing duplicates with a message box,
// and the game putting its handlers on the engine's hook names.
#include "engine/gameplay/procs/proc_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/gameplay/procs/proc_runner.h"
#include "platform/message_box.h"
#include "tests/framework/base/log_capture.h"

namespace {

template <int32_t Result>
int32_t answer(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t, intptr_t)
{
    return Result;
}

// Runs each test on a registry holding only its head, and puts back the registry, the log
// and the message boxes as they were. Entries that other tests left linked are untouched.
class ProcRegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        savedNext = vykcom_ActiveProcs().next;
        vykcom_ActiveProcs().next = nullptr;
        previousBox = platform::setMessageBoxHandler(
            [this](const std::string& text, const std::string& title) { boxes.emplace_back(text, title); });
    }
    void TearDown() override
    {
        vykcom_ActiveProcs().next = savedNext;
        platform::setMessageBoxHandler(previousBox);
    }
    // Links the entries one after another and returns the first.
    static vyk_ActiveProcEntry* chain(std::vector<vyk_ActiveProcEntry>& entries)
    {
        for (std::size_t i = 0; i + 1 < entries.size(); ++i)
            entries[i].next = &entries[i + 1];
        return entries.empty() ? nullptr : &entries.front();
    }

    vyk_ActiveProcEntry* savedNext = nullptr;
    platform::MessageBoxHandler previousBox;
    fw::LogCapture log;
    std::vector<std::pair<std::string, std::string>> boxes;
};

TEST_F(ProcRegistryTest, HeadIsDefaultReturningFalse)
{
    vyk_ActiveProcEntry* head = vykcom_FindProc("[default]");
    ASSERT_EQ(head, &vykcom_ActiveProcs());
    EXPECT_EQ(head->handler(0, nullptr, nullptr, nullptr, 0, 0, 0, 0), 0);
}

TEST_F(ProcRegistryTest, FindsByNameWithoutRegardToCase)
{
    std::vector<vyk_ActiveProcEntry> engine = {{":", answer<1>, nullptr},
                                               {"TouchBeg", answer<0>, nullptr},
                                               {nullptr, answer<-1>, nullptr},
                                               {"[idprog]", nullptr, nullptr}};
    ASSERT_TRUE(vykcom_AddProcs(chain(engine)));

    EXPECT_EQ(vykcom_FindProc(":"), &engine[0]);
    for (const char* name : {"TouchBeg", "touchbeg", "TOUCHBEG"})
        EXPECT_EQ(vykcom_FindProc(name), &engine[1]) << name;
    EXPECT_EQ(vykcom_FindProc("[IDPROG]"), &engine[3]); // found past an entry without a name
    EXPECT_EQ(vykcom_FindProc("touch"), nullptr);
    EXPECT_EQ(vykcom_FindProc("TouchBegin"), nullptr);
    EXPECT_EQ(vykcom_FindProc(nullptr), nullptr);
    EXPECT_EQ(vykcom_FindProc(""), nullptr);
}

TEST_F(ProcRegistryTest, LaterChainsAreAppendedAndTheFirstOfANameWins)
{
    std::vector<vyk_ActiveProcEntry> engine = {{"action", answer<1>, nullptr}};
    // Names inside one chain are not checked against each other.
    std::vector<vyk_ActiveProcEntry> game = {{"openmenu", answer<0>, nullptr},
                                             {"OpenMenu", answer<2>, nullptr}};
    ASSERT_TRUE(vykcom_AddProcs(chain(engine)));
    ASSERT_TRUE(vykcom_AddProcs(chain(game)));
    EXPECT_EQ(engine[0].next, &game[0]);
    EXPECT_EQ(vykcom_FindProc("OPENMENU"), &game[0]);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ProcRegistryTest, ChainWithARegisteredNameIsRefusedWhole)
{
    std::vector<vyk_ActiveProcEntry> engine = {{"applaunch", nullptr, nullptr},
                                               {"createchar", answer<1>, nullptr}};
    ASSERT_TRUE(vykcom_AddProcs(chain(engine)));

    std::vector<vyk_ActiveProcEntry> game = {{"getartefact", answer<1>, nullptr},
                                             {"CreateChar", answer<1>, nullptr}};
    EXPECT_FALSE(vykcom_AddProcs(chain(game)));
    EXPECT_EQ(boxes, (std::vector<std::pair<std::string, std::string>>{
                         {"CreateChar", "Active Proc already present"}}));
    EXPECT_TRUE(log.contains("Adding Procs: Active Proc CreateChar already present"));
    EXPECT_EQ(engine[1].next, nullptr);
    EXPECT_EQ(vykcom_FindProc("getartefact"), nullptr);
    EXPECT_EQ(vykcom_FindProc("createchar"), &engine[1]);
}

TEST_F(ProcRegistryTest, GameHookReplacesTheEngineDefault)
{
    std::vector<vyk_ActiveProcEntry> engine = {{"applaunch", nullptr, nullptr},
                                               {"createchar", answer<1>, nullptr}};
    ASSERT_TRUE(vykcom_AddProcs(chain(engine)));

    // A name without handler takes the game's quietly; a default is replaced with a log line.
    EXPECT_EQ(vykcom_SetProcFunction("AppLaunch", answer<0>), nullptr);
    EXPECT_FALSE(log.contains("Changed active proc"));
    EXPECT_EQ(vykcom_SetProcFunction("createchar", answer<-1>), &answer<1>);
    EXPECT_TRUE(log.contains("Changed active proc createchar."));

    EXPECT_EQ(vykcom_CallProcByText(vykEvent_AppLaunch, "applaunch", nullptr, nullptr, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(vykcom_CallProcByText(vykEvent_CreateChar, "CreateChar", nullptr, nullptr, 0, 0, 0, 0, 0, 0),
              -1);
}

TEST_F(ProcRegistryTest, ReplacingAnUnknownNameChangesNothing)
{
    EXPECT_EQ(vykcom_SetProcFunction("nosuchhook", answer<1>), nullptr);
    EXPECT_TRUE(log.contains("Error setting new active proc nosuchhook - not found."));
    EXPECT_EQ(vykcom_FindProc("nosuchhook"), nullptr);
    EXPECT_EQ(vykcom_SetProcFunction(nullptr, answer<1>), nullptr);
}

} // namespace
