// Building and placing the head-up display.
#include "game/ui/hud_layer.h"

#include <algorithm>
#include <string>

#include "engine/core/app/engine_log.h"
#include "engine/core/app/resources.h"
#include "engine/core/scene/content_creation.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/base/file_utils.h"
#include "framework/runtime/director.h"
#include "framework/window/glview.h"
#include "framework/ui/list_view.h"
#include "game/state/game_state_shell.h"
#include "game/state/game_values.h"
#include "game/ui/button_conf_rot.h"
#include "game/ui/button_continue.h"
#include "game/ui/chest.h"
#include "game/ui/chest_creation.h"
#include "game/ui/game_buttons.h"
#include "game/ui/guide_movies.h"
#include "game/ui/hud_refresh.h"
#include "game/ui/menu_shell.h"
#include "game/ui/missing_pictures.h"
#include "game/ui/money_counting.h"

namespace {

// The event code the engine calls a character's life hook with.
constexpr uint32_t kLifeHookEvent = 122;

// The size of the display's buttons, for a button whose picture is missing.
const fw::Size kStandInButtonSize(56.0f, 56.0f);

HudNodes& hudNodes()
{
    // Never destroyed: no node is released from a static destructor at exit.
    static auto* nodes = new HudNodes();
    return *nodes;
}

fw::Size sizeOf(const fw::Node* node)
{
    return node != nullptr ? node->getContentSize() : fw::Size::ZERO;
}

fw::ui::LoadingBar* makeBar(MissingPictures& missing, const std::string& file)
{
    if (!missing.exists(file)) return nullptr;
    fw::ui::LoadingBar* bar = fw::ui::LoadingBar::create(file, 0.0f);
    if (bar == nullptr) {
        missing.note(file);
        return nullptr;
    }
    bar->setDirection(fw::ui::LoadingBar::Direction::RIGHT);
    return bar;
}

void add(fw::Node* parent, fw::Node* child, const fw::Vec2& anchor, int z)
{
    if (child == nullptr) return;
    child->setAnchorPoint(anchor);
    parent->addChild(child, z);
}

// An empty horizontal strip beside the play button, 20 points below the top of the screen,
// kept for menu entries; it takes no touches.
fw::ui::ListView* makeMenuStrip(const fw::ui::Widget* play)
{
    if (play == nullptr) return nullptr;
    const fw::Size button = play->getContentSize();
    const float screenHeight = vykcom_Screen().screenSize.height;
    fw::ui::ListView* strip = fw::ui::ListView::create();
    strip->setDirection(fw::ui::ScrollView::Direction::HORIZONTAL);
    strip->setContentSize(fw::Size(7 * button.width, button.height + 6));
    strip->setPosition(fw::Vec2(play->getPositionX() + 15 + button.width, screenHeight - 20));
    strip->setEnabled(false);
    strip->setBounceEnabled(true);
    strip->setGravity(fw::ui::ListView::Gravity::LEFT);
    return strip;
}

// The place the artefact sounds are played through: a place of its own under the layer,
// heard wherever the view stands (sound mode 0).
vyk_PlaceHandle makeArtSoundStub(fw::Layer* layer)
{
    vyk_ActivePlace* place = vykcom_GetActivePlace(vykcom_CreatePlaceNode(kArtSoundStubName, layer, 0));
    if (place == nullptr) {
        vykutils_Log("Cannot create ArtSoundStub");
        return vyk_PlaceHandle();
    }
    place->SetNodeSoundMode(0);
    return vyk_PlaceHandle(place);
}

// Without its picture the pause button is an empty touch area of the play button's size (or
// the buttons' usual size): the pause key and a touch at its corner still pause the game.
fw::ui::Widget* makePauseStandIn(const fw::ui::Widget* play)
{
    fw::ui::Widget* standIn = fw::ui::Widget::create();
    if (standIn == nullptr) return nullptr;
    standIn->setContentSize(play != nullptr ? play->getContentSize() : kStandInButtonSize);
    standIn->setTouchEnabled(true);
    return standIn;
}

// The pause group and the pause button, handed to the menu shell with the artefact sound place.
void buildButtons(fw::Layer* layer, MissingPictures& missing)
{
    MenuShellNodes buttons;
    buttons.hudLayer = layer;
    buttons.pauseButton = MakePictureButton(missing, "ui/pause.png");
    buttons.playButton = MakePictureButton(missing, "ui/play.png");
    if (buttons.pauseButton == nullptr) buttons.pauseButton = makePauseStandIn(buttons.playButton);
    vyk_Button* menu = MakePictureButton(missing, "ui/menu.png");
    if (buttons.playButton != nullptr) buttons.menuButton = menu;
    vyk_ButtonConfRot* giveUp = nullptr;
    if (missing.exists("ui/seppuku.png")) {
        giveUp = vyk_ButtonConfRot::create("ui/confbtn.png", "ui/seppuku.png", "", "");
        if (giveUp == nullptr) missing.note("ui/seppuku.png");
    }
    if (giveUp != nullptr) {
        giveUp->SetParams(90.0f, "btnconfrot.mp3", "btnconfrotbk.mp3", 1.0f, 5.0f);
        buttons.giveUpButton = giveUp;
    }
    buttons.keyboardGuideButton = MakePictureButton(missing, "ui/keyboard.png");
    buttons.padGuideButton = MakePictureButton(missing, "ui/gamepad.png");

    add(layer, buttons.pauseButton, fw::Vec2(0, 1), 1);
    add(layer, buttons.playButton, fw::Vec2(0, 1), 10);
    add(layer, buttons.menuButton, fw::Vec2(0, 1), 13);
    add(layer, buttons.giveUpButton, fw::Vec2(0.5f, 0.5f), 13);
    add(layer, buttons.keyboardGuideButton, fw::Vec2(0, 1), 13);
    add(layer, buttons.padGuideButton, fw::Vec2(0, 1), 13);
    buttons.menuStrip = makeMenuStrip(buttons.playButton);
    add(layer, buttons.menuStrip, fw::Vec2(0, 1), 1);
    for (fw::ui::Widget* hidden : {buttons.playButton, buttons.menuButton, buttons.giveUpButton,
                                   buttons.keyboardGuideButton, buttons.padGuideButton})
        if (hidden != nullptr) hidden->setVisible(false);
    CallMenuShellOnTouch(buttons.pauseButton, &MenuShellClass::Pause);
    CallMenuShellOnTouch(buttons.playButton, &MenuShellClass::Resume);
    CallMenuShellOnTouch(buttons.menuButton, &MenuShellClass::CreateMenu);
    CallMenuShellOnTouch(buttons.giveUpButton, &MenuShellClass::OnGiveUpButton);
    if (buttons.keyboardGuideButton) buttons.keyboardGuideButton->addTouchEventListener(ShowKeyboardGuide);
    if (buttons.padGuideButton) buttons.padGuideButton->addTouchEventListener(ShowGamepadGuide);
    buttons.artSoundStub = makeArtSoundStub(layer);
    if (g_pMenuShell) g_pMenuShell->HoldDisplayNodes(buttons);
}

fw::ui::Widget* makeRepeatingButton(MissingPictures& missing, const std::string& file, float interval)
{
    if (!missing.exists(file)) return nullptr;
    vyk_ButtonContinue* button = vyk_ButtonContinue::create(file, "", "", interval);
    if (button == nullptr) missing.note(file);
    return button;
}

// The artefact buttons refresh the display when pressed and while held.
void OnArtButtonTouch(fw::Ref*, fw::ui::Widget::TouchEventType type)
{
    if (type == fw::ui::Widget::TouchEventType::BEGAN && g_GameStateShell) g_GameStateShell->UpdateHud();
}

// The move buttons' touch callback: the buttons have no action of their own.
void OnMoveButtonTouch(fw::Ref*, fw::ui::Widget::TouchEventType) {}

void buildArtefactButtons(fw::Layer* layer, MissingPictures& missing, HudNodes& hud)
{
    const std::string picture =
        g_GameStateShell ? g_GameStateShell->GetArtefactRecord().iconFile : ArtefactRecord().iconFile;
    hud.artButton1 = makeRepeatingButton(missing, picture, 0.2f);
    if (!hud.artButton1) return;
    add(layer, hud.artButton1, fw::Vec2(0, 0), 10);
    const fw::Size leftIcon = sizeOf(g_LeftChestIcon);
    hud.artButton1->addTouchEventListener(OnArtButtonTouch);
    hud.artButton2 = makeRepeatingButton(missing, picture, 0.2f);
    add(layer, hud.artButton2, fw::Vec2(0, 0), 10);
    if (hud.artButton2) hud.artButton2->addTouchEventListener(OnArtButtonTouch);
    hud.artCount = CreateHudNumberLabel("000", "tarvel.fnt");
    const fw::Size button = hud.artButton1->getContentSize();
    const fw::Size label = hud.artCount->getLayoutSize();
    add(hud.artButton1, hud.artCount, fw::Vec2(0, 0), 20);
    hud.artCount->setPosition(
        fw::Vec2(leftIcon.width + button.width - label.width, button.height - label.height));
}

// With touch controls the four move buttons; without, the count moves to the bottom left and
// the artefact buttons and the pause button hide (the keys do their work).
void buildTouchControls(fw::Layer* layer, MissingPictures& missing, HudNodes& hud)
{
    if (g_TouchControls) {
        const char* pictures[] = {"ui/mov_l.png", "ui/mov_r.png", "ui/mov_u.png", "ui/mov_d.png"};
        for (std::size_t i = 0; i < hud.moveButtons.size(); ++i) {
            hud.moveButtons[i] = makeRepeatingButton(missing, pictures[i], 0.1f);
            if (!hud.moveButtons[i]) continue;
            hud.moveButtons[i]->setOpacity(80);
            hud.moveButtons[i]->addTouchEventListener(OnMoveButtonTouch);
            add(layer, hud.moveButtons[i], fw::Vec2(0, 0), 0);
        }
        return;
    }
    if (hud.artCount) {
        const fw::RefPtr<fw::ui::TextBMFont> count = hud.artCount; // alive while it changes parent
        count->removeFromParent();
        add(layer, count, fw::Vec2(0, 0), 20);
    }
    for (fw::Node* hidden :
         {static_cast<fw::Node*>(hud.artButton1.get()), static_cast<fw::Node*>(hud.artButton2.get())})
        if (hidden) hidden->setVisible(false);
    if (g_pMenuShell && g_pMenuShell->GetDisplayNodes().pauseButton)
        g_pMenuShell->GetDisplayNodes().pauseButton->setVisible(false);
}

// The hero's life callback run once on the new display, so that a hero already out of life
// reacts at once; "GG=0!" without a hero with a callback, or without the life bar.
void runHeroLifeCallback(vyk_Character* hero)
{
    if (hero == nullptr || hero->Life().hook == nullptr || !Hud().g_LifeBar) {
        vykutils_Log("GG=0!");
        return;
    }
    vyk_CharacterLife& life = hero->Life();
    vykcom_CallProcFunction(kLifeHookEvent, life.hook, vykcom_GetCurrentScene(), hero->GetPlace(), nullptr,
                            reinterpret_cast<intptr_t>(hero), reinterpret_cast<intptr_t>(&life.count),
                            reinterpret_cast<intptr_t>(&life.health), 0, 0, 0);
}

const MenuShellNodes* shellNodes()
{
    return g_pMenuShell != nullptr ? &g_pMenuShell->GetDisplayNodes() : nullptr;
}

// The move buttons in the two bottom corners, above the artefact buttons.
void relayoutMoveButtons(const HudNodes& hud, const fw::Vec2& o, float w)
{
    const float b = sizeOf(hud.artButton1).height;
    const auto& [left, right, up, down] = hud.moveButtons;
    if (left) left->setPosition(o + fw::Vec2(5, b + 5));
    if (up && left) up->setPosition(o + fw::Vec2(5, sizeOf(left).height + b + 10));
    if (right) right->setPosition(o + fw::Vec2(w - sizeOf(right).width - 5, b + 5));
    if (down && right)
        down->setPosition(o + fw::Vec2(w - sizeOf(down).width - 5, sizeOf(right).height + b + 10));
}

// The life bar's width; without its picture, the room its frame leaves for it (5 points each
// side), so that the money counter still stands clear of the frame.
float lifeBarWidth(const HudNodes& hud)
{
    if (hud.g_LifeBar) return sizeOf(hud.g_LifeBar).width;
    if (hud.g_LifeBarFrame) return std::max(0.0f, sizeOf(hud.g_LifeBarFrame).width - 10);
    return 0.0f;
}

// The energy bar's height; without its picture, the room in its frame (5 points each side).
float energyBarHeight(const HudNodes& hud)
{
    if (hud.g_EnergyBar) return sizeOf(hud.g_EnergyBar).height;
    if (hud.g_EnergyBarFrame) return std::max(0.0f, sizeOf(hud.g_EnergyBarFrame).height - 10);
    return 0.0f;
}

// Artefact button 1 stands above the left chest's icon, at the bottom without it.
float artButtonBottom()
{
    return g_LeftChestIcon ? sizeOf(g_LeftChestIcon).height + 10 : 0.0f;
}

} // namespace

