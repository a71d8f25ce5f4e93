// Speech of places with the silent audio output: the registry's lookups and variants, the
// "#speech" key with the registry empty (as the game runs), and, with entries the tests link
// in, a line's sound and animation on a place and on a character's body, its end with
// and without stop-at-end, a line without sound, a sound that cannot start, the volume, and a
// released place whose line never reports its end.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/characters/character_support.h"
#include "engine/gameplay/characters/pose_armature.h"
#include "engine/gameplay/effects/speech_registry.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/audio/audio_engine.h"
#include "framework/base/log_capture.h"

namespace {

using fw::experimental::AudioEngine;
using vyktest::LoadedSceneTest;

// The speech player reports this id when it has no line sounding; the tests read it after a line's
// end, after a stop, and after a name that was not found.
const int invalidId = AudioEngine::INVALID_AUDIO_ID;

// A variant: sound, animation, stop-at-end.
fw::Value variant(const char* sound, const char* animation, bool stopAtEnd)
{
    // The three values are told apart only by position, so their order must match what
    // vykcom_GetSpeechParams reads. Shorter vectors are built by hand in the test that needs them.
    return fw::Value(fw::ValueVector{fw::Value(sound), fw::Value(animation), fw::Value(stopAtEnd)});
}

// A registry entry linked at the head of the list for the lifetime of the object.
class LinkedSpeech
{
public:
    LinkedSpeech(const char* name, fw::ValueVector variants)
    {
        _entry.randomizer.name = name;
        _entry.randomizer.list = std::move(variants);
        // The entry is filled first and then pushed in front of the old head. The list holds the
        // address of a member of this object, so the object must stay where it is while linked.
        _entry.next = vykcom_SpeechListHead();
        vykcom_SpeechListHead() = &_entry;
    }
    ~LinkedSpeech()
    {
        // Walking the links rather than the entries makes removing the head the same as removing a
        // later entry. With hello linked in front of unnamed, removing unnamed rewrites hello's
        // next; entries may therefore go in any order.
        for (vykcom_SpeechEntry** link = &vykcom_SpeechListHead(); *link != nullptr; link = &(*link)->next) {
            if (*link == &_entry) {
                *link = _entry.next;
                // Going on would be wrong here: if the removed entry was the last, *link is now
                // null and the loop's step would read its next.
                return;
            }
        }
    }
    // A copy would carry an entry of its own that the list does not point to, while the list kept
    // the address of the first.
    LinkedSpeech(const LinkedSpeech&) = delete;
    LinkedSpeech& operator=(const LinkedSpeech&) = delete;

    vykcom_SpeechEntry* entry() { return &_entry; }

private:
    vykcom_SpeechEntry _entry;
};

// Runs frames until the audio id has ended (at most two seconds).
void runUntilEnded(fwtest::HeadlessDirector& headless, int audioId)
{
    // ERROR is the state the engine gives for an id that no longer plays, so it serves as "ended"
    // here. Reaching the limit of 120 frames is not reported; the callers' next expectations show
    // it.
    for (int frame = 0; frame < 120 && AudioEngine::getState(audioId) != AudioEngine::AudioState::ERROR;
         ++frame)
        headless.frame();
}

class SpeechTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        // A failed assertion in SetUp keeps the test body from running, so the tests can use
        // figure without checking it for null.
        ASSERT_NE(vykcom_LoadScene("start", "rlub", false, nullptr, nullptr), nullptr);
        figure = placeNamed("figure");
        ASSERT_NE(figure, nullptr);
        // The figure is heard wherever it stands, and its default animation is its idle, as
        // "#animdef" makes it.
        vykcom_SetActivePlaceParamByName(figure->baseNode, "DistanceHandle", "Always");
        // The text runs with figure as its place, so figure has to be found before this call.
        run(":{#animdef=idle}");
        ASSERT_EQ(figure->lastAnimation, "idle");
    }

    void TearDown() override
    {
        // Some tests finish with hum.mp3 still playing, so the sounds are stopped before the base
        // class takes the scene down.
        AudioEngine::stopAll();
        LoadedSceneTest::TearDown();
    }

    int32_t run(const char* text)
    {
        // A result of 1 does not prove that a line was spoken: an unknown speech name gives 1 as
        // well. Tests must look at the player or the log too.
        return vykcom_CallProcByText(21, text, vykcom_GetCurrentScene(), figure, 0, 0, 0, 0, 0, 0);
    }

    vyk_ActivePlace* figure = nullptr;
};

