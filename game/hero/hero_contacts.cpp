// The hero's contact handler.
#include "game/hero/hero_contacts.h"

#include <cmath>
#include <deque>
#include <string>

#include "engine/core/app/resources.h"
#include "engine/core/data/geometry_utils.h"
#include "engine/core/data/number_readers.h"
#include "engine/core/data/random.h"
#include "engine/core/nodes/node_types.h"
#include "engine/gameplay/effects/vyk_particles.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/time_utils.h"
#include "framework/physics/physics_body.h"
#include "game/hero/tv_character.h"

namespace {

// Turns the hero's physics contacts into landing effects and into the contact slots that the move
// step reads as ground. A contact first passes the filters in OnHeroContact; its beginning plays
// the effects, and then its slot is taken, refreshed or freed. Slots are matched by the index of
// the other place, with a negative index marking a free one, so several contacts with one place
// share a slot.
constexpr int ContactBegins = 1;
constexpr int ContactHolds = 0;
constexpr int32_t HardLandingDustVisits = 5;
constexpr uint32_t PlaceOrCharacter = vyk_NodeType::ActivePlace | vyk_NodeType::Character;
const char* const FootstepSound = "footsteps_run_01.mp3";

const std::deque<std::string>& landingSounds()
{
    static const std::deque<std::string> sounds = {"gg_boom_1.mp3", "gg_boom_2.mp3", "gg_boom_3.mp3"};
    return sounds;
}

// The other body's first shape's density in tens: ground of the default density 10 counts one,
// and denser ground makes the hero's jumps from it stronger. 0 without a shape.
int32_t shapeCount(const fw::PhysicsBody* body)
{
    const fw::PhysicsShape* shape = body ? body->getFirstShape() : nullptr;
    if (shape == nullptr) return 0;
    // Density 25 gives 2.5 and counts 2. In HeroMoveStep a total of 3 doubles the upward push,
    // since 3 / 3 * q + q is 2q.
    const double tens = static_cast<double>(shape->getDensity()) / 10.0;
    return std::isfinite(tens) ? vykcom_SaturatedInt(std::trunc(tens)) : 0;
}

// The beginning of a contact: dust and sound by the speed of the fall, and a charged hop.
void touchDown(vyk_TVCharacter* hero)
{
    const float fall = vykcom_GetBodyVelocity(hero).y;
    // Falling is negative y. With a threshold of 2000, -2500 is a hard landing, exactly -2000 only
    // a footstep, and 0 or a rising hero makes no sound.
    if (fall < -HeroLandingThreshold()) {
        if (fw::ParticleSystem* dust = hero->GetEffect(vyk_TVEffect::RunClouds)) {
            if (auto* particles = dynamic_cast<vyk_Particles*>(dust)) particles->PlaceAtNode(hero);
            hero->SetRunCloudsVisits(HardLandingDustVisits);
            dust->resumeEmissions();
        }
        hero->PlaySound(vykcom_RandomListItem(landingSounds()), false, 1.0f);
    } else if (fall < 0.0f) {
        hero->PlaySound(FootstepSound, false, 1.0f);
    }
    // Set at any speed, even without a sound. HeroMoveStep spends it on the next sideways step on
    // ground, which then lifts by 0.16 instead of 0.01 unless down is held.
    hero->Controls().jumpCharge = 1;
}

void recordContact(vyk_TVControls& controls, const fw::Vec2& normal, int otherPlace, int32_t count,
                   double now)
{
    // All slots are searched for the place before a free one is taken: a free slot may lie ahead
    // of the place's own, and taking it would record the place twice while freeContact clears only
    // one.
    for (vyk_TVContactSlot& slot : controls.contacts) {
        if (slot.otherPlace != otherPlace) continue;
        // Only the time moves on; normal and count stay as first recorded, even if the contact's
        // normal has changed since.
        slot.time = now;
        return;
    }
    for (vyk_TVContactSlot& slot : controls.contacts) {
        if (slot.otherPlace >= 0) continue;
        slot.normal = normal;
        slot.otherPlace = otherPlace;
        slot.count = count;
        slot.time = now;
        return;
    }
}

void freeContact(vyk_TVControls& controls, int otherPlace)
{
    for (vyk_TVContactSlot& slot : controls.contacts) {
        if (slot.otherPlace != otherPlace) continue;
        // Normal and time are left as they are. The ground test goes by time, so a slot that held
        // the hero still does until HeroContactFreshSeconds after its last report; only its count
        // is gone at once.
        slot.otherPlace = -1;
        slot.count = 0;
        return;
    }
}

} // namespace

float HeroLandingThreshold()
{
    return 2.0f * vykcom_Screen().halfDiagonal;
}

void OnHeroContact(const fw::Vec2& normal, vyk_Character* self, fw::Node* other,
                   const vyk_PlaceContact* contact, int event, bool collide)
{
    vyk_TVCharacter* hero = vyk_TVCharacter::Of(self);
    if (hero == nullptr || other == nullptr || contact == nullptr || !collide) return;
    const int otherPlace = vykcom_GetActivePlaceIndex(other, PlaceOrCharacter);
    if (vykcom_GetActivePlace(otherPlace) == nullptr) return;
    const double now = fw::utils::gettime();
    vyk_TVControls& controls = hero->Controls();
    if (event == ContactBegins) touchDown(hero);
    // A holding contact may also take a slot, so one that found all of them in use when it began
    // is recorded once another is freed.
    if (event == ContactBegins || event == ContactHolds)
        recordContact(controls, normal, otherPlace, shapeCount(contact->otherBody), now);
    else
        freeContact(controls, otherPlace);
}
