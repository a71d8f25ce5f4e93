// The hero's move handlers and their shared move step.
#include "game/hero/hero_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app/resources.h"
#include "engine/core/nodes/scene_coordinates.h"
#include "framework/actions/action_composition.h"
#include "framework/actions/action_instants.h"
#include "framework/actions/action_motion.h"
#include "framework/base/time_utils.h"
#include "game/hero/hero_socket.h"
#include "game/hero/tv_character.h"
#include "game/ui/menu_shell.h"

namespace {

constexpr float NoUpwardLimit = 9999.0f;
constexpr float RollSeconds = 0.7f;
constexpr float RollDegrees = 360.0f;
// On ground the sideways push is this fraction of the visible size's length per unit of input.
constexpr float RunPushDivisor = 12.0f;
// In the air a push is this fraction of the visible size's length per unit of input. One air
// push is also the hero's top sideways speed (times its horizontal speed factor).
constexpr float AirPushDivisor = 5.0f;

vyk_TVCharacter* heroOf(const vyk_ConkeySocketHandler* socket)
{
    return HeroOfSocket(socket);
}

bool isRepeating(const vyk_ConkeySocketHandler* socket) { return (socket->flags & vykConkey_Ticking) != 0; }

// The hero's move unit: the length of the view's visible size.
float visibleLength()
{
    const fw::Size& visible = vykcom_Screen().visibleSize;
    return fw::Vec2(visible.width, visible.height).length();
}

struct GroundTest
{
    fw::Vec2 support; // normalised; (0, 0) when nothing holds the hero
    int32_t contacts = 0;
    bool supported = false;
};

// Sums the contact slots reported within the last HeroContactFreshSeconds: a slot whose normal
// points down (y below -0.5) holds the hero, and so do contacts that together point down.
GroundTest testGround(const vyk_TVControls& controls)
{
    GroundTest ground;
    fw::Vec2 normals;
    const double now = fw::utils::gettime();
    for (const vyk_TVContactSlot& slot : controls.contacts) {
        if (!(now - slot.time < HeroContactFreshSeconds)) continue;
        normals += slot.normal;
        ground.contacts += std::max(slot.count, 0);
        if (slot.normal.y < -0.5f) {
            ground.support += slot.normal;
            ground.supported = true;
        }
    }
    if (std::fabs(normals.x) < 0.5f && normals.y < 0.0f) {
        ground.supported = true;
        ground.support += fw::Vec2(0.0f, -1.0f);
    }
    ground.support.normalize();
    return ground;
}

// The sideways push cut so that it takes the sideways velocity u no further than top in its own
// direction; a hero already moving faster (thrown by a blast) keeps its speed.
float sidewaysPushWithin(float u, float push, float top)
{
    if (push > 0.0f) return std::max(0.0f, std::min(push, top - u));
    if (push < 0.0f) return std::min(0.0f, std::max(push, -top - u));
    return 0.0f;
}

// A roll while look is held and the hero runs: one turn in the run's direction; at its end the
// first contact slot in use points down again, so the hero stands at once.
void startRoll(vyk_TVCharacter* hero)
{
    const vyk_TVControls& controls = hero->Controls();
    if (controls.moveDirection == 0 || !controls.lookHeld || hero->getActionByTag(HeroRollTag)) return;
    // The sequence runs on the hero, so the hero outlives it.
    auto settle = fw::CallFunc::create([hero] {
        for (vyk_TVContactSlot& slot : hero->Controls().contacts) {
            if (slot.otherPlace < 0) continue;
            slot.normal = fw::Vec2(0.0f, -1.0f);
            break;
        }
    });
    auto roll = fw::Sequence::create(fw::RotateBy::create(RollSeconds, RollDegrees * controls.moveDirection), settle);
    roll->setTag(HeroRollTag);
    hero->runAction(roll);
}

bool runAction(int state, vyk_ConkeySocketHandler* socket, int direction)
{
    vyk_TVCharacter* hero = heroOf(socket);
    if (!hero) return false;
    vyk_TVControls& controls = hero->Controls();
    const bool pressed = state != 0;
    (direction < 0 ? controls.leftHeld : controls.rightHeld) = pressed;
    if (!pressed) {
        controls.moveDirection = 0;
        controls.brakeTimer = 0.0f;
        return true;
    }
    if (vykcom_SceneIsPaused()) return true;
    controls.brakeTimer = vyk_TVControls::RunBrakeSeconds;
    controls.moveDirection = direction;
    // A pad's tilt; a value that is no number runs as a full tilt.
    float tilt = std::fabs(socket->value);
    if (!std::isfinite(tilt)) tilt = 1.0f;
    const float speed = 0.3f + tilt * 0.7f;
    HeroMoveStep(HeroMoveMode::Run, hero, fw::Vec2(direction * speed, 0.0f), isRepeating(socket),
                 fw::Vec2(0.0f, NoUpwardLimit));
    return true;
}

} // namespace

