// The call runner: parameters copied as expanded text, "#place", "#setused" and "#used", the
// common parameters before the handler, the used-counter step, the post proc, the results,
// and the runner's entry points by handler, entry, text and node children.
#include "engine/gameplay/procs/proc_runner.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/procs/proc_text.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/ref.h"
#include "tests/framework/base/log_capture.h"
#include "engine/gameplay/procs/proc_test_texts.h"

namespace {

using vyktest::bare;
using vyktest::noResourceSet;
// The event code most tests call with. The tests check that handlers receive the caller's code
// unchanged.
constexpr uint32_t kTouch = 21;

// A stand-in for an active place: the runner only hands the pointer back to its services.
struct FakePlace
{
    // Looked up without regard to case. When several places share a name, the first one added is
    // found.
    std::string name;
    // Handed to the runner by reference, so steps and "#setused" change this record directly and
    // the tests read the outcome here.
    vyk_UsedCounter counter;
    bool disabled = false;
};

// The result is only a token: it must be cast back to FakePlace before use, as the services do,
// and never read as a real place. A null record gives a null place, which run(nullptr, ...) relies
// on.
vyk_ActivePlace* asPlace(FakePlace* place)
{
    return reinterpret_cast<vyk_ActivePlace*>(place);
}

// What one handler call received. The parameters are copied as text, so they can be checked after
// the runner's own map is gone.
struct Call
{
    std::string handler;
    uint32_t code;
    void* argument;
    vyk_ActivePlace* place;
    // Tells a null map from an empty one, since params is empty in both cases.
    bool hadParams;
    std::map<std::string, std::string> params;
    intptr_t extras[4];
};

// Handlers are plain functions that can't capture the fixture, so the record of calls and the
// answers they give live in globals. SetUp resets the record and both results before each test.
std::vector<Call> calls;
int32_t mainResult = 1;
int32_t postResult = 1;
// A node for removingHandler to take out of the tree. The handler clears it after use, so the
// removal happens once.
fw::Node* removedDuringCall = nullptr;

// Its own result is unused; each handler returns its own answer after recording.
int32_t record(const char* handler, uint32_t code, void* argument, vyk_ActivePlace* place,
               fw::ValueMap* params, intptr_t extra0, intptr_t extra1, intptr_t extra2, intptr_t extra3)
{
    Call call{handler, code, argument, place, params != nullptr, {}, {extra0, extra1, extra2, extra3}};
    if (params != nullptr) {
        for (const auto& entry : *params)
            call.params[entry.first] = entry.second.asString();
    }
    calls.push_back(call);
    return 0;
}

// Serves both as the ":" entry and as the installed common parameters handler, so a "common"
// record can come from either role.
int32_t commonHandler(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                      intptr_t e0, intptr_t e1, intptr_t e2, intptr_t e3)
{
    record("common", code, argument, place, params, e0, e1, e2, e3);
    return 1;
}

int32_t mainHandler(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params, intptr_t e0,
                    intptr_t e1, intptr_t e2, intptr_t e3)
{
    record("main", code, argument, place, params, e0, e1, e2, e3);
    return mainResult;
}

int32_t postHandler(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params, intptr_t e0,
                    intptr_t e1, intptr_t e2, intptr_t e3)
{
    record("post", code, argument, place, params, e0, e1, e2, e3);
    return postResult;
}

// Changes the tree while the runner is still walking it, which is what the children test needs.
int32_t removingHandler(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params,
                        intptr_t e0, intptr_t e1, intptr_t e2, intptr_t e3)
{
    record("children", code, argument, place, params, e0, e1, e2, e3);
    if (removedDuringCall != nullptr) {
        removedDuringCall->removeFromParent();
        removedDuringCall = nullptr;
    }
    return 1;
}

// The sizes are compared first because strncasecmp stops after a.size() characters: without that
// check "door" would match "doorbell".
bool sameNameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// Runs each test on a registry of ":", "main", "after" and "nohandler" alone, with the common
// parameters and the place services over FakePlace records installed and the log captured;
// puts everything back afterwards.
class ProcRunnerTest : public testing::Test
{
protected:
    // The old registry chain, services and common handler are saved before they are replaced. The
    // head is cut loose before the entries are added, because a chain holding an already
    // registered name such as ":" is refused whole.
    void SetUp() override
    {
        calls.clear();
        mainResult = 1;
        postResult = 1;
        savedNext = vykcom_ActiveProcs().next;
        vykcom_ActiveProcs().next = nullptr;
        entries = {{":", commonHandler, nullptr},
                   {"main", mainHandler, nullptr},
                   {"after", postHandler, nullptr},
                   {"nohandler", nullptr, nullptr}};
        // Linked only after the vector is filled, since the links are addresses of its elements.
        // Growing entries later would leave them dangling. The last entry keeps its null next.
        for (std::size_t i = 0; i + 1 < entries.size(); ++i)
            entries[i].next = &entries[i + 1];

        vykcom_ProcRunnerServices services;
        services.findPlaceByName = [this](const std::string& name) -> vyk_ActivePlace* {
            for (FakePlace& place : places)
                if (sameNameIgnoringCase(place.name, name)) return asPlace(&place);
            return nullptr;
        };
        services.usedCounter = [](vyk_ActivePlace* place) -> vyk_UsedCounter& {
            return reinterpret_cast<FakePlace*>(place)->counter;
        };
        services.isPlaceDisabled = [](vyk_ActivePlace* place) {
            return reinterpret_cast<FakePlace*>(place)->disabled;
        };
        // A node without a record gives null, which is how the plain child in the children test
        // counts as having no place.
        services.placeOfNode = [this](fw::Node* node) -> vyk_ActivePlace* {
            const auto found = nodePlaces.find(node);
            return found == nodePlaces.end() ? nullptr : asPlace(found->second);
        };
        // Supplies the argument for vykcom_CallProcForChildren, which takes none from its caller.
        services.currentScene = [this]() -> void* { return &scene; };
        previousServices = vykcom_SetProcRunnerServices(services);
        previousCommonParams = vykcom_GetCommonParamsHandler();
        vykcom_SetCommonParamsHandler(commonHandler);

        ASSERT_TRUE(vykcom_AddProcs(&entries[0]));
    }
    // The registry must let go of the entries here, because the vector that holds them is
    // destroyed with the fixture.
    void TearDown() override
    {
        vykcom_ActiveProcs().next = savedNext;
        vykcom_SetCommonParamsHandler(previousCommonParams);
        vykcom_SetProcRunnerServices(previousServices);
    }

