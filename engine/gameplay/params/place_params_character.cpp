// The character rows: making and removing a place's character, its opposer teams, its poses
// and current pose, compass model, default speed, pose-change episodes, offset from the place
// and the texts kept for scripts.
#include <cstdio>

#include "engine/core/data/number_readers.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/data/text_parsers.h"
#include "engine/core/data/word_tables.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/params/character_param_handlers.h"
#include "engine/gameplay/params/place_params_common.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/log.h"

namespace {

// Longest bone and arrival texts, and longest episode text.
constexpr std::size_t shortTextLimit = 60;
constexpr std::size_t episodeTextLimit = 1024;
// The marker of an opposer-team list that opposes every team.
const char* const allTeamsMarker = "*!";

// Null both for a node without a place and for a place without a character, so the rows below need
// a single test.
vyk_Character* characterOf(fw::Node* node)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    return place ? place->character : nullptr;
}

// The limit counts bytes: with a limit of 60, a text of 60 is unchanged and one of 61 loses its
// last byte.
std::string cut(std::string text, std::size_t limit)
{
    if (text.size() > limit) text.resize(limit);
    return text;
}

} // namespace

void vykcom_ActivePlaceCharacterUpdate(vyk_ActivePlace* place)
{
    if (place == nullptr || place->character == nullptr || place->baseNode == nullptr) return;
    // With the base node at 100,50 and an offset of 10,-5 the character lands at 110,45. The sum
    // starts from the base node each time, so repeated calls do not add up.
    place->character->setPosition(place->baseNode->getPosition() + place->characterOffset);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamCharacter)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    if (newValue.asBool()) {
        // Without a current scene no character is made, yet the value is still kept.
        if (vyk_Scene* scene = vykcom_GetCurrentScene()) {
            vykcom_CreateCharacter(place, scene, &place->character);
            // Has to follow the creation, which fills place->character through the pointer it is
            // given.
            vykcom_ReplaceGG(place->character, place->ggName.c_str());
        }
    } else if (place->character) {
        vykcom_RemoveCharacter(place->character);
    }
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamOpposerTeam)
{
    vyk_Character* character = characterOf(node);
    if (character == nullptr) return newValue;
    std::deque<std::string> parts;
    vykutils_SplitString(newValue.asString(), ",", parts, true);
    std::vector<std::string> teams(parts.begin(), parts.end());
    // An empty text or one of commas alone leaves no team, and front() on an empty vector is
    // undefined, so one empty name stands in.
    if (teams.empty()) teams.emplace_back();
    bool allTeams = false;
    // The marker counts only as the first item: "*!,red" opposes all teams and still passes "red"
    // along, while "red,*!" passes "*!" as an ordinary name. With the marker alone the list passed
    // is empty.
    if (teams.front() == allTeamsMarker) {
        allTeams = true;
        teams.erase(teams.begin());
    }
    character->SetOpposerTeams(std::move(teams), allTeams);
    // Runs after the new teams are set, so that the rebuilt list is made from them.
    vykcom_RebuildCharacterList();
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPose)
{
    std::string text = newValue.asString();
    vykcom_ReplaceAll(text, "\\", "/");
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    // An empty text returns before LoadPose, so it does not unload a pose already in slot i.
    if (text.empty() || place == nullptr) return fw::Value("");
    if (place->character == nullptr) {
        fw::log("Pose can be loaded only for character (%s)", place->name);
        return fw::Value("");
    }
    return fw::Value(place->character->LoadPose(text, i) ? text : std::string());
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamPoseBone)
{
    // Characters take no bone requests, so with a character the text is not kept.
    if (characterOf(node) != nullptr) return fw::Value("");
    return fw::Value(cut(newValue.asString(), shortTextLimit));
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamCurPose)
{
    vyk_Character* character = characterOf(node);
    if (character == nullptr) return newValue;
    int pose = 0;
    // The number is read first and SetPose runs only if that worked; an unreadable number and a
    // pose the character refuses both fall back to the default value.
    return vykcom_ReadInt(newValue, pose, key) && character->SetPose(pose, true) ? newValue : defaultValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamCompasMode)
{
    vyk_Character* character = characterOf(node);
    if (character == nullptr) return newValue;
    const int model = vykcom_CompasModelFromText(newValue.asString().c_str());
    character->SetCompassMode(model);
    return fw::Value(vykcom_CompasModelName(model));
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDefSpeed)
{
    vyk_Character* character = characterOf(node);
    if (character == nullptr) return newValue;
    const std::string text = newValue.asString();
    // An empty text sets the speed back to 1,1, and a text that cannot be read leaves these
    // starting values too, so the character is always given a speed.
    fw::Vec2 speed(1.0f, 1.0f);
    if (!text.empty()) vykcom_ReadVec2(text, speed, key);
    character->SetDefaultSpeed(speed);
    // Large enough for the worst case: the largest float takes 43 characters with its sign and two
    // decimals, so two of them, the comma and the end mark need 88.
    char out[96];
    // Equal axes are written once: 2,2 becomes "2.00", while 2,1.5 becomes "2.00,1.50".
    if (speed.x == speed.y)
        std::snprintf(out, sizeof out, "%0.2f", speed.x);
    else
        std::snprintf(out, sizeof out, "%0.2f%s%0.2f", speed.x, ",", speed.y);
    return fw::Value(out);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamChPoseAnim)
{
    const std::string text = cut(newValue.asString(), episodeTextLimit);
    vyk_Character* character = characterOf(node);
    // The two numbers of the key, i and j, choose the episode. An empty text leaves the one set
    // before, and only the character gets the cut text; the row keeps the full value.
    if (!text.empty() && character) character->SetPoseChangeEpisode(i, j, text);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamAnimCharWhenArr)
{
    const std::string text = cut(newValue.asString(), shortTextLimit);
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    // An empty text does not clear the stored animation. The cut text is answered even when the
    // node carries no place.
    if (place && !text.empty()) place->characterArrivalAnimation = text;
    return fw::Value(text);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamAnimPlaceWhenArr)
{
    const std::string text = cut(newValue.asString(), shortTextLimit);
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place && !text.empty()) place->placeArrivalAnimation = text;
    return fw::Value(text);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamCharPlaceX)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    // An unreadable number leaves this axis of the offset as it was. The offset is stored on the
    // place even before it has a character, and the update then simply does nothing.
    vykcom_ReadFloat(newValue, place->characterOffset.x, key);
    vykcom_ActivePlaceCharacterUpdate(place);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamCharPlaceY)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    vykcom_ReadFloat(newValue, place->characterOffset.y, key);
    vykcom_ActivePlaceCharacterUpdate(place);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamCharPickUp)
{
    if (characterOf(node) == nullptr) return newValue;
    const std::string name = newValue.asString();
    // The pick-up request itself does nothing; only the name is checked.
    return vykcom_FindActivePlaceByName(name.c_str()) >= 0 ? newValue : fw::Value("");
}
