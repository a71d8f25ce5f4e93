// The game's buttons and their installation as the engine's button makers.
#include "game/ui/game_buttons.h"

#include "engine/core/scene/engine_sound.h"
#include "engine/core/scene/interface_sounds.h"
#include "engine/gameplay/effects/button_factories.h"
#include "framework/audio/audio_engine.h"
#include "framework/base/log.h"

namespace {

// Adds sounds to the framework's button by overriding its press, release and cancel events: the
// framework's handler runs first, then the matching sound plays through the button's single audio
// id. The confirm button keeps a tap from becoming a release and uses it to show or hide an inner
// button, whose ENDED touch then releases the outer one through releaseAsButton.
// InstallGameButtons hands both kinds to the engine as factories.
fw::ui::TextureResType textureTypeOf(int type)
{
    // Any number other than 1 is taken as LOCAL.
    return type == 1 ? fw::ui::TextureResType::PLIST : fw::ui::TextureResType::LOCAL;
}

} // namespace

vyk_Button* vyk_Button::create(const std::string& normal, const std::string& selected, const std::string& disabled,
                               fw::ui::TextureResType textureType)
{
    auto* button = new vyk_Button();
    if (!button->initButton(normal, selected, disabled, textureType)) {
        // Deleted directly, because the button joins the autorelease pool only after a successful
        // init.
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool vyk_Button::init()
{
    if (!fw::ui::Button::init()) return false;
    InitSounds();
    return true;
}

bool vyk_Button::init(const std::string& normal, const std::string& selected, const std::string& disabled,
                      fw::ui::TextureResType textureType)
{
    if (!fw::ui::Button::init(normal, selected, disabled, textureType)) return false;
    InitSounds();
    return true;
}

bool vyk_Button::initButton(const std::string& normal, const std::string& selected, const std::string& disabled,
                            fw::ui::TextureResType textureType)
{
    // A normal texture of zero size counts as failure even when init returned true.
    if (!init(normal, selected, disabled, textureType) || getNormalTextureSize().equals(fw::Size::ZERO)) {
        fw::log("Can't make button: no picture %s", normal.c_str());
        return false;
    }
    return true;
}

void vyk_Button::InitSounds()
{
    _audioId = fw::experimental::AudioEngine::INVALID_AUDIO_ID;
    useDefaultSoundsWhereUnnamed();
}

void vyk_Button::SetSounds(const std::string& press, const std::string& release, const std::string& cancel)
{
    // All three names are overwritten, empty ones included, before the defaults are filled in. An
    // empty name therefore brings the default back and does not keep a sound set earlier.
    _pressSound = press;
    _releaseSound = release;
    _cancelSound = cancel;
    useDefaultSoundsWhereUnnamed();
}

// Fills only the empty names, so it can run repeatedly: a later InitSounds keeps the sounds a
// button has named.
void vyk_Button::useDefaultSoundsWhereUnnamed()
{
    if (_pressSound.empty()) _pressSound = ButtonSoundDown;
    if (_releaseSound.empty()) _releaseSound = ButtonSoundUp;
    if (_cancelSound.empty()) _cancelSound = ButtonSoundCancel;
}

void vyk_Button::playSound(const std::string& name)
{
    // The same audio id each time: a new sound of this button cuts the one still playing.
    if (!name.empty()) vykcom_PlaySound(&_audioId, name, false, 1.0f);
}

void vyk_Button::pushDownEvent()
{
    fw::ui::Button::pushDownEvent();
    playSound(_pressSound);
}

void vyk_Button::releaseUpEvent()
{
    releaseAsButton();
}

void vyk_Button::releaseAsButton()
{
    // Names the framework's handler outright. Going through the virtual releaseUpEvent would land
    // in the confirm button's override, which only toggles its inner button and never fires.
    fw::ui::Button::releaseUpEvent();
    playSound(_releaseSound);
}

void vyk_Button::cancelUpEvent()
{
    fw::ui::Button::cancelUpEvent();
    playSound(_cancelSound);
}

vyk_ButtonConfBtn* vyk_ButtonConfBtn::create(const std::string& confirm, const std::string& normal,
                                             const std::string& selected, const std::string& disabled,
                                             fw::ui::TextureResType textureType)
{
    auto* button = new vyk_ButtonConfBtn();
    if (!button->initButton(normal, selected, disabled, textureType)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    // Without its confirm picture the button works as a plain one.
    vyk_Button* inner = vyk_Button::create(confirm, "", "", textureType);
    if (inner == nullptr) return button;
    const fw::Size corner = button->getNormalTextureSize();
    inner->setAnchorPoint(fw::Vec2(0.5f, 0.5f));
    // The outer button's size used as a position puts the inner button's centre on the top-right
    // corner: for a picture of 100 by 40 it stands at (100, 40).
    inner->setPosition(fw::Vec2(corner.width, corner.height));
    // The lambda holds a plain pointer: the outer button owns the inner one as its child, and a
    // counted reference back would keep both alive for good.
    inner->addTouchEventListener(
        [button](fw::Ref*, fw::ui::Widget::TouchEventType type) { button->OnInnerTouch(type); });
    inner->setVisible(false);
    button->addChild(inner);
    button->_inner = inner;
    return button;
}

void vyk_ButtonConfBtn::releaseUpEvent()
{
    if (_inner == nullptr) {
        vyk_Button::releaseUpEvent();
        return;
    }
    _inner->setVisible(!_inner->isVisible());
}

void vyk_ButtonConfBtn::cancelUpEvent()
{
    // A cancelled touch returns the button to its first state, so the next tap shows the inner
    // button again.
    if (_inner != nullptr) _inner->setVisible(false);
    vyk_Button::cancelUpEvent();
}

void vyk_ButtonConfBtn::OnInnerTouch(fw::ui::Widget::TouchEventType type)
{
    // ENDED on the inner button becomes a full release of the outer one, with its listeners and
    // its sound. BEGAN and MOVED do nothing here.
    if (type == TouchEventType::ENDED)
        releaseAsButton();
    else if (type == TouchEventType::CANCELED)
        _inner->setVisible(false);
}

void InstallGameButtons()
{
    vykcom_ButtonFactories factories;
    // The lambdas turn the engine's integer texture type into the framework's, and pass on the
    // null that create returns for a missing normal picture.
    factories.button = [](const std::string& normal, const std::string& pressed, const std::string& disabled,
                          int textureType) -> fw::ui::Widget* {
        return vyk_Button::create(normal, pressed, disabled, textureTypeOf(textureType));
    };
    factories.confirmButton = [](const std::string& confirm, const std::string& normal, const std::string& pressed,
                                 const std::string& disabled, int textureType) -> fw::ui::Widget* {
        return vyk_ButtonConfBtn::create(confirm, normal, pressed, disabled, textureTypeOf(textureType));
    };
    vykcom_SetButtonFactories(std::move(factories));
}
