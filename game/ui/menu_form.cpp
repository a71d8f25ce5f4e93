// MenuShellClass: opening and closing the menu, its form with the background, the close,
// replay and exit buttons, and the menu built again for a new screen size.
#include "game/ui/menu_shell.h"

#include "engine/core/app/application.h"
#include "engine/core/app/engine_log.h"
#include "engine/core/app/resources.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "engine/core/scene/vyk_scene.h"
#include "framework/runtime/director.h"
#include "framework/window/glview.h"
#include "game/app/deferred_loads.h"
#include "game/state/level_table.h"
#include "game/ui/missing_pictures.h"

namespace {

constexpr fw::Color4B kFormColour(100, 100, 100, 160);
const char* const kBackgroundPicture = "menu/bg.png";
const char* const kClosePicture = "menu/close.png";
const char* const kReplayPicture = "menu/replay.png";
const char* const kExitPicture = "menu/toexit.png";
const char* const kExitConfirmPicture = "menu/exit.png";
// The resolution policy under which the visible area is a centred part of the design.
constexpr int kNoBorderPolicy = 1;
// The controls' order in the form.
constexpr int kBackgroundZ = 1;
constexpr int kButtonZ = 2;

bool touchEnded(fw::ui::Widget::TouchEventType type)
{
    return type == fw::ui::Widget::TouchEventType::ENDED;
}

// The background scaled down to the visible width when it is wider, at the visible centre; the
// units of the controls from its scaled size. Without a background the visible area stands in.
MenuFormLayout layoutOf(const fw::Size& visible, fw::Sprite* background)
{
    MenuFormLayout layout;
    layout.centre = fw::Vec2(visible.width * 0.5f, visible.height * 0.5f);
    layout.size = visible;
    if (background != nullptr) {
        layout.imageSize = background->getContentSize();
        if (layout.imageSize.width > visible.width) layout.scale = visible.width / layout.imageSize.width;
        layout.size = fw::Size(layout.imageSize.width * layout.scale, layout.imageSize.height * layout.scale);
    }
    layout.column = layout.size.width / 10.0f;
    layout.row = layout.size.height / 5.0f;
    layout.left = layout.centre.x - layout.size.width * 0.5f;
    layout.bottom = layout.centre.y - layout.size.height * 0.5f;
    return layout;
}

// The confirmed exit button: "menu/toexit.png" with "menu/exit.png" as its confirm button;
// without the confirm picture (named in the box) a plain exit button.
vyk_ButtonConfBtn* makeExitButton(MissingPictures& missing)
{
    missing.exists(kExitConfirmPicture);
    if (!missing.exists(kExitPicture)) return nullptr;
    vyk_ButtonConfBtn* button =
        vyk_ButtonConfBtn::create(kExitConfirmPicture, kExitPicture, "", "", fw::ui::TextureResType::LOCAL);
    if (button == nullptr) missing.note(kExitPicture);
    return button;
}

} // namespace

void PlaceMenuControl(fw::Node* parent, fw::Node* control, float scale, const fw::Vec2& anchor,
                      const fw::Vec2& position, int z)
{
    if (control == nullptr) return;
    control->setScale(scale);
    control->setAnchorPoint(anchor);
    control->setPosition(position);
    parent->addChild(control, z);
}

void MenuShellClass::CreateMenu(fw::Ref*, fw::ui::Widget::TouchEventType type)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (!touchEnded(type) || scene == nullptr) return;
    if (IsMenuOpen()) {
        CloseMenu();
        return;
    }
    _pausedBeforeMenu = scene->IsPaused();
    BuildMenu(*scene);
    if (IsMenuOpen()) vykcom_PauseApplication(kPausedFrameRate);
}

void MenuShellClass::CloseMenu()
{
    // The game goes on as it was before the menu opened: a game the player paused stays so.
    if (!_pausedBeforeMenu && vykcom_SceneIsPaused()) vykcom_ResumeApplication();
    const fw::RefPtr<vyk_Form> form = _menu.form;
    _menu = MenuFormNodes();
    form->removeFromParent();
    SetPlayAndPauseEnabled(true);
}

