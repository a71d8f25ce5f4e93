// The head-up display of a level: the life, life-count and energy bars, the money counter, the
// two chests with the icons of their current items (chest_creation.h), the pause group of
// buttons, the artefact buttons and count and, with touch controls, the move buttons, on a
// layer named "UILayer" that the "sceneloaded" hook puts on a level's top layer. Its nodes are
// held here until the next scene change forgets them. A picture that cannot be loaded leaves
// its element out (the pause button becomes an empty touch area, so pausing still works); all
// of them, the chests' included, are named in one message box ("Cannot load ...", titled
// "Error") when the display is built. A missing number font is logged and the game's system
// font stands in.
#pragma once

#include <array>
#include <string>

#include "framework/base/ref_ptr.h"
#include "framework/scene/layer.h"
#include "framework/scene/sprite.h"
#include "framework/ui/loading_bar.h"
#include "framework/ui/text_bmfont.h"

// The display's nodes; any may be null.
struct HudNodes
{
    fw::RefPtr<fw::Layer> layer;
    fw::RefPtr<fw::Sprite> g_LifeBarFrame;
    fw::RefPtr<fw::ui::LoadingBar> g_LifeBar;
    fw::RefPtr<fw::ui::LoadingBar> g_LifeCountBar;
    fw::RefPtr<fw::Sprite> g_EnergyBarFrame;
    fw::RefPtr<fw::ui::LoadingBar> g_EnergyBar;
    fw::RefPtr<fw::ui::TextBMFont> g_EnergyLabel;
    // The artefact (fire) buttons and the artefact count: on button 1 with touch controls, else
    // at the bottom left with both buttons hidden.
    fw::RefPtr<fw::ui::Widget> artButton1;
    fw::RefPtr<fw::ui::Widget> artButton2;
    fw::RefPtr<fw::ui::TextBMFont> artCount;
    // The on-screen move buttons, with touch controls only: left, right, up, down.
    std::array<fw::RefPtr<fw::ui::Widget>, 4> moveButtons;
};

// The display's names: the layer, the place the artefact sounds play through, and the font
// that stands in for a missing number font.
constexpr const char* kHudLayerName = "UILayer";
constexpr const char* kArtSoundStubName = "#_ArtSoundStub_";
constexpr const char* kHudFallbackFont = "fonts/sys.fnt";

const HudNodes& Hud();
// Forgets the display (the money label and the menu shell's buttons are forgotten by their own
// owners).
void ForgetHud();

// A number label of the display in font, or in kHudFallbackFont (logged "Font ... not found")
// when font is missing. Autoreleased.
fw::ui::TextBMFont* CreateHudNumberLabel(const std::string& text, const std::string& font);

// Builds the display for the current scene, hands the money label to the money counter and
// the pause group to the menu shell, and runs the hero's life callback once ("GG=0!" logged
// without a hero). Autoreleased; the caller adds it to the scene, places it and refreshes it.
fw::Layer* CreateUILayer();
// Places every node of the display that exists inside the visible rectangle (its origin is
// not zero under NO_BORDER), and the chests.
void RelayoutHud(const fw::Rect& visible);
