// What an active place shows: sprite, armature, repeating texture, particle system, widget, lettering,
// trajectory, the content map of the AddContent row, and the place's opacity. Replaced
// content is taken out of the tree and handed to the autorelease pool, so a caller in the
// middle of a frame never sees it vanish.
#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/app/language.h"
#include "engine/core/data/geometry_utils.h"
#include "engine/core/data/number_readers.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/data/text_parsers.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/core/scene/content_creation.h"
#include "engine/core/scene/content_creation_armature.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/actions/point_array.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/particles/particle_system.h"
#include "framework/render/texture2d.h"
#include "framework/scene/sprite.h"
#include "framework/ui/text_bmfont.h"

namespace {

constexpr int letteringZ = 2;
constexpr int textureZ = -1;
constexpr std::size_t contentFieldCount = 6;
// The animation of an armature content item repeats.
constexpr int contentAnimationLoopMode = 1;

// Retains node, takes it out of its parent and hands it to the autorelease pool; the field
// forgets it.
void dropContent(fw::Node*& field)
{
    if (field == nullptr) return;
    field->retain();
    field->removeFromParent();
    field->autorelease();
    field = nullptr;
}

// Adds child to slot kind of node: the engine node's slot, or node itself for a plain node.
void addToSlot(fw::Node* node, fw::Node* child, int kind, int z)
{
    if (auto* engineNode = dynamic_cast<vyk_Node*>(node))
        engineNode->AddChildToSlot(child, kind, z);
    else
        node->addChild(child, z);
}

// A sprite from file; a missing file logs failure (a format with one %s for the name). Null
// for an empty name or a missing file.
fw::Sprite* spriteOrLog(const std::string& file, const char* failure)
{
    if (file.empty()) return nullptr;
    fw::Sprite* made = vykcom_CreateSpriteFromFile(file);
    if (made == nullptr) fw::log(failure, file.c_str());
    return made;
}

bool isPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

bool lies(const fw::Node* node, const fw::Node* ancestor)
{
    for (const fw::Node* walk = node; walk != nullptr; walk = walk->getParent())
        if (walk == ancestor) return true;
    return false;
}

// Everything inside removed goes with it: the places hanging there are released and no
// content field keeps a pointer into it.
void forgetContentIn(vyk_ActivePlace& owner, const fw::Node* removed)
{
    if (removed == nullptr) return;
    for (int index = 0; index < vykcom_ActivePlaceSlotBound(); ++index) {
        const vyk_ActivePlace* other = vykcom_GetActivePlace(index);
        if (other != nullptr && other != &owner && lies(other->baseNode, removed))
            vykcom_ReleaseActivePlace(index);
    }
    for (fw::Node** field : {&owner.sprite, &owner.texture, &owner.particles, &owner.widget, &owner.lettering,
                             &owner.armature, &owner.armatureAnim})
        if (*field != nullptr && lies(*field, removed)) *field = nullptr;
}

// The six fields of a content text "file;slot;x,y;z;animation;opacity".
struct ContentSpec
{
    std::string file;
    int slot = vyk_Node::SlotNone;
    fw::Vec2 position;
    int z = 0;
    std::string animation;
    float opacityPercent = 100.0f;
};

// Kinds of content item in the order they are applied, whatever the order of the text: every
// "clear" first, so that a slot is emptied before new content goes into it, then the sprites,
// then the armatures. Keys of no kind come last and are skipped.
int contentItemRank(const std::string& key)
{
    static const char* const kinds[] = {"clear", "sprite", "armature"};
    int rank = 0;
    for (const char* kind : kinds) {
        if (strcasecmp(key.c_str(), kind) == 0) return rank;
        ++rank;
    }
    return rank;
}

// The items of a content map in the order they are applied: by kind, then by key (keys of
// one kind differ only in case).
std::vector<const fw::ValueMap::value_type*> orderedContentItems(const fw::ValueMap& content)
{
    std::vector<const fw::ValueMap::value_type*> items;
    items.reserve(content.size());
    for (const auto& entry : content)
        items.push_back(&entry);
    std::sort(items.begin(), items.end(), [](const auto* a, const auto* b) {
        const int rankA = contentItemRank(a->first);
        const int rankB = contentItemRank(b->first);
        return rankA != rankB ? rankA < rankB : a->first < b->first;
    });
    return items;
}

ContentSpec parseContentSpec(const std::string& text)
{
    std::deque<std::string> fields;
    vykutils_SplitString(text, ";", fields, false);
    fields.resize(std::max(fields.size(), contentFieldCount));
    ContentSpec spec;
    spec.file = fields[0];
    if (!fields[1].empty()) spec.slot = vyk_Node::SlotKindByName(fields[1].c_str());
    if (!fields[2].empty()) vykcom_ReadVec2(fields[2], spec.position, "content position");
    if (!fields[3].empty()) vykcom_ReadInt(fields[3], spec.z, "content z");
    spec.animation = fields[4];
    if (!fields[5].empty()) vykcom_ReadFloat(fields[5], spec.opacityPercent, "content opacity");
    return spec;
}

} // namespace

