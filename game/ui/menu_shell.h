// MenuShellClass: the game's menu and its pause control. Its one object, g_pMenuShell, is made
// by the launch together with the game-state shell and lives until the program closes.
//
// Pausing (menu_shell.cpp): the shell holds the head-up display's buttons (the display hands
// them in when it is built; every scene change forgets them, as they die with their scene):
// pausing hides the pause button, shows the pause group (play, menu, give-up and both guide
// buttons) and draws a dark curtain over the scene; resuming undoes it.
//
// The menu (menu_form.cpp, menu_volume.cpp, menu_level_grid.cpp): a modal form over the scene
// with a close button, replay (in a level), the music and sound buttons with their slider
// panels, exit behind a confirm button and the grid of level icons, three a row in level
// order, each locked until the level before it is completed. Opening pauses the game at 20
// frames a second; closing puts back the game as it was before (a game the player had paused
// stays paused). A change of screen builds an open menu again for the new size, its pause
// state untouched. A level icon, replay and exit change the scene through the game's deferred
// loads. A missing menu picture is logged and its control left out; the pictures missing in a
// scene are named once, in one message box.
//
// Every touch handler acts only on ENDED.
#pragma once

#include <vector>

#include "engine/gameplay/places/place_handle.h"
#include "framework/base/ref.h"
#include "framework/base/ref_ptr.h"
#include "framework/scene/sprite.h"
#include "framework/ui/list_view.h"
#include "framework/ui/slider.h"
#include "framework/ui/widget.h"
#include "game/ui/form.h"
#include "game/ui/game_buttons.h"

namespace fw {
class Layer;
class LayerColor;
class Node;
} // namespace fw
class MissingPictures;
class vyk_Scene;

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
    // The display's place for artefact sounds ("#_ArtSoundStub_").
    vyk_PlaceHandle artSoundStub;
};

// The open menu's nodes; all null while it is closed, any may be null while it is open.
struct MenuFormNodes
{
    fw::RefPtr<vyk_Form> form;
    fw::RefPtr<fw::Sprite> background;
    fw::RefPtr<vyk_Button> closeButton;
    fw::RefPtr<vyk_Button> replayButton;
    fw::RefPtr<vyk_Button> musicButton;
    fw::RefPtr<vyk_Button> soundButton;
    fw::RefPtr<vyk_Button> musicPanel;
    fw::RefPtr<vyk_Button> soundPanel;
    fw::RefPtr<fw::ui::Slider> musicSlider;
    fw::RefPtr<fw::ui::Slider> soundSlider;
    fw::RefPtr<vyk_ButtonConfBtn> exitButton;
    fw::RefPtr<fw::ui::ListView> levelList;
};

// Where the menu's controls stand: the background's scale, its scaled size and centre, and
// the units the controls are placed by (a tenth of its width, a fifth of its height, its
// left and bottom edges).
struct MenuFormLayout
{
    float scale = 1.0f;
    fw::Size size;
    fw::Vec2 centre;
    fw::Size imageSize;
    float column = 0.0f;
    float row = 0.0f;
    float left = 0.0f;
    float bottom = 0.0f;
};

// Sets a menu control's scale, anchor and position and adds it to parent with z; nothing for
// a null control.
void PlaceMenuControl(fw::Node* parent, fw::Node* control, float scale, const fw::Vec2& anchor,
                      const fw::Vec2& position, int z);

class MenuShellClass : public fw::Ref
{
public:
    // The frame rate while paused, and the pause curtain's colour and z-order.
    static constexpr float kPausedFrameRate = 20.0f;
    static constexpr int kCurtainZ = 9;
    // The menu form's z-order on the scene's top layer.
    static constexpr int kMenuZ = 12;

    // Holds the display's nodes (retained until forgotten).
    void HoldDisplayNodes(const MenuShellNodes& nodes);
    // Forgets every node of the scene: the display's, the curtain and the menu's.
    void ForgetSceneNodes();
    const MenuShellNodes& GetDisplayNodes() const { return _nodes; }
    // The pause curtain; null while not paused.
    fw::LayerColor* GetCurtain() const { return _curtain.get(); }