const HudNodes& Hud()
{
    return hudNodes();
}

void ForgetHud()
{
    hudNodes() = HudNodes();
}

fw::ui::TextBMFont* CreateHudNumberLabel(const std::string& text, const std::string& font)
{
    std::string used = font;
    if (!fw::FileUtils::getInstance()->isFileExist(font)) {
        vykutils_Log("Font %s not found", font.c_str());
        used = kHudFallbackFont;
    }
    return fw::ui::TextBMFont::create(text, used);
}

fw::Layer* CreateUILayer()
{
    // The character the life callback at the end is run for, held while the display is built.
    const fw::RefPtr<vyk_Character> hero(vykcom_GetCharacterAt(-1));
    ForgetHud();
    HudNodes& hud = hudNodes();
    MissingPictures missing;
    fw::Layer* layer = fw::Layer::create();
    layer->setTag(-1);
    layer->setName(kHudLayerName);
    hud.layer = layer;

    hud.g_LifeBarFrame = MakePictureSprite(missing, "ui/LifeBarWrap.png");
    add(layer, hud.g_LifeBarFrame, fw::Vec2(1, 1), 1);
    hud.g_LifeBar = makeBar(missing, "ui/LifeBar.png");
    add(layer, hud.g_LifeBar, fw::Vec2(1, 1), 2);

    fw::ui::TextBMFont* money = CreateHudNumberLabel("0000$", "number_count.fnt");
    add(layer, money, fw::Vec2(1, 1), 2);
    SetMoneyLabel(money);

    hud.g_EnergyBarFrame = MakePictureSprite(missing, "ui/EnergyBarWrap.png");
    if (hud.g_EnergyBarFrame) {
        add(layer, hud.g_EnergyBarFrame, fw::Vec2(1, 0), 1);
        hud.g_EnergyBar = makeBar(missing, "ui/EnergyBar.png");
        if (hud.g_EnergyBar) {
            add(hud.g_EnergyBarFrame, hud.g_EnergyBar, fw::Vec2(1, 0), 2);
            hud.g_EnergyBar->setPosition(fw::Vec2(hud.g_EnergyBarFrame->getContentSize().width, 5));
            hud.g_EnergyLabel = CreateHudNumberLabel("0", "numbers_white.fnt");
            add(hud.g_EnergyBar, hud.g_EnergyLabel, fw::Vec2(0.5f, 0.5f), 2);
            const fw::Size bar = hud.g_EnergyBar->getContentSize();
            if (hud.g_EnergyLabel) hud.g_EnergyLabel->setPosition(fw::Vec2(bar.width * 0.5f, bar.height * 0.5f));
        }
    }

    for (const std::string& picture : CreateDisplayChests(layer))
        missing.name(picture);

    hud.g_LifeCountBar = makeBar(missing, "ui/LifeCountBar.png");
    add(layer, hud.g_LifeCountBar, fw::Vec2(1, 1), 1);

    buildButtons(layer, missing);
    buildArtefactButtons(layer, missing, hud);
    buildTouchControls(layer, missing, hud);
    missing.report();
    StartHudRefresh();
    runHeroLifeCallback(hero.get());
    return layer;
}