bool vyk_ActivePlace::SetSprite(const std::string& file)
{
    dropContent(sprite);
    if (baseNode == nullptr) return false;
    fw::Sprite* made = spriteOrLog(file, "Can't find Sprite file:%s.");
    if (made == nullptr) return false;
    sprite = made;
    made->setAnchorPoint(baseNode->getAnchorPoint());
    made->setPosition(fw::Vec2());
    addToSlot(baseNode, made, vyk_Node::SlotBase, 0);
    return true;
}

bool vyk_ActivePlace::SetArmature(const std::string& file)
{
    dropContent(armature);
    if (baseNode == nullptr || file.empty()) return false;
    vyk_Armature* made = vykcom_CreateArmature(this, this, file);
    if (made == nullptr) {
        fw::log("Can't find Armature Anim file:%s.", file.c_str());
        return false;
    }
    armature = made;
    made->setAnchorPoint(baseNode->getAnchorPoint());
    addToSlot(baseNode, made, vyk_Node::SlotBase, 0);
    return true;
}

bool vyk_ActivePlace::SetArmatureAnim(const std::string& file)
{
    dropContent(armatureAnim);
    if (baseNode == nullptr || file.empty()) return false;
    // No 3-D model reader exists, so 3-D content is never made.
    fw::log("Can't find Armature Anim file:%s.", file.c_str());
    return false;
}

bool vyk_ActivePlace::SetTexture(const std::string& file)
{
    dropContent(texture);
    if (baseNode == nullptr) return false;
    fw::Sprite* made = spriteOrLog(file, "Can't find Texture file:%s.");
    if (made == nullptr) return false;
    const fw::Size size = made->getContentSize();
    if (!isPowerOfTwo(static_cast<int>(size.width)) || !isPowerOfTwo(static_cast<int>(size.height))) {
        fw::log("Texture file:%s must be power of two.", file.c_str());
        return false;
    }
    texture = made;
    addToSlot(baseNode, made, vyk_Node::SlotBase, textureZ);
    made->setPosition(fw::Vec2());
    if (fw::Texture2D* image = made->getTexture()) {
        fw::Texture2D::TexParams params;
        params.wrapS = GL_REPEAT;
        params.wrapT = GL_REPEAT;
        image->setTexParameters(params);
    }
    UpdateTexture();
    return true;
}

void vyk_ActivePlace::UpdateTexture()
{
    auto* repeating = dynamic_cast<fw::Sprite*>(texture);
    if (repeating == nullptr) return;
    repeating->setTextureRect(fw::Rect(-textureOffset.x, textureOffset.y, touchSize.width, touchSize.height));
    repeating->setPosition(touchOffset);
    if (baseNode != nullptr) repeating->setAnchorPoint(baseNode->getAnchorPoint());
}

fw::Node* vyk_ActivePlace::SetParticles(const std::string& file, const fw::ValueMap* params, int slot)
{
    dropContent(particles);
    if (baseNode == nullptr || file.empty() || !fw::FileUtils::getInstance()->isFileExist(file))
        return nullptr;
    fw::ParticleSystem* made = vykcom_MakeParticleSystem(file, params);
    if (made == nullptr) return nullptr;
    made->setPosition(fw::Vec2());
    addToSlot(baseNode, made, slot, 0);
    particles = made;
    return made;
}

bool vyk_ActivePlace::SetWidget(fw::Node* newWidget)
{
    dropContent(widget);
    if (newWidget == nullptr || baseNode == nullptr) return false;
    widget = newWidget;
    newWidget->setPosition(fw::Vec2());
    newWidget->setAnchorPoint(baseNode->getAnchorPoint());
    addToSlot(baseNode, newWidget, vyk_Node::SlotBase, 0);
    return true;
}

