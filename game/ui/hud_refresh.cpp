// Refreshing the display's life and energy bars.
#include "game/ui/hud_refresh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/scene/engine_sound.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "framework/actions/action_composition.h"
#include "framework/actions/action_look.h"
#include "framework/actions/action_motion.h"
#include "game/state/game_state_shell.h"
#include "game/state/game_values.h"
#include "game/ui/hud_layer.h"
#include "game/ui/money_counting.h"

namespace {

// Pushes the hero's life, the energy and the artefact count into the nodes that Hud() holds, and
// animates frames and labels when a value changes or falls short. The values last shown sit in one
// static record, which StartHudRefresh clears for a new display; the life and energy refreshes
// compare against it to choose whether to blink and in which tint. Blinks and the swells for a
// shortage carry tags, so one still running on its node is not started a second time.
constexpr float kNothingShown = std::numeric_limits<float>::quiet_NaN();

struct LastShown
{
    // The life total of the last blink (or of the first refresh): what a change is told against.
    float life = kNothingShown;
    // The life total the bars showed at their last refresh.
    float lifeTotal = kNothingShown;
    // The energy at the last refresh of its bar, moved on even when no blink starts.
    float energy = kNothingShown;
};

LastShown& lastShown()
{
    static LastShown shown;
    return shown;
}

float percent(float value)
{
    // The negated test also catches NaN, which fails every comparison: NaN and -3 give 0, while
    // 250 is cut to 100 below.
    if (!(value > 0.0f)) return 0.0f;
    return std::min(value, 100.0f);
}

// Tint, three blinks in a second, tint back; not started while one with tag runs.
void blink(fw::Node* frame, int tag, bool fell)
{
    if (frame->getActionByTag(tag) != nullptr) return;
    // The numbers are changes to red, green and blue, not target colours, which lets reverse()
    // undo the tint by applying the opposite changes.
    fw::TintBy* tint =
        fell ? fw::TintBy::create(0.1f, 256, -160, -160) : fw::TintBy::create(0.1f, -127, 256, -127);
    auto* sequence = fw::Sequence::create(tint, fw::Blink::create(1.0f, 3), tint->reverse());
    sequence->setTag(tag);
    frame->runAction(sequence);
}

// Swells node to 1.5 in 0.2 s and back in 0.2 s, tagged tag; false (nothing done) without the
// node or while one with tag runs.
bool swellOnce(fw::Node* node, int tag)
{
    if (node == nullptr || node->getActionByTag(tag) != nullptr) return false;
    auto* pulse = fw::Sequence::create(fw::ScaleTo::create(0.2f, 1.5f), fw::ScaleTo::create(0.2f, 1.0f));
    pulse->setTag(tag);
    node->runAction(pulse);
    return true;
}

} // namespace

void RefreshArtefactCount(int count)
{
    const HudNodes& hud = Hud();
    if (!hud.artCount) return;
    hud.artCount->setVisible(count >= 1);
    if (count >= 1) hud.artCount->setString(std::to_string(count));
    for (fw::ui::Widget* button : {hud.artButton1.get(), hud.artButton2.get()}) {
        if (button == nullptr) continue;
        if (count < 1) button->setBright(true);
        button->setOpacity(count >= 1 ? 130 : 35);
    }
}

void SetHudButtonsEnabled(bool running)
{
    const HudNodes& hud = Hud();
    const int count = g_GameStateShell ? g_GameStateShell->GetArtefactRecord().count : 0;
    for (fw::ui::Widget* button : {hud.artButton1.get(), hud.artButton2.get()}) {
        if (button == nullptr) continue;
        button->setEnabled(running);
        button->setBright(true);
        // When the game is paused or no artefacts are left, the opacity stays as it was.
        // RefreshArtefactCount writes it too, so the later of the two calls decides the look.
        if (running && count > 0) button->setOpacity(200);
    }
}

void StartHudRefresh()
{
    lastShown() = LastShown();
}

bool RefreshLifeBars()
{
    const HudNodes& hud = Hud();
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    if (hero == nullptr) return false;
    const vyk_CharacterLife& life = hero->Life();
    // The life count has a bar of its own: it follows the lives also without the life bar.
    if (hud.g_LifeCountBar) hud.g_LifeCountBar->setPercent(percent(static_cast<float>(life.count) * 10.0f));
    if (!hud.g_LifeBar || !hud.g_LifeBarFrame) return false;
    hud.g_LifeBar->setPercent(percent(life.health));
    const float total = hero->GetLife();
    lastShown().lifeTotal = total;
    // This value moves only when the change reaches 1.0, so small losses add up: from 10.0, a
    // total of 9.6 shows no blink, and a following 8.9 is 1.1 away and does.
    float& shown = lastShown().life;
    if (std::isnan(shown)) {
        shown = total;
    } else if (std::fabs(total - shown) >= 1.0f) {
        // If an earlier blink is still running this call does nothing, yet the new total is
        // recorded, so that change is not blinked later.
        blink(hud.g_LifeBarFrame, kLifeBlinkTag, total < shown);
        shown = total;
    }
    return true;
}

void HoldLifeBarsStill()
{
    fw::Node* frame = Hud().g_LifeBarFrame;
    if (frame == nullptr) return;
    // Stopping midway skips the tint back and can catch the frame in an invisible phase of the
    // blink, hence the colour and visibility set by hand afterwards.
    frame->stopActionByTag(kLifeBlinkTag);
    frame->setColor(fw::Color3B::WHITE);
    frame->setVisible(true);
}

float LifeTotalLastShown()
{
    return lastShown().lifeTotal;
}

bool RefreshEnergyBar()
{
    const HudNodes& hud = Hud();
    if (vykcom_GetCharacterAt(-1) == nullptr || !hud.g_EnergyBar || !hud.g_EnergyBarFrame) return false;
    hud.g_EnergyBar->setPercent(percent(g_Energy));
    if (hud.g_EnergyLabel) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(g_Energy));
        hud.g_EnergyLabel->setString(text);
    }
    float& shown = lastShown().energy;
    // The NaN test must stay: NaN differs from every number, so without it the first refresh would
    // blink.
    if (!std::isnan(shown) && g_Energy != shown) blink(hud.g_EnergyBarFrame, kEnergyBlinkTag, g_Energy < shown);
    shown = g_Energy;
    return true;
}

void ShowNotEnoughEnergy()
{
    vyk_Character* hero = vykcom_GetCharacterAt(-1);
    if (hero == nullptr) return;
    hero->PlayAnimByName("needenergy");
    // The sound depends on a new swell starting, so repeated calls during one swell stay silent,
    // though the animation is asked for each time.
    if (swellOnce(Hud().g_EnergyBarFrame.get(), kNotEnoughEnergyTag)) vykcom_PlaySoundOnce("noenergy.mp3");
}

void ShowNotEnoughMoney()
{
    if (vyk_Character* hero = vykcom_GetCharacterAt(-1)) hero->PlayAnimByName("needmoney");
    swellOnce(GetMoneyLabel(), kNotEnoughMoneyTag);
}

void PulseWidget(fw::Node* node)
{
    if (node == nullptr) return;
    // Untagged, so quick shots can overlap their pulses; the scales are absolute, and the last
    // pulse still ends at 1.0.
    node->runAction(fw::Sequence::create(fw::ScaleTo::create(0.1f, 1.2f), fw::ScaleTo::create(0.1f, 1.0f)));
}
