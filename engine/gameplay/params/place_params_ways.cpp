// The way rows: each fills one field of way i of the node's place.
#include <deque>
#include <string>

#include "engine/core/data/number_readers.h"
#include "engine/core/data/string_utils.h"
#include "engine/gameplay/params/place_params_common.h"
#include "engine/gameplay/params/way_param_handlers.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/ways/doo_records.h"

namespace {

// Each handler looks up way i through wayOf and writes its own field or fields of that record, so
// the rows of one way can arrive in any order. Without a place or a way no record changes. The
// tag, move type and episode rows answer the value in its stored or shortened form, the speed,
// height and length rows answer it as it came.
constexpr std::size_t episodeTextLimit = 1024;

// The way is found by the place's table index, not through the place's own array. Callers must
// test the result for null.
vyk_ActivePlaceWay* wayOf(fw::Node* node, int i)
{
    const vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    return place ? vykcom_GetActivePlaceWay(place->index, i) : nullptr;
}

} // namespace

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamWay)
{
    vyk_ActivePlaceWay* way = wayOf(node, i);
    if (way == nullptr) return newValue;
    const int tag = vykcom_IntOr(newValue, -1, key);
    // -1 is the one mark for "no way": "0" and "-5" both end as -1, "7" stays 7.
    way->targetTag = tag < 1 ? -1 : tag;
    return fw::Value(way->targetTag);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamMoveType)
{
    vyk_ActivePlaceWay* way = wayOf(node, i);
    const std::string text = newValue.asString();
    if (way == nullptr || text.empty()) return newValue;
    std::deque<std::string> parts;
    vykutils_SplitString(text, ",", parts, false);
    way->moveType = vykcom_MoveTypeId(parts.empty() ? std::string() : parts[0]);
    // The lock changes only when a second part is given: "Jump" alone on a locked way keeps the
    // lock and is answered as "Jump,Lock".
    if (parts.size() > 1) way->locked = vykcom_IsLockWord(parts[1]) ? 1 : 0;
    return fw::Value(std::string(vykcom_MoveTypeName(way->moveType)) + "," +
                     vykcom_LockWord(way->locked != 0));
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamWaySpeed)
{
    if (vyk_ActivePlaceWay* way = wayOf(node, i))
        way->speed = static_cast<float>(vykcom_IntOr(newValue, 0, key));
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamWayHeight)
{
    if (vyk_ActivePlaceWay* way = wayOf(node, i))
        way->height = static_cast<float>(vykcom_IntOr(newValue, 0, key));
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamWayMaxLen)
{
    if (vyk_ActivePlaceWay* way = wayOf(node, i)) vykcom_ReadFloat(newValue, way->maxLength, key);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamWayEpisode)
{
    std::string text = newValue.asString();
    // Cut before the way is looked up, so the answer is limited even when there is no way to store
    // it in.
    if (text.size() > episodeTextLimit) text.resize(episodeTextLimit);
    vyk_ActivePlaceWay* way = wayOf(node, i);
    if (way && !text.empty()) {
        // Cleared first so that nothing of an earlier episode mixes with the new one; an empty
        // text keeps the earlier episode.
        way->episode.Clear();
        vykcom_ParseEpisodeText(way->episode, text);
    }
    return fw::Value(text);
}