    // The returned pointer stays valid while more places are added. Without a counter argument the
    // place starts with a cleared one, which a successful call steps from 0 to 1.
    FakePlace* addPlace(const std::string& name, vyk_UsedCounter counter = {})
    {
        places.push_back(FakePlace{name, counter, false});
        return &places.back();
    }
    // Calls mainHandler directly, without a registry lookup, with the extra words 1 to 4 that the
    // post proc test looks for again.
    int32_t run(FakePlace* place, const fw::ValueMap& params, fw::ValueMap* working = nullptr)
    {
        return vykcom_CallProc(kTouch, &scene, asPlace(place), nullptr, mainHandler, &params, working, 1, 2,
                               3, 4);
    }
    // The names in call order, so one comparison checks which handlers ran, how often and in what
    // sequence.
    std::vector<std::string> handlersCalled() const
    {
        std::vector<std::string> names;
        for (const Call& call : calls)
            names.push_back(call.handler);
        return names;
    }

    int scene = 0; // the argument token handed to every call
    // A deque, because push_back leaves existing elements where they are; in a vector, growth
    // would invalidate the pointers the tests hold.
    std::deque<FakePlace> places;
    std::map<fw::Node*, FakePlace*> nodePlaces;
    std::vector<vyk_ActiveProcEntry> entries;
    vyk_ActiveProcEntry* savedNext = nullptr;
    vykcom_ProcRunnerServices previousServices;
    vyk_ProcHandler previousCommonParams = nullptr;
    fw::LogCapture log;
};

using Names = std::vector<std::string>;
using Texts = std::map<std::string, std::string>;

// A null map and an empty map behave alike: the common parameters are skipped and the handler gets
// a null map. A result of 2 means that nothing was called.
TEST_F(ProcRunnerTest, CallWithoutParametersCallsOnlyTheHandler)
{
    FakePlace* door = addPlace("door");
    const fw::ValueMap empty;
    for (const fw::ValueMap* params : {static_cast<const fw::ValueMap*>(nullptr), &empty}) {
        calls.clear();
        mainResult = 0;
        EXPECT_EQ(
            vykcom_CallProc(kTouch, &scene, asPlace(door), nullptr, mainHandler, params, nullptr, 1, 2, 3, 4),
            0);
        ASSERT_EQ(handlersCalled(), Names{"main"});
        EXPECT_FALSE(calls[0].hadParams);
        EXPECT_EQ(calls[0].place, asPlace(door));
    }
    calls.clear();
    // The handler here is the common parameters handler itself, which has nothing to do without
    // parameters. It isn't called and the result is 2, the same as for the null handler below.
    EXPECT_EQ(vykcom_CallProc(kTouch, &scene, nullptr, nullptr, commonHandler, &empty, nullptr, 0, 0, 0, 0),
              2);
    EXPECT_EQ(vykcom_CallProc(kTouch, &scene, nullptr, nullptr, nullptr, &empty, nullptr, 0, 0, 0, 0), 2);
    EXPECT_TRUE(calls.empty());
}

// Both handlers see one text map: the integer 5 arrives as "5" and %RES% is expanded. The
// expansion is done in the working map, so the caller's own map keeps its types.
TEST_F(ProcRunnerTest, ParametersReachCommonParametersThenTheHandlerAsExpandedText)
{
    FakePlace* door = addPlace("door");
    const fw::ValueMap params{
        {"count", fw::Value(5)}, {"file", fw::Value("%RES%/a.png")}, {"#char", fw::Value("hero")}};
    fw::ValueMap working;
    // A real address is sent as an extra word, so a cut to 32 bits on the way would show on a
    // 64-bit platform.
    const intptr_t pointerWord = static_cast<intptr_t>(reinterpret_cast<uintptr_t>(&working));
    EXPECT_EQ(vykcom_CallProc(vykEvent_SceneLoad, &scene, asPlace(door), nullptr, mainHandler, &params,
                              &working, pointerWord, -1, 0, pointerWord),
              1);

    ASSERT_EQ(handlersCalled(), (Names{"common", "main"}));
    const Texts expected{{"count", "5"}, {"file", noResourceSet + "/a.png"}, {"#char", "hero"}};
    for (const Call& call : calls) {
        EXPECT_EQ(call.code, vykEvent_SceneLoad);
        EXPECT_EQ(call.argument, &scene);
        EXPECT_EQ(call.place, asPlace(door)); // "#char" leaves the place as it is
        EXPECT_EQ(call.params, expected);
        EXPECT_EQ(call.extras[0], pointerWord);
        EXPECT_EQ(call.extras[1], -1);
        EXPECT_EQ(call.extras[3], pointerWord);
    }
    // The caller reads the expanded map afterwards; its own map keeps its values.
    EXPECT_EQ(working.at("file").asString(), noResourceSet + "/a.png");
    EXPECT_EQ(params.at("count").getType(), fw::Value::Type::INTEGER);
}

// The runner hands back the handler's number as it is, with and without parameters. The 7 shows
// that it isn't reduced to the values used elsewhere.
TEST_F(ProcRunnerTest, ResultsPassThrough)
{
    const fw::ValueMap params{{"a", fw::Value("1")}};
    for (int32_t result : {1, 0, 2, -1, 7}) {
        mainResult = result;
        EXPECT_EQ(run(nullptr, params), result);
        EXPECT_EQ(
            vykcom_CallProc(kTouch, &scene, nullptr, nullptr, mainHandler, nullptr, nullptr, 0, 0, 0, 0),
            result);
    }
}

TEST_F(ProcRunnerTest, CallByText)
{
    EXPECT_EQ(vykcom_CallProcByText(kTouch, ":{#hide}", &scene, nullptr, 0, 0, 0, 0, 0, 0), 1);
    // The ":" handler is the common parameters handler, and it runs once here, not once in each
    // role.
    ASSERT_EQ(handlersCalled(), Names{"common"});
    EXPECT_EQ(calls[0].params, (Texts{{"#hide", bare}}));

    calls.clear();
    mainResult = -1;
    EXPECT_EQ(vykcom_CallProcByText(kTouch, "Main:{A=Open}", &scene, nullptr, 0, 0, 0, 0, 0, 0), -1);
    ASSERT_EQ(handlersCalled(), (Names{"common", "main"}));
    // The key is lowered from "A" to "a", while the value keeps its capital.
    EXPECT_EQ(calls[1].params, (Texts{{"a", "Open"}}));

    calls.clear();
    EXPECT_EQ(vykcom_CallProcByText(kTouch, "nothere:{a=1}", &scene, nullptr, 0, 0, 0, 0, 0, 0), 2);
    EXPECT_TRUE(log.contains("Can't find Active PassProc:nothere (ActiveProc Call)"));
    // A found entry without a handler, a blank text and a null text all answer 2, as the unknown
    // name does.
    EXPECT_EQ(vykcom_CallProcByText(kTouch, "NoHandler:{a=1}", &scene, nullptr, 0, 0, 0, 0, 0, 0), 2);
    EXPECT_EQ(vykcom_CallProcByText(kTouch, " ", &scene, nullptr, 0, 0, 0, 0, 0, 0), 2);
    EXPECT_EQ(vykcom_CallProcByText(kTouch, nullptr, &scene, nullptr, 0, 0, 0, 0, 0, 0), 2);
    EXPECT_TRUE(calls.empty());
}

// The named place replaces the caller for the common parameters as well as for the handler.
TEST_F(ProcRunnerTest, PlaceSelectsAnotherPlaceByName)
{
    FakePlace* caller = addPlace("lever");
    FakePlace* door = addPlace("Door");
    run(caller, {{"#place", fw::Value("DOOR")}});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].place, asPlace(door));
    EXPECT_EQ(calls[1].place, asPlace(door));

    calls.clear();
    // An unknown name doesn't fall back to the caller: the call goes on with a null place and
    // still gives the handler's result.
    EXPECT_EQ(run(caller, {{"#place", fw::Value("nowhere")}}), 1);
    EXPECT_TRUE(log.contains("Not found #place: nowhere "));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].place, nullptr);
}

