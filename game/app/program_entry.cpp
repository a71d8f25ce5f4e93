// The program entry: the refusal of a command line without the window option, the
// application made with the game's launch callback, and the narrowed command line.
#include "game/app/program_entry.h"

#include <memory>

#include "engine/core/app/application.h"
#include "framework/runtime/director.h"
#include "game/app/game_launch.h"
#include "platform/message_box.h"

const char* const GameProgramName = "Tarvel";

namespace {

// Decodes the well-formed UTF-8 sequence at text[at] into codePoint and answers its length,
// or 0 when the bytes there are not one (a stray continuation byte, a cut sequence, an
// overlong or out-of-range form).
int decodeUtf8(const std::string& text, std::size_t at, uint32_t& codePoint)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    const int length = (lead & 0xe0) == 0xc0 ? 2 : (lead & 0xf0) == 0xe0 ? 3 : (lead & 0xf8) == 0xf0 ? 4 : 0;
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) return 0;
    codePoint = lead & (0x7fu >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]);
        if ((next & 0xc0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3fu);
    }
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
    if (codePoint < smallest[length] || codePoint > 0x10ffff || surrogate) return 0;
    return length;
}

} // namespace

int GameProgramEntry(const std::string& commandLine)
{
    // The window option is looked for as written: "@F" does not count here.
    if (commandLine.find("@f") == std::string::npos) {
        platform::showMessageBox(
            "Resource must be defined by execute parameters. (Examle: Tarvel.exe @f1920x1080)",
            "Application close");
        return 1;
    }
    auto application = std::make_unique<vyk_Application>(GameProgramName, GameLaunchCallback);
    if (!application->IsInitialised()) {
        platform::showMessageBox("Application initialization not successfully.", "Error");
        return 1;
    }
    const std::string narrowText = GameNarrowCommandLine(commandLine);
    application->SetCommandLine(narrowText.c_str());
    const int status = application->run();
    // A run that ended before its loop (no scene could be made) has not been through the
    // director's end yet: ending it now runs the one shutdown of the application.
    fw::Director::getInstance()->purgeDirector();
    return status;
}

std::string GameNarrowCommandLine(const std::string& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        uint32_t codePoint = 0;
        const int length = decodeUtf8(text, at, codePoint);
        if (length == 0) {
            // Not UTF-8: the byte stands for itself.
            narrow += text[at++];
            continue;
        }
        if (codePoint > 0xffff) {
            // Two 16-bit units (a surrogate pair), each cut on its own.
            const uint32_t offset = codePoint - 0x10000;
            narrow += static_cast<char>((0xd800u + (offset >> 10)) & 0xffu);
            narrow += static_cast<char>((0xdc00u + (offset & 0x3ffu)) & 0xffu);
        } else {
            narrow += static_cast<char>(codePoint & 0xffu);
        }
        at += static_cast<std::size_t>(length);
    }
    return narrow;
}