TEST(SpeechRegistry, LookupsIgnoreCaseAndNeverMatchAnUnnamedEntry)
{
    ASSERT_EQ(vykcom_SpeechListHead(), nullptr) << "the registry starts empty";
    // This entry gives the "" lookup something it could wrongly match; without it, a null result
    // for "" would prove little.
    LinkedSpeech unnamed("", {variant("a.wav", "", false)});
    LinkedSpeech hello("Hello", {variant("hello.wav", "", false)});
    const std::pair<const char*, vykcom_SpeechEntry*> cases[] = {
        {"Hello", hello.entry()},
        {"hELLO", hello.entry()},
        {"hello ", nullptr},
        {"bye", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const auto& [name, found] : cases)
        EXPECT_EQ(vykcom_FindSpeech(name), found) << (name ? name : "(null)");
}

TEST(SpeechRegistry, AVariantFillsWhatItHoldsAndLeavesTheRest)
{
    struct Case
    {
        fw::Value variant;
        const char* sound;
        const char* animation;
        bool stopAtEnd;
    };
    // An empty string is a value and overwrites, while a missing position leaves the caller's
    // text: {"s.wav"} gives "s.wav" but keeps "keep". The text "0" reads as false. In the rows
    // without a third value, false is simply what the flag started with.
    const Case cases[] = {
        {variant("s.wav", "talk", true), "s.wav", "talk", true},
        {fw::Value(fw::ValueVector{fw::Value("s.wav")}), "s.wav", "keep", false},
        {fw::Value(fw::ValueVector{fw::Value("s.wav"), fw::Value("talk")}), "s.wav", "talk", false},
        {fw::Value(fw::ValueVector{fw::Value(""), fw::Value(""), fw::Value("0")}), "", "", false},
        {fw::Value(fw::ValueVector{}), "keep.wav", "keep", false},
        {fw::Value("not a vector"), "keep.wav", "keep", false},
    };
    for (const Case& c : cases) {
        // With a single variant in the list there is only one to choose, so the result is
        // predictable. The entry is unlinked at the end of each pass.
        LinkedSpeech line("line", {c.variant});
        std::string sound = "keep.wav";
        std::string animation = "keep";
        bool stopAtEnd = false;
        vykcom_GetSpeechParams(*line.entry(), sound, animation, stopAtEnd);
        EXPECT_EQ(sound, c.sound);
        EXPECT_EQ(animation, c.animation);
        EXPECT_EQ(stopAtEnd, c.stopAtEnd);
    }
}

TEST_F(SpeechTest, WithTheRegistryEmptyEveryRequestIsLoggedAndChangesNothing)
{
    ASSERT_EQ(vykcom_SpeechListHead(), nullptr);
    // The place's own sound id is compared with its earlier value, not with invalidId, because the
    // place may already have had a sound.
    const int soundBefore = figure->soundId;
    fw::LogCapture log;
    EXPECT_EQ(run(":{#speech=hello}"), 1);
    EXPECT_FALSE(figure->Speech("bye", 1.0f, true));
    EXPECT_EQ(log.count("Not find speech hello (ActivePlace.Speech)"), 1u);
    EXPECT_EQ(log.count("Not find speech bye (ActivePlace.Speech)"), 1u);
    EXPECT_EQ(figure->soundId, soundBefore);
    EXPECT_EQ(figure->speech.GetAudioId(), invalidId);
    EXPECT_EQ(figure->lastAnimation, "idle");
}

TEST_F(SpeechTest, TheSoundsEndRestoresTheDefaultAnimationOnlyWithStopAtEnd)
{
    for (const bool stopAtEnd : {false, true}) {
        SCOPED_TRACE(stopAtEnd);
        LinkedSpeech greet("greet", {variant("click.mp3", "jump", stopAtEnd)});
        EXPECT_EQ(run(":{#speech=greet}"), 1);
        // The id is kept because the player forgets it when the sound ends, and the wait below
        // still needs it.
        const int id = figure->speech.GetAudioId();
        ASSERT_NE(id, invalidId);
        EXPECT_EQ(id, figure->soundId);
        EXPECT_EQ(figure->soundName, "click.mp3");
        EXPECT_EQ(figure->lastAnimation, "jump");
        EXPECT_TRUE(figure->speech.IsAnimationChanged());

        runUntilEnded(*headless, id);
        EXPECT_EQ(figure->speech.GetAudioId(), invalidId);
        // The player drops its id in both passes; only the animation depends on the flag. Without
        // stop-at-end "jump" stays until the Stop below, which also gives the second pass "idle"
        // to start from.
        EXPECT_EQ(figure->lastAnimation, stopAtEnd ? "idle" : "jump");
        // A later stop puts the default animation back either way.
        figure->speech.Stop();
        EXPECT_EQ(figure->lastAnimation, "idle");
    }
}

TEST_F(SpeechTest, ALineWithoutSoundStopsTheLineAndSucceeds)
{
    // Stop-at-end is off and no frame runs before the second line, so the return to "idle" can
    // only come from the quiet line stopping this one.
    LinkedSpeech greet("greet", {variant("hum.mp3", "jump", false)});
    ASSERT_TRUE(figure->Speech("greet", 1.0f, true));
    const int id = figure->speech.GetAudioId();
    ASSERT_NE(id, invalidId);
    LinkedSpeech quiet("quiet", {variant("", "", false)});
    EXPECT_TRUE(figure->Speech("quiet", 1.0f, true));
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::ERROR) << "the line's sound stopped";
    EXPECT_EQ(figure->speech.GetAudioId(), invalidId);
    EXPECT_EQ(figure->lastAnimation, "idle");
}