// Fields are taken by position. An empty or absent one keeps its old value, text that is no number
// gives 0, and a sixth is ignored. In "5,,3" the value becomes 5, the step stays 20 and the
// maximum becomes 3; the value isn't pulled down to the new maximum.
TEST_F(ProcRunnerTest, SetUsedFields)
{
    const struct
    {
        const char* text;
        vyk_UsedCounter expected; // value, step, maximum, minimum, previous
    } cases[] = {
        {"5,,3", {5, 20, 3, 40, 50}},          {"1,2,3,4,5", {1, 2, 3, 4, 5}}, {",,,,9", {10, 20, 30, 40, 9}},
        {"7,8,9,10,11,12", {7, 8, 9, 10, 11}}, {"", {10, 20, 30, 40, 50}},     {"x,-2", {0, -2, 30, 40, 50}},
    };
    for (const auto& c : cases) {
        FakePlace* place = addPlace("p", {10, 20, 30, 40, 50});
        vyk_ActivePlace* selected = asPlace(place);
        bool usedFlag = false;
        // True means that the call may go on. The flag stays false because the parameters hold no
        // "#used".
        EXPECT_TRUE(
            vykcom_SelectPlaceParams(kTouch, {{"#setused", fw::Value(c.text)}}, &selected, &usedFlag));
        EXPECT_FALSE(usedFlag);
        const vyk_UsedCounter& got = place->counter;
        EXPECT_EQ(got.value, c.expected.value) << c.text;
        EXPECT_EQ(got.step, c.expected.step) << c.text;
        EXPECT_EQ(got.maximum, c.expected.maximum) << c.text;
        EXPECT_EQ(got.minimum, c.expected.minimum) << c.text;
        EXPECT_EQ(got.previous, c.expected.previous) << c.text;
    }
    // Without a place nothing is set and the call goes on.
    vyk_ActivePlace* none = nullptr;
    // The "#used" test is passed over as well, and a null flag pointer is accepted.
    EXPECT_TRUE(vykcom_SelectPlaceParams(kTouch, {{"#setused", fw::Value("1")}, {"#used", fw::Value("5")}},
                                         &none, nullptr));
}

