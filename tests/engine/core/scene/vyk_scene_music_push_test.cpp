// The scene's music with silent audio (no restart of the same track, the temporary track and
// its fallback, resume after the track was dropped, a start refused by the profile's delay that
// is not lost), its physics speed with a world stepped by hand, and the explosion push of the
// bodies in a rectangle, on the physics fixture scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/app/option_string_settings.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/explosion_push.h"
#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/audio/audio_engine.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_world.h"

namespace {

using fw::experimental::AudioEngine;
using vyktest::LoadedSceneTest;

constexpr float frame = 1.0f / 60.0f;

class SceneMusicPushTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        // Scene music starts at most once a second: begin with a fresh audio engine.
        AudioEngine::end();
        musicProbe = std::make_unique<vyktest::ProcHook>("musicprobe", playTone);
        scene = load("physics");
        ASSERT_NE(scene, nullptr);
    }

    // The scene's init proc: asks for the tone as main music.
    static int32_t playTone(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t, intptr_t, intptr_t,
                            intptr_t)
    {
        const std::string file = std::string(VYK_FIXTURES_DIR) + "/audio/tone.ogg";
        vykcom_GetCurrentScene()->PlayMusic(&file, false, 0.0f);
        return vykProcResult_True;
    }

    void TearDown() override
    {
        LoadedSceneTest::TearDown();
        musicProbe.reset();
    }

    static fw::PhysicsBody* bodyOf(const char* placeName)
    {
        return placeNamed(placeName)->GetBodyNode()->getPhysicsBody();
    }

    // A place's body at rest, without gravity, of the given mass.
    static fw::PhysicsBody* still(const char* placeName, float mass)
    {
        fw::PhysicsBody* body = bodyOf(placeName);
        body->setGravityEnable(false);
        body->setVelocity(fw::Vec2());
        body->setMass(mass);
        return body;
    }

    void push(const vykcom_ExplosionPush& what, const fw::Vec2& centre)
    {
        scene->PushBodiesInRect(vykcom_ExplosionPushShape, centre, fw::Size(60, 60),
                                const_cast<vykcom_ExplosionPush*>(&what));
    }

    static fw::Vec2 scenePosition(const char* placeName)
    {
        return vykcom_NodeToScenePositionAR(placeNamed(placeName)->GetBodyNode(), false, fw::Vec2());
    }

    const std::string tone = std::string(VYK_FIXTURES_DIR) + "/audio/tone.ogg";
    const std::string hum = std::string(VYK_DATA_DIR) + "/sounds/hum.mp3";
    std::unique_ptr<vyktest::ProcHook> musicProbe;
    vyk_Scene* scene = nullptr;
};

TEST_F(SceneMusicPushTest, MusicAskedForWithinTheProfilesDelayIsStartedByTheTick)
{
    // The load started the scene's music; its init proc, at the first poll, asks for the tone.
    EXPECT_EQ(scene->GetMainMusicFile(), "sounds/hum.mp3");
    headless->frame(frame);
    EXPECT_EQ(scene->GetMainMusicFile(), tone);
    EXPECT_EQ(scene->GetMusicId(), AudioEngine::INVALID_AUDIO_ID) << "refused for now";
    headless->frames(90, frame);
    ASSERT_NE(scene->GetMusicId(), AudioEngine::INVALID_AUDIO_ID) << "started once the delay was over";
    EXPECT_EQ(AudioEngine::getState(scene->GetMusicId()), AudioEngine::AudioState::PLAYING);

    // A file that can never play is given up after the retry time.
    const std::string missing = "no/such/music.ogg";
    headless->frames(70, frame);
    scene->PlayMusic(&missing, false, 0.0f);
    headless->frames(180, frame);
    EXPECT_EQ(scene->GetMusicId(), AudioEngine::INVALID_AUDIO_ID);
}