void MenuShellClass::RelayoutMenu()
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (!IsMenuOpen() || scene == nullptr) return;
    const fw::RefPtr<vyk_Form> old = _menu.form;
    _menu = MenuFormNodes();
    old->removeFromParent();
    BuildMenu(*scene);
}

void MenuShellClass::BuildMenu(vyk_Scene& scene)
{
    vyk_Form* form = vyk_Form::create(kFormColour);
    if (form == nullptr) {
        vykutils_Log("Tarvel: the menu's form cannot be made");
        return;
    }
    const fw::GLView* view = fw::Director::getInstance()->getOpenGLView();
    const fw::Size visible = fw::Director::getInstance()->getVisibleSize();
    _menu.form = form;
    form->setLocalZOrder(kMenuZ);
    form->setAnchorPoint(fw::Vec2(0.5f, 0.5f));
    form->setContentSize(fw::Size(visible.width * 4.0f, visible.height * 4.0f));
    fw::Vec2 origin = fw::Vec2::ZERO;
    if (vykcom_Screen().policy == kNoBorderPolicy && view != nullptr) {
        const fw::Size design = view->getDesignResolutionSize();
        origin = fw::Vec2((design.width - visible.width) * 0.5f, (design.height - visible.height) * 0.5f);
    }
    form->setPosition(origin);
    SetPlayAndPauseEnabled(false);

    MissingPictures missing;
    _menu.background = MakePictureSprite(missing, kBackgroundPicture);
    const MenuFormLayout layout = layoutOf(visible, _menu.background);
    const float s = layout.scale;
    PlaceMenuControl(form, _menu.background, s, fw::Vec2(0.5f, 0.5f), layout.centre, kBackgroundZ);

    // The close button stands at the background's top right corner; without a background, at
    // the visible area's, so that such a menu can still be closed.
    _menu.closeButton = MakePictureButton(missing, kClosePicture);
    PlaceMenuControl(form, _menu.closeButton, s, fw::Vec2(1.0f, 1.0f),
                     layout.centre + fw::Vec2(layout.size.width * 0.5f, layout.size.height * 0.5f), kButtonZ);
    CallMenuShellOnTouch(_menu.closeButton, &MenuShellClass::CreateMenu);

    if (_menu.background) {
        const float u = layout.column;
        if (GetLevelFlag(scene.GetSceneName())) {
            _menu.replayButton = MakePictureButton(missing, kReplayPicture);
            PlaceMenuControl(form, _menu.replayButton, s, fw::Vec2(0.5f, 0.5f),
                             fw::Vec2(layout.left + u * 0.5f, layout.bottom + 2.0f * layout.row), kButtonZ);
            CallMenuShellOnTouch(_menu.replayButton, &MenuShellClass::OnReplayButton);
        }
        BuildVolumeControls(layout, missing);
        _menu.exitButton = makeExitButton(missing);
        PlaceMenuControl(form, _menu.exitButton, s, fw::Vec2::ZERO, fw::Vec2(layout.left, layout.bottom),
                         kButtonZ);
        CallMenuShellOnTouch(_menu.exitButton, &MenuShellClass::OnExitButton);
        BuildLevelGrid(layout, missing);
    }
    scene.AddToTopLayer(form, kMenuZ);
    // The pictures a scene misses are named once, not at every opening or new screen size.
    if (!missing.empty() && !_missingPicturesShown) {
        _missingPicturesShown = true;
        missing.report();
    }
}

void MenuShellClass::OnReplayButton(fw::Ref*, fw::ui::Widget::TouchEventType type)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (!touchEnded(type) || scene == nullptr) return;
    QueueGameSceneLoad(scene->GetSceneName(), "", AfterGameSceneLoad::Resume);
}

void MenuShellClass::OnExitButton(fw::Ref*, fw::ui::Widget::TouchEventType type)
{
    if (touchEnded(type)) LeaveLevelOrQuit();
}
