// The developer console: its delegate, its edit box, the touch code that opens it and the
// diagnostic console switch.
#include "engine/core/app/dev_console.h"

#include "engine/core/app/application.h"
#include "engine/core/app/option_string.h"
#include "engine/core/app/resources.h"
#include "framework/base/log.h"
#include "framework/runtime/director.h"
#include "framework/ui/scale9_sprite.h"
#include "platform/console.h"

#include <cassert>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int ACCESS_CODE_LENGTH = 10;
static_assert(std::char_traits<char>::length(vykcom_ConsoleAccessCode) == ACCESS_CODE_LENGTH,
              "the access code holds ten letters");

struct ConsoleState
{
    Cvykcom_Commands* commands = nullptr;
    fw::ui::EditBox* editBox = nullptr; // retained
    bool open = false;
    char accessBuffer[ACCESS_CODE_LENGTH + 1] = {};
    int accessCount = 0;
};

ConsoleState& console()
{
    static ConsoleState state;
    return state;
}

void clearAccessBuffer()
{
    console().accessCount = 0;
    std::memset(console().accessBuffer, 0, sizeof(console().accessBuffer));
}

// Drops the current console box; it leaves with its scene, and hears nothing more from here.
void dropConsoleBox()
{
    ConsoleState& state = console();
    if (!state.editBox) return;
    state.editBox->setDelegate(nullptr);
    fw::safeRelease(state.editBox);
}

// Places the box from the screen metrics of this moment: the first scene's box is made before
// the metrics exist, so the box is placed again whenever it opens.
void layOutConsoleBox(fw::ui::EditBox* box)
{
    const fw::Size& half = vykcom_Screen().screenHalf;
    box->setPosition(fw::Vec2(half.width, 1.5f * half.height));
    box->setContentSize(fw::Size(half.width, half.height / 10.0f));
}

// The letter of the screen quarter a touch ended in, '\0' for the lower-left quarter, and -1
// for a point on a middle line.
int quarterLetter(const fw::Vec2& point, const fw::Size& half)
{
    if (point.x < half.width && point.y < half.height) return '\0';
    if (point.x < half.width && point.y > half.height) return 'a';
    if (point.x > half.width && point.y > half.height) return 'b';
    if (point.x > half.width && point.y < half.height) return 'c';
    return -1;
}

void openConsole()
{
    ConsoleState& state = console();
    if (!state.editBox) {
        fw::log("vykcom_ConsoleCommandEdit==0");
        return;
    }
    state.open = true;
    layOutConsoleBox(state.editBox);
    state.editBox->setVisible(true);
    state.editBox->setText(vykcom_ConsoleDefaultText);
}

} // namespace

Cvykcom_Commands::Cvykcom_Commands()
{
    assert(!console().commands && "Cvykcom_Commands: only one console delegate may live at a time");
    console().commands = this;
}

Cvykcom_Commands::~Cvykcom_Commands()
{
    if (console().commands != this) return;
    console().commands = nullptr;
    console().open = false;
    dropConsoleBox();
}

void Cvykcom_Commands::editBoxEditingDidBegin(fw::ui::EditBox*) {}

void Cvykcom_Commands::editBoxEditingDidEnd(fw::ui::EditBox*) {}

void Cvykcom_Commands::editBoxTextChanged(fw::ui::EditBox*, const std::string&) {}

void Cvykcom_Commands::editBoxReturn(fw::ui::EditBox* editBox)
{
    // The option may replace the scene and with it this box; it stays alive for this call.
    editBox->retain();
    const std::string text = editBox->getText();
    if (!text.empty()) {
        fw::log("Handle command %s", text.c_str());
        fw::Director* director = fw::Director::getInstance();
        fw::GLView* view = director->getOpenGLView();
        vykcom_HandleCommand(text.c_str(), &view, director, nullptr);
    } else {
        editBox->setVisible(false);
        console().open = false;
    }
    editBox->release();
}

Cvykcom_Commands* vykcom_ConsoleCommands()
{
    return console().commands;
}

