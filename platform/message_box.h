// Message boxes for start-up failures and data errors that must reach the user.
// With a display, SDL's simple message box is shown; without one, the text goes to standard
// error. A box waits for the user, but a stop signal (a console close request) ends the wait:
// the box is taken down and the console's close handler runs before showMessageBox returns.
// Pop-ups can be turned off altogether, and a program or test may install its own handler in
// place of both.
#pragma once

#include <functional>
#include <string>

namespace platform {

using MessageBoxHandler = std::function<void(const std::string& text, const std::string& title)>;

// Shows text under title, unless message boxes are turned off.
void showMessageBox(const std::string& text, const std::string& title);

// Turns message boxes on or off (off: nothing is shown or printed).
void setMessageBoxesEnabled(bool enabled);
bool areMessageBoxesEnabled();

// Replaces how a message box is shown; an empty handler restores the default. Returns the
// previous handler.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

} // namespace platform
