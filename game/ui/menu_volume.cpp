// MenuShellClass: the menu's music and sound buttons, their slider panels and the sliders
// that set the current scene's volumes.
#include "game/ui/menu_shell.h"

#include <cmath>

#include "engine/core/scene/vyk_scene.h"
#include "game/ui/missing_pictures.h"

namespace {

// Builds the music and sound buttons, each with a hidden panel that carries a slider, and routes
// their events through the global menu shell. A touch on a button flips its panel and switches the
// level list the opposite way. A moved slider is turned into a fraction and handed straight to the
// current scene. The scene holds the volumes: each build of the menu reads the sliders' starting
// positions from it.
const char* const kMusicPicture = "menu/music.png";
const char* const kSoundPicture = "menu/sound.png";
const char* const kPanelPicture = "menu/sliderBg.png";
const char* const kTrackPicture = "menu/sliderTrack.png";
const char* const kThumbPicture = "menu/sliderThumb.png";
const char* const kPressedThumbPicture = "menu/sliderSelThumb.png";
const char* const kProgressPicture = "menu/sliderProgress.png";
// Panels lie above the level list (2) and below the buttons (4), so a button stays on top of the
// panel it opens. The slider's order counts only within its panel, its parent.
constexpr int kPanelZ = 3;
constexpr int kVolumeButtonZ = 4;
constexpr int kSliderZ = 4;
constexpr int kMaxPercent = 100;

// A slider of the menu's pictures at the volume's percent (truncated); null (noted) when one
// of its pictures is missing.
fw::ui::Slider* makeSlider(MissingPictures& missing, float volume)
{
    // All four pictures are checked before anything is created, so no partly dressed slider
    // appears; the first missing one ends the check.
    for (const char* picture : {kTrackPicture, kThumbPicture, kPressedThumbPicture, kProgressPicture})
        if (!missing.exists(picture)) return nullptr;
    fw::ui::Slider* slider = fw::ui::Slider::create();
    slider->loadBarTexture(kTrackPicture);
    slider->loadSlidBallTextures(kThumbPicture, kPressedThumbPicture, "");
    slider->loadProgressBarTexture(kProgressPicture);
    slider->setMaxPercent(kMaxPercent);
    // A NaN or infinite volume becomes 0, since converting it to int would be undefined. 0.456
    // gives 45.6 and so 45; 1.3 is held at 100.
    const float percent = std::isfinite(volume) ? volume * kMaxPercent : 0.0f;
    slider->setPercent(percent <= 0.0f          ? 0
                       : percent >= kMaxPercent ? kMaxPercent
                                                : static_cast<int>(percent));
    return slider;
}

// The slider in its panel, right of the volume button whose width is given.
void placeSlider(vyk_Button* panel, fw::ui::Slider* slider, float scale, float buttonWidth)
{
    const fw::Size size = panel->getContentSize();
    // The button covers the panel's left end by half its width, so a quarter of that width centres
    // the slider in the rest: panel 400, button 80, free from 40 to 400, centre 220. A null slider
    // is skipped by PlaceMenuControl.
    PlaceMenuControl(panel, slider, scale, fw::Vec2(0.5f, 0.5f),
                     fw::Vec2(size.width * 0.5f + buttonWidth * 0.25f, size.height * 0.5f), kSliderZ);
}

// The slider's percent as a volume, 0 to 1.
float volumeOf(fw::Ref* sender)
{
    auto* slider = dynamic_cast<fw::ui::Slider*>(sender);
    // -1 marks a sender that gives no volume, and the slider handlers drop negative values. The
    // maximum is tested because it is the divisor below.
    if (slider == nullptr || slider->getMaxPercent() <= 0) return -1.0f;
    return static_cast<float>(slider->getPercent()) / static_cast<float>(slider->getMaxPercent());
}

} // namespace