// The step is added and the sum held between minimum and maximum: 3 plus 2 gives 5, while 5 minus
// 9 gives -4, which is raised to the minimum 2.
TEST_F(ProcRunnerTest, StepHoldsTheCounterInsideItsBounds)
{
    const struct
    {
        vyk_UsedCounter before;
        int value;
    } cases[] = {
        {{0, 1, 1, 0, 0}, 1},
        {{1, 1, 1, 0, 0}, 1},
        {{0, -1, 1, 0, 0}, 0},
        {{3, 2, 10, 0, 0}, 5},
        {{5, -9, 10, 2, 0}, 2},
        // Steps past the int range land on the bound they crossed.
        {{INT_MAX, 1, INT_MAX, 0, 0}, INT_MAX},
        {{INT_MAX, INT_MAX, INT_MAX, 0, 0}, INT_MAX},
        {{INT_MIN, -1, 0, INT_MIN, 0}, INT_MIN},
        {{-5, INT_MIN, 0, -10, 0}, -10},
    };
    for (const auto& c : cases) {
        vyk_UsedCounter counter = c.before;
        vykcom_StepUsedCounter(counter);
        EXPECT_EQ(counter.value, c.value);
        // The old value is kept even when the step moved nothing. Value and previous are then
        // equal, which is what a bare "#used" tests for.
        EXPECT_EQ(counter.previous, c.before.value);
    }
}

