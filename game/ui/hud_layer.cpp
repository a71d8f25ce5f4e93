// Building and placing the head-up display.
#include "game/ui/hud_layer.h"

#include <functional>
#include <string>

#include "engine/core/app/engine_log.h"
#include "framework/base/file_utils.h"
#include "game/state/game_state_shell.h"
#include "game/ui/button_conf_rot.h"
#include "game/ui/game_buttons.h"
#include "game/ui/hud_refresh.h"
#include "game/ui/menu_shell.h"
#include "game/ui/money_counting.h"
#include "platform/message_box.h"

namespace {

HudNodes& hudNodes()
{
    // Never destroyed: no node is released from a static destructor at exit.
    static auto* nodes = new HudNodes();
    return *nodes;
}

// The pictures the display could not load while it was built.
class MissingPictures
{
public:
    bool exists(const std::string& file)
    {
        if (fw::FileUtils::getInstance()->isFileExist(file)) return true;
        note(file);
        return false;
    }
    void note(const std::string& file)
    {
        vykutils_Log("Cannot load %s", file.c_str());
        _text += (_text.empty() ? "" : "\n") + std::string("Cannot load ") + file;
    }
    // One box for the whole display.
    void report() const
    {
        if (!_text.empty()) platform::showMessageBox(_text, "Error");
    }

private:
    std::string _text;
};

fw::Sprite* makeSprite(MissingPictures& missing, const std::string& file)
{
    if (!missing.exists(file)) return nullptr;
    fw::Sprite* sprite = fw::Sprite::create(file);
    if (sprite == nullptr) missing.note(file);
    return sprite;
}

fw::ui::LoadingBar* makeBar(MissingPictures& missing, const std::string& file)
{
    if (!missing.exists(file)) return nullptr;
    fw::ui::LoadingBar* bar = fw::ui::LoadingBar::create(file, 0.0f);
    if (bar == nullptr) {
        missing.note(file);
        return nullptr;
    }
    bar->setDirection(fw::ui::LoadingBar::Direction::RIGHT);
    return bar;
}

vyk_Button* makeButton(MissingPictures& missing, const std::string& file)
{
    if (!missing.exists(file)) return nullptr;
    vyk_Button* button = vyk_Button::create(file, "", "", fw::ui::TextureResType::LOCAL);
    if (button == nullptr) missing.note(file);
    return button;
}

// A number label in font, or in the system font (logged) when font is missing.
fw::ui::TextBMFont* makeNumberLabel(const std::string& text, const std::string& font)
{
    std::string used = font;
    if (!fw::FileUtils::getInstance()->isFileExist(font)) {
        vykutils_Log("Font %s not found", font.c_str());
        used = kHudFallbackFont;
    }
    return fw::ui::TextBMFont::create(text, used);
}

void add(fw::Node* parent, fw::Node* child, const fw::Vec2& anchor, int z)
{
    if (child == nullptr) return;
    child->setAnchorPoint(anchor);
    parent->addChild(child, z);
}

// The pause group and the pause button, handed to the menu shell.
void buildButtons(fw::Layer* layer, MissingPictures& missing)
{
    using std::placeholders::_1;
    using std::placeholders::_2;
    MenuShellNodes buttons;
    buttons.hudLayer = layer;
    buttons.pauseButton = makeButton(missing, "ui/pause.png");
    buttons.playButton = makeButton(missing, "ui/play.png");
    vyk_Button* menu = makeButton(missing, "ui/menu.png");
    if (buttons.playButton != nullptr) buttons.menuButton = menu;
    auto* giveUp = missing.exists("ui/seppuku.png")
                       ? vyk_ButtonConfRot::create("ui/confbtn.png", "ui/seppuku.png", "", "")
                       : nullptr;
    if (giveUp != nullptr) {
        giveUp->SetParams(90.0f, "btnconfrot.mp3", "btnconfrotbk.mp3", 1.0f, 5.0f);
        buttons.giveUpButton = giveUp;
    }
    buttons.keyboardGuideButton = makeButton(missing, "ui/keyboard.png");
    buttons.padGuideButton = makeButton(missing, "ui/gamepad.png");

    MenuShellClass* shell = g_pMenuShell;
    add(layer, buttons.pauseButton, fw::Vec2(0, 1), 1);
    add(layer, buttons.playButton, fw::Vec2(0, 1), 10);
    add(layer, buttons.menuButton, fw::Vec2(0, 1), 13);
    add(layer, buttons.giveUpButton, fw::Vec2(0.5f, 0.5f), 13);
    add(layer, buttons.keyboardGuideButton, fw::Vec2(0, 1), 13);
    add(layer, buttons.padGuideButton, fw::Vec2(0, 1), 13);
    for (fw::ui::Widget* hidden : {buttons.playButton, buttons.menuButton, buttons.giveUpButton,
                                   buttons.keyboardGuideButton, buttons.padGuideButton})
        if (hidden != nullptr) hidden->setVisible(false);
    if (shell != nullptr) {
        if (buttons.pauseButton) buttons.pauseButton->addTouchEventListener(std::bind(&MenuShellClass::Pause, shell, _1, _2));
        if (buttons.playButton) buttons.playButton->addTouchEventListener(std::bind(&MenuShellClass::Resume, shell, _1, _2));
        if (buttons.giveUpButton)
            buttons.giveUpButton->addTouchEventListener(std::bind(&MenuShellClass::OnGiveUpButton, shell, _1, _2));
        shell->HoldDisplayNodes(buttons);
    }
}

const MenuShellNodes* shellNodes()
{
    return g_pMenuShell != nullptr ? &g_pMenuShell->GetDisplayNodes() : nullptr;
}

fw::Size sizeOf(const fw::Node* node)
{
    return node != nullptr ? node->getContentSize() : fw::Size::ZERO;
}

} // namespace

