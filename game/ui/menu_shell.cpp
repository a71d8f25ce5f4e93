// The menu shell's pause and resume, the give-up button and the display nodes it holds.
#include "game/ui/menu_shell.h"

#include "engine/core/app/application.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/event_listener_touch.h"
#include "framework/scene/layer_color.h"
#include "game/state/game_state_shell.h"

MenuShellClass* g_pMenuShell = nullptr;

namespace {

constexpr fw::Color4B kCurtainColor(0, 0, 0, 160);

void setShown(fw::Node* node, bool shown)
{
    if (node != nullptr) node->setVisible(shown);
}

// The curtain claims every touch that reaches it, so the level's controls it covers stay still
// while paused; the display above it (play, menu, give-up, guides) still takes its own.
void takeTouchesUnder(fw::LayerColor* curtain)
{
    if (curtain == nullptr) return;
    auto* listener = fw::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](fw::Touch*, fw::Event*) { return true; };
    curtain->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, curtain);
}

void refreshDisplay()
{
    if (g_GameStateShell) g_GameStateShell->UpdateHud();
}

} // namespace

void MenuShellClass::HoldDisplayNodes(const MenuShellNodes& nodes)
{
    _nodes = nodes;
    _held.clear();
    for (fw::Node* node :
         {nodes.hudLayer, static_cast<fw::Node*>(nodes.pauseButton), static_cast<fw::Node*>(nodes.playButton),
          static_cast<fw::Node*>(nodes.menuStrip), static_cast<fw::Node*>(nodes.menuButton),
          static_cast<fw::Node*>(nodes.giveUpButton), static_cast<fw::Node*>(nodes.keyboardGuideButton),
          static_cast<fw::Node*>(nodes.padGuideButton)})
        if (node != nullptr) _held.emplace_back(node);
}

void MenuShellClass::ForgetSceneNodes()
{
    _nodes = MenuShellNodes();
    _held.clear();
    _curtain = nullptr;
    _menu = MenuFormNodes();
    _pausedBeforeMenu = false;
    _missingPicturesShown = false;
}

void MenuShellClass::ShowPauseGroup(bool paused)
{
    setShown(_nodes.pauseButton, !paused);
    for (fw::Node* node : {_nodes.playButton, _nodes.menuButton, _nodes.giveUpButton,
                           _nodes.keyboardGuideButton, _nodes.padGuideButton})
        setShown(node, paused);
}

void MenuShellClass::SetPlayAndPauseEnabled(bool enabled)
{
    for (fw::ui::Widget* button : {_nodes.pauseButton, _nodes.playButton})
        if (button != nullptr) button->setEnabled(enabled);
}

void MenuShellClass::Pause(fw::Ref*, fw::ui::Widget::TouchEventType type)
{
    if (type != fw::ui::Widget::TouchEventType::ENDED || IsMenuOpen()) return;
    vykcom_PauseApplication(kPausedFrameRate);
    ShowPauseGroup(true);
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene != nullptr && _curtain.get() == nullptr) {
        _curtain = scene->CreateCurtain(kCurtainColor, kCurtainZ);
        takeTouchesUnder(_curtain.get());
    }
    refreshDisplay();
}

void MenuShellClass::Resume(fw::Ref*, fw::ui::Widget::TouchEventType type)
{
    if (type != fw::ui::Widget::TouchEventType::ENDED || IsMenuOpen()) return;
    vykcom_ResumeApplication();
    ShowPauseGroup(false);
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene != nullptr && _curtain.get() != nullptr) scene->RemoveFromCurtain(_curtain);
    _curtain = nullptr;
    refreshDisplay();
}

void MenuShellClass::OnGiveUpButton(fw::Ref* sender, fw::ui::Widget::TouchEventType type)
{
    if (type != fw::ui::Widget::TouchEventType::ENDED) return;
    Resume(sender, type);
    // The life in play ends as in a fall: the next life begins with full health, or, after the
    // last one, the hero dies. No change amount, so that a shield does not refuse it.
    if (vyk_Character* hero = vykcom_GetCharacterAt(-1)) hero->SetLife(hero->Life().count, 0.0f, 0.0f, false);
}

MenuShellClass* EnsureMenuShell()
{
    // The reference of new is the one the game holds until ReleaseMenuShell.
    if (!g_pMenuShell) g_pMenuShell = new MenuShellClass();
    return g_pMenuShell;
}

void CallMenuShellOnTouch(fw::ui::Widget* widget,
                          void (MenuShellClass::*handler)(fw::Ref*, fw::ui::Widget::TouchEventType))
{
    if (widget == nullptr) return;
    widget->addTouchEventListener([handler](fw::Ref* sender, fw::ui::Widget::TouchEventType type) {
        if (g_pMenuShell) (g_pMenuShell->*handler)(sender, type);
    });
}

void ReleaseMenuShell()
{
    MenuShellClass* shell = g_pMenuShell;
    g_pMenuShell = nullptr;
    if (shell) shell->release();
}