    // Handler of the pause button: the application paused at 20 frames a second, the pause
    // group shown, the curtain drawn, the display refreshed. Nothing while the menu is open.
    void Pause(fw::Ref* sender, fw::ui::Widget::TouchEventType type);
    // Handler of the play button: the application resumed, the pause button shown, the curtain
    // taken down, the display refreshed. Nothing while the menu is open.
    void Resume(fw::Ref* sender, fw::ui::Widget::TouchEventType type);

    // Handler of the give-up button: resumes, then the hero loses the life in play (the next
    // one begins, or the hero dies when it was the last).
    void OnGiveUpButton(fw::Ref* sender, fw::ui::Widget::TouchEventType type);

    // ---- The menu (menu_form.cpp) -----------------------------------------------------------
    // Handler of the menu and close buttons and of the "openmenu" proc: opens the menu over
    // the current scene when it is closed, closes it when it is open.
    void CreateMenu(fw::Ref* sender, fw::ui::Widget::TouchEventType type);
    bool IsMenuOpen() const { return _menu.form.get() != nullptr; }
    const MenuFormNodes& GetMenuNodes() const { return _menu; }
    // Builds an open menu again for the current visible size; its pause state stays as it is.
    // Nothing while the menu is closed.
    void RelayoutMenu();
    // Replay button: the current scene loaded again at the next poll, then resumed.
    void OnReplayButton(fw::Ref* sender, fw::ui::Widget::TouchEventType type);
    // Exit's confirm button: from a level back to the start scene, else the program ends.
    void OnExitButton(fw::Ref* sender, fw::ui::Widget::TouchEventType type);

    // ---- Volumes (menu_volume.cpp) ----------------------------------------------------------
    // The music and sound buttons show or hide their slider panel; the level grid takes
    // touches exactly while that panel is hidden.
    void OnMusicButton(fw::Ref* sender, fw::ui::Widget::TouchEventType type);
    void OnSoundButton(fw::Ref* sender, fw::ui::Widget::TouchEventType type);
    // The sliders set the current scene's music and sound volume at once (0 to 1).
    void OnMusicSlider(fw::Ref* sender, fw::ui::Slider::EventType type);
    void OnSoundSlider(fw::Ref* sender, fw::ui::Slider::EventType type);

    // ---- Level grid (menu_level_grid.cpp) ---------------------------------------------------
    // An opened level's icon: the level loaded at the next poll, then resumed.
    void OnLevelButton(fw::Ref* sender, fw::ui::Widget::TouchEventType type, bool opened, int levelIndex);

private:
    // Shows the pause button and hides the pause group, or the other way round.
    void ShowPauseGroup(bool paused);
    void SetPlayAndPauseEnabled(bool enabled);
    // Builds the form for the current visible size and puts it on the scene's top layer.
    void BuildMenu(vyk_Scene& scene);
    void CloseMenu();
    // The form's parts (menu_volume.cpp, menu_level_grid.cpp).
    void BuildVolumeControls(const MenuFormLayout& layout, MissingPictures& missing);
    void BuildLevelGrid(const MenuFormLayout& layout, MissingPictures& missing);
    // Shows or hides a slider panel on ENDED; the level grid takes touches while it is hidden.
    void ToggleSliderPanel(vyk_Button* panel, fw::ui::Widget::TouchEventType type);

    MenuShellNodes _nodes;
    // The holds that keep _nodes alive.
    std::vector<fw::RefPtr<fw::Node>> _held;
    fw::RefPtr<fw::LayerColor> _curtain;
    MenuFormNodes _menu;
    // Whether the scene was paused when the menu opened: closing leaves it so.
    bool _pausedBeforeMenu = false;
    // Whether the scene's missing menu pictures were named in a box already.
    bool _missingPicturesShown = false;
};

// The menu shell; null before the launch made it and after the close released it.
extern MenuShellClass* g_pMenuShell;
// Makes the menu shell unless it exists.
MenuShellClass* EnsureMenuShell();
// Releases the menu shell; g_pMenuShell becomes null.
void ReleaseMenuShell();
// Binds a widget's touches to a handler of the menu shell of the moment (none: nothing).
void CallMenuShellOnTouch(fw::ui::Widget* widget,
                          void (MenuShellClass::*handler)(fw::Ref*, fw::ui::Widget::TouchEventType));