void RelayoutHud(const fw::Rect& visible)
{
    const HudNodes& hud = hudNodes();
    const fw::Vec2 o = visible.origin;
    const float w = visible.size.width;
    const float h = visible.size.height;
    if (hud.g_LifeBarFrame) hud.g_LifeBarFrame->setPosition(o + fw::Vec2(w - 10, h - 20));
    // The life bar sits 5 points into its frame, and keeps that place without the frame.
    if (hud.g_LifeBar) hud.g_LifeBar->setPosition(o + fw::Vec2(w - 15, h - 25));
    // The money counter stands left of the life bar, or of the frame's room for it.
    if (fw::ui::TextBMFont* money = GetMoneyLabel())
        money->setPosition(o + fw::Vec2(w - 30 - lifeBarWidth(hud), h - 5));
    if (hud.g_EnergyBarFrame) hud.g_EnergyBarFrame->setPosition(o + fw::Vec2(w - 15, 10));
    // The right chest's icon and count above the energy bar, or above its room.
    if (g_RightChestIcon) g_RightChestIcon->setPosition(o + fw::Vec2(w - 5, energyBarHeight(hud) + 20));
    if (g_RightChestCount && g_RightChestIcon) {
        const fw::Size icon = sizeOf(g_RightChestIcon);
        g_RightChestCount->setPosition(g_RightChestIcon->getPosition() +
                                       fw::Vec2(-icon.width - 10, icon.height * 0.5f));
    }
    if (g_LeftChestIcon) g_LeftChestIcon->setPosition(o + kLeftChestIconPosition);
    RelayoutChests();
    if (hud.g_LifeCountBar) hud.g_LifeCountBar->setPosition(o + fw::Vec2(w - 10, h - 50));
    if (hud.artButton1) hud.artButton1->setPosition(o + fw::Vec2(15, artButtonBottom()));
    // Without touch controls the count stands on the layer, beside the left chest's icon.
    if (hud.artCount && hud.artCount->getParent() == hud.layer.get())
        hud.artCount->setPosition(o + fw::Vec2(g_LeftChestIcon ? 5 + sizeOf(g_LeftChestIcon).width + 5 : 5, 0));
    if (hud.artButton1 && hud.artButton2)
        hud.artButton2->setPosition(o + fw::Vec2(w - sizeOf(hud.artButton2).width, 5));
    relayoutMoveButtons(hud, o, w);

    const MenuShellNodes* buttons = shellNodes();
    if (buttons == nullptr) return;
    // Pause and play share the top left corner; the give-up button stands right of play, the
    // menu and the two guides in a column below it, 50 points apart. A button without its
    // picture keeps its room at the buttons' usual size, so those after it stay in place.
    const fw::Vec2 corner = o + fw::Vec2(15, h - 20);
    if (buttons->pauseButton) buttons->pauseButton->setPosition(corner);
    if (buttons->playButton) buttons->playButton->setPosition(corner);
    const fw::Size play = buttons->playButton ? sizeOf(buttons->playButton) : kStandInButtonSize;
    if (buttons->giveUpButton)
        buttons->giveUpButton->setPosition(
            corner + fw::Vec2(play.width + 200, sizeOf(buttons->giveUpButton).height * -0.5f));
    fw::Vec2 next = corner + fw::Vec2(0, -play.height - 50);
    for (fw::ui::Widget* button : {buttons->menuButton, buttons->keyboardGuideButton, buttons->padGuideButton}) {
        if (button) button->setPosition(next);
        next += fw::Vec2(0, -(button ? sizeOf(button).height : kStandInButtonSize.height) - 50);
    }
}
