// The game's launch without a window: the entry's refusal, the narrowed command line, the
// hooks bound by name and what the launch hooks write.
#include "game/app/game_launch.h"
#include "game/app/game_hooks.h"
#include "game/app/program_entry.h"
#include "game/app/console_words.h"
#include "game/app/game_procs.h"
#include "game/app/resource_profile_proc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/app/application.h"
#include "engine/core/app/option_string_settings.h"
#include "engine/core/app/resources.h"
#include "engine/core/scene/interface_sounds.h"
#include "engine/core/scene/movie_scene.h"
#include "engine/gameplay/procs/builtin_procs.h"
#include "platform/message_box.h"

namespace {

// Checks the launch path one function at a time: the command line's test and narrowing, the
// binding of handlers into the proc registry, and the values the launch hooks hand back. This
// helper stands in for the platform's message box while it is in scope, so a refusal can be read
// as text instead of opening a window. The registry, the option settings and the sound and image
// paths are shared by the whole process, so the tests clear or reset what they depend on before
// they call a hook.
class MessageBoxes
{
public:
    MessageBoxes()
    {
        // Setting a handler returns the one it replaces, which the destructor puts back. The
        // lambda holds this, so it must not stay installed after the object is gone.
        _previous = platform::setMessageBoxHandler([this](const std::string& text, const std::string& title) {
            shown.push_back(title + ": " + text);
        });
    }
    ~MessageBoxes() { platform::setMessageBoxHandler(_previous); }
    // A copy would put the old handler back a second time, and the installed lambda would still
    // write to the first object.
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;