TEST_F(SpeechTest, ASoundThatCannotStartIsLoggedAndLeavesThePlayerAsItWas)
{
    LinkedSpeech greet("greet", {variant("hum.mp3", "jump", false)});
    ASSERT_TRUE(figure->Speech("greet", 1.0f, true));
    const int id = figure->speech.GetAudioId();
    // The animation and the flag both differ from those of "greet", so a broken line that was
    // applied in part would show in the checks below.
    LinkedSpeech broken("broken", {variant("nosuch.wav", "idle", true)});
    fw::LogCapture log;
    EXPECT_FALSE(figure->Speech("broken", 1.0f, true));
    EXPECT_EQ(log.count("Error play sound nosuch.wav (SetSpeech)"), 1u);
    EXPECT_EQ(figure->speech.GetAudioId(), id);
    EXPECT_TRUE(figure->speech.IsAnimationChanged());
    EXPECT_FALSE(figure->speech.IsStopAtEnd());
    EXPECT_EQ(figure->lastAnimation, "jump");
}

TEST_F(SpeechTest, TheVolumeIsScaledByThePlacesFactorWhenAsked)
{
    LinkedSpeech greet("greet", {variant("hum.mp3", "", false)});
    const float sceneVolume = vykcom_GetCurrentScene()->GetSoundVolume();
    figure->volumeFactor = 0.5f;
    // The second number is the volume after the optional scaling: 0.8 * 0.5 = 0.4 when asked, 0.8
    // otherwise. The place's start halves it again, giving 0.2 and 0.4 before the scene's volume.
    const std::pair<bool, float> cases[] = {{true, 0.4f}, {false, 0.8f}};
    for (const auto& [scaled, volume] : cases) {
        ASSERT_TRUE(figure->Speech("greet", 0.8f, scaled));
        // The place's own sound start multiplies by the factor once more.
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(figure->speech.GetAudioId()), volume * 0.5f * sceneVolume);
    }
}

