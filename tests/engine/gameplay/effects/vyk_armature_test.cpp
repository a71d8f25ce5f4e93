// The armature node over a small fixture skeleton: loading and the creation text, track
// state and listeners frame by frame, priorities and the lock with its release codes,
// skeleton events (the "go" seek, built-in words, proc calls), playing the running animation
// again, skins and both anchor modes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/input/input_enabling.h"
#include "engine/core/scene/content_creation_armature.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/loaded_scene_fixture.h"
#include "engine/proc_hook.h"
#include "framework/base/log_capture.h"
#include "framework/spine/animation_state.h"
#include "framework/spine/skeleton_data.h"

namespace {

using vyktest::LoadedSceneTest;

// One call of the "armprobe" proc.
struct ArmProbeCall
{
    uint32_t code;
    vyk_ActivePlace* place;
    intptr_t extra0;
    int track;
    std::string label;
};

std::vector<ArmProbeCall>& armProbeCalls()
{
    static std::vector<ArmProbeCall> calls;
    return calls;
}

int32_t recordArmProbe(uint32_t code, void*, vyk_ActivePlace* place, fw::ValueMap* params, intptr_t extra0,
                       intptr_t extra1, intptr_t, intptr_t)
{
    std::string label;
    if (params && params->count("label")) label = params->at("label").asString();
    armProbeCalls().push_back({code, place, extra0, extra1 ? *reinterpret_cast<int*>(extra1) : -1, label});
    return vykProcResult_True;
}

class ArmatureTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        vykcom_AddSearchPath((std::string(VYK_FIXTURES_DIR) + "/armature").c_str());
        armProbeCalls().clear();
        hook = std::make_unique<vyktest::ProcHook>("armprobe", recordArmProbe);
    }

    void TearDown() override
    {
        for (vyk_Armature* armature : held)
            armature->release();
        hook.reset();
        LoadedSceneTest::TearDown();
    }

    // The probe skeleton, kept alive until the test ends.
    vyk_Armature* probeArmature(vyk_ActivePlace* owner = nullptr, void* ownerArg = nullptr,
                                bool boxOrigin = false)
    {
        vyk_Armature* armature =
            vyk_Armature::Load(owner, ownerArg, "probe", "", 1.0f, 1.0f, 1.0f, boxOrigin);
        if (armature != nullptr) hold(armature);
        return armature;
    }

    void hold(vyk_Armature* armature)
    {
        armature->retain();
        held.push_back(armature);
    }

    // Advances and poses the armature as one frame of the node's scheduled update does.
    static void step(vyk_Armature* armature, float seconds) { armature->update(seconds); }

    std::vector<vyk_Armature*> held;
    std::unique_ptr<vyktest::ProcHook> hook;
};

// ---- Loading ---------------------------------------------------------------------------------

TEST_F(ArmatureTest, LoadRefusesMissingOrUnreadableFiles)
{
    EXPECT_NE(probeArmature(), nullptr);
    EXPECT_EQ(vyk_Armature::Load(nullptr, nullptr, "probe", nullptr, 1, 1, 1, false),
              nullptr); // no atlas name
    EXPECT_EQ(vyk_Armature::Load(nullptr, nullptr, "missing", "", 1, 1, 1, false), nullptr);
    EXPECT_EQ(vyk_Armature::Load(nullptr, nullptr, "probe", "missing", 1, 1, 1, false), nullptr);
    // Both files exist but the skeleton does not read: nothing is made and the creator logs it.
    fw::LogCapture log;
    EXPECT_EQ(vyk_Armature::Load(nullptr, nullptr, "broken", "", 1, 1, 1, false), nullptr);
    EXPECT_EQ(vykcom_CreateArmature(nullptr, nullptr, "broken"), nullptr);
    EXPECT_GE(log.count("Can't load vyk_Armature 'broken'"), 1u);
}