void HeroMoveStep(HeroMoveMode mode, vyk_TVCharacter* hero, fw::Vec2 d, bool repeating, const fw::Vec2& limit)
{
    if (!hero || !hero->IsPlaceEnabled()) return;
    vyk_TVControls& controls = hero->Controls();
    fw::Vec2 u = hero->GetPhysicsVelocity();
    const GroundTest ground = testGround(controls);

    // Input against a fast sideways motion stops it instead of pushing.
    if ((d.x < -1.0f && u.x > 1.0f) || (d.x > 1.0f && u.x < -1.0f)) {
        u.x = 0.0f;
        d.x = 0.0f;
    }

    const float k = visibleLength();
    const fw::Vec2& factors = hero->GetDefaultSpeed();
    fw::Vec2 push;
    if (ground.supported) {
        controls.airLift = 0.0f;
        if (mode == HeroMoveMode::Jump) {
            if (repeating)
                d.y = 0.0f;
            else if (d.y > 0.1f)
                hero->ResetControls();
        }
        if (std::fabs(d.x) > 0.00001f) {
            d.y = controls.downHeld ? 0.05f : controls.jumpCharge * 0.15f + 0.01f;
            controls.jumpCharge = 0;
        }
        if (ground.support.y > -0.5f) d.y = 0.0f;
        const float q = k * d.y;
        push.x = k * d.x / RunPushDivisor * factors.x;
        push.y = (ground.contacts / 3.0f * q + q) * factors.y;
        if (u.y < -100.0f && push.y > 100.0f) hero->PlayAnimByName("tarvel_jump", 255, 1.0f);
    } else {
        push = fw::Vec2(k / AirPushDivisor * d.x * factors.x, k / AirPushDivisor * d.y * 0.5f);
        if (mode == HeroMoveMode::Jump) {
            push.x = 0.0f;
            if (d.y > 0.0f && u.y < 0.0f) u.y *= 0.6f;
        } else {
            push.y = 0.0f;
        }
        controls.jumpCharge = 1;
        // One stay in the air lifts the hero by a bounded amount in all.
        if (push.y > 0.0f) {
            push.y = std::min(push.y, std::max(k * HeroAirLiftShare - controls.airLift, 0.0f));
            controls.airLift += push.y;
        }
    }

    // Held or tapped, on ground or in the air, a move carries the hero at most at its top speed
    // for the input, so how far it goes follows how long the control is held.
    push.x = sidewaysPushWithin(u.x, push.x, k / AirPushDivisor * std::fabs(factors.x * d.x));

    startRoll(hero);

    if (push.y > 0.0f && u.y + push.y > limit.y) push.y = std::max(limit.y - u.y, 0.0f);

    hero->SetVelocity(u + push);
    hero->SetPoseForDirection(push, true);
    controls.inAir = !ground.supported;
}

bool MoveLeftAction(float, int state, vyk_ConkeySocketHandler* socket) { return runAction(state, socket, -1); }

bool MoveRightAction(float, int state, vyk_ConkeySocketHandler* socket) { return runAction(state, socket, 1); }

bool MoveUpAction(float, int state, vyk_ConkeySocketHandler* socket)
{
    vyk_TVCharacter* hero = heroOf(socket);
    if (!hero) return false;
    vyk_TVControls& controls = hero->Controls();
    const bool pressed = state != 0;
    controls.upHeld = pressed;
    if (vykcom_SceneIsPaused()) return true;
    const fw::Vec2 limit(0.0f, NoUpwardLimit);
    if (pressed) {
        if (!controls.lookHeld && !controls.downHeld)
            HeroMoveStep(HeroMoveMode::Jump, hero, fw::Vec2(0.0f, 1.0f), isRepeating(socket), limit);
        return true;
    }
    // Let go on ground: the next press jumps at once, whatever the interval between presses.
    if (!controls.inAir) vykcom_ConkeyResetValue(MoveUpAction);
    hero->ResetControls();
    HeroMoveStep(HeroMoveMode::Jump, hero, fw::Vec2(0.0f, 0.01f), false, limit);
    return true;
}

bool PauseAction(float, int state, vyk_ConkeySocketHandler*)
{
    MenuShellClass* shell = g_pMenuShell;
    if (!shell) return false;
    const MenuShellNodes& nodes = shell->GetDisplayNodes();
    fw::ui::Widget* pauseButton = nodes.pauseButton;
    fw::ui::Widget* playButton = nodes.playButton;
    if (!pauseButton || !playButton) return false;
    // While the menu is open the key does nothing.
    if (state == 0 || shell->IsMenuOpen()) return true;
    // Paused: resume with the pause button hidden, so the next press only brings it back.
    if (playButton->isVisible()) {
        shell->Resume(nullptr, fw::ui::Widget::TouchEventType::ENDED);
        pauseButton->setVisible(false);
    } else if (pauseButton->isVisible()) {
        shell->Pause(nullptr, fw::ui::Widget::TouchEventType::ENDED);
    } else {
        pauseButton->setVisible(true);
    }
    return true;
}
