// Fuzz target of the character, durability and life rows: the first byte picks a row, the
// rest is its text, given to a place with a character and to a plain place. The prepared
// scene then takes damage, healing and recovery; any text must be applied without a fault
// and leave the life within its bounds.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/runtime/director.h"
#include "framework/runtime/scheduler.h"
#include "scene_fuzz_support.h"

namespace {

constexpr const char* kNodes = "Crate:0,100,0,-1,,0;Hero:1,101,1,-1,,0";

constexpr const char* kRows[] = {
    "Character",
    "OpposerTeam",
    "Opposer",
    "Pose_0",
    "PoseInvBone_1",
    "CurPose",
    "CompasMode",
    "DefSpeed",
    "ChPoseAnim_0_1",
    "AnimCharWhenArr",
    "CharPlace_X",
    "CharPickUp",
    "Durability",
    "DurabilityChanged-Proc",
    "DurabilityLessThen_0",
    "DurabilityLessThenProc_1",
    "LifeDamage",
    "HealthCapacity",
    "LifeHealth",
    "HealthRecovery",
    "LifeCount+Proc",
    "Health-Proc",
    "LifeHealthLessThen_2",
    "LifeHealthLessThenProc_0",
    "LifeDiedProc_1",
    "LifeAndNotEnabledProc",
    "GG",
    "Team",
};

// The invariant of a character's life after any change.
void checkLife(const vyk_Character& character)
{
    const vyk_CharacterLife& life = character.Life();
    if (life.count < 0 || std::isnan(life.health)) std::abort();
    if (life.health > life.capacity) std::abort();
    if (life.count >= 1 && !(life.health > 0.0f)) std::abort();
}

void exercise(vyk_Scene*)
{
    vyk_ActivePlace* place = vykcom_GetActivePlace(vykcom_FindActivePlaceByName("hero"));
    vyk_Character* character = place ? place->character : nullptr;
    fw::Scheduler* scheduler = fw::Director::getInstance()->getScheduler();
    if (character == nullptr) return;
    const float hits[] = {-30.0f, 12.5f, -1e30f, 0.0f, 250.0f};
    for (float hit : hits) {
        character->SetLifeTotal(character->GetLife() + hit, hit, false);
        checkLife(*character);
        character->AddHealth(hit);
        checkLife(*character);
        scheduler->update(1.0f / 60.0f);
    }
    character->ResetLife();
    checkLife(*character);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0) return 0;
    fw::ValueMap adjust;
    adjust["100_Name"] = fw::Value("crate");
    adjust["100_Durability"] = fw::Value(50);
    adjust["101_Name"] = fw::Value("hero");
    adjust["101_GG"] = fw::Value("hero1");
    adjust["101_Character"] = fw::Value(true);
    adjust["101_HealthCapacity"] = fw::Value(100);
    adjust["101_LifeHealth"] = fw::Value("2,50");
    adjust["101_HealthRecovery"] = fw::Value("1,0.01");
    adjust["101_LifeHealthLessThen_0"] = fw::Value(40);
    adjust["101_LifeHealthLessThenProc_0"] = fw::Value("log:{text=low}");
    adjust["101_LifeDiedProc_0"] = fw::Value("log:{text=died}");
    scenefuzz::setPickedRow(bytes, size, kRows, adjust);
    static scenefuzz::PlaceStage* stage = new scenefuzz::PlaceStage(fw::ValueMap());
    stage->run(kNodes, adjust, exercise);
    return 0;
}
