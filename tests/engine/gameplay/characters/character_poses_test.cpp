// A character's poses and animation: poses loaded from a real minimal skeleton through the
// pose rows, PlayAnim's rules against recording armatures, the pose chosen by direction, the
// visit of a character whose place is disabled, and the weapon slot with recording weapons.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app/resources.h"
#include "engine/core/input/input_enabling.h"
#include "engine/gameplay/characters/character_support.h"
#include "engine/gameplay/characters/character_weapon.h"
#include "engine/gameplay/characters/pose_armature.h"
#include "engine/gameplay/characters/wait_actions.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/proc_slot.h"
#include "framework/base/log_capture.h"
#include "framework/scene/node.h"

namespace {

using vyktest::CharacterSceneTest;

// An armature that records what it was asked to play.
class RecordingArmature : public vyk_PoseArmature
{
public:
    explicit RecordingArmature(std::vector<std::string>* log, std::string name)
        : _node(fw::Node::create()), _log(log), _name(std::move(name))
    {
        // Holds the node for as long as the armature lives, whether or not it hangs in a scene;
        // the destructor gives this hold back.
        _node->retain();
    }
    ~RecordingArmature() override { _node->release(); }

    fw::Node* GetNode() const override { return _node; }
    // Writes one entry per call, the armature's name first and then a word for each option that is
    // set, so a forced play of duck on body0 reads "body0:duck forced". The speed-like float is
    // not recorded.
    bool PlayAnimation(const std::string& animation, int loopMode, float, bool idle, bool makeVisible,
                       int lockLevel) override
    {
        _log->push_back(_name + ":" + animation + (loopMode == 1 ? " loop" : "") + (idle ? " idle" : "") +
                        (makeVisible ? " show" : "") + (lockLevel ? " forced" : ""));
        playing = true;
        return true;
    }
    bool IsPlaying() const override { return playing; }
    // A recorded animation never completes, so tests that wait for an ending need the real
    // skeleton instead.
    bool IsAnimationComplete() const override { return false; }
    // Logged because a change of pose is expected to clear the tracks of the pose it leaves.
    void ClearTracks() override { _log->push_back(_name + ":clear"); }
    void MixAllAnimations() override {}
    bool SetSkin(const std::string& skin, bool) override
    {
        _log->push_back(_name + ":skin " + skin);
        return true;
    }
    void ApplyAnchorPoint(const fw::Vec2&) override {}
    void ClearEventCallbacks() override {}

    // Set by the first play and not reset by this class, not even when the tracks are cleared.
    bool playing = false;

private:
    fw::Node* _node;
    // Borrowed, so the log must outlive the armature. Several armatures write to the same one,
    // which keeps the order of calls between them.
    std::vector<std::string>* _log;
    std::string _name;
};

// A weapon node that records its shots; autoreleased, so the character's hold owns it.
class RecordingWeapon : public fw::Node, public vyk_CharacterWeapon
{
public:
    static RecordingWeapon* make(std::vector<std::string>* log, std::string name, float cost)
    {
        auto* weapon = new RecordingWeapon(log, std::move(name), cost);
        weapon->autorelease();
        return weapon;
    }

    // The weapon is its own node; the cast is needed because the interface asks for a changeable
    // node from a const method.
    fw::Node* GetNode() const override { return const_cast<RecordingWeapon*>(this); }
    std::string GetName() const override { return _name; }
    void SetActive(bool on) override { _active = on; }
    bool IsActive() const override { return _active; }
    float GetBulletsCost() const override { return _cost; }
    // Reports a made shot whatever the kind, so a failed fire in a test comes from the character's
    // choice of weapon and not from here.
    vyk_ShotResult TryShot(int kind) override
    {
        _log->push_back(_name + ":shot " + std::to_string(kind));
        return vyk_ShotResult::Made;
    }
    // The parent's hold is what keeps the autoreleased weapon alive once the pool drains.
    void Reparent(vyk_Character* character) override { character->addChild(this); }
    // May drop the last hold and free the weapon, so nothing may touch it after this call.
    void Remove() override { removeFromParent(); }
    bool PlayAnimation(const std::string& name, int, float, bool) override
    {
        _log->push_back(_name + ":" + name);
        return true;
    }
    bool SetSkin(const std::string&, bool) override { return true; }
    void SetVolumeFactor(float) override {}
    int GetCurrentKind() const override { return _kind; }
    // Takes any number, which leaves the range check seen in the slot test to the code that calls
    // it.
    bool SetCurrentKind(int kind) override
    {
        _kind = kind;
        return true;
    }
    // Knows a single name, "arrow", which becomes kind 2. Another name is refused and the current
    // kind stays as it was.
    bool SelectBulletKind(const std::string& name) override
    {
        if (name != "arrow") return false;
        _kind = 2;
        return true;
    }

private:
    RecordingWeapon(std::vector<std::string>* log, std::string name, float cost)
        : _log(log), _name(std::move(name)), _cost(cost)
    {
    }