TEST_F(ProcRunnerTest, UsedGatesTheCall)
{
    // Bare: runs while the last step moved the counter.
    FakePlace* lamp = addPlace("lamp", {1, 1, 1, 0, 0});
    const fw::ValueMap bareUsed{{"#used", fw::Value(bare)}};
    // Value 1 differs from previous 0, so the call runs. Its success steps the counter, which is
    // held at the maximum 1 and now has previous 1, so the second call is refused with 2.
    EXPECT_EQ(run(lamp, bareUsed), 1);
    EXPECT_EQ(lamp->counter.value, 1);
    EXPECT_EQ(lamp->counter.previous, 1);
    calls.clear();
    EXPECT_EQ(run(lamp, bareUsed), 2);
    EXPECT_TRUE(calls.empty());

    // A number: a one-shot proc on a cleared counter.
    FakePlace* chest = addPlace("chest");
    EXPECT_EQ(run(chest, bareUsed), 2); // the cleared counter has not moved yet
    const fw::ValueMap once{{"#used", fw::Value("0")}};
    mainResult = 0;
    // The value 0 matches the number asked for, so the handler runs, but only a successful answer
    // steps the counter.
    EXPECT_EQ(run(chest, once), 0); // a false answer does not use it up
    EXPECT_EQ(chest->counter.value, 0);
    mainResult = 1;
    EXPECT_EQ(run(chest, once), 1);
    EXPECT_EQ(chest->counter.value, 1);
    calls.clear();
    // The value is now 1 and no longer matches 0, so not even the common parameters run.
    EXPECT_EQ(run(chest, once), 2);
    EXPECT_TRUE(calls.empty());

    // "#setused" applies before "#used" tests: resetting every time never uses it up.
    const fw::ValueMap reset{{"#setused", fw::Value("0,1,1,0,0")}, {"#used", fw::Value("0")}};
    // Success steps the value to 1, but the next call sets it back to 0 before testing.
    EXPECT_EQ(run(chest, reset), 1);
    EXPECT_EQ(run(chest, reset), 1);
}

