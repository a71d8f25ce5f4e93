// Armature creation from content text, and playing an armature animation by name.
#include "engine/core/scene/content_creation_armature.h"

#include <deque>

#include "engine/core/data/number_readers.h"
#include "engine/core/data/string_utils.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "framework/base/log.h"
#include "framework/base/value.h"

namespace {

// Turns one line of content text into a loaded, scaled and placed armature, and later starts or
// clears its animations. The enum values are positions in the split text, so their order is the
// text format itself: a new one in the middle would shift the meaning of existing content.
// Creation fills missing parts with defaults. Playing works on a finished armature, and the
// plain-text variant joins the same path after a null check.
enum ArmatureField {
    Skeleton,
    Atlas,
    ScaleX,
    ScaleY,
    LoadScale,
    BoxOrigin,
    PositionX,
    PositionY,
    FieldCount
};

} // namespace

vyk_Armature* vykcom_CreateArmature(vyk_ActivePlace* owner, void* ownerArg, const std::string& text)
{
    if (text.empty()) return nullptr;
    std::deque<std::string> fields;
    // Skipped empty parts move the later ones forward: "hero,,2" gives the atlas "2", so a middle
    // value can't be left blank.
    vykutils_SplitString(text, ",", fields, true);
    if (fields.empty()) return nullptr;
    const auto has = [&fields](int field) { return fields.size() > static_cast<std::size_t>(field); };
    const auto number = [&](int field, float fallback) {
        return has(field) ? vykcom_FloatOr(fields[field], fallback, "armature field") : fallback;
    };

    const std::string atlas = has(Atlas) ? fields[Atlas] : std::string();
    const float scaleX = number(ScaleX, 1.0f);
    // The fallback is the value just read, so "hero,hero,2" scales both axes by 2.
    const float scaleY = number(ScaleY, scaleX);
    const float loadScale = number(LoadScale, 1.0f);
    const bool boxOrigin = has(BoxOrigin) && fw::Value(fields[BoxOrigin]).asBool();
    const float x = number(PositionX, 0.0f);
    const float y = number(PositionY, x);

    vyk_Armature* armature = vyk_Armature::Load(owner, ownerArg, fields[Skeleton].c_str(), atlas.c_str(),
                                                scaleX, scaleY, loadScale, boxOrigin);
    if (armature == nullptr) {
        fw::log("Can't load vyk_Armature '%s'", text.c_str());
        return nullptr;
    }
    armature->setPosition(x, y);
    return armature;
}

bool vykcom_PlayArmatureAnimation(vyk_Armature* armature, const std::string& name, int mode, float timeScale,
                                  bool onlyWhenIdle, bool show, int priority)
{
    if (armature == nullptr) return false;
    // Clearing comes before the idle test, so an empty name stops even a playing armature.
    if (name.empty()) {
        armature->ClearTracks();
        if (show) armature->setVisible(false);
        return true;
    }
    if (onlyWhenIdle && armature->IsPlaying()) return false;
    if (show) armature->setVisible(true);
    return armature->SetAnimation(name, mode, timeScale, priority, priority);
}

bool vykcom_PlayArmatureAnimationByName(vyk_Armature* armature, const char* name, int mode, float timeScale,
                                        bool onlyWhenIdle, bool show, int priority)
{
    // Building a std::string from a null pointer is undefined, so null must be caught before the
    // call below.
    if (name == nullptr) return false;
    return vykcom_PlayArmatureAnimation(armature, name, mode, timeScale, onlyWhenIdle, show, priority);
}
