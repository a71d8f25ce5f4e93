// The button makers of the engine. Button widgets of places and the movie's skip button are
// the game's button classes, which the engine cannot name: it reaches them through two
// factories, a plain button and a confirm button (an outer button whose tap shows a second,
// confirm button; a tap on that one fires the outer button's ENDED).
//
// The application installs the engine's own plain buttons before the game's launch callback
// runs (vykcom_InstallPlainButtonFactories); the game replaces either with its own through
// vykcom_SetButtonFactories. Every factory answers an autoreleased widget, or null.
#pragma once

#include <functional>
#include <string>

namespace fw::ui {
class Widget;
}

struct vykcom_ButtonFactories
{
    // (normal, pressed, disabled image, texture type) -> plain button.
    std::function<fw::ui::Widget*(const std::string&, const std::string&, const std::string&, int)> button;
    // (confirm image; normal, pressed, disabled image; texture type) -> confirm button.
    std::function<fw::ui::Widget*(const std::string&, const std::string&, const std::string&,
                                  const std::string&, int)>
        confirmButton;
};

// Installs the factories that are given; an empty member keeps the one installed before.
void vykcom_SetButtonFactories(vykcom_ButtonFactories factories);
// Installs the engine's plain button and plain confirm button (vyk_PlainConfirmButton).
void vykcom_InstallPlainButtonFactories();

// A plain button from the installed factory; null (logged when no factory is installed) when
// none is made.
fw::ui::Widget* vykcom_CreateButton(const std::string& normal, const std::string& pressed,
                                    const std::string& disabled, int textureType);
// A confirm button from the installed factory; null (logged when no factory is installed)
// when none is made.
fw::ui::Widget* vykcom_CreateConfirmButton(const std::string& confirm, const std::string& normal,
                                           const std::string& pressed, const std::string& disabled,
                                           int textureType);