// The place is chosen before the counter is tested, so the test and the step both use the door's
// counter and the lever's stays 0.
TEST_F(ProcRunnerTest, UsedCounterThatIsTestedIsTheOneStepped)
{
    const fw::ValueMap once{{"#place", fw::Value("door")}, {"#used", fw::Value("0")}};
    FakePlace* lever = addPlace("lever");
    FakePlace* door = addPlace("door");
    EXPECT_EQ(run(lever, once), 1);
    EXPECT_EQ(door->counter.value, 1);
    EXPECT_EQ(lever->counter.value, 0);
    EXPECT_EQ(run(lever, once), 2);

    // A call that comes with no place of its own uses up the named place too.
    door->counter = {};
    EXPECT_EQ(run(nullptr, once), 1);
    EXPECT_EQ(door->counter.value, 1);
    EXPECT_EQ(run(nullptr, once), 2);
}

// The post proc runs whatever the main handler answered, and its answer stands alone: 0 then 1
// gives 1, and 2 then -1 gives -1.
TEST_F(ProcRunnerTest, PostProcResultReplacesTheCallsResult)
{
    const struct
    {
        int32_t main, post, result;
    } cases[] = {{1, 0, 0}, {0, 1, 1}, {-1, 2, 2}, {2, -1, -1}};
    const fw::ValueMap params{{"postproc", fw::Value("After")}, {"postprocparam0", fw::Value("x=1")}};
    for (const auto& c : cases) {
        mainResult = c.main;
        postResult = c.post;
        EXPECT_EQ(run(nullptr, params), c.result);
    }
}

TEST_F(ProcRunnerTest, PostProcGetsItsReferenceAndPlace)
{
    FakePlace* lever = addPlace("lever");
    FakePlace* door = addPlace("door");
    FakePlace* gate = addPlace("gate");
    run(lever, {{"#place", fw::Value("door")},
                {"postproc", fw::Value("after")},
                {"postprocparam0", fw::Value("x=1")},
                {"postprocparam1", fw::Value("#show")}});
    // The post call goes through the runner again, so the common parameters run a second time, now
    // with the post proc's own parameters.
    ASSERT_EQ(handlersCalled(), (Names{"common", "main", "common", "post"}));
    const Call& post = calls[3];
    EXPECT_EQ(post.place, asPlace(door)); // the place the main handler ran with
    EXPECT_EQ(post.params, (Texts{{"x", "1"}, {"#show", bare}}));
    EXPECT_EQ(post.code, kTouch);
    EXPECT_EQ(post.argument, &scene);
    EXPECT_EQ(post.extras[0], 1);
    EXPECT_EQ(post.extras[3], 4);

    calls.clear();
    run(lever, {{"postproc", fw::Value("after")},
                {"postplace", fw::Value("GATE")},
                {"postprocparam0", fw::Value("x")}});
    ASSERT_EQ(calls.size(), 4u);
    // "postplace" outranks the place of the main call and is also matched without regard to case.
    EXPECT_EQ(calls[3].place, asPlace(gate));

    calls.clear();
    run(lever, {{"postproc", fw::Value("after")},
                {"postplace", fw::Value("nowhere")},
                {"postprocparam0", fw::Value("x")}});
    ASSERT_EQ(calls.size(), 4u);
    // An unknown "postplace" keeps the place of the main call, unlike an unknown "#place", which
    // leaves none.
    EXPECT_EQ(calls[3].place, asPlace(lever));
}

