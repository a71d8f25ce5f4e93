// The material of an active place: a skin name for its character and armature, and, when the
// scene has a material, a technique of it that gives the program state its sprite draws with.
#include <string>

#include "engine/core/nodes/vyk_node.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/render/glprogram.h"
#include "framework/render/glprogram_state.h"
#include "framework/render/material.h"
#include "framework/render/pass.h"
#include "framework/render/technique.h"
#include "framework/scene/sprite.h"

namespace {

constexpr uint32_t maskThisPlace = 1 | 2;
constexpr uint32_t maskChildPlaces = 8;

// The program state of the first pass of the scene material's technique called name, or null.
fw::GLProgramState* techniqueState(const vyk_Scene& scene, const std::string& name)
{
    const auto* material = dynamic_cast<const fw::Material*>(scene.GetMaterialProperties());
    if (material == nullptr) return nullptr;
    const fw::Technique* technique = material->getTechniqueByName(name);
    const fw::Pass* pass = technique != nullptr ? technique->getPassByIndex(0) : nullptr;
    return pass != nullptr ? pass->getGLProgramState() : nullptr;
}

// The sprite draws with state, or with the built-in program without one. False without a
// sprite.
bool setSpriteProgramState(fw::Node* content, fw::GLProgramState* state)
{
    auto* sprite = dynamic_cast<fw::Sprite*>(content);
    if (sprite == nullptr) return false;
    if (state == nullptr)
        state = fw::GLProgramState::getOrCreateWithGLProgramName(
            fw::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (state == nullptr) return false;
    sprite->setGLProgramState(state);
    return true;
}

} // namespace

bool vyk_ActivePlace::SetMaterial(const std::string& name, bool keep, uint32_t mask)
{
    const vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return false;
    const std::string used = name.empty() ? materialName : name;
    if (!keep && !name.empty()) materialName = name;
    requestedMaterialName = used;

    bool applied = false;
    if ((mask & maskThisPlace) != 0) {
        applied = ApplyMaterialName(used, keep);
        // Without a scene material the sprite keeps the program it draws with.
        if (scene->GetMaterialProperties() != nullptr)
            applied = setSpriteProgramState(sprite, techniqueState(*scene, used)) || applied;
    }
    if ((mask & maskChildPlaces) != 0) {
        auto* engineNode = dynamic_cast<vyk_Node*>(baseNode);
        if (vyk_Node* slot = engineNode != nullptr ? engineNode->GetSlot(vyk_Node::SlotBase) : nullptr) {
            for (fw::Node* child : slot->getChildren()) {
                vyk_ActivePlace* childPlace = vykcom_GetActivePlaceOfNode(child);
                if (childPlace != nullptr && childPlace != this)
                    applied = childPlace->SetMaterial(used, keep, maskThisPlace) || applied;
            }
        }
    }
    return applied;
}

bool vyk_ActivePlace::ApplyMaterialName(const std::string& name, bool keep)
{
    bool applied = character != nullptr && character->SetSkin(name, keep);
    if (auto* own = dynamic_cast<vyk_Armature*>(armature))
        applied = own->SetSkin(name.c_str(), keep) || applied;
    return applied;
}

bool vyk_ActivePlace::SetMaterialByName(const char* name, bool keep, uint32_t mask)
{
    return SetMaterial(name != nullptr ? name : "", keep, mask);
}
