// Place rows of visible content: sprite, repeating texture with its offsets, particle system
// with its parameters and scale, button widget with its proc, extra content for the node
// slots, font and bitmap-font lettering. Rows that only store their value have no handler.
#include <deque>
#include <string>

#include "engine/core/app/language.h"
#include "engine/core/data/number_readers.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/data/text_parsers.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/effects/button_widget.h"
#include "engine/gameplay/params/place_param_handlers.h"
#include "engine/gameplay/params/place_params_common.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/ui/text_bmfont.h"
#include "framework/ui/widget.h"

namespace {

// Row numbers through which the two particle handlers reach each other: vykcom_PlaceParamParticles
// reads row 38, and vykcom_PlaceParamParticlesParams sets row 37 again. They must agree with the
// numbering of the parameter table, or the handlers read and set the wrong rows.
constexpr int rowParticles = 37;
constexpr int rowParticlesParams = 38;
constexpr std::size_t fontNameLimit = 60;

// Turns backslashes into slashes, so "ui\a.png" becomes "ui/a.png". The sprite, texture and font
// handlers also answer with this form, so the row keeps the changed spelling and not the one
// given.
std::string normalisedFileName(const fw::Value& value)
{
    std::string name = value.asString();
    vykcom_ReplaceAll(name, "\\", "/");
    return name;
}

// One axis of the texture offset, then the texture laid out again.
void setTextureOffset(const fw::Node* node, float fw::Vec2::*axis, const fw::Value& value)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return;
    // The result of the read is not tested: a refused number leaves the offset as it was, and the
    // texture is laid out again either way.
    vykcom_ReadFloat(value, place->textureOffset.*axis, "texture offset");
    place->UpdateTexture();
}

// The AddContent text: items separated by "&", each "key=value" (a key alone has an empty
// value); empty items are ignored and a later key replaces an earlier one. The place applies
// the items by kind, not in the order of the text: clears, then sprites, then armatures.
fw::ValueMap parseContentItems(const std::string& text)
{
    fw::ValueMap content;
    std::deque<std::string> items;
    vykutils_SplitString(text, "&", items, false);
    for (const std::string& item : items) {
        std::deque<std::string> parts;
        // Unlike the split above, this one keeps empty parts, so "key=" still yields a key with an
        // empty value. Only the first two parts are used: "a=b=c" stores "b" under "a".
        vykutils_SplitString(item, "=", parts, true);
        // Guards parts[0] below.
        if (parts.empty()) continue;
        content[parts[0]] = fw::Value(parts.size() > 1 ? parts[1] : std::string());
    }
    return content;
}

} // namespace

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamSprite)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    const std::string file = normalisedFileName(newValue);
    // The row keeps the name only when the place accepted the file; otherwise it ends up empty, so
    // reading it back does not report a sprite that failed to load.
    return fw::Value(place->SetSprite(file) ? file : std::string());
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTexture)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    const std::string file = normalisedFileName(newValue);
    return fw::Value(place->SetTexture(file) ? file : std::string());
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTextureX)
{
    setTextureOffset(node, &fw::Vec2::x, newValue);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamTextureY)
{
    setTextureOffset(node, &fw::Vec2::y, newValue);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamParticles)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    const std::string file = newValue.asString();
    fw::ValueMap params;
    // The parameters come from the neighbouring row in the map, not from this row's own value. A
    // later change to them has no effect on particles already made until this handler runs again,
    // which vykcom_PlaceParamParticlesParams brings about.
    vykcom_ParseKeyValueList(vykcom_GetParamValue(map, rowParticlesParams, node).asString(), params, false,
                             false);
    if (place->SetParticles(file, &params, vyk_Node::SlotBase) == nullptr) {
        // An empty name that yields no particles is not an error and stays out of the log.
        if (!file.empty()) fw::log("Can't load particles %s", file.c_str());
        return fw::Value(std::string());
    }
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamParticlesParams)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    // An empty text stops here, before the map is written and before the particles are set again.
    if (place == nullptr || newValue.asString().empty()) return newValue;
    // Must come before the particles row is set again: that handler reads the parameters from the
    // map and would otherwise build the system with the old ones.
    if (map != nullptr) (*map)[key] = newValue;
    // Row 38 names itself as the origin in the last argument. When extra says that the call came
    // from row 37, that row is not set again, which keeps the two rows from calling each other in
    // a circle.
    if (extra != rowParticles) vykcom_SetParam(map, node, rowParticles, 0, 0, nullptr, rowParticlesParams);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamParticlesScaleX)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    float scale = 0.0f;
    // The scale goes to the particle system that exists at this moment. Without one the value is
    // only answered back, and nothing on the place remembers it for a system loaded later.
    if (place != nullptr && place->particles != nullptr && vykcom_ReadFloat(newValue, scale, key))
        place->particles->setScaleX(scale);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamParticlesScaleY)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    float scale = 0.0f;
    if (place != nullptr && place->particles != nullptr && vykcom_ReadFloat(newValue, scale, key))
        place->particles->setScaleY(scale);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamWidget)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    // The held widget goes first, whatever follows. An empty text is thus the way to remove a
    // widget, and a text that cannot be turned into one leaves the place with none.
    place->SetWidget(nullptr);
    const std::string text = newValue.asString();
    if (text.empty()) return newValue;
    if (!place->SetWidget(vykcom_CreateButtonWidget(text, place))) {
        fw::log("Can't add widget:%s", text.c_str());
        return fw::Value(std::string());
    }
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamWidgetProc)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    // An empty text keeps the present proc, and a long text is not cut, unlike the proc rows of
    // durability and life.
    return vykcom_StoreProcText(place->widgetProc.handler, place->widgetProc.params, newValue,
                                vykcom_EmptyProcText::KeepsSlot, false);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamAddContent)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    const std::string text = newValue.asString();
    if (place == nullptr || text.empty()) return newValue;
    // The content goes to the extra slot, while the particles row above uses the base slot.
    place->LoadContent(parseContentItems(text), vyk_Node::SlotExtra);
    return newValue;
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamFont)
{
    std::string name = normalisedFileName(newValue);
    if (name.empty()) return newValue;
    // The cut comes before the place is looked up, so the answer is the same shortened name
    // whether or not a place is found.
    if (name.size() > fontNameLimit) name.resize(fontNameLimit);
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) {
        fw::log("Not found Active Place");
        return fw::Value(name);
    }
    vykcom_SetActivePlaceFont(place->index, name.c_str());
    // The cast gives null when there is no lettering or when it is of another kind. The font name
    // has been stored for the place by then, and only a bitmap-font lettering is changed at once.
    if (auto* lettering = dynamic_cast<fw::ui::TextBMFont*>(place->lettering)) {
        // The name is not used as a path itself: it is looked up as a string parameter, and the
        // result is the font file. The file is checked first, so a missing one is logged and the
        // lettering keeps its present font.
        const std::string fontFile = vykcom_GetStringParam(name);
        if (fw::FileUtils::getInstance()->isFileExist(fontFile))
            lettering->setFntFile(fontFile);
        else
            fw::log("Can't find font file:%s", fontFile.c_str());
    }
    return fw::Value(name);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamLettering)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    place->SetLettering(newValue.asString());
    return newValue;
}
