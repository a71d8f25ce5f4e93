// The developer console: a one-line edit box, hidden on every scene's input layer, in which a
// developer types option strings while the game runs. It opens after a secret row of ten
// touches; each finished touch gives a letter by the screen quarter it ends in (upper left
// "a", upper right "b", lower right "c"; lower left starts over). A confirmed line runs
// through the option string; an empty line closes the console. The diagnostic console
// (DEBUG option) is the terminal that receives the program's standard output.
//
// All of it runs on the main thread.
#pragma once

#include "framework/base/color.h"
#include "framework/base/geometry.h"
#include "framework/ui/edit_box.h"

namespace fw {
class Node;
namespace ui {
class Scale9Sprite;
}
} // namespace fw

// The ten touches that open the console, one letter per touch.
constexpr const char* vykcom_ConsoleAccessCode = "abcabccbac";
// The line the console shows when it opens: the option that reports the system information.
constexpr const char* vykcom_ConsoleDefaultText = "INFOSYS";
// Longest line the console takes, in characters.
constexpr int vykcom_ConsoleMaxLength = 1024;

// The console delegate. The application makes one at launch and deletes it at shutdown;
// while it lives, console edit boxes can be made and report to it. Only one lives at a time.
class Cvykcom_Commands : public fw::ui::EditBoxDelegate
{
public:
    Cvykcom_Commands();
    // Stops being the console delegate; the console box forgets it and is dropped.
    ~Cvykcom_Commands() override;
    Cvykcom_Commands(const Cvykcom_Commands&) = delete;
    Cvykcom_Commands& operator=(const Cvykcom_Commands&) = delete;

    void editBoxEditingDidBegin(fw::ui::EditBox* editBox) override;
    void editBoxEditingDidEnd(fw::ui::EditBox* editBox) override;
    void editBoxTextChanged(fw::ui::EditBox* editBox, const std::string& text) override;
    // A non-empty line is logged ("Handle command %s") and run as an option string with the
    // director's view; the box stays open with its text. An empty line closes the console.
    void editBoxReturn(fw::ui::EditBox* editBox) override;
};

// The console delegate alive now, or null.
Cvykcom_Commands* vykcom_ConsoleCommands();

// Makes the console edit box of a new scene and adds it, hidden, to the scene's input layer:
// centred at three quarters of the screen height, half the screen wide and a twentieth of it
// high, showing vykcom_ConsoleDefaultText. It replaces the previous scene's box; a console
// left open by the previous scene is closed. Nothing (but a log line) without the delegate.
void vykcom_CreateConsoleEditBox(fw::Node* layer);

// The general edit-box maker: a single-line box of the size at the position, with the text,
// the maximum length, font size 32 in red, anchored at its middle, on top of everything, its
// return key DONE and the console delegate as delegate. Without a normal background a dark
// red panel of 100 x 100 is used. Null (and "Console command handler not initialized!") when
// the console delegate does not exist.
fw::ui::EditBox* vykcom_CreateEditBox(const char* text, const fw::Vec2& position, const fw::Size& size,
                                      int maxLength, fw::ui::Scale9Sprite* normalBackground,
                                      fw::ui::Scale9Sprite* pressedBackground,
                                      fw::ui::Scale9Sprite* disabledBackground);

// An empty 9-slice sprite of the size, filled with the colour.
fw::ui::Scale9Sprite* vykcom_CreateTintedScale9Sprite(const fw::Size& size, const fw::Color3B& color);

// One finished touch, at point (design coordinates, y up), for the access recogniser. Ignored
// while the console is open. A touch in the lower-left quarter, or any touch after ten
// letters, empties the buffer; a touch exactly on a middle line adds nothing. When the ten
// letters equal vykcom_ConsoleAccessCode the console opens with its default text.
void vykcom_HiddenConsoleTouch(const fw::Vec2& point);

// The console edit box of the current scene, or null.
fw::ui::EditBox* vykcom_ConsoleCommandEdit();
// True while the console is shown.
bool vykcom_IsConsoleOpen();
// The letters collected so far (at most ten).
const char* vykcom_ConsoleAccessBuffer();
// Closed, empty buffer, no box: the state at program start. Tests call it between cases.
void vykcom_ResetDevConsole();

// Opens the diagnostic console: standard output goes to the program's terminal and the
// console close handler is installed ("Could not set console handler" when that fails).
void vykcom_OpenDebugConsole();
