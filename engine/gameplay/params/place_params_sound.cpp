// Place rows of sound and distance handling: the view-check mode of the place's nodes and
// the content kinds it acts on, the place's looping sound, the distances over which it
// fades, and the footfall names.
#include <deque>
#include <string>

#include "engine/core/data/number_readers.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/data/word_tables.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/params/place_param_handlers.h"
#include "engine/gameplay/params/place_params_common.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/log.h"

namespace {

// Each handler takes one row's value, finds the place carried by the node, writes into that place
// and answers the text the row is to keep. Without a place nothing is stored and the incoming
// value comes back. An empty value means different things by row: the mode, mask and
// collision-sound rows ignore it, the sound row stops the sound, the scale row returns to its
// defaults and the footfall row clears both names. The mode, mask and scale rows rebuild their
// answer from the state after the change, so it can differ from the text that came in.
constexpr std::size_t footfallTextLimit = 120;
constexpr std::size_t footfallNameLimit = 60;

// The footfall names from text: backslashes made slashes, cut to 120 characters, one name
// for both feet or two names separated by ";", each cut to 60. Returns the text used.
std::string storeFootfallNames(vyk_ActivePlace& place, std::string text)
{
    vykcom_ReplaceAll(text, "\\", "/");
    // This cut falls on the whole text before the split, so a long first name eats into the
    // second: 100 characters, ";" and 50 more leave 19 for the second name, while the first is
    // then cut to 60.
    if (text.size() > footfallTextLimit) text.resize(footfallTextLimit);
    std::deque<std::string> names;
    vykutils_SplitString(text, ";", names, false);
    // names[0] is read right below, so the list must hold at least one entry even when the
    // splitter yields none.
    if (names.empty()) names.push_back(text);
    place.footfallNames[0] = names[0].substr(0, footfallNameLimit);
    place.footfallNames[1] = (names.size() > 1 ? names[1] : names[0]).substr(0, footfallNameLimit);
    return text;
}

} // namespace

// The mode goes in through SetNodeSoundMode, which also passes it to the character and refreshes
// the volume, and is then read back from the base node for the answer.
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDistanceHandle)
{
    const std::string text = newValue.asString();
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr || text.empty()) return newValue;
    place->SetNodeSoundMode(vykcom_RadarModeFromText(text.c_str()));
    // The base node may be a plain framework node or null; the cast then gives null and the name
    // of mode 1 is answered.
    const auto* engineNode = dynamic_cast<const vyk_Node*>(place->baseNode);
    return fw::Value(vykcom_RadarModeName(engineNode != nullptr ? engineNode->GetViewCheckMode() : 1));
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDistanceHandleMask)
{
    const std::string text = newValue.asString();
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr || text.empty()) return newValue;
    place->distanceHandleMask = vykcom_NodeKindMaskFromText(text);
    return fw::Value(vykcom_NodeKindMaskToText(place->distanceHandleMask));
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamSound)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    const std::string file = newValue.asString();
    if (file.empty()) {
        place->StopSound();
        return newValue;
    }
    // Started looping and remembered: the remembered name is what lets SetSoundFactor restart the
    // sound once the place becomes audible again.
    place->StartSound(file, true, 1.0f, true);
    // StartSound uses the volume factor as it stood, so the factor is recomputed at once for the
    // place's present view-check mode.
    place->UpdateSoundVolume(1.0f);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamSoundDistanceScale)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    const std::string text = newValue.asString();
    vyk_ActivePlaceScale& record = place->scale;
    if (text.empty()) {
        // Back to factors 0.5 and 1.0; the Rescale below still runs, because the fresh record
        // knows nothing of the global scale.
        record = vyk_ActivePlaceScale();
    } else {
        std::deque<std::string> items;
        vykutils_SplitString(text, ",", items, false);
        if (items.empty()) items.push_back(text);
        vykcom_ReadFloat(items[0], record.nearFactor, key);
        // A missing second number takes the near factor, which must therefore be read first. "0.3"
        // gives 0.3 for both, "0.3,0.8" gives 0.3 and 0.8.
        record.farFactor =
            items.size() > 1 ? vykcom_FloatOr(items[1], record.nearFactor, key) : record.nearFactor;
    }
    // The scaled pair is derived and must follow each change of the factors: 0.3 and 0.8 under a
    // global scale of 2 become 0.6 and 1.6.
    record.Rescale(vykcom_GetActivePlaceGlobalScale());
    // Equal distances are answered as one number, "0.3000", unequal ones as "0.3000,0.8000"; the
    // text carries the unscaled factors, so reading it again does not apply the global scale
    // twice.
    if (record.scaledNear == record.scaledFar)
        return fw::Value(fw::StringUtils::format("%.4f", record.nearFactor));
    return fw::Value(fw::StringUtils::format("%.4f%s%.4f", record.nearFactor, ",", record.farFactor));
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamFootfallSound)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    const std::string text = newValue.asString();
    if (text.empty()) {
        place->footfallNames[0].clear();
        place->footfallNames[1].clear();
        return newValue;
    }
    return fw::Value(storeFootfallNames(*place, text));
}

// Writes the same two names as the footfall row, so the later of the two rows with text decides
// them; an empty value leaves them alone here.
VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamCollisionSound)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    const std::string text = newValue.asString();
    if (place == nullptr || text.empty()) return newValue;
    return fw::Value(storeFootfallNames(*place, text));
}
