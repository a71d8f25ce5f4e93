// The scene the place fuzz targets reuse: an input run on it after other inputs must give what
// the same input gives on a scene built and prepared for it alone, and an input that leaves
// the scene changed beyond what the stage puts back must end the run.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "framework/physics/physics_body.h"
#include "scene_fuzz_support.h"

namespace {

constexpr uint32_t kTouchCode = 21;

struct StageCase
{
    const char* name;
    const char* nodes;
    fw::ValueMap rows;
    // Proc calls made once the scene is prepared: the place named first (empty for none), then
    // the call text.
    std::vector<std::pair<std::string, std::string>> calls;
};

fw::ValueMap heroRows()
{
    return {{"100_Name", fw::Value("crate")},       {"100_PhysicsBody", fw::Value("Box")},
            {"100_Touch_W", fw::Value(40)},         {"100_Touch_H", fw::Value(20)},
            {"101_Name", fw::Value("hero")},        {"101_GG", fw::Value("hero1")},
            {"101_Character", fw::Value(true)},     {"101_HealthCapacity", fw::Value(100)},
            {"101_LifeHealth", fw::Value("2,50")},  {"101_HealthRecovery", fw::Value("1,5")},
            {"101_NodePlace_X", fw::Value(300)},    {"101_UseProc_1", fw::Value("log:{text=use}")}};
}

fw::ValueMap fallingCrateRows()
{
    return {{"100_Name", fw::Value("ground")},
            {"100_NodePlace_Y", fw::Value(100)},
            {"100_Touch_W", fw::Value(400)},
            {"100_Touch_H", fw::Value(20)},
            {"100_PhysicsBody", fw::Value("Box")},
            {"101_Name", fw::Value("crate")},
            {"101_NodePlace_Y", fw::Value(125)},
            {"101_Touch_W", fw::Value(20)},
            {"101_Touch_H", fw::Value(20)},
            {"101_PhysicsBody", fw::Value("Box")},
            {"101_PhysicsDynamic", fw::Value(true)},
            {"101_PhysicsJoint", fw::Value("Spring;ground;0,0;0,0;50;1")},
            {"101_PhysicsCollisionInterval", fw::Value(0.25f)},
            {"101_PhysicsCollisionProc", fw::Value("log:{text=hit}")}};
}

const std::vector<StageCase>& cases()
{
    static const std::vector<StageCase> table = {
        {"a character heals and a timed use proc waits", "Crate:0,100,0,-1,,0;Hero:1,101,1,-1,,0", heroRows(),
         {{"hero", "callproc:{name=use}{procnum=1}{time=0.1}"}}},
        {"a crate falls on its ground, jointed to it", "Ground:0,100,0,-1,,0;Crate:1,101,1,-1,,0",
         fallingCrateRows(),
         {}},
        {"the camera moves and turns", "Crate:0,100,0,-1,,0;Hero:1,101,1,-1,,0", heroRows(),
         {{"", "actcamera:{move=100,50,0.1}{rotate=30,0.1}"}}},
        {"the camera is boxed on a place", "Crate:0,100,0,-1,,0;Hero:1,101,1,-1,,0", heroRows(),
         {{"crate", "setcamerabox:{time=-1}"}}},
        {"a character walks to a place", "Crate:0,100,0,-1,,0;Hero:1,101,1,-1,,0", heroRows(),
         {{"hero", "goto:{target=crate}"}}},
    };
    return table;
}

// Makes the calls of the case, runs a second of frames (timers, actions, physics) and
// describes what the scene then holds: the camera, every place with its node, character and
// body, and the place rows of the adjust map.
std::string runAndDescribe(vyk_Scene* scene, const StageCase& stageCase)
{
    for (const auto& [placeName, text] : stageCase.calls) {
        vyk_ActivePlace* place =
            placeName.empty() ? nullptr : vykcom_GetActivePlace(vykcom_FindActivePlaceByName(placeName.c_str()));
        vykcom_CallProcByText(kTouchCode, text.c_str(), scene, place, 0, 0, 0, 0, 0, 0);
    }
    // Timers and actions run only on a scene that runs.
    scene->onEnter();
    fw::Scheduler* scheduler = fw::Director::getInstance()->getScheduler();
    for (int frame = 0; frame < 30; ++frame) {
        scheduler->update(1.0f / 30.0f);
        if (fw::PhysicsWorld* world = scene->getPhysicsWorld()) world->update(1.0f / 30.0f);
    }
    scene->onExit();
    std::ostringstream out;
    const fw::Node* layer = scene->GetWorldLayer();
    out << "camera " << layer->getPositionX() << "," << layer->getPositionY() << " turned " << layer->getRotation()
        << "\n";
    for (int index = 0; index < vykcom_ActivePlaceSlotBound(); ++index) {
        const vyk_ActivePlace* place = vykcom_GetActivePlace(index);
        if (place == nullptr || place->baseNode == nullptr) continue;
        const fw::Node* node = place->baseNode;
        out << place->name << " at " << node->getPositionX() << "," << node->getPositionY() << " turned "
            << node->getRotation() << (node->isVisible() ? " shown" : " hidden");
        if (place->character) {
            const vyk_CharacterLife& life = place->character->Life();
            out << " life " << life.count << "x" << life.health;
        }
        if (const fw::PhysicsBody* body = node->getPhysicsBody())
            out << " body " << body->getPosition().x << "," << body->getPosition().y;
        out << "\n";
    }
    std::map<std::string, std::string> placeRows;
    for (const auto& [key, value] : scene->GetAdjustMap())
        if (!key.empty() && key[0] >= '1' && key[0] <= '9') placeRows[key] = value.getDescription();
    for (const auto& [key, value] : placeRows)
        out << key << "=" << value << "\n";
    return out.str();
}

TEST(PlaceStage, AnInputGivesAfterOthersWhatItGivesOnAFreshScene)
{
    scenefuzz::PlaceStage stage{fw::ValueMap()};
    // Twice through the table: each case runs on the stage after all the others.
    for (int round = 0; round < 2; ++round) {
        for (const StageCase& stageCase : cases()) {
            SCOPED_TRACE(stageCase.name);
            std::string fresh;
            std::string reused;
            scenefuzz::buildAndPrepare(stageCase.nodes, stageCase.rows,
                                       [&](vyk_Scene* scene) { fresh = runAndDescribe(scene, stageCase); });
            stage.run(stageCase.nodes, stageCase.rows,
                      [&](vyk_Scene* scene) { reused = runAndDescribe(scene, stageCase); });
            EXPECT_EQ(fresh, reused);
        }
    }
}

TEST(PlaceStageDeathTest, AnInputThatLeavesTheSceneChangedEndsTheRun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const StageCase& stageCase = cases().front();
    const auto leaveChanged = [](const char* what, const std::function<void(vyk_Scene*)>& change) {
        SCOPED_TRACE(what);
        EXPECT_DEATH(
            {
                scenefuzz::PlaceStage stage{fw::ValueMap()};
                stage.run(cases().front().nodes, cases().front().rows, change);
            },
            "");
    };
    leaveChanged("paused", [](vyk_Scene* scene) { scene->PauseScene(); });
    leaveChanged("manual stepping", [](vyk_Scene* scene) { scene->SetManualStepping(3); });
    leaveChanged("a node left in the world layer",
                 [](vyk_Scene* scene) { scene->GetWorldLayer()->addChild(fw::Node::create()); });
    // The stage itself keeps running inputs that leave nothing behind.
    scenefuzz::PlaceStage stage{fw::ValueMap()};
    stage.run(stageCase.nodes, stageCase.rows);
    stage.run(stageCase.nodes, stageCase.rows);
}

} // namespace
