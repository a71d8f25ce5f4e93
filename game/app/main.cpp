// The program entry: the command line becomes the option string of the game.
#include <string>

#include "engine/core/app/application.h"
#include "engine/core/app/game_window.h"
#include "engine/core/app/option_string_window.h"
#include "game/app/program_entry.h"
#include "platform/console_log.h"

namespace {

// The arguments after the program's name, joined by blanks, as one command-line text.
std::string commandLineOf(int argc, char** argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string commandLine = commandLineOf(argc, argv);
    // The log is buffered; a crash still leaves its last lines on the console.
    platform::flushConsoleLogOnFatalSignals();
    // Closing the terminal or a stop signal asks the running game to exit.
    vykcom_InstallConsoleCloseHandler();
    vykcom_SetGLViewFactory(vykcom_GameWindowFactory());
    return GameProgramEntry(commandLine);
}