    std::vector<std::string>* _log;
    std::string _name;
    float _cost;
    bool _active = false;
    // Stays at -1 until a kind is set or selected.
    int _kind = -1;
};

// Adds the characters' fixture folder and replaceable armature and weapon factories to the
// character scene. A test that wants recorded plays installs the fake armatures before it sets
// pose rows, since the armatures are made when a row is set.
class CharacterPosesTest : public CharacterSceneTest
{
protected:
    void SetUp() override
    {
        CharacterSceneTest::SetUp();
        vykcom_AddSearchPath((std::string(VYK_FIXTURES_DIR) + "/characters").c_str());
    }
    void TearDown() override
    {
        // Put back only when it was replaced; otherwise previousFactory is empty and would
        // overwrite the factory in use.
        if (fakeInstalled) vykcom_SetPoseArmatureFactory(previousFactory);
        // The weapon factories capture locals of the test body by reference. Those are gone by
        // now, so the factory must not stay behind for the next test.
        vykcom_SetCharacterWeaponFactory(nullptr);
        CharacterSceneTest::TearDown();
    }

    // Poses of recording armatures named after their skeleton text.
    void useRecordingArmatures()
    {
        // Remembers that previousFactory holds a real answer, which an empty function could not
        // tell by itself.
        fakeInstalled = true;
        previousFactory = vykcom_SetPoseArmatureFactory([this](vyk_ActivePlace*, const std::string& text) {
            return std::make_unique<RecordingArmature>(&played, text);
        });
    }

    // Shortens PlayAnim to the arguments these tests vary. The rest stay fixed: no looping, speed
    // factor 1.0, no extra data and the last switch off, so entries contain neither "loop" nor
    // "show".
    bool play(const char* name, uint32_t mask, bool onlyIdle, bool force, bool skipSame, bool returnSame)
    {
        return hero->PlayAnim(name, mask, 0, 1.0f, nullptr, onlyIdle, force, skipSame, returnSame, false);
    }