    // Each box is one string, the title and the text joined by ": ", in the order shown.
    std::vector<std::string> shown;

private:
    platform::MessageBoxHandler _previous;
};

// The rows miss the option in different ways: no text, a capital F, the two characters in the
// wrong order, and a dash in place of the at sign.
TEST(GameProgramEntry, RefusesACommandLineWithoutTheWindowOption)
{
    // The test is case-sensitive and looks for the two characters anywhere.
    for (const char* commandLine : {"", "@F1920x1080", "f@ 1920x1080", "-f1280x720"}) {
        SCOPED_TRACE(commandLine);
        // Made anew for each row, so exactly one box is expected every time.
        MessageBoxes boxes;
        EXPECT_NE(GameProgramEntry(commandLine), 0);
        EXPECT_EQ(boxes.shown,
                  std::vector<std::string>{"Application close: Resource must be defined by execute "
                                           "parameters. (Examle: Tarvel.exe @f1920x1080)"});
        // The refusal has to come before the application object is created.
        EXPECT_EQ(vyk_Application::getInstance(), nullptr) << "nothing is made";
    }
}

// Valid UTF-8 is taken as UTF-16 units and each unit is cut to its low byte: U+0416 becomes 16,
// and U+1F600, being two units, becomes the two bytes 3D 00. Text that is not valid UTF-8 comes
// back byte for byte, which the last four rows check.
TEST(GameNarrowCommandLine, EachCharacterKeepsTheLowByteOfItsUnits)
{
    struct Case
    {
        const char* text;
        // A std::string rather than a C string, because a narrowed unit can be a zero byte; the
        // U+1F600 row gives its length of 2 for that reason.
        std::string narrow;
    };
    const Case cases[] = {
        {"@f1280x720 @NAME=Tarvel", "@f1280x720 @NAME=Tarvel"},
        {"@f800x600 \xC3\xA9", "@f800x600 \xE9"},         // U+00E9
        {"\xD0\x96", "\x16"},                             // U+0416
        {"\xE2\x82\xAC@f", "\xAC@f"},                     // U+20AC
        {"\xF0\x9F\x98\x80", std::string("\x3D\x00", 2)}, // U+1F600: units D83D DE00
        {"a\xFFz\x80", "a\xFFz\x80"},                     // bytes that are not UTF-8 stay
        {"\xC3", "\xC3"},                                 // a cut sequence
        {"\xC0\xAF", "\xC0\xAF"},                         // an overlong form
        {"\xED\xA0\x80", "\xED\xA0\x80"},                 // an encoded surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GameNarrowCommandLine(c.text), c.narrow);
    }
}

// The names behind the registry's head, in order.
std::vector<std::string> registryNames()
{
    std::vector<std::string> names;
    // The walk starts behind the head entry, which is therefore not in the list. An entry without
    // a name adds an empty string, since a std::string cannot be built from null, and so the
    // positions still match the registry.
    for (const vyk_ActiveProcEntry* entry = vykcom_ActiveProcs().next; entry; entry = entry->next)
        names.push_back(entry->name ? entry->name : "");
    return names;
}

TEST(GameLaunchCallback, BindsTheGameHandlersByNameAndAppendsTheGameProcsOnce)
{
    // The built-in entries have to be in the registry first, because the launch call binds the
    // game's handlers to hooks that it finds there.
    vykcom_RegisterBuiltinProcs();
    EXPECT_TRUE(GameLaunchCallback());

    // Hooks that share GameProcEmpty are bound as well, so their entries have to exist and carry
    // that handler. The last six names are the game's own procs, which are appended instead of
    // bound.
    const struct
    {
        const char* name;
        vyk_ProcHandler handler;
    } bound[] = {
        {"[idprog]", GameProcIdProg},
        {"[resinfoprog]", GameProcResInfoProg},
        {"excommand", GameProcExCommand},
        {"appbeforelaunch", GameProcAppBeforeLaunch},
        {"APPLAUNCH", GameProcAppLaunch},
        {"appclose", GameProcAppClose},
        {"createchar", GameProcCreateChar},
        {"checkggchar", GameProcCheckGGChar},
        {"sceneenter", GameProcEmpty},
        {"sceneloaded", GameProcSceneLoaded},
        {"beforecene", GameProcBeforeScene},
        {"sceneexit", GameProcEmpty},
        {"scenescale", GameProcScreenChanged},
        {"screenresize", GameProcScreenChanged},
        {"changezoom", GameProcScreenChanged},
        {"touchbeg", GameProcEmpty},
        {"TouchMove", GameProcEmpty},
        {"TouchEnd", GameProcEmpty},
        {"MouseScroll", GameProcEmpty},
        {"getartefact", GameProcGetArtefact},
        {"scenecompleted", GameProcSceneCompleted},
        {"loadlastplayedscene", GameProcLoadLastPlayedScene},
        {"loadscene", GameProcLoadScene},
        {"openmenu", GameProcOpenMenu},
        {"menubtnexit", GameProcMenuBtnExit},
    };
    for (const auto& hook : bound) {
        SCOPED_TRACE(hook.name);
        const vyk_ActiveProcEntry* entry = vykcom_FindProc(hook.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->handler, hook.handler);
    }
    // Comparing addresses shows that the handler went into the built-in table's own entry; a
    // second entry with the same name would have another address.
    EXPECT_EQ(vykcom_FindProc("[idprog]"), &vykcom_BuiltinActiveProcs()[30]) << "bound in place, not added";
    const std::vector<std::string> gameProcs = {"getartefact", "scenecompleted", "loadlastplayedscene",
                                                "loadscene",   "openmenu",       "menubtnexit"};
    std::vector<std::string> names = registryNames();
    // Guards the step back of six from the end below, which would be undefined on a shorter list.
    ASSERT_GE(names.size(), gameProcs.size());
    EXPECT_EQ(std::vector<std::string>(names.end() - 6, names.end()), gameProcs);

    // A proc registered after the game's, then a second launch call: nothing is cut off and no
    // name is refused.
    static vyk_ActiveProcEntry later{"registeredlater", GameProcEmpty, nullptr};
    // The registry links this very entry, as the address check at the end shows, so it is static
    // and outlives the test.
    ASSERT_TRUE(vykcom_AddProcs(&later));
    MessageBoxes boxes;
    EXPECT_TRUE(GameLaunchCallback());
    EXPECT_TRUE(boxes.shown.empty());
    names = registryNames();
    // Had the second launch call appended the game's procs again, one of them would now be last.
    EXPECT_EQ(names.back(), "registeredlater");
    EXPECT_EQ(vykcom_FindProc("registeredlater"), &later);
}

TEST(GameLaunchHooks, WriteTheirOutValues)
{
    // Emptied first, so that the paths checked below can only come from this call.
    ButtonSoundDown.clear();
    GameSkipImagePath.clear();
    const char* sceneName = nullptr;
    const char* sceneType = nullptr;
    const char* expectedName = nullptr;
    // Out-values travel as addresses in the integer extra words: the fifth argument stays 0 and
    // the next three point to the name, the type and the expected name.
    EXPECT_EQ(GameProcAppLaunch(
                  vykEvent_AppLaunch, nullptr, nullptr, nullptr, 0, reinterpret_cast<intptr_t>(&sceneName),
                  reinterpret_cast<intptr_t>(&sceneType), reinterpret_cast<intptr_t>(&expectedName)),
              0);
    EXPECT_STREQ(sceneName, "start");
    EXPECT_STREQ(sceneType, "rlub");
    EXPECT_STREQ(expectedName, "start");
    EXPECT_EQ(ButtonSoundDown, "sounds/uibtn_dn.mp3");
    EXPECT_EQ(ButtonSoundUp, "sounds/uibtn_up.mp3");
    EXPECT_EQ(ButtonSoundCancel, "sounds/uibtn_cl.mp3");
    EXPECT_EQ(GameSkipImagePath, "img/ui/skip.png");
    // Absent out-values are left alone.
    EXPECT_EQ(GameProcAppLaunch(vykEvent_AppRelaunch, nullptr, nullptr, nullptr, 1, 0, 0, 0), 0);

    const char* id = nullptr;
    const char* firstOut = nullptr;
    // Here the first two extra words are the out-addresses, and both receive the same id. The call
    // with zeros further down shows that either may be left out.
    EXPECT_EQ(GameProcIdProg(vykEvent_IdProg, nullptr, nullptr, nullptr, reinterpret_cast<intptr_t>(&id),
                             reinterpret_cast<intptr_t>(&firstOut), 0, 0),
              0);
    EXPECT_STREQ(id, "Tarvel");
    EXPECT_STREQ(firstOut, "Tarvel");
    EXPECT_EQ(GameProcIdProg(vykEvent_IdProg, nullptr, nullptr, nullptr, 0, 0, 0, 0), 0);

    EXPECT_EQ(GameProcEmpty(vykEvent_SceneEnter, nullptr, nullptr, nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(GameProcCheckGGChar(vykEvent_CheckGGChar, nullptr, nullptr, nullptr, 0, 0, 0, 0), 0);
}

TEST(GameLaunchHooks, BeforeLaunchSetsTheEngineUp)
{
    // The reset before the call makes the checked numbers the hook's own work; the one at the end
    // keeps them from reaching later tests.
    vykcom_ResetOptionSettings();
    vykcom_ResetResources();
    EXPECT_EQ(GameProcAppBeforeLaunch(vykEvent_AppBeforeLaunch, nullptr, nullptr, nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(vykcom_Settings().localPlayers, 5);
    EXPECT_EQ(vykcom_Settings().firstPlayerOffset, 5);
    EXPECT_EQ(vykcom_Settings().inputDeviceSetting, 0u);
    EXPECT_EQ(vykcom_Settings().inputDeviceKinds, 10u);
    vykcom_ResetOptionSettings();
    vykcom_ResetResources();
}

} // namespace