TEST_F(ProcRunnerTest, PostReferencesThatCallNothing)
{
    // With this set to 0, a post handler that ran by mistake would turn the expected result 1 into
    // 0.
    postResult = 0;
    // A proc name without parameters is not a usable reference.
    EXPECT_EQ(run(nullptr, {{"postproc", fw::Value("after")}}), 1);
    EXPECT_EQ(handlersCalled(), (Names{"common", "main"}));

    calls.clear();
    EXPECT_EQ(run(nullptr, {{"postproc", fw::Value("missing")}, {"postprocparam0", fw::Value("x=1")}}), 1);
    EXPECT_TRUE(log.contains("Can't find Active PassProc:missing for post call"));
    EXPECT_EQ(handlersCalled(), (Names{"common", "main"}));

    // Parameters without a proc name run the common parameters alone.
    calls.clear();
    // The 1 is the answer of the common parameters handler.
    EXPECT_EQ(run(nullptr, {{"postprocparam0", fw::Value("#hide")}}), 1);
    EXPECT_EQ(handlersCalled(), (Names{"common", "main", "common"}));
}

TEST_F(ProcRunnerTest, PostProcChainsThroughTheWholeRunner)
{
    // The post proc's own parameters name a further post proc with its parameter.
    run(nullptr, {{"postproc", fw::Value("main")},
                  {"postprocparam0", fw::Value("postproc=after")},
                  {"postprocparam1", fw::Value("postprocparam0=y=2")}});
    ASSERT_EQ(handlersCalled(), (Names{"common", "main", "common", "main", "common", "post"}));
    EXPECT_EQ(calls[5].params, (Texts{{"y", "2"}}));
}

// The main handler and the post proc each step the counter when they succeed: both succeeding
// takes it from 0 to 2, one of them to 1. "#used" doesn't stop the second step, although the value
// is already 1 by then.
TEST_F(ProcRunnerTest, PostProcSuccessStepsTheUsedCounter)
{
    const struct
    {
        int32_t main, post;
        int value;
    } cases[] = {{0, 1, 1}, {1, 0, 1}, {0, 0, 0}, {1, 1, 2}};
    for (const auto& c : cases) {
        // The maximum of 5 leaves room for two steps; with 1 the last case couldn't be told from
        // the single successes.
        FakePlace* place = addPlace("p", {0, 1, 5, 0, 0});
        mainResult = c.main;
        postResult = c.post;
        run(place, {{"#used", fw::Value("0")},
                    {"postproc", fw::Value("after")},
                    {"postprocparam0", fw::Value("x")}});
        EXPECT_EQ(place->counter.value, c.value) << c.main << " " << c.post;
    }
}

TEST_F(ProcRunnerTest, CallByHandlerAndByEntry)
{
    FakePlace* place = addPlace("p");
    place->disabled = true;
    const fw::ValueMap params{{"a", fw::Value("1")}};
    // The last argument decides whether a disabled place refuses the call: with 1 the answer is 2
    // and nothing runs, with 0 the same call goes through.
    EXPECT_EQ(vykcom_CallProcFunction(kTouch, mainHandler, &scene, asPlace(place), &params, 0, 0, 0, 0, 0, 1),
              2);
    EXPECT_TRUE(calls.empty());
    mainResult = 0;
    EXPECT_EQ(vykcom_CallProcFunction(kTouch, mainHandler, &scene, asPlace(place), &params, 0, 0, 0, 0, 0, 0),
              0);
    EXPECT_EQ(handlersCalled(), (Names{"common", "main"}));
    EXPECT_EQ(vykcom_CallProcFunction(kTouch, nullptr, &scene, nullptr, &params, 0, 0, 0, 0, 0, 0), 2);

    calls.clear();
    EXPECT_EQ(vykcom_CallProcRecord(kTouch, nullptr, &scene, nullptr, &params, 0, 0, 0, 0, 0, 0), 2);
    // The entry exists but has no handler, which gives the same 2 as the null entry above.
    EXPECT_EQ(vykcom_CallProcRecord(kTouch, vykcom_FindProc("nohandler"), &scene, nullptr, &params, 0, 0, 0,
                                    0, 0, 0),
              2);
    EXPECT_TRUE(calls.empty());
    // The result is 0 because mainResult still holds the value set above. Null parameters leave
    // the common handler out.
    EXPECT_EQ(
        vykcom_CallProcRecord(kTouch, vykcom_FindProc("MAIN"), &scene, nullptr, nullptr, 0, 0, 0, 0, 0, 0),
        0);
    EXPECT_EQ(handlersCalled(), Names{"main"});
}