TEST_F(SceneMusicPushTest, MusicKeepsItsTrackFallsBackFromTheTemporaryOneAndResumes)
{
    headless->frames(180, frame);
    const int main = scene->GetMusicId();
    ASSERT_NE(main, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(scene->PlayMusic(&tone, false, 0.0f), main) << "the same track is not restarted";

    // The same file as temporary music is a new start in the temporary slot.
    headless->frames(70, frame);
    const int temporary = scene->PlayMusic(&tone, true, 5.0f);
    ASSERT_NE(temporary, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_NE(temporary, main);
    EXPECT_TRUE(scene->IsPlayingTemporaryMusic());
    EXPECT_EQ(AudioEngine::getState(main), AudioEngine::AudioState::ERROR) << "the main track stopped";

    // After 5 s of ticks the main track plays again from its beginning.
    headless->frames(270, frame);
    EXPECT_TRUE(scene->IsPlayingTemporaryMusic());
    headless->frames(60, frame);
    EXPECT_FALSE(scene->IsPlayingTemporaryMusic());
    const int again = scene->GetMusicId();
    EXPECT_NE(again, temporary);
    EXPECT_EQ(AudioEngine::getState(again), AudioEngine::AudioState::PLAYING);

    // A track that the audio engine dropped is started again on resume.
    headless->frames(70, frame);
    AudioEngine::stop(again);
    scene->ResumeMusic();
    EXPECT_NE(scene->GetMusicId(), again);
    EXPECT_EQ(AudioEngine::getState(scene->GetMusicId()), AudioEngine::AudioState::PLAYING);
}

TEST_F(SceneMusicPushTest, TemporaryMusicAskedForAgainWhilePlayingGoesOnAndEndsOnItsOwnTime)
{
    headless->frames(180, frame);
    const int main = scene->GetMusicId();
    ASSERT_NE(main, AudioEngine::INVALID_AUDIO_ID);

    // A watcher asks for the alarm once a second, as a radar proc does, for five seconds.
    const int alarm = scene->PlayMusic(&hum, true, 2.0f);
    ASSERT_NE(alarm, AudioEngine::INVALID_AUDIO_ID);
    for (int second = 0; second < 5; ++second) {
        SCOPED_TRACE(second);
        headless->frames(60, frame);
        EXPECT_EQ(scene->PlayMusic(&hum, true, 2.0f), alarm) << "the same track goes on";
        EXPECT_EQ(scene->GetMusicId(), alarm);
        EXPECT_EQ(AudioEngine::getState(alarm), AudioEngine::AudioState::PLAYING);
    }
    // Once nobody asks, it ends on its own time and the main music comes back.
    headless->frames(150, frame);
    EXPECT_FALSE(scene->IsPlayingTemporaryMusic());
    EXPECT_EQ(AudioEngine::getState(alarm), AudioEngine::AudioState::ERROR);
    EXPECT_EQ(scene->GetMainMusicFile(), tone);
}

TEST_F(SceneMusicPushTest, PhysicsSpeedPausesResumesAndKeepsAWorldSteppedByHandStill)
{
    fw::PhysicsWorld& world = *scene->getPhysicsWorld();
    world.setAutoStep(false);
    fw::Node* crate = placeNamed("crate")->baseNode;
    crate->setPosition(fw::Vec2(400, 600));
    struct Step
    {
        const char* name;
        void (*act)(vyk_Scene&);
        float speed;
    };
    const Step steps[] = {
        {"pause", [](vyk_Scene& s) { s.PauseScene(); }, 0.0f},
        {"resume", [](vyk_Scene& s) { s.ResumeScene(); }, 1.0f},
        {"half speed", [](vyk_Scene& s) { s.SetPhysicsSpeedFactor(0.5f); }, 0.5f},
        {"keep stopped",
         [](vyk_Scene& s) {
             s.PauseScene();
             vykcom_Settings().physicsPausedByCommand = true;
             s.ResumeScene();
         },
         0.0f},
        {"resume again", [](vyk_Scene& s) { s.ResumeScene(); }, 0.5f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(*scene);
        EXPECT_FLOAT_EQ(world.getSpeed(), step.speed);
        const float before = crate->getPositionY();
        for (int n = 0; n < 30; ++n)
            world.step(frame);
        if (step.speed > 0.0f)
            EXPECT_LT(crate->getPositionY(), before);
        else
            EXPECT_FLOAT_EQ(crate->getPositionY(), before) << "a stopped world stays still";
    }
    scene->SetGravity(fw::Vec2(0, -50));
    EXPECT_EQ(scene->GetGravity(), fw::Vec2(0, -50));
}

TEST_F(SceneMusicPushTest, ThePushMovesByMassAndFactorAndDamagesOnlyOtherTeams)
{
    vykcom_ExplosionPush blast;
    blast.strength = 1.0f;
    blast.relatedFactor = 0.25f;
    blast.typeMask = vyk_NodeType::ActivePlace;
    blast.hasOrigin = true;
    struct Case
    {
        const char* name;
        float mass;
        bool fromCrate;
        uint32_t mask;
        float expected;
    };
    const Case cases[] = {
        {"mass 150000: the unit direction", 150000, false, vyk_NodeType::ActivePlace, 1.0f},
        {"mass 300000: half of it", 300000, false, vyk_NodeType::ActivePlace, 0.5f},
        {"its own source: the related factor", 150000, true, vyk_NodeType::ActivePlace, 0.25f},
        {"a kind not asked for", 150000, false, vyk_NodeType::Character, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fw::PhysicsBody* body = still("crate", c.mass);
        const fw::Vec2 centre = scenePosition("crate");
        blast.origin = placeNamed("crate")->baseNode->getPosition() - fw::Vec2(20, 0);
        blast.source = c.fromCrate ? placeNamed("crate")->baseNode : nullptr;
        blast.typeMask = c.mask;
        push(blast, centre);
        EXPECT_NEAR(body->getVelocity().x, c.expected, 1e-4);
        EXPECT_NEAR(body->getVelocity().y, 0.0f, 1e-4);
    }

    // A character of the blast's team is pushed but keeps its life; another team loses it.
    vykcom_SetActivePlaceParamByName(placeNamed("sentry")->baseNode, "PhysicsDynamic", "true");
    vyk_Character* sentry = placeNamed("sentry")->character;
    ASSERT_NE(sentry, nullptr);
    blast.typeMask = vyk_NodeType::Character;
    blast.damage = -10.0f;
    blast.source = nullptr;
    blast.origin = sentry->getPosition() - fw::Vec2(0, 20);
    const float life = sentry->GetLife();
    for (const char* team : {"GUARDS", "boxes"}) {
        SCOPED_TRACE(team);
        blast.team = team;
        fw::PhysicsBody* body = still("sentry", 150000);
        push(blast, scenePosition("sentry"));
        EXPECT_NEAR(body->getVelocity().y, 1.0f, 1e-4);
    }
    EXPECT_FLOAT_EQ(sentry->GetLife(), life - 10.0f) << "only the other team's blast hurt";
}

} // namespace
