// The game's buttons: framework buttons that play the interface sounds (pressed, released,
// cancelled; the engine's defaults unless a button names its own), one sound at a time, and a
// confirm button whose tap shows a second, inner button that fires the outer one. The launch
// installs them as the engine's button makers, so the buttons of places and the movie's skip
// button are these.
#pragma once

#include <string>

#include "framework/ui/button.h"

class vyk_Button : public fw::ui::Button
{
public:
    // Autoreleased; null when the normal image cannot be loaded.
    static vyk_Button* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                              fw::ui::TextureResType textureType);

    // The button's own sounds; an empty name leaves the engine's default for it.
    void SetSounds(const std::string& press, const std::string& release, const std::string& cancel);

    // The framework button's init, then InitSounds.
    bool init() override;
    bool init(const std::string& normal, const std::string& selected, const std::string& disabled,
              fw::ui::TextureResType textureType) override;

protected:
    vyk_Button() = default;
    // init with the images; false (logged) when the normal image gives no picture.
    bool initButton(const std::string& normal, const std::string& selected, const std::string& disabled,
                    fw::ui::TextureResType textureType);
    // No sound playing (the audio id invalid); each sound not named yet becomes the engine's
    // default: ButtonSoundDown, ButtonSoundUp, ButtonSoundCancel.
    void InitSounds();
    void pushDownEvent() override;
    void releaseUpEvent() override;
    void cancelUpEvent() override;
    void playSound(const std::string& name);
    // ENDED to the listeners and the release sound, as a plain game button does.
    void releaseAsButton();

private:
    void useDefaultSoundsWhereUnnamed();

    int _audioId = -1; // set by InitSounds
    std::string _pressSound;
    std::string _releaseSound;
    std::string _cancelSound;
};

class vyk_ButtonConfBtn : public vyk_Button
{
public:
    // Outer button from normal, selected and disabled, the hidden inner button from confirm,
    // at the outer button's top-right corner. Autoreleased; null when the normal picture is
    // missing. Without the confirm picture it has no inner button and works as a plain one.
    static vyk_ButtonConfBtn* create(const std::string& confirm, const std::string& normal,
                                     const std::string& selected, const std::string& disabled,
                                     fw::ui::TextureResType textureType);
    // Null when the confirm picture was missing.
    vyk_Button* GetInnerButton() const { return _inner; }

protected:
    // The first tap shows the inner button, the next hides it: no event, no sound. Without an
    // inner button: ENDED and the release sound.
    void releaseUpEvent() override;
    void cancelUpEvent() override;

private:
    vyk_ButtonConfBtn() = default;
    void OnInnerTouch(fw::ui::Widget::TouchEventType type);

    vyk_Button* _inner = nullptr; // a child: owned by the tree
};

// Installs vyk_Button and vyk_ButtonConfBtn as the engine's plain and confirm button makers.
void InstallGameButtons();