TEST_F(ProcRunnerTest, CallForChildrenOfTheBaseSlotThenThePlace)
{
    // The first engine node makes the process-wide objects it shares; count from after it.
    vyk_Node::create();
    // Releases the node created above, so that only what it left behind is in the count taken
    // next.
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    const std::size_t liveBefore = fw::Ref::getLiveObjectCount();
    {
        vyk_Node* node = vyk_Node::create();
        // Keeps the node alive through the pool clear below; the release at the end of the block
        // matches it.
        node->retain();
        FakePlace* first = addPlace("first");
        FakePlace* second = addPlace("second");
        FakePlace* owner = addPlace("owner");
        fw::Node* firstChild = vyk_Node::create();
        fw::Node* plainChild = fw::Node::create();
        fw::Node* secondChild = vyk_Node::create();
        for (fw::Node* child : {firstChild, plainChild, secondChild})
            node->AddChildToSlot(child, vyk_Node::SlotBase, 0);
        node->addChild(fw::Node::create()); // outside the slot
        nodePlaces = {{firstChild, first}, {secondChild, second}};
        // After this the tree alone holds the children. Taking the second one out during the walk
        // could therefore destroy it, unless the walk keeps its own hold on it.
        fw::PoolManager::getInstance()->getCurrentPool()->clear();

        // The first call takes the second child out of the tree; the walk still reaches it.
        removedDuringCall = secondChild;
        const fw::ValueMap params{{"a", fw::Value("1")}};
        // Slot children that have a place are called in their order, and the owner comes last. The
        // plain child has no place and is passed over, as is the node outside the slot.
        vykcom_CallProcForChildren(122, node, removingHandler, &params, asPlace(owner), 5, 6, 7, 8);

        std::vector<vyk_ActivePlace*> placesCalled;
        for (const Call& call : calls) {
            // The common parameters handler is recorded for these calls as well, because the
            // parameters aren't empty.
            if (call.handler != "children") continue;
            placesCalled.push_back(call.place);
            EXPECT_EQ(call.argument, &scene);
            EXPECT_EQ(call.code, 122u);
            EXPECT_EQ(call.extras[2], 7);
        }
        EXPECT_EQ(placesCalled,
                  (std::vector<vyk_ActivePlace*>{asPlace(first), asPlace(second), asPlace(owner)}));
        // Three children went into the slot and the handler removed one.
        EXPECT_EQ(node->GetSlot(vyk_Node::SlotBase)->getChildrenCount(), 2u);

        calls.clear();
        vykcom_CallProcForChildren(122, node, nullptr, &params, asPlace(owner), 0, 0, 0, 0);
        EXPECT_TRUE(calls.empty());
        // Without a node there are no children to walk, but the owner is still called.
        vykcom_CallProcForChildren(122, nullptr, mainHandler, nullptr, asPlace(owner), 0, 0, 0, 0);
        EXPECT_EQ(handlersCalled(), Names{"main"});

        // The keys are plain pointers that don't keep the nodes alive, so they are dropped before
        // the nodes go.
        nodePlaces.clear();
        node->release();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // The count is back where it started, so neither the walk nor the removal left a reference
    // behind.
    EXPECT_EQ(fw::Ref::getLiveObjectCount(), liveBefore);
}

} // namespace
