// Place rows of the armature and the look: armature kind and file, animation swap list,
// start animation, material, scheme line colour, tint, opacity and clipping.
#include <strings.h>

#include <cstdio>
#include <deque>
#include <string>

#include "engine/core/data/number_readers.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/data/text_parsers.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/params/place_param_handlers.h"
#include "engine/gameplay/params/place_params_common.h"
#include "engine/gameplay/places/active_place.h"
#include "framework/base/log.h"

namespace {

constexpr uint32_t allMaskBits = 0xFFFFFFFFu;
// The start animation repeats until something else plays.
constexpr int startAnimationLoopMode = 1;
// The right side of a swap item needs a target, a place and at least one flag part: "key=a,b" is
// refused, "key=a,b,c" is taken.
constexpr std::size_t swapTargetParts = 3;

// Numbers joined by ",", each "%.2f".
std::string colourText(std::initializer_list<float> parts)
{
    std::string text;
    char number[32];
    for (float part : parts) {
        std::snprintf(number, sizeof number, "%.2f", part);
        if (!text.empty()) text += ",";
        text += number;
    }
    return text;
}

// A colour channel of 0 to 1; one that is not finite keeps fallback.
float channel(const std::string& text, float fallback)
{
    // The fallback matters because callers pass the channel's current value: an unusable green or
    // blue then keeps what red gave it.
    return vykcom_FloatOr(text, fallback, "colour channel", vykcom_UnitFloat);
}

// The "r,g,b" parts of a colour text over white: one part sets all three, a second green, a
// third blue. skipEmpty drops empty parts; kept, an empty part reads as 0. Returns how many
// parts there were; a fourth part is left to the caller.
std::deque<std::string> colourParts(const std::string& text, fw::Color4F& colour, bool skipEmpty)
{
    std::deque<std::string> parts;
    vykutils_SplitString(text, ",", parts, skipEmpty);
    colour = fw::Color4F(1.0f, 1.0f, 1.0f, 1.0f);
    // Red is spread to all three first and the later parts overwrite it, so the order counts:
    // "0.5" gives 0.5, 0.5, 0.5 and "0.5,0.2" gives 0.5, 0.2, 0.5. Alpha stays 1 here.
    if (!parts.empty()) colour.r = colour.g = colour.b = channel(parts[0], 1.0f);
    if (parts.size() > 1) colour.g = channel(parts[1], colour.g);
    if (parts.size() > 2) colour.b = channel(parts[2], colour.b);
    return parts;
}

// One ArmAnimSwap item "key=target,place[,flags...]", or false when it has too few parts.
bool parseSwapItem(const std::string& item, vyk_ActivePlace& owner, vyk_ActivePlaceTextRec& record)
{
    std::deque<std::string> halves;
    vykutils_SplitString(item, "=", halves, false);
    if (halves.size() < 2) return false;
    std::deque<std::string> parts;
    vykutils_SplitString(halves[1], ",", parts, false);
    if (parts.size() < swapTargetParts) return false;
    record.firstText = halves[0];
    record.secondNumber = owner.index;
    record.secondText = parts[0];
    record.thirdText = parts[1];
    record.firstNumber = 0;
    // The first two parts are the target and the place, so flags start at index 2. One visible key
    // among them is enough to set the mask to 1; otherwise it stays 0.
    for (std::size_t i = 2; i < parts.size(); ++i)
        if (vykcom_IsVisibleKey(parts[i].c_str())) record.firstNumber = 1;
    return true;
}

} // namespace

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamArmatureType)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    const std::string text = newValue.asString();
    // Only the first two letters are compared, in either case, so "3D model" counts as "3d"; any
    // other text, the empty one included, means "2d". The row just records the kind, which the
    // Armature row reads when it runs, so the kind has to be set before the file.
    place->armatureType = strncasecmp(text.c_str(), "3d", 2) == 0 ? 1 : 0;
    return fw::Value(place->armatureType == 1 ? "3d" : "2d");
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamArmature)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    // Both kinds are emptied whichever one is current, so an armature made before armatureType
    // changed does not stay beside the new one. An empty value stops after this step and so serves
    // to take the armature away.
    place->SetArmature("");
    place->SetArmatureAnim("");
    std::string file = newValue.asString();
    vykcom_ReplaceAll(file, "\\", "/");
    if (file.empty()) return fw::Value("");
    // A file that could not be set is kept as an empty text, so the row does not name an armature
    // the place lacks.
    const bool made = place->armatureType == 1 ? place->SetArmatureAnim(file) : place->SetArmature(file);
    return fw::Value(made ? file : std::string());
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamArmAnimSwap)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    // The new value replaces the whole list; an empty text leaves it empty.
    place->swapList.clear();
    std::deque<std::string> items;
    vykutils_SplitString(newValue.asString(), ";", items, false);
    for (const std::string& item : items) {
        vyk_ActivePlaceTextRec record;
        if (!parseSwapItem(item, *place, record)) continue;
        // A zero mask is only reported: the record still joins the list, unlike an item with too
        // few parts, which is skipped without a log line.
        if (record.firstNumber == 0)
            fw::log("Swap handle mask is zero for ActivePlace %s in swap list of %s",
                    record.thirdText.c_str(), place->name);
        place->swapList.push_back(record);
    }
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamAnimPlay)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    place->SetAnimSwapName(newValue.asString().c_str());
    // Plays the name as the place stored it in the call before, so SetAnimSwapName has to come
    // first.
    place->PlayAnim(place->animSwapName, startAnimationLoopMode, false, allMaskBits, 0, 0);
    // The anchor is set to the value it already has, after PlayAnim, so that it is applied again
    // with the start animation in place.
    const fw::Vec2 anchor = place->GetAnchorPoint();
    place->SetAnchorPoint(anchor.x, anchor.y, true);
    if (place->character != nullptr) place->character->SetIdleAnimation(newValue.asString());
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamMaterial)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    const std::string name = newValue.asString();
    // An empty name never reaches SetMaterial, so the material in use stays while the row keeps an
    // empty text.
    if (place == nullptr || name.empty()) return fw::Value("");
    return fw::Value(place->SetMaterial(name, false, allMaskBits) ? name : std::string());
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamColor)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    const std::string text = newValue.asString();
    fw::Color4F colour;
    if (text.empty()) {
        // The scene has no scheme line colour setting: it reads as the number 0.
        colour = vykcom_ParseColor("0");
    } else {
        // Empty parts are dropped here, which shifts the later ones: "1,,0" is read as "1,0" and
        // gives 1, 0, 1 with alpha 1. Tint keeps empty parts, so there the same text gives 1, 0,
        // 0.
        const std::deque<std::string> parts = colourParts(text, colour, true);
        if (parts.size() > 3) colour.a = channel(parts[3], colour.a);
    }
    place->color = colour;
    return fw::Value(colourText({colour.r, colour.g, colour.b, colour.a}));
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTint)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    const std::string text = newValue.asString();
    // An empty text means no change, not white: colourParts would otherwise start from white and
    // SetColor would apply it.
    if (place == nullptr || text.empty()) return newValue;
    fw::Color4F colour;
    colourParts(text, colour, false);
    place->SetColor(colour, false);
    // The kept text comes from the colour the place reports after the change, not from the text
    // given. Alpha is not written, and a fourth part in the value is ignored.
    const fw::Color4F shown = place->GetColor();
    return fw::Value(colourText({shown.r, shown.g, shown.b}));
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamOpaquePercent)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    float percent = 0.0f;
    // A value that is not a usable number leaves the opacity alone and is kept as it was written;
    // otherwise the row keeps the percentage that SetOpacityPercent answers.
    if (!vykcom_ReadFloat(newValue, percent, key)) return newValue;
    return fw::Value(place->SetOpacityPercent(percent));
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamClipper)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    const std::string text = newValue.asString();
    if (place == nullptr || text.empty()) return newValue;
    // Going from word to kind and back to word makes the row keep the slot kind's own name,
    // whatever spelling came in.
    const int kind = vyk_Node::SlotKindByName(text.c_str());
    place->SetClipper(kind);
    return fw::Value(vyk_Node::SlotKindName(kind));
}
