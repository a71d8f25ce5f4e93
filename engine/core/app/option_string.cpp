// The option string's parser and the handlers of its options.
#include "engine/core/app/option_string.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>

#include "engine/core/app/language.h"
#include "engine/core/app/option_string_settings.h"
#include "engine/core/app/option_string_window.h"
#include "engine/core/app/resources.h"
#include "engine/core/data/number_readers.h"
#include "engine/core/data/string_utils.h"
#include "engine/gameplay/procs/proc_registry.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/audio/audio_engine.h"
#include "framework/base/configuration.h"
#include "framework/base/log.h"
#include "framework/runtime/director.h"
#include "framework/window/glview.h"
#include "platform/gl_info.h"
#include "platform/message_box.h"

namespace {

// Size limit of the metrics part of the resource report, counted with a terminator: at most 1023
// characters are kept.
constexpr std::size_t kInfoTextLimit = 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Moves both ends inwards until they meet a non-blank character. For a text of blanks the two meet
// and the result is empty.
std::string trimmed(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// A text shorter than the word compares as different, so callers need no length check: "EB" does
// not start with "EBUG".
bool startsWith(const std::string& text, const char* word)
{
    return text.compare(0, std::char_traits<char>::length(word), word) == 0;
}

std::deque<std::string> splitNonEmpty(const std::string& text, const char* delimiter)
{
    std::deque<std::string> parts;
    vykutils_SplitString(text, delimiter, parts, true);
    return parts;
}

// Reads a whole number the way "%d" does (blanks, sign, digits), held to the int range.
// False when no digit follows.
bool readInt(const char*& cursor, int& number)
{
    char* end = nullptr;
    // Reads into a wider type first, so that 3000000000 is held to 2147483647 instead of wrapping
    // to a negative number.
    const long long read = std::strtoll(cursor, &end, 10);
    if (end == cursor) return false;
    number = static_cast<int>(read < INT_MIN ? INT_MIN : read > INT_MAX ? INT_MAX : read);
    // The cursor moves past the digits only on success, so the caller can go on with the character
    // that follows.
    cursor = end;
    return true;
}

// The window size "<width>X<height><c>": how many of width, height and c were read.
int readWindowSize(const std::string& value, int& width, int& height, char& after)
{
    // Traced: "1024X768" gives 2, "1024X768+" gives 3 with '+' in after, and "1024" gives 1. The
    // separator is a capital X because the parser has already turned the option string to
    // capitals.
    const char* cursor = value.c_str();
    if (!readInt(cursor, width)) return 0;
    if (*cursor != 'X') return 1;
    ++cursor;
    if (!readInt(cursor, height)) return 1;
    if (*cursor == '\0') return 2;
    after = *cursor;
    return 3;
}

// Reports the value and returns, so the remaining options of the same string still run.
void badParameter(char letter, const std::string& value)
{
    platform::showMessageBox(fw::StringUtils::format("Parameter:%c not correct %s", letter, value.c_str()),
                             value);
}

// The range of content scales and frame zooms that still give a picture: outside it the
// window shrinks to nothing or the content grows far past it.
constexpr float kSmallestFactor = 0.1f;
// Both bounds are themselves allowed: "0.05" is held to 0.1 and "50" to 10, each with a log line.
constexpr float kLargestFactor = 10.0f;

// The number at the start of a scale or zoom value (1 when none), held to the drawable range,
// or false when the value is empty or the number is not a usable factor (zero, negative,
// infinite).
bool readFactor(const std::string& value, float& factor)
{
    // An empty value fails, while a value without a leading number, such as "ABC", counts as 1.
    if (value.empty()) return false;
    factor = 1.0f;
    char* end = nullptr;
    const float read = std::strtof(value.c_str(), &end);
    if (end != value.c_str()) factor = read;
    // strtof also accepts words such as "INF" and "NAN". They have to be refused before the clamp,
    // which would turn infinity into 10 and let NaN through.
    if (!std::isfinite(factor) || factor <= 0.0f) return false;
    const float bounded = std::clamp(factor, kSmallestFactor, kLargestFactor);
    if (bounded != factor) fw::log("Factor %s held to %g", value.c_str(), bounded);
    factor = bounded;
    return true;
}

// Options that reload or pause a scene ask this first, because an option string may also run
// before a first scene exists.
bool sceneRunning(fw::Director* director)
{
    return director->getRunningScene() != nullptr;
}

// One pass over a parsed option string. It keeps the caller's window pointer by address, so a
// window made by the F option is visible to the later options and to the caller.
class OptionRun
{
public:
    // The view address must not be null, since the handlers dereference it unchecked; what it
    // points to may be null. A null window name becomes an empty one.
    OptionRun(fw::ValueMap options, fw::GLView** view, fw::Director* director, const char* windowName)
        : _options(std::move(options)), _view(view), _director(director),
          _windowName(windowName ? windowName : "")
    {
    }

    // The options run in this fixed order, whatever their order in the string. The window comes
    // before C, Z, N and V, which need one, and the language is loaded before S can start a scene.
    void run()
    {
        const bool adjustEdit = has('A') && startsWith(value('A'), "DJEDIT");
        // Pop-ups are switched off before any option can show one.
        if (has('N') && startsWith(value('N'), "OPOPUPMSG")) disablePopups();
        // Stored before the window is made, so the setting is already in place when the window
        // exists.
        if (has('N') && startsWith(value('N'), "OLOWINPUT")) vykcom_Settings().rawInputEnabled = false;
        window(adjustEdit);
        if (has('C')) factor('C');
        if (has('N')) name();
        if (has('Z')) factor('Z');
        if (has('D')) debug();
        if (has('E')) exitAndLogs();
        if (has('P')) physics();
        if (has('L')) language();
        if (has('S')) setOrScene();
        if (has('I')) information();
        if (has('R')) resolution();
        if (has('V')) video();
        if (adjustEdit) fw::log("Adjust edit flag set for window creation");
    }

private:
    bool has(char key) const { return _options.count(std::string(1, key)) != 0; }
    // A missing option and one without a value both give an empty text; has() tells them apart.
    std::string value(char key) const
    {
        auto found = _options.find(std::string(1, key));
        return found == _options.end() ? std::string() : found->second.asString();
    }

    // Makes the window if there is none yet. "@F+" gives full screen, "@F1024X768" a window and
    // "@F1024X768+" the same size with the full-screen argument set. "@F0X0+" has no usable size
    // and falls back to the desktop's full screen.
    void window(bool adjustEdit)
    {
        if (has('F')) {
            const std::string size = value('F');
            if (*_view) {
                fw::log("View already created, parameter f %s ignored", size.c_str());
            } else if (startsWith(size, "+")) {
                *_view = vykcom_CreateFullScreenGLView(_windowName);
            } else {
                int width = 0;
                int height = 0;
                char after = '\0';
                // Fewer than two numbers is an error. With two or more, a character other than '+'
                // after the height is ignored, so "800X600W" acts like "800X600".
                const int read = readWindowSize(size, width, height, after);
                const bool sized = width > 0 && height > 0;
                if (read < 2)
                    badParameter('f', size);
                else if (read == 3 && after == '+')
                    *_view = sized ? vykcom_CreateGLView(_windowName, width, height, true, adjustEdit)
                                   : vykcom_CreateFullScreenGLView(_windowName);
                else if (sized)
                    *_view = vykcom_CreateGLView(_windowName, width, height, false, adjustEdit);
                else
                    badParameter('f', size);
            }
        }
        // Also reached after a bad F value, so a mistyped size still ends with the default window.
        // A string without an F option gets that window too when none exists.
        if (!*_view) *_view = vykcom_CreateDefaultGLView(_windowName);
        if (*_view) _director->setOpenGLView(*_view);
    }

    // C: the director's content scale; Z: the window's frame zoom.
    void factor(char key)
    {
        const std::string text = value(key);
        if (!*_view) fw::log("GLView not created!");
        float number = 1.0f;
        // The value is read before the window is tested, so a bad number and a missing window end
        // in the same message and nothing is changed.
        if (!readFactor(text, number) || !*_view) {
            badParameter(key == 'C' ? 'c' : 'z', text);
            return;
        }
        if (key == 'C') {
            _director->setContentScaleFactor(number);
            // The logged figure is read back from the director, so it shows what is in force and
            // not just what was asked for.
            fw::log("Set %s Result - Content scale:%f", text.c_str(), _director->getContentScaleFactor());
        } else {
            (*_view)->setFrameZoomFactor(number);
            fw::log("Set %s Result - Frame zoom:%f", text.c_str(), (*_view)->getFrameZoomFactor());
        }
    }

    // For "@NAME Arena" the value is "AME ARENA". Four characters are skipped, and the window is
    // named "ARENA", in capitals like the rest of the string. Other N values pass through without
    // effect, as run() has dealt with them.
    void name()
    {
        const std::string text = value('N');
        if (startsWith(text, "AME")) {
            if (!*_view) {
                fw::log("Param @Nxxx error: GLView not created!");
                return;
            }
            // "AME", one separator character, then the name; a value that ends before the
            // name gives an empty name.
            (*_view)->setViewName(text.size() > 4 ? trimmed(text.substr(4)) : std::string());
        }
    }

    static void disablePopups()
    {
        // Clears the engine's own pop-up bit and switches off the platform's message boxes, so the
        // two agree.
        vykcom_Settings().messageFlags &= ~vykcom_MessagePopup;
        platform::setMessageBoxesEnabled(false);
        fw::log("Popup message disabled");
    }

    // "EBUGBH" also starts with "EBUG", so it gets all of plain DEBUG plus the scene's debug
    // layer. That extra part needs a running scene.
    void debug()
    {
        const std::string text = value('D');
        if (!startsWith(text, "EBUG")) return;
        vykcom_EngineSettings& settings = vykcom_Settings();
        const vykcom_OptionServices& services = vykcom_GetOptionServices();
        settings.debug = true;
        _director->setDisplayStats(true);
        if (startsWith(text, "EBUGBH") && sceneRunning(_director)) {
            settings.debugDrawLayer = services.sceneDebugDrawLayer ? services.sceneDebugDrawLayer() : nullptr;
            vykcom_SetPhysicsDebugDraw(false);
        }
        // Services are optional hooks. Here and in the other handlers an unset one is tested for
        // and skipped.
        if (services.openDebugConsole) services.openDebugConsole();
    }

    void exitAndLogs()
    {
        const std::string text = value('E');
        uint32_t& flags = vykcom_Settings().messageFlags;
        if (startsWith(text, "XIT")) {
            const vykcom_OptionServices& services = vykcom_GetOptionServices();
            if (services.requestExit) services.requestExit(false);
        } else if (startsWith(text, "XLOG")) {
            // The bit is flipped, not set: a first "@EXLOG" turns the extended log on if it was
            // off, and a second turns it off again. The log line tells which state resulted.
            flags ^= vykcom_MessageExtLog;
            fw::log("Extended log %s", flags & vykcom_MessageExtLog ? "on" : "off");
        } else if (startsWith(text, "XWRN")) {
            flags ^= vykcom_MessageExtWarning;
            fw::log("Extended warning log %s", flags & vykcom_MessageExtWarning ? "on" : "off");
        }
    }

    // Expects "@PHYSIC:PAUSE". The part after the colon is a word list, and words other than PAUSE
    // are passed over.
    void physics()
    {
        const std::string text = value('P');
        if (!startsWith(text, "HYSIC")) return;
        const std::deque<std::string> parts = splitNonEmpty(text, ":");
        if (parts.size() < 2) return;
        for (const std::string& item : vykutils_SplitWordList(parts[1])) {
            if (item != "PAUSE") continue;
            const vykcom_OptionServices& services = vykcom_GetOptionServices();
            if (sceneRunning(_director) && services.pauseScenePhysics) services.pauseScenePhysics();
            // Set even when no scene runs, so the request is remembered apart from the pause of
            // the current scene.
            vykcom_Settings().physicsPausedByCommand = true;
        }
    }

    // Does nothing until a scene runs. An empty name is refused before loading, because a failed
    // load would empty the current language map.
    void language()
    {
        const std::string languageName = value('L');
        if (!sceneRunning(_director)) return;
        if (languageName.empty()) {
            fw::log("Param @L error: no language name, language kept");
            return;
        }
        vykcom_LoadLanguageFile(languageName.c_str());
        // The running scene is made again so that its texts come from the new language.
        const vykcom_OptionServices& services = vykcom_GetOptionServices();
        // The service fills in these two strings, and they are local copies that the reload can
        // use. If it reports no scene file, the new language is loaded but the scene is not made
        // again.
        std::string sceneName;
        std::string sceneType;
        if (services.runningSceneFile && services.loadScene &&
            services.runningSceneFile(sceneName, sceneType))
            services.loadScene(sceneName, sceneType);
    }

    // Handles two options that share the letter S. "@SET:LOCALPLAYERS=2;SOUNDMAXINSTANCE=32" is
    // cut at the colon, then at semicolons, then at the equals signs, giving two settings.
    // "@SCENE=MENU" loads the scene MENU.
    void setOrScene()
    {
        const std::string text = value('S');
        if (startsWith(text, "ET:")) {
            const std::deque<std::string> parts = splitNonEmpty(text, ":");
            if (parts.size() < 2) return;
            for (const std::string& item : splitNonEmpty(parts[1], ";")) {
                const std::deque<std::string> pair = splitNonEmpty(item, "=");
                // A setting without a value is skipped, and the ones after it are still applied.
                if (pair.size() < 2) continue;
                int number = 0;
                if (vykcom_ReadInt(trimmed(pair[1]), number, "option setting"))
                    setting(trimmed(pair[0]), number);
            }
        } else if (startsWith(text, "CENE=")) {
            const std::deque<std::string> parts = splitNonEmpty(text, "=");
            // A name of blanks only names no scene.
            const std::string sceneName = parts.size() >= 2 ? trimmed(parts[1]) : std::string();
            const vykcom_OptionServices& services = vykcom_GetOptionServices();
            if (!sceneName.empty() && sceneRunning(_director) && services.loadScene)
                services.loadScene(sceneName, "rlu");
        }
    }

    // Names are compared whole and in capitals; an unknown name is ignored without a message.
    void setting(const std::string& settingName, int number)
    {
        if (settingName == "SOUNDMAXINSTANCE") {
            if (!fw::experimental::AudioEngine::setMaxAudioInstance(number))
                fw::log("Cannot set sound max. instance %d", number);
        } else if (settingName == "LOCALPLAYERS") {
            // Changes the number of players alone: the current first player offset is passed back
            // in.
            vykcom_SetLocalPlayers(number, vykcom_Settings().firstPlayerOffset);
            vykcom_LogPlayersInfo();
        }
    }

    void information()
    {
        const std::string text = value('I');
        vykcom_EngineSettings& settings = vykcom_Settings();
        const vykcom_OptionServices& services = vykcom_GetOptionServices();
        if (startsWith(text, "NFOOFF")) {
            _director->setDisplayStats(false);
            settings.information = false;
        } else if (startsWith(text, "NFOON")) {
            _director->setDisplayStats(true);
            settings.information = true;
        } else if (startsWith(text, "NFOSYS")) {
            systemInformation();
        } else if (startsWith(text, "NFORES") || startsWith(text, "NFOVIDEO")) {
            resourceInformation();
        } else if (startsWith(text, "NFOAP")) {
            fw::log("Active Procs:");
            // Walks the linked list from its first entry, which is held by reference and so exists
            // in any case. An entry without a name is printed with an empty one.
            for (const vyk_ActiveProcEntry* entry = &vykcom_ActiveProcs(); entry; entry = entry->next)
                fw::log("%s ptr:%p", entry->name ? entry->name : "", reinterpret_cast<void*>(entry->handler));
        } else if (startsWith(text, "NFOGG")) {
            characterInformation();
        } else if (startsWith(text, "NFOPLAYERS")) {
            vykcom_LogPlayersInfo();
        } else if (startsWith(text, "NFODEVICES")) {
            if (services.enumRawInputDevices) services.enumRawInputDevices();
            if (services.logInputDevices) services.logInputDevices();
        } else if (text == "RESPATHS") {
            vykcom_LogResourcePaths();
        }
    }

    void systemInformation()
    {
        // The version string is empty when there is no GL context, and the report then says so.
        const std::string glVersion = platform::glVersionString();
        const std::string text = fw::StringUtils::format(
            "VYK v.:%d.%d.%d release date:%s\nCocos v.:%s\nChipmunk (2D phys) v.:%s\nBullet (3D phys) v.:%d\n"
            "Open GL v.:%s\nSound system: Max.audio instance %d\n",
            1, 2, 517, "Sun Aug 13 15:57:33 2017",
            fw::cocos2dVersion(), "7.0.1", 282,
            glVersion.empty() ? "(no GL context)" : glVersion.c_str(),
            fw::experimental::AudioEngine::getMaxAudioInstance());
        // Reports go to the log as well as to a message box, so the text can still be read after
        // the box is gone.
        fw::log("%s", text.c_str());
        platform::showMessageBox(text, "System");
    }

    void resourceInformation()
    {
        const vykcom_ScreenMetrics& screen = vykcom_Screen();
        std::string text = fw::Configuration::getInstance()->getInfo();
        text += "\n";
        std::string metrics = fw::StringUtils::format(
            "Resources path:%s \nResourse size:%.0fx%.0f \nVirtual screen size: %.0fx%.0f",
            screen.resourceRoot.c_str(), screen.resourceSize.width, screen.resourceSize.height,
            screen.screenSize.width, screen.screenSize.height);
        // The cut applies to the metrics alone, where a long resource path could make the text
        // grow. The configuration text before it is added whole.
        if (metrics.size() > kInfoTextLimit - 1) metrics.resize(kInfoTextLimit - 1);
        text += metrics;
        fw::log("Resources and video - %s", text.c_str());
        platform::showMessageBox(text, "Resources and video");
    }

    void characterInformation()
    {
        const vykcom_OptionServices& services = vykcom_GetOptionServices();
        std::string nodeName;
        // Index -1 asks for the main character; indices from 0 list the characters of the scene.
        const bool hasMain = services.characterNameAt && services.characterNameAt(-1, nodeName);
        fw::log("Main GG:%s", hasMain ? nodeName.c_str() : "(0) not defined");
        // Without the service the main line above still appears, but there is nothing to list. The
        // list ends at the first index that has no character, and the printed numbers start at 1,
        // so index 0 appears as #1.
        if (!services.characterNameAt) return;
        // A scene holds at most one character per place slot.
        for (int index = 0; index < 2500 && services.characterNameAt(index, nodeName); ++index)
            fw::log("#%d GG:%s", index + 1, nodeName.c_str());
    }

    // The value is tried as a resource set first and as a scaling policy second. A match in the
    // resolution table returns before the policy words are looked at.
    void resolution()
    {
        const std::string text = value('R');
        const int row = vykcom_FindResolution(text.c_str());
        if (row >= 0) {
            // A set without its folder would draw nothing: the current set stays.
            if (!vykcom_ResourceFolderExists(row)) {
                fw::log("Resource folder %s not found, resource set kept",
                        vykcom_ResolutionTable()[row].folderName);
                return;
            }
            // The scene is loaded again only when the selection reports success.
            if (vykcom_SelectResolution(row)) relaunch();
            return;
        }
        struct PolicyWord
        {
            const char* word;
            int policy;
        };
        // No word is the beginning of another, so the order of the rows does not affect the match.
        // The leading R is missing because it is the option letter: "@RESFIT" arrives as "ESFIT".
        static const PolicyWord policyWords[] = {
            {"ESSHOWALL", 2}, {"ESNOBORDER", 1}, {"ESFIT", 0}, {"ESFIXWIDTH", 4}, {"ESFIXHEI", 3},
        };
        for (const PolicyWord& entry : policyWords) {
            if (!startsWith(text, entry.word)) continue;
            const fw::Size& size = vykcom_Screen().resourceSize;
            // Passes the current resource size again, so just the policy changes.
            vykcom_SetResolutionPolicy(entry.policy, size.width, size.height);
            return;
        }
    }

    // After a new resource set: the game's launch hook names the scene to load again.
    void relaunch()
    {
        fw::log("Link to AppLaunch proc...");
        // The handler receives the addresses of these two pointers as integers and may write the
        // names through them. The texts it points to must stay valid until loadScene is called
        // below.
        const char* sceneName = nullptr;
        const char* sceneType = nullptr;
        vyk_ActiveProcEntry* entry = vykcom_FindProc("AppLaunch");
        if (entry && entry->handler) {
            entry->handler(vykEvent_AppRelaunch, nullptr, nullptr, nullptr, 1,
                           reinterpret_cast<intptr_t>(&sceneName), reinterpret_cast<intptr_t>(&sceneType), 0);
            fw::log("...AppLaunch found.");
        } else {
            fw::log("...AppLaunch not found.");
        }
        fw::log("Loading scene %s.%s...", sceneName ? sceneName : "", sceneType ? sceneType : "");
        const vykcom_OptionServices& services = vykcom_GetOptionServices();
        // A missing hook, or one that leaves the name null or empty, loads no scene. A missing
        // type is passed on as an empty text.
        if (sceneName && *sceneName && services.loadScene)
            services.loadScene(sceneName, sceneType ? sceneType : "");
    }

    // Needs a window and a value such as "IDEO:VSYNCYES". The words are applied in the order
    // written, so the later of two conflicting ones is applied last.
    void video()
    {
        const std::string text = value('V');
        if (!startsWith(text, "IDEO") || !_director->getOpenGLView()) return;
        const std::deque<std::string> parts = splitNonEmpty(text, ":");
        if (parts.size() < 2) return;
        for (const std::string& item : vykutils_SplitWordList(parts[1])) {
            if (item == "VSYNCYES")
                vykcom_SetVSync(true);
            else if (item == "VSYNCNO")
                vykcom_SetVSync(false);
            else if (startsWith(item, "MAXFPS"))
                vykcom_SetMaxFps(vykcom_IntOr(item.substr(6, 4), 0, "MAXFPS"));
        }
    }

    fw::ValueMap _options;
    fw::GLView** _view;
    fw::Director* _director;
    std::string _windowName;
};

} // namespace

// Turns the text into a map from option letter to value. "@F800X600@DEBUG" becomes F with
// "800X600" and D with "EBUG". The text before the first @ counts as an option too, so a plain
// "INFOSYS" works.
fw::ValueMap vykcom_ParseOptionString(const char* text)
{
    fw::ValueMap options;
    if (!text) return options;
    std::string upper = text;
    // The cast to unsigned char is required: toupper is undefined for the negative values that
    // characters outside ASCII can have.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& piece : splitNonEmpty(upper, "@")) {
        const std::string option = trimmed(piece);
        // A piece made of blanks has no option letter, and option[0] below needs at least one
        // character.
        if (option.empty()) continue;
        // One letter holds one value, so a later option with the same letter replaces the earlier
        // one.
        options[std::string(1, option[0])] = fw::Value(trimmed(option.substr(1)));
    }
    return options;
}

// Parses the text, offers the options to the "excommand" hook, then runs them. A null text does
// nothing, and a null director means the shared instance.
void vykcom_HandleCommand(const char* text, fw::GLView** view, fw::Director* director, const char* windowName)
{
    if (!text) return;
    fw::GLView* noView = nullptr;
    // Gives the handlers a valid address when the caller passes none. A window made in that case
    // is handed to the director but not back to the caller.
    if (!view) view = &noView;
    if (!director) director = fw::Director::getInstance();

    fw::ValueMap options = vykcom_ParseOptionString(text);
    if (vyk_ActiveProcEntry* hook = vykcom_FindProc("excommand")) {
        // The hook gets the address of the map before it is moved into the run, so changes it
        // makes there take effect. If it answers Stop, none of the built-in options run.
        const int32_t answer = vykcom_CallProc(vykEvent_ExCommand, nullptr, nullptr, nullptr, hook->handler,
                                               &options, nullptr, 0, 0, 0, 0);
        if (answer == vykProcResult_Stop) return;
    }
    OptionRun(std::move(options), view, director, windowName).run();
}
