// Sprites, particle systems, place nodes and scene switching made for scene objects.
#include "engine/core/scene/content_creation.h"

#include <strings.h>

#include "engine/core/nodes/vyk_node.h"
#include "engine/core/nodes/vyk_slot.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/actions/action_manager.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/particles/particle_system_quad.h"
#include "framework/runtime/director.h"
#include "framework/scene/sprite.h"

namespace {

constexpr int particlesOnTop = 0x7FFFFFFF;

// The folder part of a path, with its closing "/"; empty without one.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Sets map[key] to value, replacing an entry whose key equals key without regard to case.
void overrideNoCase(fw::ValueMap& map, const std::string& key, const fw::Value& value)
{
    for (auto& entry : map) {
        if (strcasecmp(entry.first.c_str(), key.c_str()) == 0) {
            entry.second = value;
            return;
        }
    }
    map[key] = value;
}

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
    fw::FileUtils* files = fw::FileUtils::getInstance();
    if (!files->isFileExist(file)) {
        fw::log("Particle file %s not found", file.c_str());
        return nullptr;
    }
    const std::string fullPath = files->fullPathForFilename(file);
    fw::ValueMap dictionary = files->getValueMapFromFile(fullPath);
    if (overrides != nullptr) {
        for (const auto& entry : *overrides)
            overrideNoCase(dictionary, entry.first, entry.second);
    }
    auto* system = new fw::ParticleSystemQuad();
    if (!system->initWithDictionary(dictionary, folderOf(fullPath))) {
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}

fw::ParticleSystem* vykcom_CreateParticles(const std::string& file, fw::Node* node, const fw::Vec2& offset,
                                           bool autoRemove)
{
    if (node == nullptr || !fw::FileUtils::getInstance()->isFileExist(file)) return nullptr;
    auto* engineNode = dynamic_cast<vyk_Node*>(node);
    vyk_Slot* slot = engineNode != nullptr ? engineNode->GetEnclosingSlot() : nullptr;
    if (slot == nullptr) {
        fw::log("Particle error - vyk_Node %s slot=0", node->getName().c_str());
        return nullptr;
    }
    fw::ParticleSystem* system = vykcom_MakeParticleSystem(file, nullptr);
    if (system == nullptr) return nullptr;
    system->setAutoRemoveOnFinish(autoRemove);
    system->setPositionType(fw::ParticleSystem::PositionType::GROUPED);
    slot->addChild(system, particlesOnTop);
    fw::Vec2 world = node->getPosition();
    if (node->getParent() != nullptr) world = node->getParent()->convertToWorldSpace(world);
    system->setPosition(slot->convertToNodeSpace(world) + offset);
    return system;
}

void vykcom_RunScene(fw::Scene* scene)
{
    fw::Director* director = fw::Director::getInstance();
    if (director == nullptr || scene == nullptr) return;
    vykcom_LastFinishedSceneName().clear();
    std::string oldName;
    if (fw::Scene* running = director->getRunningScene()) {
        oldName = sceneNameOf(running);
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    director->drawScene();
    if (!oldName.empty() && vykcom_LastFinishedSceneName() != oldName)
        fw::log("Old scene %s not finished!", oldName.c_str());
}

namespace {

// Whether the physics of the scene pushed under another ran at the push.
bool& physicsRanBeforePush()
{
    static bool ran = true;
    return ran;
}

} // namespace

vyk_Scene* vykcom_PushScene(fw::Scene* scene)
{
    vyk_Scene* current = vykcom_GetCurrentScene();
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
    if (scene == nullptr || scene->GetSceneKind() != vyk_SceneBase::KindGame) return;
    vyk_Scene::SetCurrentScene(scene);
    vykcom_RebuildCharacterList();
    vykcom_ClearActivePlaceMarks();
    // Speed 0 with the factor: back to the scene's own physics speed, unless it was stopped.
    scene->SetPhysicsSpeed(physicsRanBeforePush(), 0.0f);
    physicsRanBeforePush() = true;
}

int vykcom_CreatePlaceNode(const std::string& name, fw::Node* parent, int z)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return -1;
    vyk_Node* node = nullptr;
    scene->CreateNode(name, z, parent != nullptr ? parent : scene->GetRootLayer(), &node);
    if (node == nullptr) return -1;
    const int index = vykcom_AttachActivePlace(node, nullptr, -1, vyk_NodeType::ActivePlace, false);
    if (index < 0) return -1;
    vykcom_SetActivePlaceName(index, name.c_str());
    return index;
}

void vykcom_CopyValueMap(fw::ValueMap& target, const fw::ValueMap& source)
{
    for (const auto& entry : source)
        target[entry.first] = entry.second;
}

int vykcom_StopActionsByTag(fw::Node* node, int tag)
{
    if (node == nullptr) return 0;
    int count = 0;
    while (node->getActionByTag(tag) != nullptr) {
        node->stopActionByTag(tag);
        ++count;
    }
    node->stopAllActionsByTag(tag);
    return count;
}