bool vyk_ActivePlace::SetLettering(const std::string& text)
{
    dropContent(lettering);
    if (baseNode == nullptr || text.empty()) return false;
    const std::string fontFile = vykcom_GetStringParam(font);
    if (!fw::FileUtils::getInstance()->isFileExist(fontFile)) {
        fw::log("Can't find font file:%s for Lettering %s", fontFile.c_str(), name);
        return false;
    }
    fw::ui::TextBMFont* made = fw::ui::TextBMFont::create(vykcom_GetStringParam(text), fontFile);
    if (made == nullptr) return false;
    made->setAnchorPoint(fw::Vec2(0.5f, 0.5f));
    made->setPosition(fw::Vec2());
    addToSlot(baseNode, made, vyk_Node::SlotBase, letteringZ);
    lettering = made;
    return true;
}

void vyk_ActivePlace::SetTrajectory(const fw::Vec2* points, int count)
{
    if (trajectory != nullptr) trajectory->release();
    trajectory = nullptr;
    if (points == nullptr || count <= 0) return;
    trajectory = fw::PointArray::create(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        trajectory->addControlPoint(points[i]);
    trajectory->retain();
}

bool vyk_ActivePlace::LoadContent(const fw::ValueMap& content, int defaultSlot)
{
    fw::Node* target = baseNode;
    auto* engineTarget = dynamic_cast<vyk_Node*>(target);
    if (engineTarget == nullptr) return false;
    bool changed = false;
    for (const fw::ValueMap::value_type* item : orderedContentItems(content)) {
        const fw::ValueMap::value_type& entry = *item;
        const char* key = entry.first.c_str();
        if (strcasecmp(key, "clear") == 0) {
            int slot = vyk_Node::SlotKindByName(entry.second.asString().c_str());
            if (slot < vyk_Node::SlotBase || slot > vyk_Node::SlotClipper) slot = defaultSlot;
            forgetContentIn(*this, engineTarget->GetSlot(slot));
            engineTarget->RemoveSlot(slot);
            if (slot == vyk_Node::SlotBase) {
                sprite = nullptr;
                armature = nullptr;
            }
            changed = true;
            continue;
        }
        const bool isArmature = strcasecmp(key, "armature") == 0;
        if (!isArmature && strcasecmp(key, "sprite") != 0) continue;
        const ContentSpec spec = parseContentSpec(entry.second.asString());
        if (spec.file.empty()) continue;
        vyk_Armature* madeArmature = isArmature ? vykcom_CreateArmature(this, this, spec.file) : nullptr;
        fw::Node* made =
            isArmature ? static_cast<fw::Node*>(madeArmature) : vykcom_CreateSpriteFromFile(spec.file);
        if (made == nullptr) {
            fw::log(isArmature ? "Can't load Content armature %s" : "Can't load Content sprite %s",
                    spec.file.c_str());
            continue;
        }
        engineTarget->AddChildToSlot(made, spec.slot != vyk_Node::SlotNone ? spec.slot : defaultSlot, spec.z);
        made->setPosition(spec.position);
        if (madeArmature != nullptr && !spec.animation.empty())
            vykcom_PlayArmatureAnimation(madeArmature, spec.animation, contentAnimationLoopMode, 1.0f, false,
                                         false, 0);
        made->setOpacity(static_cast<uint8_t>(vykcom_ColorComponentToByte(spec.opacityPercent)));
        changed = true;
    }
    return changed;
}

float vyk_ActivePlace::SetOpacityPercent(float percent)
{
    const float clamped = std::clamp(percent, 0.0f, 100.0f);
    if (baseNode == nullptr) return clamped;
    const auto opacity = static_cast<uint8_t>(clamped >= 100.0f ? 255 : vykcom_ColorComponentToByte(clamped));
    baseNode->setOpacity(opacity);
    for (fw::Node* content : {armature, armatureAnim, sprite, texture})
        if (content != nullptr) content->setOpacity(opacity);
    return clamped;
}

void vyk_ActivePlace::ResetParticles()
{
    if (auto* system = dynamic_cast<fw::ParticleSystem*>(particles)) system->resetSystem();
}