const HudNodes& Hud()
{
    return hudNodes();
}

void ForgetHud()
{
    hudNodes() = HudNodes();
}

fw::Layer* CreateUILayer()
{
    ForgetHud();
    HudNodes& hud = hudNodes();
    MissingPictures missing;
    fw::Layer* layer = fw::Layer::create();
    layer->setTag(-1);
    layer->setName(kHudLayerName);
    hud.layer = layer;

    hud.lifeBarFrame = makeSprite(missing, "ui/LifeBarWrap.png");
    add(layer, hud.lifeBarFrame, fw::Vec2(1, 1), 1);
    hud.lifeBar = makeBar(missing, "ui/LifeBar.png");
    add(layer, hud.lifeBar, fw::Vec2(1, 1), 2);

    fw::ui::TextBMFont* money = makeNumberLabel("0000$", "number_count.fnt");
    add(layer, money, fw::Vec2(1, 1), 2);
    SetMoneyLabel(money);

    hud.energyBarFrame = makeSprite(missing, "ui/EnergyBarWrap.png");
    if (hud.energyBarFrame) {
        add(layer, hud.energyBarFrame, fw::Vec2(1, 0), 1);
        hud.energyBar = makeBar(missing, "ui/EnergyBar.png");
        if (hud.energyBar) {
            add(hud.energyBarFrame, hud.energyBar, fw::Vec2(1, 0), 2);
            hud.energyBar->setPosition(fw::Vec2(hud.energyBarFrame->getContentSize().width, 5));
            hud.energyLabel = makeNumberLabel("0", "numbers_white.fnt");
            add(hud.energyBar, hud.energyLabel, fw::Vec2(0.5f, 0.5f), 2);
            const fw::Size bar = hud.energyBar->getContentSize();
            if (hud.energyLabel) hud.energyLabel->setPosition(fw::Vec2(bar.width * 0.5f, bar.height * 0.5f));
        }
    }

    hud.lifeCountBar = makeBar(missing, "ui/LifeCountBar.png");
    add(layer, hud.lifeCountBar, fw::Vec2(1, 1), 1);

    buildButtons(layer, missing);
    missing.report();
    StartHudRefresh();
    return layer;
}

void RelayoutHud(float w, float h)
{
    const HudNodes& hud = hudNodes();
    if (hud.lifeBarFrame) hud.lifeBarFrame->setPosition(fw::Vec2(w - 10, h - 20));
    if (hud.lifeBar && hud.lifeBarFrame) hud.lifeBar->setPosition(hud.lifeBarFrame->getPosition() + fw::Vec2(-5, -5));
    // The money counter stands left of the life bar; without the bar, at its own corner.
    if (fw::ui::TextBMFont* money = GetMoneyLabel())
        money->setPosition(fw::Vec2(w - 30 - sizeOf(hud.lifeBar).width, h - 5));
    if (hud.energyBarFrame && hud.energyBar) hud.energyBarFrame->setPosition(fw::Vec2(w - 15, 10));
    if (hud.lifeCountBar) hud.lifeCountBar->setPosition(fw::Vec2(w - 10, h - 50));

    const MenuShellNodes* buttons = shellNodes();
    if (buttons == nullptr) return;
    if (buttons->pauseButton) buttons->pauseButton->setPosition(fw::Vec2(15, h - 20));
    fw::ui::Widget* play = buttons->playButton;
    if (play == nullptr) return;
    play->setPosition(fw::Vec2(15, h - 20));
    const fw::Size playSize = sizeOf(play);
    if (buttons->giveUpButton)
        buttons->giveUpButton->setPosition(
            play->getPosition() + fw::Vec2(playSize.width + 200, sizeOf(buttons->giveUpButton).height * -0.5f));
    fw::ui::Widget* menu = buttons->menuButton;
    if (menu == nullptr) return;
    menu->setPosition(play->getPosition() + fw::Vec2(0, -playSize.height - 50));
    fw::ui::Widget* keyboard = buttons->keyboardGuideButton;
    if (keyboard == nullptr) return;
    keyboard->setPosition(menu->getPosition() + fw::Vec2(0, -sizeOf(menu).height - 50));
    if (buttons->padGuideButton)
        buttons->padGuideButton->setPosition(keyboard->getPosition() + fw::Vec2(0, -sizeOf(keyboard).height - 50));
}
