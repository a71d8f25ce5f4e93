// Place rows that show or hide a scene object, enable or disable kinds of its content, and
// set up the friend test that a touch on it must pass.
#include <cstdio>

#include "engine/core/data/number_readers.h"
#include "engine/core/data/word_tables.h"
#include "engine/gameplay/params/place_param_handlers.h"
#include "engine/gameplay/params/place_params_common.h"
#include "engine/gameplay/places/active_place_table.h"

namespace {

constexpr int rowEnable = 65;
constexpr int rowDisable = 66;
// Longest friend place name; longer names are cut.
constexpr std::size_t friendNameLimit = 63;

// Enable (enable set) or Disable: applies the kinds named by the value and, unless another
// row asked for this call, takes them off the other row's stored kinds so that no kind is
// both enabled and disabled.
fw::Value applyEnabling(fw::Node* node, const fw::Value& value, fw::ValueMap* map, int extra, bool enable)
{
    const std::string text = value.asString();
    if (text.empty()) return value;
    const uint32_t mask = vykcom_NodeKindMaskFromText(text);
    if (vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node)) place->SetEnabled(enable, mask, 0, false);

    if (extra == -1 && map != nullptr) {
        const int ownRow = enable ? rowEnable : rowDisable;
        const int otherRow = enable ? rowDisable : rowEnable;
        const uint32_t otherMask =
            vykcom_NodeKindMaskFromText(vykcom_GetParamValue(map, otherRow, node).asString());
        const std::string reduced = vykcom_NodeKindMaskToText(otherMask & ~mask);
        vykcom_SetParam(map, node, otherRow, 0, 0, reduced.c_str(), ownRow);
    }
    return fw::Value(vykcom_NodeKindMaskToText(mask));
}

fw::Value storeFriendProc(fw::Node* node, const fw::Value& value, vyk_PlaceProc vyk_ActivePlace::*slot)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return value;
    vyk_PlaceProc& proc = place->*slot;
    return vykcom_StoreProcText(proc.handler, proc.params, value, vykcom_EmptyProcText::KeepsSlot, true);
}

} // namespace

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamVisible)
{
    if (vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node)) place->SetVisible(newValue.asBool(), ~0u);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamEnable)
{
    return applyEnabling(node, newValue, map, extra, true);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDisable)
{
    return applyEnabling(node, newValue, map, extra, false);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTestFrend)
{
    std::string name = newValue.asString();
    if (name.empty()) return newValue;
    if (name.size() > friendNameLimit) name.resize(friendNameLimit);
    if (vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node))
        std::snprintf(place->friendTestName, sizeof place->friendTestName, "%s", name.c_str());
    return fw::Value(name);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTestFrendLevel)
{
    if (vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node))
        vykcom_ReadInt(newValue, place->friendLevel, key);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTestFrendAdd)
{
    if (vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node))
        vykcom_ReadInt(newValue, place->friendBonus, key);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTestFrendPassProc)
{
    return storeFriendProc(node, newValue, &vyk_ActivePlace::friendPassProc);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTestFrendFailPassProc)
{
    return storeFriendProc(node, newValue, &vyk_ActivePlace::friendFailProc);
}