// Needs _menu.form set, as the controls are added to it without a null check. BuildMenu runs this
// before the level grid, so the list does not exist yet.
void MenuShellClass::BuildVolumeControls(const MenuFormLayout& layout, MissingPictures& missing)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    vyk_Form* form = _menu.form;
    const float s = layout.scale;
    const float x = layout.left + layout.column * 0.5f;
    _menu.musicButton = MakePictureButton(missing, kMusicPicture);
    _menu.soundButton = MakePictureButton(missing, kSoundPicture);
    // Heights count in fifths of the background: at 600 high a row is 120, so music stands 360 and
    // sound 480 above the bottom edge.
    PlaceMenuControl(form, _menu.musicButton, s, fw::Vec2(0.5f, 0.5f),
                     fw::Vec2(x, layout.bottom + 3.0f * layout.row), kVolumeButtonZ);
    PlaceMenuControl(form, _menu.soundButton, s, fw::Vec2(0.5f, 0.5f),
                     fw::Vec2(x, layout.bottom + 4.0f * layout.row), kVolumeButtonZ);
    CallMenuShellOnTouch(_menu.musicButton, &MenuShellClass::OnMusicButton);
    CallMenuShellOnTouch(_menu.soundButton, &MenuShellClass::OnSoundButton);
    // Both sliders stand as far right in their panels as the music button is wide.
    vyk_Button* widthButton = _menu.musicButton ? _menu.musicButton.get() : _menu.soundButton.get();
    // The width is 0 only when both buttons are missing, and then neither panel is built.
    const float buttonWidth = widthButton ? widthButton->getContentSize().width : 0.0f;

    // Each panel hangs on its button, its left edge at the button's centre; the music panel is
    // scaled with the menu, the sound panel is not. A panel without its button is left out.
    if (_menu.musicButton && (_menu.musicPanel = MakePictureButton(missing, kPanelPicture))) {
        const float half = _menu.musicPanel->getContentSize().width * 0.5f;
        // The panel is anchored at its centre, so it moves right by half its drawn width: 400 wide
        // at scale 0.5 moves 100.
        PlaceMenuControl(form, _menu.musicPanel, s, fw::Vec2(0.5f, 0.5f),
                         _menu.musicButton->getPosition() + fw::Vec2(half * s, 0.0f), kPanelZ);
        _menu.musicPanel->setVisible(false);
        // The percent is set before the listener is attached, so building the menu never calls the
        // slider handler. Without a scene the slider starts at 0.
        _menu.musicSlider = makeSlider(missing, scene ? scene->GetMusicVolume() : 0.0f);
        placeSlider(_menu.musicPanel, _menu.musicSlider, s, buttonWidth);
        if (_menu.musicSlider)
            _menu.musicSlider->addEventListener([](fw::Ref* sender, fw::ui::Slider::EventType type) {
                // The shell is looked up at each event rather than captured, so an event after its
                // release does nothing.
                if (g_pMenuShell) g_pMenuShell->OnMusicSlider(sender, type);
            });
    }
    if (_menu.soundButton && (_menu.soundPanel = MakePictureButton(missing, kPanelPicture))) {
        const float half = _menu.soundPanel->getContentSize().width * 0.5f;
        // Drawn at scale 1, a panel 400 wide moves the full 200.
        PlaceMenuControl(form, _menu.soundPanel, 1.0f, fw::Vec2(0.5f, 0.5f),
                         _menu.soundButton->getPosition() + fw::Vec2(half, 0.0f), kPanelZ);
        _menu.soundPanel->setVisible(false);
        _menu.soundSlider = makeSlider(missing, scene ? scene->GetSoundVolume() : 0.0f);
        placeSlider(_menu.soundPanel, _menu.soundSlider, s, buttonWidth);
        if (_menu.soundSlider)
            _menu.soundSlider->addEventListener([](fw::Ref* sender, fw::ui::Slider::EventType type) {
                if (g_pMenuShell) g_pMenuShell->OnSoundSlider(sender, type);
            });
    }
}

void MenuShellClass::ToggleSliderPanel(vyk_Button* panel, fw::ui::Widget::TouchEventType type)
{
    if (type != fw::ui::Widget::TouchEventType::ENDED || panel == nullptr) return;
    panel->setVisible(!panel->isVisible());
    // Visibility is read after the flip: a panel just shown disables the list, one just hidden
    // enables it.
    if (_menu.levelList) _menu.levelList->setEnabled(!panel->isVisible());
}

// The button is bound even when its panel could not be made; the toggle then receives null and the
// touch has no effect.
void MenuShellClass::OnMusicButton(fw::Ref*, fw::ui::Widget::TouchEventType type)
{
    ToggleSliderPanel(_menu.musicPanel, type);
}

void MenuShellClass::OnSoundButton(fw::Ref*, fw::ui::Widget::TouchEventType type)
{
    ToggleSliderPanel(_menu.soundPanel, type);
}

void MenuShellClass::OnMusicSlider(fw::Ref* sender, fw::ui::Slider::EventType type)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    const float volume = volumeOf(sender);
    // A volume of exactly 0 passes, so the slider can silence the music; only the negative failure
    // mark is refused.
    if (type != fw::ui::Slider::EventType::ON_PERCENTAGE_CHANGED || scene == nullptr || volume < 0.0f) return;
    scene->StoreMusicVolume(volume);
    scene->SetMusicVolume(volume);
}

void MenuShellClass::OnSoundSlider(fw::Ref* sender, fw::ui::Slider::EventType type)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    const float volume = volumeOf(sender);
    if (type != fw::ui::Slider::EventType::ON_PERCENTAGE_CHANGED || scene == nullptr || volume < 0.0f) return;
    scene->SetSoundVolume(volume);
}