TEST_F(SpeechTest, AReleasedPlacesLineIsStoppedAndNeverReportsItsEnd)
{
    LinkedSpeech greet("greet", {variant("click.mp3", "jump", true)});
    ASSERT_TRUE(figure->Speech("greet", 1.0f, true));
    const int id = figure->speech.GetAudioId();
    // The index is looked up before the release, since it is the way back to the same record
    // afterwards.
    const int index = vykcom_FindActivePlaceByName("figure");
    vykcom_ReleaseActivePlace(index);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::ERROR);

    // The record's player says a new, longer line: the old line's end, due long before the
    // new one's, must not reach the player and stop it.
    vyk_ActivePlace* record = vykcom_GetActivePlaceRecord(index);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(record->speech.Play("hum.mp3", 1.0f, "", true));
    const int newId = record->speech.GetAudioId();
    ASSERT_NE(newId, invalidId);
    // Thirty frames are about half a second: enough for click.mp3 to have reached its end, yet too
    // short for hum.mp3, which must still be playing.
    headless->frames(30);
    EXPECT_EQ(record->speech.GetAudioId(), newId);
    EXPECT_EQ(AudioEngine::getState(newId), AudioEngine::AudioState::PLAYING);
}

// ---- A character's line ----------------------------------------------------------------------

class CharacterSpeechTest : public vyktest::CharacterSceneTest
{
protected:
    void TearDown() override
    {
        AudioEngine::stopAll();
        vyktest::CharacterSceneTest::TearDown();
    }

    static std::string playingOn(vyk_PoseArmature* armature)
    {
        // A missing armature and a node of another type both give "(none)", which cannot be
        // confused with the empty name of an armature that plays nothing.
        auto* node = dynamic_cast<vyk_Armature*>(armature ? armature->GetNode() : nullptr);
        return node ? node->GetCurrentAnimationName() : "(none)";
    }
};

TEST_F(CharacterSpeechTest, ALinePlaysOnTheCharactersBodyAndItsEndRestoresTheDefault)
{
    LinkedSpeech greet("greet", {variant("click.mp3", "jump", true)});
    // This sets the animation that the line's end has to bring back, and it differs from the
    // line's "jump" so that the change can be seen.
    heroPlace->SetAnimSwapName("idle");
    // Heard wherever it stands.
    vykcom_SetActivePlaceParamByName(heroPlace->baseNode, "DistanceHandle", "Always");
    // A frame runs so that the new distance setting reaches the character's sound factor, which is
    // then checked to be 1.
    headless->frame();
    ASSERT_FLOAT_EQ(hero->GetSoundFactor(), 1.0f);
    vyktest::expectValue(setRow(heroPlace, 31, 0, "armatures/figure"), "armatures/figure");
    // The head layer is empty, so the body's armature is the one to watch for the line's
    // animation.
    ASSERT_EQ(hero->GetPoseArmature(0, vyk_Character::LayerHead), nullptr);
    vyk_PoseArmature* body = hero->GetPoseArmature(0, vyk_Character::LayerBody);
    ASSERT_NE(body, nullptr);

    ASSERT_EQ(
        vykcom_CallProcByText(21, ":{#speech=greet}", vykcom_GetCurrentScene(), heroPlace, 0, 0, 0, 0, 0, 0),
        1);
    const int id = heroPlace->speech.GetAudioId();
    ASSERT_NE(id, invalidId);
    EXPECT_EQ(id, heroPlace->soundId) << "the character's sound is the place's";
    EXPECT_EQ(playingOn(body), "jump");
    EXPECT_EQ(hero->GetLastAnimation(), "jump");
    runUntilEnded(*headless, id);
    EXPECT_EQ(playingOn(body), "idle");
}

} // namespace
