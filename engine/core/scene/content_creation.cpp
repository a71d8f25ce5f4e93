// Sprites, particle systems, place nodes and scene switching made for scene objects.
#include "engine/core/scene/content_creation.h"

#include "engine/core/nodes/vyk_node.h"
#include "engine/core/nodes/vyk_slot.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/effects/vyk_particles.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/actions/action_manager.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/runtime/director.h"
#include "framework/scene/sprite.h"

namespace {

// The largest 32-bit int, so no sibling can have a higher z order.
constexpr int particlesOnTop = 0x7FFFFFFF;

// dynamic_cast of null gives null, so a null scene reaches the second return and gets an empty
// name.
std::string sceneNameOf(fw::Scene* scene)
{
    if (auto* engineScene = dynamic_cast<vyk_Scene*>(scene)) return engineScene->GetSceneName();
    return scene != nullptr ? scene->getName() : std::string();
}

} // namespace

fw::Sprite* vykcom_CreateSpriteFromFile(const std::string& name)
{
    if (name.empty()) return nullptr;
    std::string file = name;
    // The test is case-sensitive and looks anywhere in the name: "hero" becomes "hero.png",
    // "hero.PNG" becomes "hero.PNG.png", and "hero.png.bak" is left alone.
    if (file.find(".png") == std::string::npos) file += ".png";
    if (!fw::FileUtils::getInstance()->isFileExist(file)) {
        fw::log("Can't load sprite %s", file.c_str());
        return nullptr;
    }
    return fw::Sprite::create(file);
}

fw::Sprite* vykcom_CreateSprite(const char* text)
{
    return text != nullptr ? vykcom_CreateSpriteFromFile(text) : nullptr;
}

fw::ParticleSystem* vykcom_MakeParticleSystem(const std::string& file, const fw::ValueMap* overrides)
{
    if (file.empty()) return nullptr;
    return vyk_Particles::create(file, 0, nullptr, overrides);
}

fw::ParticleSystem* vykcom_CreateParticles(const std::string& file, fw::Node* node,
                                           const vykcom_ParticlePlacing& placing,
                                           const fw::ValueMap* overrides)
{
    if (node == nullptr || !fw::FileUtils::getInstance()->isFileExist(file)) return nullptr;
    auto* engineNode = dynamic_cast<vyk_Node*>(node);
    // The system becomes a child of the slot, not of node, so a node outside a slot has nowhere to
    // put it. A node that is not a vyk_Node ends in the same error.
    vyk_Slot* slot = engineNode != nullptr ? engineNode->GetEnclosingSlot() : nullptr;
    if (slot == nullptr) {
        fw::log("Particle error - vyk_Node %s slot=0", node->getName().c_str());
        return nullptr;
    }
    vyk_Particles* system = vyk_Particles::create(file, placing.slotNumber, node, overrides);
    if (system == nullptr) return nullptr;
    system->setAutoRemoveOnFinish(placing.autoRemove);
    system->AddEmitterOffset(placing.offset);
    // create was given node, so following is switched off here; PlaceAtNode below still puts the
    // system at node once.
    if (!placing.follow) system->SetFollowedNode(nullptr);
    slot->addChild(system, particlesOnTop);
    system->PlaceAtNode(node);
    return system;
}

void vykcom_RunScene(fw::Scene* scene)
{
    fw::Director* director = fw::Director::getInstance();
    if (director == nullptr || scene == nullptr) return;
    // Cleared before the switch, so a name found there afterwards was reported during this switch
    // and not left from an earlier one.
    vykcom_LastFinishedSceneName().clear();
    std::string oldName;
    if (fw::Scene* running = director->getRunningScene()) {
        // Taken before the replacement, since the old scene may be gone once the new one runs.
        oldName = sceneNameOf(running);
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    director->drawScene();
    // Compared only after the frame is drawn, so a finish reported during that frame still counts.
    // An old scene without a name is not logged.
    if (!oldName.empty() && vykcom_LastFinishedSceneName() != oldName)
        fw::log("Old scene %s not finished!", oldName.c_str());
}

namespace {

// Whether the physics of the scene pushed under another ran at the push.
bool& physicsRanBeforePush()
{
    // Starts true so that a pop with no push before it asks for running physics.
    static bool ran = true;
    return ran;
}

} // namespace

vyk_Scene* vykcom_PushScene(fw::Scene* scene)
{
    vyk_Scene* current = vykcom_GetCurrentScene();
    // Stops the physics and keeps the returned earlier state for vykcom_PopSceneAndRedraw. It has
    // to happen while the scene is still at hand as current.
    if (current != nullptr) physicsRanBeforePush() = current->SetPhysicsSpeed(false, 0.0f);
    vyk_Scene::TakeCurrentScene();
    if (fw::Director* director = fw::Director::getInstance(); director != nullptr && scene != nullptr)
        director->pushScene(scene);
    return current;
}

void vykcom_PopSceneAndRedraw()
{
    fw::Director* director = fw::Director::getInstance();
    if (director == nullptr) return;
    director->popScene();
    director->drawScene();
    auto* scene = dynamic_cast<vyk_Scene*>(director->getRunningScene());
    // Other kinds of scene return here with the stored physics state unchanged, so it remains for
    // a later pop that uncovers a game scene.
    if (scene == nullptr || scene->GetSceneKind() != vyk_SceneBase::KindGame) return;
    vyk_Scene::SetCurrentScene(scene);
    vykcom_RebuildCharacterList();
    vykcom_ClearActivePlaceMarks();
    // Speed 0 with the factor: back to the scene's own physics speed, unless it was stopped.
    scene->SetPhysicsSpeed(physicsRanBeforePush(), 0.0f);
    // Back to the starting value once used, so an old "stopped" does not carry over to the next
    // pop.
    physicsRanBeforePush() = true;
}

int vykcom_CreatePlaceNode(const std::string& name, fw::Node* parent, int z)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return -1;
    vyk_Node* node = nullptr;
    // The node comes back through the last argument; it starts as null, so a creation that sets
    // nothing is caught by the test below.
    scene->CreateNode(name, z, parent != nullptr ? parent : scene->GetRootLayer(), &node);
    if (node == nullptr) return -1;
    const int index = vykcom_AttachActivePlace(node, nullptr, -1, vyk_NodeType::ActivePlace, false);
    if (index < 0) return -1;
    vykcom_SetActivePlaceName(index, name.c_str());
    return index;
}

// Entries of target whose keys are not in source stay as they are.
void vykcom_CopyValueMap(fw::ValueMap& target, const fw::ValueMap& source)
{
    for (const auto& entry : source)
        target[entry.first] = entry.second;
}

int vykcom_StopActionsByTag(fw::Node* node, int tag)
{
    if (node == nullptr) return 0;
    int count = 0;
    // Each pass stops one action and looks again, so three actions with the tag give 3. The loop
    // ends only because a stopped action is no longer found by its tag.
    while (node->getActionByTag(tag) != nullptr) {
        node->stopActionByTag(tag);
        ++count;
    }
    node->stopAllActionsByTag(tag);
    return count;
}