void vykcom_CreateConsoleEditBox(fw::Node* layer)
{
    assert(layer && "vykcom_CreateConsoleEditBox: a layer is required");
    const fw::Size& half = vykcom_Screen().screenHalf;
    fw::ui::EditBox* box = vykcom_CreateEditBox(vykcom_ConsoleDefaultText, fw::Vec2(half.width, 1.5f * half.height),
                                                fw::Size(half.width, half.height / 10.0f), vykcom_ConsoleMaxLength,
                                                nullptr, nullptr, nullptr);
    if (!box) return;
    ConsoleState& state = console();
    dropConsoleBox();
    box->retain();
    state.editBox = box;
    // The new box starts hidden, so a console left open by the last scene closes with it and
    // the code can open it again.
    state.open = false;
    box->setVisible(false);
    layer->addChild(box);
}

fw::ui::EditBox* vykcom_CreateEditBox(const char* text, const fw::Vec2& position, const fw::Size& size,
                                      int maxLength, fw::ui::Scale9Sprite* normalBackground,
                                      fw::ui::Scale9Sprite* pressedBackground,
                                      fw::ui::Scale9Sprite* disabledBackground)
{
    Cvykcom_Commands* commands = console().commands;
    if (!commands) {
        fw::log("Console command handler not initialized!");
        return nullptr;
    }
    if (!normalBackground)
        normalBackground = vykcom_CreateTintedScale9Sprite(fw::Size(100.0f, 100.0f), fw::Color3B(95, 0, 0));
    fw::ui::EditBox* box =
        fw::ui::EditBox::create(size, normalBackground, pressedBackground, disabledBackground);
    if (!box) return nullptr;
    box->setText(text);
    box->setMaxLength(maxLength);
    box->setInputMode(fw::ui::EditBox::InputMode::SINGLE_LINE);
    box->setFontSize(32);
    box->setAnchorPoint(fw::Vec2(0.5f, 0.5f));
    box->setFontColor(fw::Color3B::RED);
    box->setLocalZOrder(INT_MAX);
    box->setReturnType(fw::ui::EditBox::KeyboardReturnType::DONE);
    box->setPosition(position);
    box->setContentSize(size);
    box->setDelegate(commands);
    return box;
}

fw::ui::Scale9Sprite* vykcom_CreateTintedScale9Sprite(const fw::Size& size, const fw::Color3B& color)
{
    fw::ui::Scale9Sprite* sprite = fw::ui::Scale9Sprite::create();
    sprite->setPreferredSize(size);
    sprite->setColor(color);
    return sprite;
}

void vykcom_HiddenConsoleTouch(const fw::Vec2& point)
{
    ConsoleState& state = console();
    if (state.open) return;
    const fw::Size& half = vykcom_Screen().screenHalf;
    const int letter = quarterLetter(point, half);
    if (letter == '\0' || state.accessCount >= ACCESS_CODE_LENGTH) {
        clearAccessBuffer();
    } else if (letter > 0) {
        state.accessBuffer[state.accessCount++] = static_cast<char>(letter);
    }
    fw::log("PassCode:%s", state.accessBuffer);
    fw::log("PassCode=%s", state.accessBuffer);
    if (std::strncmp(state.accessBuffer, vykcom_ConsoleAccessCode, ACCESS_CODE_LENGTH) == 0) openConsole();
}

fw::ui::EditBox* vykcom_ConsoleCommandEdit()
{
    return console().editBox;
}

bool vykcom_IsConsoleOpen()
{
    return console().open;
}

const char* vykcom_ConsoleAccessBuffer()
{
    return console().accessBuffer;
}

void vykcom_ResetDevConsole()
{
    dropConsoleBox();
    console().open = false;
    clearAccessBuffer();
}

void vykcom_OpenDebugConsole()
{
    platform::allocConsole();
    // The terminal is the console; standard output joins it when it has nowhere to go.
    std::fflush(stdout);
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1) dup2(STDERR_FILENO, STDOUT_FILENO);
    if (!vykcom_InstallConsoleCloseHandler()) fw::log("Could not set console handler");
}