TEST_F(ArmatureTest, LoadedArmatureKeepsItsFilesNameAndScale)
{
    vyk_Armature* armature = vyk_Armature::Load(nullptr, nullptr, "probe", "probe", 2.0f, -1.0f, 1.0f, false);
    ASSERT_NE(armature, nullptr);
    hold(armature);
    EXPECT_EQ(armature->GetJsonFile(), "probe.json");
    EXPECT_EQ(armature->GetAtlasFile(), "probe.atlas");
    EXPECT_EQ(armature->getName(), "probe.json");
    EXPECT_FLOAT_EQ(armature->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(armature->getScaleY(), -1.0f);
    EXPECT_EQ(armature->GetTrackState(), vyk_Armature::TrackEnded);
    EXPECT_EQ(armature->GetPriority(), -1);
    EXPECT_FALSE(armature->IsPlaying());
}

struct CreationCase
{
    const char* text;
    bool made;
    float scaleX, scaleY;
    fw::Vec2 position;
    bool boxOrigin;
};

TEST_F(ArmatureTest, CreationTextTable)
{
    const CreationCase cases[] = {
        {"probe", true, 1, 1, {0, 0}, false},
        {"probe,probe,2", true, 2, 2, {0, 0}, false},            // scale y follows scale x
        {"probe,probe,2,3,1,0,10", true, 2, 3, {10, 10}, false}, // position y follows x
        {"probe,probe,1,1,1,1,5,7", true, 1, 1, {5, 7}, true},   // the box-origin flag
        {"probe,,2", false, 0, 0, {0, 0}, false}, // empty fields are skipped, so "2" names the atlas
        {"", false, 0, 0, {0, 0}, false},
    };
    for (const CreationCase& c : cases) {
        SCOPED_TRACE(c.text);
        vyk_Armature* armature = vykcom_CreateArmature(nullptr, nullptr, c.text);
        ASSERT_EQ(armature != nullptr, c.made);
        if (!armature) continue;
        hold(armature);
        EXPECT_FLOAT_EQ(armature->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(armature->getScaleY(), c.scaleY);
        EXPECT_EQ(armature->getPosition(), c.position);
        EXPECT_EQ(armature->IsAnchorAtBoxOrigin(), c.boxOrigin);
    }
}

// ---- Track state and listeners ------------------------------------------------------------

TEST_F(ArmatureTest, TrackStateAndCallbacksFrameByFrame)
{
    vyk_Armature* armature = probeArmature();
    ASSERT_NE(armature, nullptr);
    std::vector<std::string> seen;
    armature->stateCallback = [&seen](vyk_ActivePlace*, void*, int code, const char* name) {
        seen.push_back(std::to_string(code) + ":" + (name ? name : "-"));
    };

    // Set: the start arrives before SetAnimation returns.
    ASSERT_TRUE(armature->SetAnimation("wave", 0, 1.0f, 0, 4));
    armature->onceEnd = [&seen](vyk_ActivePlace*, const char* name) {
        seen.push_back(std::string("once-end:") + name);
    };
    EXPECT_EQ(seen, (std::vector<std::string>{"1:wave"}));
    EXPECT_EQ(armature->GetTrackState(), vyk_Armature::TrackStarted);
    EXPECT_EQ(armature->GetPriority(), 4);

    step(armature, 0.25f);
    EXPECT_EQ(armature->GetTrackState(), vyk_Armature::TrackStarted);
    // The frame that reaches the end completes the loop: still playing, and complete.
    step(armature, 0.3f);
    EXPECT_TRUE(armature->IsAnimationComplete());
    EXPECT_TRUE(armature->IsPlaying());
    EXPECT_EQ(seen.back(), "-2:wave");
    // A frame later the entry ends by itself.
    step(armature, 0.016f);
    EXPECT_EQ(armature->GetTrackState(), vyk_Armature::TrackEnded);
    EXPECT_FALSE(armature->IsPlaying());
    EXPECT_EQ(armature->GetPriority(), -1);
    EXPECT_EQ(seen, (std::vector<std::string>{"1:wave", "-2:wave", "-1:wave", "once-end:wave"}));
    EXPECT_FALSE(armature->onceEnd) << "a one-shot callback runs once";
    // The finished animation is not held: later frames report nothing more.
    for (int frame = 0; frame < 3; ++frame)
        step(armature, 0.5f);
    EXPECT_FALSE(armature->IsPlaying());
    EXPECT_EQ(armature->GetCurrentAnimationName(), "");
    EXPECT_EQ(seen.size(), 4u);

    // Add on an empty track, then a queued entry after a looping one.
    seen.clear();
    ASSERT_TRUE(armature->SetAnimation("walk", 1, 1.0f, 0, 0));
    ASSERT_TRUE(armature->AddAnimationByName("wave", 0));
    EXPECT_EQ(armature->GetPlayMode(), 0);
    step(armature, 0.6f);
    step(armature, 0.5f); // walk completes its loop; wave takes over
    step(armature, 0.016f);
    EXPECT_EQ(armature->GetCurrentAnimationName(), "wave");
    // The replaced entry ended with an entry queued: no end of the track is reported.
    EXPECT_EQ(seen, (std::vector<std::string>{"1:walk", "-2:walk", "1:wave"}));

    // Clear: the track is empty and nothing plays.
    armature->ClearTracks();
    EXPECT_EQ(armature->GetTrackState(), vyk_Armature::TrackEnded);
    EXPECT_EQ(armature->GetCurrentAnimationName(), "");
}

TEST_F(ArmatureTest, UnknownAnimationsAreRefused)
{
    vyk_Armature* armature = probeArmature();
    ASSERT_NE(armature, nullptr);
    EXPECT_FALSE(armature->SetAnimation("nope", 1, 1.0f, 0, 0));
    EXPECT_FALSE(armature->AddAnimation("nope", 1, 0.0f, 1.0f));
    EXPECT_FALSE(armature->AddAnimationByName(nullptr, 0));
    EXPECT_FALSE(armature->IsPlaying());
}

// Set loops only for mode 1; a queued entry loops for any mode but 0, so mode -1 (the
// waits' and sequences' "once") loops when queued.
TEST_F(ArmatureTest, ModeDecidesTheLoopFlag)
{
    struct ModeCase
    {
        int mode;
        bool loopsWhenSet;
        bool loopsWhenQueued;
    };
    for (const ModeCase& c : {ModeCase{1, true, true}, ModeCase{0, false, false}, ModeCase{-1, false, true},
                              ModeCase{2, false, true}}) {
        SCOPED_TRACE(c.mode);
        vyk_Armature* armature = probeArmature();
        ASSERT_NE(armature, nullptr);
        ASSERT_TRUE(armature->SetAnimation("wave", c.mode, 1.0f, 0, 0));
        EXPECT_EQ(armature->getCurrent(0)->loop, c.loopsWhenSet);
        ASSERT_TRUE(armature->AddAnimation("walk", c.mode, 0.0f, 1.0f));
        EXPECT_EQ(armature->getCurrent(0)->next->loop, c.loopsWhenQueued);
        EXPECT_EQ(armature->GetPlayMode(), c.mode);
    }
}

TEST_F(ArmatureTest, PlayingTheRunningAnimationAgainKeepsItsTime)
{
    vyk_Armature* armature = probeArmature();
    ASSERT_NE(armature, nullptr);
    int starts = 0;
    armature->stateCallback = [&starts](vyk_ActivePlace*, void*, int code, const char*) {
        starts += code == 1;
    };
    ASSERT_TRUE(armature->SetAnimation("walk", 1, 1.0f, 0, 0));
    step(armature, 0.3f);
    ASSERT_TRUE(armature->SetAnimation("walk", 0, 2.0f, 0, 7));
    const fw::spine::TrackEntry* entry = armature->getCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_NEAR(entry->time, 0.3f, 1e-6);
    EXPECT_TRUE(entry->loop) << "the loop flag stays as it was";
    EXPECT_FLOAT_EQ(entry->timeScale, 2.0f);
    EXPECT_EQ(armature->GetPriority(), 7);
    EXPECT_EQ(starts, 1);
}

// Callbacks may play another animation or take the armature out of the tree while the
// skeleton node runs them (checked under the address sanitizer).
TEST_F(ArmatureTest, CallbacksMayReplaceTheAnimationOrRemoveTheArmature)
{
    vyk_Scene* scene = vykcom_LoadScene("start", "rlub", false, nullptr, nullptr);
    ASSERT_NE(scene, nullptr);
    vyk_Armature* armature = vyk_Armature::Load(nullptr, nullptr, "probe", "", 1, 1, 1, false);
    ASSERT_NE(armature, nullptr);
    scene->GetRootLayer()->addChild(armature);

    // A completed "wave" starts "walk" from inside the listener.
    ASSERT_TRUE(armature->SetAnimation("wave", 0, 1.0f, 0, 0));
    armature->onceComplete = [armature](vyk_ActivePlace*, const char*) {
        armature->SetAnimation("walk", 1, 1.0f, 0, 0);
    };
    headless->frames(40);
    EXPECT_EQ(armature->GetCurrentAnimationName(), "walk");
    EXPECT_TRUE(armature->IsPlaying());

    // An event takes the armature out of the scene, which held its only reference.
    ASSERT_TRUE(armature->SetAnimation("call", 0, 1.0f, 0, 0));
    int events = 0;
    armature->eventCallback = [armature, &events](vyk_ActivePlace*, void*, const char*) {
        if (events++ == 0) armature->removeFromParent();
        return 0;
    };
    headless->frames(40);
    EXPECT_GE(events, 1);
}

// ---- Priorities and the lock ----------------------------------------------------------------

TEST_F(ArmatureTest, LockIgnoresLowerPrioritiesAndRefusesQueueing)
{
    vyk_Armature* armature = probeArmature();
    ASSERT_NE(armature, nullptr);
    ASSERT_TRUE(armature->SetAnimation("walk", 1, 1.0f, 0, 5));
    armature->SetAnimationLock(true, vyk_Armature::ReleaseExplicit, this);
    fw::LogCapture log;
    EXPECT_TRUE(armature->SetAnimation("wave", 0, 1.0f, 4, 0)) << "ignored, yet reported as done";
    EXPECT_GE(log.count("For armature: probe.json ignore anim wave"), 1u);
    EXPECT_EQ(armature->GetCurrentAnimationName(), "walk");
    EXPECT_FALSE(armature->AddAnimationByName("wave", 0));
    EXPECT_TRUE(armature->SetAnimation("wave", 0, 1.0f, 5, 2)) << "an equal priority plays";
    EXPECT_EQ(armature->GetCurrentAnimationName(), "wave");
    EXPECT_TRUE(armature->IsLocked()) << "playing does not touch the lock";
    EXPECT_EQ(armature->GetLockOwner(), this);
    armature->SetAnimationLock(false, 0, nullptr);
    EXPECT_TRUE(armature->AddAnimationByName("walk", 1));
}

struct ReleaseCase
{
    const char* name;
    int release;
    bool queueAfter; // queue "walk" after "wave"
    float seconds;   // time played after SetAnimation
    bool lockedAtEnd;
};

class ArmatureReleaseTest : public ArmatureTest, public ::testing::WithParamInterface<ReleaseCase>
{
};

TEST_P(ArmatureReleaseTest, ReleaseCodes)
{
    const ReleaseCase& c = GetParam();
    vyk_Armature* armature = probeArmature();
    ASSERT_NE(armature, nullptr);
    ASSERT_TRUE(armature->SetAnimation("wave", 0, 1.0f, 0, 1));
    if (c.queueAfter) {
        ASSERT_TRUE(armature->AddAnimationByName("walk", 1));
    }
    armature->SetAnimationLock(true, c.release, armature);
    for (float played = 0.0f; played < c.seconds; played += 0.05f)
        step(armature, 0.05f);
    EXPECT_EQ(armature->IsLocked(), c.lockedAtEnd);
    if (!c.lockedAtEnd) {
        EXPECT_EQ(armature->GetLockRelease(), vyk_Armature::ReleaseExplicit);
        EXPECT_EQ(armature->GetLockOwner(), nullptr);
    }
}

const ReleaseCase releaseCases[] = {
    {"ExplicitOnlyKeepsItThroughTheEnd", vyk_Armature::ReleaseExplicit, false, 0.8f, true},
    {"AnyEndReleasesAtTheEnd", vyk_Armature::ReleaseOnAnyEnd, false, 0.8f, false},
    {"AnyEndReleasesWhenAQueuedEntryFollows", vyk_Armature::ReleaseOnAnyEnd, true, 0.8f, false},
    {"LastEndReleasesAtTheEnd", vyk_Armature::ReleaseOnLastEnd, false, 0.8f, false},
    {"LastEndHoldsWhileAnEntryIsQueued", vyk_Armature::ReleaseOnLastEnd, true, 0.8f, true},
    {"CompleteReleasesAtTheLoopEnd", vyk_Armature::ReleaseOnComplete, false, 0.55f, false},
    {"CompleteHoldsBeforeIt", vyk_Armature::ReleaseOnComplete, false, 0.4f, true},
};

INSTANTIATE_TEST_SUITE_P(Codes, ArmatureReleaseTest, ::testing::ValuesIn(releaseCases),
                         [](const ::testing::TestParamInfo<ReleaseCase>& info) { return info.param.name; });

TEST_F(ArmatureTest, ClearingTheTracksReleasesALastEndLockOnly)
{
    vyk_Armature* armature = probeArmature();
    ASSERT_NE(armature, nullptr);
    ASSERT_TRUE(armature->SetAnimation("walk", 1, 1.0f, 0, 0));
    armature->SetAnimationLock(true, vyk_Armature::ReleaseOnComplete, nullptr);
    armature->ClearTracks();
    EXPECT_TRUE(armature->IsLocked());
    armature->SetAnimationLock(true, vyk_Armature::ReleaseOnLastEnd, nullptr);
    armature->ClearTracks();
    EXPECT_FALSE(armature->IsLocked());
}

// ---- Skeleton events ------------------------------------------------------------------------

TEST_F(ArmatureTest, GoEventSeeksToItsFrameAndPosesAtOnce)
{
    vyk_Armature* armature = probeArmature();
    ASSERT_NE(armature, nullptr);
    std::vector<std::string> callbackTexts;
    armature->eventCallback = [&](vyk_ActivePlace*, void*, const char* text) {
        callbackTexts.push_back(text ? text : "(null)");
        // Inside the event the track already stands at frame 15 of 30 and the bone is posed.
        vyk_ArmatureBonePose pose;
        EXPECT_TRUE(armature->GetBonePose("mover", pose));
        EXPECT_NEAR(pose.position.x, 15.0f, 1e-3);
        return 0;
    };
    ASSERT_TRUE(armature->SetAnimation("seek", 0, 1.0f, 0, 0));
    step(armature, 0.12f);
    ASSERT_EQ(callbackTexts, (std::vector<std::string>{"GO"}));
    EXPECT_NEAR(armature->GetCurrentTrackTime(), (15.0f + 1e-5f) / 30.0f, 1e-6);
    EXPECT_TRUE(armProbeCalls().empty());
}

TEST_F(ArmatureTest, ProcCallEventsReachTheRunnerAndBuiltInWordsDoNot)
{
    vyk_ActivePlace* owner = vykcom_GetActivePlace(0);
    int ownerArg = 0;
    vyk_Armature* armature = probeArmature(owner, &ownerArg);
    ASSERT_NE(armature, nullptr);
    std::vector<std::string> callbackTexts;
    armature->eventCallback = [&](vyk_ActivePlace* place, void* arg, const char* text) {
        EXPECT_EQ(place, owner);
        EXPECT_EQ(arg, &ownerArg);
        callbackTexts.push_back(text ? text : "(null)");
        return 0;
    };
    ASSERT_TRUE(armature->SetAnimation("call", 0, 1.0f, 0, 0));
    for (int frame = 0; frame < 30; ++frame)
        step(armature, 1.0f / 60.0f);

    ASSERT_EQ(armProbeCalls().size(), 1u);
    const ArmProbeCall& call = armProbeCalls()[0];
    EXPECT_EQ(call.code, 0x10003u);
    EXPECT_EQ(call.place, owner);
    EXPECT_EQ(call.extra0, reinterpret_cast<intptr_t>(&ownerArg));
    EXPECT_EQ(call.track, 0);
    EXPECT_EQ(call.label, "hit");
    EXPECT_EQ(callbackTexts,
              (std::vector<std::string>{"armprobe:{label=hit}", "shot=K", "damg=4,5", "(null)"}));
}

// ---- The sleep-till wait on an armature ------------------------------------------------------

// The application installs the armature's wait operations: a wait on a real armature in the
// running scene plays the animation once under the lock and returns when it ended; an
// animation that a stronger lock ignores is not waited for.
TEST_F(ArmatureTest, SleepTillWaitsForARealArmature)
{
    vyk_Scene* scene = vykcom_LoadScene("start", "rlub", false, nullptr, nullptr);
    ASSERT_NE(scene, nullptr);
    vyk_Armature* armature = probeArmature();
    ASSERT_NE(armature, nullptr);
    scene->GetRootLayer()->addChild(armature);
    headless->frame();
    // Every check of the wait moves the frame clock on by one 20th of a second.
    vykcom_SetSleepTillClock([this] {
        headless->advanceClock(0.05);
        return headless->now();
    });

    EXPECT_TRUE(vykcom_WaitArmatureAnimation(armature, "wave", true));
    EXPECT_FALSE(armature->IsPlaying());
    EXPECT_FALSE(armature->IsLocked());
    EXPECT_EQ(armature->GetPlayMode(), -1);

    ASSERT_TRUE(armature->SetAnimation("walk", 1, 1.0f, 0, 5));
    armature->SetAnimationLock(true, vyk_Armature::ReleaseExplicit, nullptr);
    EXPECT_FALSE(vykcom_WaitArmatureAnimation(armature, "wave", true));
    EXPECT_EQ(armature->GetCurrentAnimationName(), "walk");
    armature->removeFromParent();
}

// ---- Skins and anchors ------------------------------------------------------------------------

TEST_F(ArmatureTest, SkinsRememberTheDefaultAndRefuseUnknownNames)
{
    vyk_Armature* armature = probeArmature();
    ASSERT_NE(armature, nullptr);
    EXPECT_FLOAT_EQ(armature->GetStoredBoundingBox().size.width, 40.0f);

    EXPECT_TRUE(armature->SetSkin("alt", false));
    EXPECT_EQ(armature->GetDefaultSkin(), "alt");
    EXPECT_EQ(armature->GetCurrentSkin(), "alt");
    EXPECT_FLOAT_EQ(armature->GetStoredBoundingBox().size.width, 60.0f) << "the box follows the skin";

    EXPECT_FALSE(armature->SetSkin("nope", false));
    EXPECT_EQ(armature->GetDefaultSkin(), "alt");
    EXPECT_EQ(armature->GetCurrentSkin(), "alt");

    EXPECT_TRUE(armature->SetSkin("default", true)); // temporary: the default stays
    EXPECT_EQ(armature->GetDefaultSkin(), "alt");
    EXPECT_EQ(armature->GetCurrentSkin(), "default");
    EXPECT_FLOAT_EQ(armature->GetStoredBoundingBox().size.width, 40.0f);

    EXPECT_TRUE(armature->SetSkin("", false)); // back to the default, recorded as ""
    EXPECT_EQ(armature->GetCurrentSkin(), "");
    EXPECT_FLOAT_EQ(armature->GetStoredBoundingBox().size.width, 60.0f);
    EXPECT_FALSE(armature->SetSkin(nullptr, false));
}

TEST_F(ArmatureTest, AnchorFromTheBoxInBothModes)
{
    // The box of the probe skeleton: 40 x 20 about (10, 5), so from (-10, -5).
    vyk_Armature* centred = probeArmature();
    ASSERT_NE(centred, nullptr);
    const fw::Rect box = centred->GetStoredBoundingBox();
    EXPECT_NEAR(box.origin.x, -10.0f, 1e-4);
    EXPECT_NEAR(box.origin.y, -5.0f, 1e-4);
    EXPECT_EQ(centred->getContentSize(), fw::Size(40, 20));
    centred->setAnchorPoint(fw::Vec2(0.5f, 0.5f));
    EXPECT_EQ(centred->getAnchorPointInPoints(), fw::Vec2(0, 0)) << "the skeleton's origin at the position";
    centred->setAnchorPoint(fw::Vec2(0.0f, 1.0f));
    EXPECT_EQ(centred->getAnchorPoint(), fw::Vec2(0, 1));
    EXPECT_NEAR(centred->getAnchorPointInPoints().x, -20.0f, 1e-4);
    EXPECT_NEAR(centred->getAnchorPointInPoints().y, 10.0f, 1e-4);

    vyk_Armature* boxed = probeArmature(nullptr, nullptr, true);
    ASSERT_NE(boxed, nullptr);
    boxed->ApplyAnchorPoint(fw::Vec2(0.0f, 1.0f));
    EXPECT_EQ(boxed->getAnchorPoint(), fw::Vec2(0.5f, 0.5f));
    EXPECT_NEAR(boxed->getAnchorPointInPoints().x, -10.0f, 1e-4);
    EXPECT_NEAR(boxed->getAnchorPointInPoints().y, -5.0f, 1e-4);
}

TEST_F(ArmatureTest, MixAllAnimationsMixesEveryPairOverAThirdOfASecond)
{
    vyk_Armature* armature = probeArmature();
    ASSERT_NE(armature, nullptr);
    armature->MixAllAnimations();
    const auto& data = armature->getSkeletonData();
    const fw::spine::Animation* walk = data->findAnimation("walk");
    const fw::spine::Animation* wave = data->findAnimation("wave");
    EXPECT_FLOAT_EQ(armature->getState()->getMix(walk, wave), 0.3f);
    EXPECT_FLOAT_EQ(armature->getState()->getMix(wave, walk), 0.3f);
    EXPECT_FLOAT_EQ(armature->getState()->getMix(walk, walk), 0.0f);
}

} // namespace
