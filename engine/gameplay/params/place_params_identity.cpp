// Place rows that give a scene object its identity: the parameter bundle, family, template,
// name (which attaches the place), icon, flag words, player-character name, team, opposer
// and group.
#include <cstring>
#include <strings.h>

#include "engine/core/data/flag_mask.h"
#include "engine/core/data/number_readers.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/scene/content_creation.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/params/place_param_handlers.h"
#include "engine/gameplay/params/place_params_common.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/log.h"
#include "framework/scene/node.h"
#include "framework/scene/sprite.h"

namespace {

// Longest place name; longer names are cut.
constexpr std::size_t placeNameLimit = 63;

// Only the first four entries are given; the language fills the other sixty with null pointers.
// Code that walks the table must therefore test an entry before reading it as a word.
const char* const flagNames[64] = {"Disabled", "BulletUnsens", "ContactAsChar", "Main"};

} // namespace

// The table has static lifetime and is not owned by the caller. The return type does not carry its
// length, so callers have to know that it holds 64 entries.
const char* const* vykcom_PlaceFlagNames()
{
    return flagNames;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamBundle)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    const std::string text = newValue.asString();
    // A new text replaces the whole map; keys of an earlier bundle do not survive, even when the
    // new text is empty.
    place->scratchMap.clear();
    std::size_t start = 0;
    // The test allows start to equal the size, which happens for an empty text or one ending in
    // ";". For "a=1;" the second pass starts at 4, finds an empty part and skips it, then start
    // becomes 5 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        if (!part.empty()) {
            // Only the first "=" divides the part, so "a=b=c" stores "b=c" under "a". A part
            // without "=" becomes a key with an empty value, and a repeated key keeps its last
            // value.
            const std::size_t equals = part.find('=');
            if (equals == std::string::npos)
                place->scratchMap[part] = fw::Value("");
            else
                place->scratchMap[part.substr(0, equals)] = fw::Value(part.substr(equals + 1));
        }
        start = end + 1;
    }
    return fw::Value(text);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamFamily)
{
    if (vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node)) place->family = newValue.asString();
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTemplate)
{
    if (vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node)) place->templateText = newValue.asString();
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTeam)
{
    if (vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node)) place->team = newValue.asString();
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamGroup)
{
    // A number that cannot be read leaves the group as it was, yet the row still answers with the
    // text it was given.
    if (vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node)) vykcom_ReadInt(newValue, place->group, key);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamName)
{
    std::string name = newValue.asString();
    if (name.empty()) return newValue;
    if (name.size() > placeNameLimit) {
        name.resize(placeNameLimit);
        fw::log("Name %s longer then %d, was cutoff", name.c_str(), static_cast<int>(placeNameLimit));
    }
    // The comparison ignores case, so "gg" and "Gg" are refused as well. The return comes before
    // the attachment, so a reserved name does not attach a place.
    if (strcasecmp(name.c_str(), "GG") == 0) {
        fw::log("GG name is reserved");
        return fw::Value("");
    }
    // This row does not ask for an existing place as its neighbours do, because it is the one that
    // attaches it. The name is set through the index, so the attachment has to come first.
    const int index = vykcom_AttachActivePlace(node, nullptr, -1, ~0u, false);
    if (index >= 0)
        vykcom_SetActivePlaceName(index, name.c_str());
    else
        fw::log("Cannot add or find Active Place");
    return fw::Value(name);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamIcon)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr || place->baseNode == nullptr) return newValue;
    std::string file = newValue.asString();
    vykcom_ReplaceAll(file, "\\", "/");
    // An empty name, or a file that gives no sprite, leaves the icon pointer unchanged; the name
    // is answered in either case.
    if (!file.empty()) {
        if (fw::Sprite* icon = vykcom_CreateSpriteFromFile(file)) {
            // Hidden before it joins the base node, so adding it shows nothing on the screen.
            icon->setVisible(false);
            place->baseNode->addChild(icon);
            place->icon = icon;
        }
    }
    return fw::Value(file);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamFlags)
{
    if (vykcom_PlaceOfParamNode(node) == nullptr) return newValue;
    // The text goes to a mask and back, so the row keeps the words as the flag table spells them
    // and not the raw input. The mask itself is not stored on the place.
    const std::uint64_t mask = vykcom_FlagMaskFromText(newValue.asString(), flagNames);
    std::string words;
    vykcom_FlagMaskToText(mask, words, flagNames);
    return fw::Value(words);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamGG)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return defaultValue;
    place->ggName.clear();
    const std::string text = newValue.asString();
    // A text that reads as a negative number, such as "-1", leaves the name empty, just as an
    // empty text does.
    if (newValue.asInt() >= 0 && !text.empty()) place->ggName = text;
    // Called with an empty name too, so that clearing the row also reaches the character registry.
    vykcom_ReplaceGG(place->character, place->ggName.c_str());
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamOpposer)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    const std::string name = newValue.asString();
    // The name is resolved once, when the row is set. A place that takes this name later is not
    // picked up until the row is set again.
    const vyk_ActivePlace* other = vykcom_GetActivePlace(vykcom_FindActivePlaceByName(name.c_str()));
    vyk_Character* otherCharacter = other ? other->character : nullptr;
    // Also runs with null, so an unknown name, or a place without a character, takes away the
    // present target. The opposer below is less strict and falls back to the other place's base
    // node.
    if (place->character) place->character->SetTarget(otherCharacter);
    if (otherCharacter)
        place->opposer = otherCharacter;
    else
        place->opposer = other ? other->baseNode : nullptr;
    return newValue;
}
