// The program entry once the command line is one text, and the narrowing of that text into
// the option string the engine parses.
#pragma once

#include <string>

// The program's name: the application's name and the id the "[idprog]" hook answers.
extern const char* const GameProgramName;

// Refuses a text without "@f" (a message box titled "Application close" and status 1), else
// makes the application with GameLaunchCallback, runs it on the narrowed text
// (GameNarrowCommandLine) and returns the run's status; the application has shut down once
// when it returns. The window maker must be installed before (vykcom_SetGLViewFactory).
int GameProgramEntry(const std::string& commandLine);

// The command line as the option string reads it: one byte per character, each character
// of the UTF-8 text cut to the low byte of its 16-bit unit(s). Bytes that are not UTF-8 are
// kept as they are.
std::string GameNarrowCommandLine(const std::string& text);
