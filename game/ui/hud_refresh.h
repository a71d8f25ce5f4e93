// The head-up display's bars follow the hero: the life bar shows the health, the life-count
// bar ten percent a life, the energy bar g_Energy (full above 100, its label the real value).
// A change of the life total by 1.0 or more, or any change of the energy, blinks the bar's
// frame for a second, tinted red when it fell and green when it rose. The display keeps what it
// last showed of both, so a change is told against what the player saw; the first refresh of a
// display only shows.
#pragma once

// The tags of the life and energy blinks on their frames, and of the money label's and the
// energy frame's pulses.
constexpr int kLifeBlinkTag = 223;
constexpr int kEnergyBlinkTag = 230;
constexpr int kNotEnoughMoneyTag = 301;
constexpr int kNotEnoughEnergyTag = 302;

// The artefact count and the artefact buttons' look for count artefacts, where the display
// has the count: below 1 the buttons are dimmed (opacity 35) and the count hidden; otherwise
// the buttons are half seen (130) and the count shows.
void RefreshArtefactCount(int count);
// The artefact buttons work only while the game runs (running: the pause button shows), and
// then, with artefacts left, stand out (opacity 200).
void SetHudButtonsEnabled(bool running);

// A new display: nothing shown yet.
void StartHudRefresh();
// Each needs the hero and its bar and frame; false (nothing done) without them. The life-count
// bar, which needs only the hero, is filled before the life bar is looked for.
bool RefreshLifeBars();
bool RefreshEnergyBar();
// The hero's death: the life blink stops and the life bars' frame stands shown in its own
// colour, so the emptied bars stay in view under the game-over picture.
void HoldLifeBarsStill();
// The hero's life total that the life bars showed at their last refresh: what the player last
// saw of the hero's life. Not a number while the display has shown none.
float LifeTotalLastShown();

// Money too short for an exit's price: the hero plays "needmoney", and the money label swells
// to 1.5 and back in 0.4 s (not again while it swells).
void ShowNotEnoughMoney();

// Energy too short for a purchase: the hero plays "needenergy", and the energy bar's frame
// swells to 1.5 and back in 0.4 s with "noenergy.mp3" (once; not again while it swells).
void ShowNotEnoughEnergy();

namespace fw {
class Node;
}
// A shot's mark on a button: node swells to 1.2 in 0.1 s and back to 1.0 in 0.1 s; nothing
// without node.
void PulseWidget(fw::Node* node);