    // Shared by the recording armatures of a test, in the order they were called.
    std::vector<std::string> played;
    bool fakeInstalled = false;
    vyk_PoseArmatureFactory previousFactory;
};

TEST_F(CharacterPosesTest, PosesLoadFromASkeletonAndSwitch)
{
    fw::LogCapture log;
    // The index within parameter 31 is the pose number, and the value read back shows what the row
    // accepted.
    vyktest::expectValue(setRow(heroPlace, 31, 0, "stick"), "stick");
    vyktest::expectValue(setRow(heroPlace, 31, 1, "stick;head=stick"), "stick;head=stick");
    // The skeleton has no such bone, so the head layer is dropped with one message while the pose
    // itself loads. That is why the row keeps its text and the head armature asked for below is
    // null.
    EXPECT_EQ(log.count("Can't find bone head in pose stick"), 1u);
    // A skeleton that can't be loaded leaves the row empty and adds no pose: the count stays at 2.
    vyktest::expectValue(setRow(heroPlace, 31, 2, "nosuchskeleton"), "");
    EXPECT_EQ(hero->GetPoseCount(), 2);
    EXPECT_EQ(hero->GetCurPose(), 0);
    fw::Node* first = hero->GetPoseArmature(0, vyk_Character::LayerBody)->GetNode();
    fw::Node* second = hero->GetPoseArmature(1, vyk_Character::LayerBody)->GetNode();
    // Loading a second pose doesn't switch to it; the current pose is the one that shows.
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(hero->GetPoseArmature(1, vyk_Character::LayerHead), nullptr);
    EXPECT_GT(hero->GetCharacterSize().height, 0.0f);

    // Parameter 44 sets the current pose, hiding the old armature and showing the new one.
    vyktest::expectValue(setRow(heroPlace, 44, 0, "1"), "1");
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    // Poses 0 and 1 exist, so 3 and 99 are both refused with -1, and pose 1 stays current.
    vyktest::expectValue(setRow(heroPlace, 44, 0, "3"), "-1");
    vyktest::expectValue(setRow(heroPlace, 44, 0, "99"), "-1");
    EXPECT_EQ(hero->GetCurPose(), 1);

    // The real armature plays the character's animation.
    EXPECT_TRUE(play("walk", vyk_Character::AnimAll, false, false, false, false));
    EXPECT_TRUE(hero->GetCurPoseArmature()->IsPlaying());
}

TEST_F(CharacterPosesTest, PlayAnimFollowsTheLockSkipAndMaskRules)
{
    useRecordingArmatures();
    setRow(heroPlace, 31, 0, "body0");
    setRow(heroPlace, 31, 1, "body1");
    // A second target beside the pose: AnimAll reaches it and AnimBody doesn't, which is how the
    // steps tell the masks apart.
    hero->AttachArmature(std::make_unique<RecordingArmature>(&played, "extra"));
    std::vector<std::string> weaponLog;
    vykcom_SetCharacterWeaponFactory(
        [&](const std::string& file, const fw::ValueMap*) -> vyk_CharacterWeapon* {
            return RecordingWeapon::make(&weaponLog, file, 1.0f);
        });
    ASSERT_NE(hero->AddWeapon(0, "gun", false, nullptr), nullptr);

    // The steps run in order on one hero and build on each other. The expected last name is often
    // the one an earlier step left, so moving a step changes the results after it.
    struct Step
    {
        const char* name;
        std::function<bool()> act;
        std::vector<std::string> played;
        const char* last;
    };
    // A skipped repeat is still recorded: "RUN" after "run" plays nothing but becomes the last
    // name. With the return switch set as well, the call leaves before recording, so the next step
    // still finds "RUN" and not "run".
    const std::vector<Step> steps = {
        {"body only",
         [&] { return play("walk", vyk_Character::AnimBody, false, false, false, false); },
         {"body0:walk"},
         "walk"},
        {"every target",
         [&] { return play("run", vyk_Character::AnimAll, false, false, false, false); },
         {"body0:run", "extra:run"},
         "run"},
        {"same name in another case is skipped",
         [&] { return play("RUN", vyk_Character::AnimAll, false, false, true, false); },
         {},
         "RUN"},
        {"return if same",
         [&] { return play("run", vyk_Character::AnimAll, false, false, true, true); },
         {},
         "RUN"},
        {"only when idle",
         [&] { return play("jump", vyk_Character::AnimBody, true, false, false, false); },
         {"body0:jump idle"},
         "jump"},
        {"locked: nothing, still true",
         [&] {
             // The lock stays up through the forced step too and is lowered in the step after
             // that.
             hero->RaiseLock();
             return play("duck", vyk_Character::AnimAll, false, false, false, false);
         },
         {},
         "jump"},
        {"locked but forced",
         [&] { return play("duck", vyk_Character::AnimBody, false, true, false, false); },
         {"body0:duck forced"},
         "duck"},
        {"an empty name",
         [&] {
             hero->LowerLock();
             return play("", vyk_Character::AnimAll, false, false, false, false);
         },
         {},
         "duck"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        played.clear();
        // The answer is true in every step, even when a lock, a repeat or an empty name kept it
        // from playing; it doesn't tell whether something was played.
        EXPECT_TRUE(step.act());
        EXPECT_EQ(played, step.played);
        EXPECT_EQ(hero->GetLastAnimation(), step.last);
    }
    // Of the plays above, one reached the weapon: the unlocked run with AnimAll. The body-only
    // ones pass it by, and the repeats were skipped.
    EXPECT_EQ(weaponLog, (std::vector<std::string>{"gun:run"}));
    EXPECT_EQ(hero->GetLockWord(), 0);

    // Pose by direction: left is 0, right is 1 in the two-way compass.
    played.clear();
    // A direction to the right moves from pose 0 to pose 1, and the tracks of the pose being left
    // are cleared. Asked again, the answer is -1 because pose 1 is already current.
    EXPECT_EQ(hero->SetPoseForDirection(fw::Vec2(300.0f, 0.0f), true), 1);
    EXPECT_EQ(played, (std::vector<std::string>{"body0:clear"}));
    EXPECT_EQ(hero->SetPoseForDirection(fw::Vec2(300.0f, 0.0f), true), -1);
    EXPECT_EQ(hero->SetPoseForDirection(fw::Vec2(-300.0f, 0.0f), false), 0);
    EXPECT_EQ(hero->GetCurPose(), 0);
}

TEST_F(CharacterPosesTest, DisabledPlaceStopsIdleAndRecoveryInVisit)
{
    useRecordingArmatures();
    setRow(heroPlace, 31, 0, "body0");
    hero->SetIdleAnimation("idle");
    hero->SetLife(0, 50.0f, 0.0f, true);
    hero->SetHealthRecovery(5.0f, 0.1f);
    heroPlace->flags |= vyk_ActivePlace::FlagDisabled;
    // Hidden and disabled, the character keeps its visit but does none of the place's work.
    hero->setVisible(false);
    // One second covers about ten recovery intervals of 0.1 s, so an unchanged 50 shows that
    // recovery stood still and was not merely late.
    headless->frames(10, 0.1f);
    EXPECT_TRUE(played.empty());
    EXPECT_FLOAT_EQ(hero->Life().health, 50.0f);

    heroPlace->flags &= ~vyk_ActivePlace::FlagDisabled;
    headless->frames(3, 0.1f);
    EXPECT_FALSE(played.empty());
    EXPECT_EQ(played.front(), "body0:idle idle");
    // Compared loosely, because the number of recovery steps in these three frames is not what the
    // test is about.
    EXPECT_GT(hero->Life().health, 50.0f);
}

TEST_F(CharacterPosesTest, VisitsAskForTheIdleAnimationOnlyWhenItWouldChangeSomething)
{
    useRecordingArmatures();
    setRow(heroPlace, 31, 0, "body0");
    // A step and the plays expected from it. Each one starts from the idle name, the last
    // animation and the lock that the previous step left.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> played; // by the act and the three frames after it
    };
    const std::vector<Step> steps = {
        {"an idle animation is asked for once", [&] { hero->SetIdleAnimation("idle"); }, {"body0:idle idle"}},
        {"another animation brings the idle back",
         [&] { play("jump", vyk_Character::AnimBody, false, false, false, false); },
         {"body0:jump", "body0:idle idle"}},
        {"a locked character is left alone",
         [&] {
             // While the lock is up, the forced hit is the sole entry: the visits don't bring the
             // idle animation back until the next step lowers the lock.
             hero->RaiseLock();
             play("hit", vyk_Character::AnimBody, false, true, false, false);
         },
         {"body0:hit forced"}},
        {"the lock lowered, the idle comes back", [&] { hero->LowerLock(); }, {"body0:idle idle"}},
        {"a new idle animation is asked for", [&] { hero->SetIdleAnimation("rest"); }, {"body0:rest idle"}},
        {"an idle animation that played last is not",
         [&] {
             // The order matters: wave is already the last animation when it becomes the idle one,
             // so the visits have nothing to change and no idle entry follows.
             play("wave", vyk_Character::AnimBody, false, false, false, false);
             hero->SetIdleAnimation("wave");
         },
         {"body0:wave"}},
        {"until another animation plays",
         [&] { play("jump", vyk_Character::AnimBody, false, false, false, false); },
         {"body0:jump", "body0:wave idle"}},
        {"no idle animation, nothing",
         [&] {
             // An empty name turns the idle animation off, so hit stays the last thing played.
             hero->SetIdleAnimation("");
             play("hit", vyk_Character::AnimBody, false, false, false, false);
         },
         {"body0:hit"}},
    };
    for (const Step& step : steps) {
        played.clear();
        step.act();
        // Three frames give the visits more than one chance, so an idle animation asked for
        // repeatedly would appear more than once in the log.
        headless->frames(3, 0.1f);
        EXPECT_EQ(played, step.played) << step.what;
    }
}

TEST_F(CharacterPosesTest, PoseChangeEpisodesAreEmptyUntilSet)
{
    // An unset pair gives an empty episode and not null, so a caller can ask it directly.
    ASSERT_NE(hero->GetPoseChangeEpisode(2, 5), nullptr);
    EXPECT_TRUE(hero->GetPoseChangeEpisode(2, 5)->IsEmpty());
    hero->SetPoseChangeEpisode(2, 5, "1,turn");
    EXPECT_FALSE(hero->GetPoseChangeEpisode(2, 5)->IsEmpty());
    // The pair is ordered: the episode for 2 to 5 says nothing about 5 to 2, nor about 2 to
    // another pose.
    EXPECT_TRUE(hero->GetPoseChangeEpisode(5, 2)->IsEmpty());
    EXPECT_TRUE(hero->GetPoseChangeEpisode(2, 4)->IsEmpty());
    hero->SetPoseChangeEpisode(2, 5, "");
    EXPECT_TRUE(hero->GetPoseChangeEpisode(2, 5)->IsEmpty());
}

TEST_F(CharacterPosesTest, WeaponSlotFiresAndCostsTheActiveWeapons)
{
    std::vector<std::string> log;
    vykcom_SetCharacterWeaponFactory(
        [&](const std::string& file, const fw::ValueMap*) -> vyk_CharacterWeapon* {
            if (file == "missing") return nullptr;
            return RecordingWeapon::make(&log, file, 2.5f);
        });
    // One limit is a number and the other text; the text "45" has to come out as 45.0 all the
    // same.
    fw::ValueMap limits{{"rotlimitmin", fw::Value(-30.0f)}, {"rotlimitmax", fw::Value("45")}};
    ASSERT_NE(hero->AddWeapon(0, "bow", false, &limits), nullptr);
    ASSERT_NE(hero->AddWeapon(0, "axe", true, nullptr), nullptr);
    EXPECT_EQ(hero->AddWeapon(0, "missing", false, nullptr), nullptr);
    // A weapon's name can be used once per character: bow already sits in slot 0, so slot 1
    // refuses it and stays without it.
    EXPECT_EQ(hero->AddWeapon(1, "bow", false, nullptr), nullptr);
    EXPECT_FLOAT_EQ(hero->FindWeapon(0, "bow")->rotationMax, 45.0f);
    EXPECT_EQ(hero->FindWeapon(1, "bow"), nullptr);

    // Adding a weapon doesn't make it active, so at this point there is nothing to fire.
    EXPECT_FALSE(hero->FireActiveWeapon(0, vyk_CharacterWeapon::CurrentKind));
    hero->SetActiveWeapon(0, "bow", true);
    // Set on the weapon itself so that axe and bow are active together. The name and the shot then
    // come from axe alone, while the cost adds up both: 2.5 and 2.5 make 5.
    hero->GetWeapons().at("axe").weapon->SetActive(true);
    std::string name;
    ASSERT_TRUE(hero->GetActiveWeaponName(0, name));
    EXPECT_EQ(name, "axe");
    EXPECT_FLOAT_EQ(hero->GetActiveWeaponsCost(0), 5.0f);
    EXPECT_TRUE(hero->FireActiveWeapon(0, 3));
    EXPECT_EQ(log, (std::vector<std::string>{"axe:shot 3"}));

    // Bullet kinds: 0 to 15 only, forwarded to the weapon; nothing without a weapon.
    vyk_CharacterWeapon* bow = hero->FindWeapon(0, "bow")->weapon;
    EXPECT_EQ(vykcom_GetWeaponBulletKind(bow), -1);
    EXPECT_TRUE(hero->SetCurrentWeaponSlot(bow, 15));
    EXPECT_FALSE(hero->SetCurrentWeaponSlot(bow, 16));
    EXPECT_FALSE(hero->SetCurrentWeaponSlot(nullptr, 1));
    // The refused 16 left the earlier 15 in place.
    EXPECT_EQ(vykcom_GetWeaponBulletKind(bow), 15);
    EXPECT_TRUE(vykcom_SelectBulletKindOfParams(hero->FindWeapon(0, "bow"), "arrow"));
    EXPECT_FALSE(vykcom_SelectBulletKind(nullptr, "arrow"));
    EXPECT_EQ(vykcom_GetWeaponBulletKind(bow), 2);
    EXPECT_EQ(vykcom_GetWeaponBulletKind(nullptr), -1);

    hero->RemoveWeapons(0);
    EXPECT_TRUE(hero->GetWeapons().empty());
    EXPECT_FLOAT_EQ(hero->GetActiveWeaponsCost(0), 0.0f);
}

TEST_F(CharacterPosesTest, AnimationAfterAnimationWaitsForTheSkeleton)
{
    setRow(heroPlace, 31, 0, "stick");
    // The wait needs the real skeleton, whose animations do complete. A failed cast must stop the
    // test, as the pointer is used right below.
    auto* armature = dynamic_cast<vyk_Armature*>(hero->GetCurPoseArmature()->GetNode());
    ASSERT_NE(armature, nullptr);
    ASSERT_TRUE(play("walk", vyk_Character::AnimBody, false, false, false, false));

    // A tagged wait without character: a second one with the tag is refused.
    EXPECT_TRUE(vykcom_RunAnimAfterArmatureAnimation(7, armature, "idle", 5.0f));
    EXPECT_FALSE(vykcom_RunAnimAfterArmatureAnimation(7, armature, "idle", 5.0f));
    // Without an armature there is nothing to wait for, so no action is made.
    EXPECT_EQ(vykAction_AnimAfterArmatureAnimation::create(hero, nullptr, "idle", 1.0f), nullptr);
    // 40 frames are about 0.67 s, by which time the walk has completed, idle has taken over and
    // the action is gone.
    headless->frames(40, 1.0f / 60.0f);
    EXPECT_EQ(armature->getActionByTag(7), nullptr);
    EXPECT_EQ(armature->GetCurrentAnimationName(), "idle");

    // With the character: the lock holds it until the walk completes, then it plays on.
    ASSERT_TRUE(play("walk", vyk_Character::AnimBody, false, true, false, false));
    armature->runAction(vykAction_AnimAfterArmatureAnimation::create(hero, armature, "idle", 5.0f));
    EXPECT_EQ(hero->GetLockWord(), 1);
    // The call answers true, but the lock held by the waiting action stops it, and the last name
    // stays walk.
    EXPECT_TRUE(play("jump", vyk_Character::AnimAll, false, false, false, false));
    EXPECT_EQ(hero->GetLastAnimation(), "walk");
    headless->frames(40, 1.0f / 60.0f);
    EXPECT_EQ(hero->GetLockWord(), 0);
    EXPECT_EQ(hero->GetLastAnimation(), "idle");
}

TEST_F(CharacterPosesTest, AnimationListRunsItsProcAfterTheLastName)
{
    setRow(heroPlace, 31, 0, "stick");
    ASSERT_TRUE(play("walk", vyk_Character::AnimBody, false, false, false, false));
    vyk_ActivePlace* crate = placeNamed("crate");
    const vyk_PlaceProc after = vyktest::ProcSlotFromText("paramprobe:{label=after}");
    // The action runs on the crate while the names are played for the hero and the proc belongs to
    // the hero's place, so stopping the crate's actions is enough to end it.
    auto* action = vykAction_CharOrArmatureWaitAnimation::create(
        crate, {"wave", "idle"}, heroPlace, after.handler, &after.params, hero, true, 0.3f);
    ASSERT_NE(action, nullptr);
    crate->baseNode->runAction(action);
    EXPECT_FALSE(vykcom_IsInputEnabled());
    // Cleared after the action has started, so the single call counted below comes from the frames
    // that follow.
    probeCalls().clear();
    headless->frames(60, 1.0f / 60.0f);
    // The walk completes, then the time runs out: each name was recorded on the character in
    // turn (mask 0 plays nothing while a proc follows), then the proc ran once.
    EXPECT_EQ(hero->GetLastAnimation(), "idle");
    ASSERT_EQ(probeCalls().size(), 1u);
    EXPECT_EQ(probeCalls()[0].code, static_cast<uint32_t>(vykEvent_AfterAnim));
    EXPECT_EQ(probeCalls()[0].label, "after");
    EXPECT_TRUE(vykcom_IsInputEnabled());

    // Removed by force: no proc, and the input block ends with the action all the same.
    ASSERT_TRUE(play("walk", vyk_Character::AnimBody, false, false, false, false));
    crate->baseNode->runAction(vykAction_CharOrArmatureWaitAnimation::create(
        crate, {"wave"}, heroPlace, after.handler, &after.params, hero, true, 5.0f));
    EXPECT_FALSE(vykcom_IsInputEnabled());
    // Stops the action long before its 5 seconds are over. The frames after it would reveal a proc
    // that still came late.
    crate->baseNode->stopAllActions();
    headless->frames(60, 1.0f / 60.0f);
    EXPECT_TRUE(vykcom_IsInputEnabled());
    // Still the one call from the first run.
    EXPECT_EQ(probeCalls().size(), 1u);
}

} // namespace
