// MenuShellClass: the pause control of the game. Its one object, g_pMenuShell, is made by the
// launch together with the game-state shell and lives until the program closes. It holds the
// head-up display's buttons (the display hands them in when it is built; every scene change
// forgets them, as they die with their scene): pausing hides the pause button, shows the pause
// group (play, menu, give-up and both guide buttons) and draws a dark curtain over the scene;
// resuming undoes it. Its handlers act only on ENDED.
#pragma once

#include <vector>

#include "framework/base/ref.h"
#include "framework/base/ref_ptr.h"
#include "framework/ui/widget.h"

namespace fw {
class Layer;
class LayerColor;
class Node;
} // namespace fw

// The display's nodes the shell holds; any may be null.
struct MenuShellNodes
{
    fw::Node* hudLayer = nullptr;
    fw::ui::Widget* pauseButton = nullptr;
    fw::ui::Widget* playButton = nullptr;
    fw::ui::Widget* menuStrip = nullptr;
    fw::ui::Widget* menuButton = nullptr;
    fw::ui::Widget* giveUpButton = nullptr;
    fw::ui::Widget* keyboardGuideButton = nullptr;
    fw::ui::Widget* padGuideButton = nullptr;
};

class MenuShellClass : public fw::Ref
{
public:
    // The frame rate while paused, and the pause curtain's colour and z-order.
    static constexpr float kPausedFrameRate = 20.0f;
    static constexpr int kCurtainZ = 9;

    // Holds the display's nodes (retained until forgotten).
    void HoldDisplayNodes(const MenuShellNodes& nodes);
    // Forgets every node of the scene: the display's and the curtain.
    void ForgetSceneNodes();
    const MenuShellNodes& GetDisplayNodes() const { return _nodes; }
    // The pause curtain; null while not paused.
    fw::LayerColor* GetCurtain() const { return _curtain.get(); }

    // Handler of the pause button: the application paused at 20 frames a second, the pause
    // group shown, the curtain drawn, the display refreshed.
    void Pause(fw::Ref* sender, fw::ui::Widget::TouchEventType type);
    // Handler of the play button: the application resumed, the pause button shown, the curtain
    // taken down, the display refreshed.
    void Resume(fw::Ref* sender, fw::ui::Widget::TouchEventType type);

    // Handler of the give-up button: resumes, then the hero loses a life.
    void OnGiveUpButton(fw::Ref* sender, fw::ui::Widget::TouchEventType type);

private:
    // Shows the pause button and hides the pause group, or the other way round.
    void ShowPauseGroup(bool paused);

    MenuShellNodes _nodes;
    // The holds that keep _nodes alive.
    std::vector<fw::RefPtr<fw::Node>> _held;
    fw::RefPtr<fw::LayerColor> _curtain;
};

// The menu shell; null before the launch made it and after the close released it.
extern MenuShellClass* g_pMenuShell;
// Makes the menu shell unless it exists.
MenuShellClass* EnsureMenuShell();
// Releases the menu shell; g_pMenuShell becomes null.
void ReleaseMenuShell();
