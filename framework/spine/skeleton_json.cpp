// Skeleton JSON reader on simdjson's DOM. Every value is read through its error code: a missing
// optional key takes its default, a missing required key or a value of the wrong type stops the
// read with one log line. The document is parsed with a small depth limit, and the walk below
// follows the fixed layout of the format, so no input can nest the reader deeper.
#include "framework/spine/skeleton_json.h"

#include "framework/base/file_utils.h"
#include "framework/base/log.h"

#include <simdjson.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <tuple>

namespace fw {
namespace spine {

namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// Deepest nesting a skeleton file needs is about ten levels (animation, deform, skin, slot,
// attachment, keys, key, vertices); anything much deeper is refused by the parser.
constexpr std::size_t maxJsonDepth = 32;

// Kept in double so that an angle is rounded to float only after the cosine and sine are taken in
// placeRegionCorners; 90 degrees becomes about 1.5707963.
constexpr double degreesToRadians = 3.14159265358979323846 / 180.0;

// Returns false for a character that is no hex digit and leaves `out` as it was. Both letter cases
// are taken, so 'a' and 'A' give 10 and 'F' gives 15.
bool hexDigit(char c, int& out)
{
    if (c >= '0' && c <= '9')
        out = c - '0';
    else if (c >= 'a' && c <= 'f')
        out = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        out = c - 'A' + 10;
    else
        return false;
    return true;
}

// "RRGGBBAA" (or "RRGGBB", alpha 1) into a colour.
bool parseColor(std::string_view text, Color4F& out)
{
    // The two accepted lengths make the loop below run three or four times, so it can neither
    // index past the text nor past `channels`.
    if (text.size() != 8 && text.size() != 6) return false;
    // Alpha starts at 1 and is overwritten only by a fourth pair of digits. "FF8000" gives 1,
    // 128/255 (about 0.502), 0 and alpha 1; "FF800000" gives the same colour with alpha 0.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
        int high = 0, low = 0;
        if (!hexDigit(text[2 * i], high) || !hexDigit(text[2 * i + 1], low)) return false;
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    // `out` is written only after the whole text has been accepted, so a refused text leaves the
    // caller's default colour untouched.
    out = Color4F(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// A linked mesh read before its parent is known.
struct PendingLinkedMesh
{
    // The same object the skin already holds. linkMesh fills it in place, so the skin's entry gets
    // its geometry without being replaced.
    std::shared_ptr<MeshAttachment> mesh;
    // Index of the slot the linked mesh sits on. The parent is looked up under this same slot, in
    // the skin named by `skin`.
    int slot = 0;
    std::string parent, skin;
    bool inheritDeform = true;
};

// Reads one skeleton and is then thrown away. Nearly every method returns true to go on and false
// once the read has failed, with the reason already logged at the point of failure, so callers
// pass false up without logging again. The values go straight into `_data`, which is handed out
// only when the last step has succeeded. `_data`, the deferred linked meshes and the log memory
// belong to one read and are not reset, so one reader must not be used for a second document.
class SkeletonJsonReader
{
public:
    SkeletonJsonReader(std::shared_ptr<Atlas> atlas, float scale, const std::string& name)
        : _atlas(std::move(atlas)), _scale(scale), _name(name)
    {
    }

    std::shared_ptr<SkeletonData> read(std::string_view json)
    {
        // asFloat refuses non-finite numbers from the document, but the scale comes from the
        // caller and multiplies positions, lengths and deforms. A NaN here would spread through
        // the whole skeleton without tripping a later check.
        if (!std::isfinite(_scale)) {
            fail("load scale is not a finite number");
            return nullptr;
        }
        simdjson::dom::parser parser;
        element root;
        // Allocating before the parse is what puts the depth limit in force; parse() alone would
        // allocate with the library's much larger default depth. The extra byte keeps the
        // requested capacity above zero for empty text, which parse() then reports as an error.
        simdjson::error_code error = parser.allocate(json.size() + 1, maxJsonDepth);
        // `root` and every object, array and string view taken from it point into memory of
        // `parser`. The parser therefore has to outlive the whole walk below, and text that is
        // kept is copied into std::string.
        if (!error) error = parser.parse(json.data(), json.size()).get(root);
        if (error) {
            fail("not readable JSON (%s)", simdjson::error_message(error));
            return nullptr;
        }
        _data = std::make_shared<SkeletonData>();
        _data->name = _name;
        // Attachments keep raw pointers to regions inside the atlas. Storing the shared pointer in
        // the data keeps those regions alive as long as the skeleton data.
        _data->atlas = _atlas;
        object top;
        // The order matters, because names are turned into indices or pointers as they are read.
        // Slots and constraints look up bones, and path constraints look up slots. Skins look up
        // slots and the constraints they bring. Linked meshes need the finished skins. Animations
        // need all of these and the events, and deform keys need the vertex counts of resolved
        // meshes. The || chain stops at the first step that fails.
        if (!asObject(root, "the document", top) || !readSkeleton(top) || !readBones(top) ||
            !readSlots(top) || !readIkConstraints(top) || !readTransformConstraints(top) ||
            !readPathConstraints(top) || !readSkins(top) || !resolveLinkedMeshes() || !readEvents(top) ||
            !readAnimations(top))
            return nullptr;
        return _data;
    }

private:
    // ---- reporting ----

    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        // Text that does not fit is cut at 511 characters by vsnprintf, which still terminates it.
        // That matters because messages quote names of arbitrary length from the document.
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        // The finished message is passed as an argument to "%s" and not as the format, so a
        // percent sign in a name from the document is printed as it stands.
        log("Skeleton %s: %s", _name.c_str(), text);
        return false;
    }

    // Data the runtime reads but cannot act on: one log line per kind and skeleton.
    void notHonouredOnce(const std::string& what)
    {
        // insert() reports in `second` whether the text was new, so a skeleton with fifty events
        // that carry audio logs one line and not fifty.
        if (_notHonoured.insert(what).second)
            log("Skeleton %s: %s not supported, ignored", _name.c_str(), what.c_str());
    }

    // ---- typed access ----

    bool asObject(element value, const char* what, object& out)
    {
        // get() returns an error code that is zero on success, so a true condition here and in the
        // readers below means the value had another type.
        if (value.get(out)) return fail("%s is not an object", what);
        return true;
    }

    bool asArray(element value, const char* what, array& out)
    {
        if (value.get(out)) return fail("%s is not an array", what);
        return true;
    }

    bool asString(element value, const char* what, std::string& out)
    {
        std::string_view text;
        if (value.get(text)) return fail("%s is not a string", what);
        // The view points into the parser's memory, which goes away when read() returns, hence the
        // copy. Using the size keeps text with an embedded zero character whole.
        out.assign(text.data(), text.size());
        return true;
    }

    bool asNumber(element value, const char* what, double& out)
    {
        // The parser gives 5, 5.0 and an integer above the signed 64-bit range three different
        // types. All three are accepted as a double here, so a file may write a whole number with
        // or without a decimal point.
        switch (value.type()) {
        case element_type::INT64: {
            int64_t v = 0;
            if (value.get(v)) return fail("%s is not a number", what);
            out = static_cast<double>(v);
            return true;
        }
        case element_type::UINT64: {
            uint64_t v = 0;
            if (value.get(v)) return fail("%s is not a number", what);
            out = static_cast<double>(v);
            return true;
        }
        case element_type::DOUBLE:
            if (value.get(out)) return fail("%s is not a number", what);
            return true;
        default:
            return fail("%s is not a number", what);
        }
    }

    bool asFloat(element value, const char* what, float& out)
    {
        double number = 0;
        if (!asNumber(value, what, number)) return false;
        // Written as a negated "less or equal" so that NaN would fail as well as a value that is
        // too large. The test has to come before the cast, since converting a double outside the
        // range of float is undefined.
        if (!(std::fabs(number) <= FLT_MAX)) return fail("%s is out of range", what);
        out = static_cast<float>(number);
        return true;
    }

    bool asInt(element value, const char* what, int& out)
    {
        double number = 0;
        if (!asNumber(value, what, number)) return false;
        // A whole number written as 3.0 is accepted and 3.5 is refused. The range test protects
        // the cast below, which is undefined for values an int cannot hold. Each 32-bit integer is
        // exact in a double, so nothing is rounded on the way.
        if (number != std::floor(number) || number < -2147483648.0 || number > 2147483647.0)
            return fail("%s is not an integer", what);
        out = static_cast<int>(number);
        return true;
    }

    bool asBool(element value, const char* what, bool& out)
    {
        if (value.get(out)) return fail("%s is not true or false", what);
        return true;
    }

    // Looks a key up; `found` is false for a missing key (and for null, which the format writes for
    // "no value"), which is no failure.
    bool lookup(object map, const char* key, element& out, bool& found)
    {
        const simdjson::error_code error = map.at_key(key).get(out);
        if (error == simdjson::NO_SUCH_FIELD) {
            found = false;
            return true;
        }
        if (error) return fail("cannot read \"%s\" (%s)", key, simdjson::error_message(error));
        // Treating null like a missing key lets an attachment key with "name": null read as a key
        // without a name, where asString would have stopped the read.
        found = !out.is_null();
        return true;
    }

    // Reads an optional value with one of the as... readers; a missing key gives the fallback.
    template <typename T>
    bool readOptional(object map, const char* key, const T& fallback, T& out,
                      bool (SkeletonJsonReader::*read)(element, const char*, T&))
    {
        element value;
        bool found = false;
        if (!lookup(map, key, value, found)) return false;
        if (!found) {
            out = fallback;
            return true;
        }
        return (this->*read)(value, key, out);
    }

    bool optFloat(object map, const char* key, float fallback, float& out)
    {
        return readOptional(map, key, fallback, out, &SkeletonJsonReader::asFloat);
    }

    // Reads a length or position and applies the load scale.
    bool optScaled(object map, const char* key, float fallback, float& out)
    {
        // The scale is applied to the fallback too, so `fallback` is given in the file's units.
        // With a scale of 0.5 a region without "width" gets 32 * 0.5 = 16.
        if (!optFloat(map, key, fallback, out)) return false;
        out *= _scale;
        return true;
    }

    bool optInt(object map, const char* key, int fallback, int& out)
    {
        return readOptional(map, key, fallback, out, &SkeletonJsonReader::asInt);
    }

    bool optBool(object map, const char* key, bool fallback, bool& out)
    {
        return readOptional(map, key, fallback, out, &SkeletonJsonReader::asBool);
    }

    bool optString(object map, const char* key, const std::string& fallback, std::string& out)
    {
        return readOptional(map, key, fallback, out, &SkeletonJsonReader::asString);
    }

    bool reqString(object map, const char* key, std::string& out)
    {
        element value;
        bool found = false;
        if (!lookup(map, key, value, found)) return false;
        if (!found) return fail("\"%s\" is missing", key);
        return asString(value, key, out);
    }

    bool optObject(object map, const char* key, object& out, bool& found)
    {
        element value;
        if (!lookup(map, key, value, found)) return false;
        // When the key is missing this succeeds with `found` false and `out` unset, so callers
        // have to check `found` before they walk the object. optArray follows the same rule.
        return !found || asObject(value, key, out);
    }

    bool optArray(object map, const char* key, array& out, bool& found)
    {
        element value;
        if (!lookup(map, key, value, found)) return false;
        return !found || asArray(value, key, out);
    }

    bool optColor(object map, const char* key, Color4F& out)
    {
        std::string text;
        if (!optString(map, key, std::string(), text)) return false;
        // A missing colour is a success that leaves `out` alone, so the caller has to put the
        // default there first. Slots and attachments rely on the white set by their structs.
        if (text.empty()) return true;
        if (!parseColor(text, out)) return fail("\"%s\" is not a colour: %s", key, text.c_str());
        return true;
    }

    // "dark": "RRGGBB", the slot's second tint colour.
    bool optDarkColor(object map, SlotData& slot)
    {
        std::string text;
        if (!optString(map, "dark", std::string(), text)) return false;
        if (text.empty()) return true;
        if (!parseColor(text, slot.darkColor)) return fail("\"dark\" is not a colour: %s", text.c_str());
        // The text may carry eight digits, since parseColor takes both lengths. Any alpha it
        // brings is replaced by 1. `hasDarkColor` is set only here, after the text was accepted,
        // so a slot without "dark" keeps it false.
        slot.darkColor.a = 1;
        slot.hasDarkColor = true;
        return true;
    }

    bool floatArray(array values, const char* what, float scale, std::vector<float>& out)
    {
        // Whatever `out` held is dropped first. On failure it may be left partly filled, which
        // does no harm because the read is abandoned then.
        out.clear();
        out.reserve(values.size());
        for (element value : values) {
            float number = 0;
            if (!asFloat(value, what, number)) return false;
            out.push_back(number * scale);
        }
        return true;
    }

    bool boneByName(object map, const char* key, int& out)
    {
        std::string name;
        if (!reqString(map, key, name)) return false;
        // The lookup sees only the bones read so far. It is used by slots and constraints, which
        // are read after the last bone, so the index stays valid.
        out = _data->findBoneIndex(name);
        if (out < 0) return fail("bone \"%s\" not found", name.c_str());
        return true;
    }

    bool bonesByName(object map, const char* what, std::vector<int>& out)
    {
        array names;
        bool found = false;
        if (!optArray(map, "bones", names, found)) return false;
        // A missing list is an error, while an empty one passes. Callers that need at least one
        // bone have to check that themselves, as readIkConstraints does.
        if (!found) return fail("%s names no bones", what);
        for (element value : names) {
            std::string name;
            if (!asString(value, "bone name", name)) return false;
            const int index = _data->findBoneIndex(name);
            if (index < 0) return fail("%s: bone \"%s\" not found", what, name.c_str());
            // Indices are appended in the file's order, which callers depend on: for IK the first
            // entry must be the parent of the second.
            out.push_back(index);
        }
        return true;
    }

    // ---- setup data ----

    bool readSkeleton(object top)
    {
        object skeleton;
        bool found = false;
        // If the document has no "skeleton" object, `version` stays empty and the next check stops
        // the read. The fields after it can therefore use `skeleton` without testing `found`
        // again.
        if (!optObject(top, "skeleton", skeleton, found)) return false;
        std::string version;
        if (found && !optString(skeleton, "spine", std::string(), version)) return false;
        if (version.empty()) return fail("names no editor version; versions 3.5 to 3.8 are read");
        // "3.<minor>" followed by the end or by a dot and the patch number.
        const bool known = version.size() >= 3 && version[0] == '3' && version[1] == '.' &&
                           version[2] >= '5' && version[2] <= '8' &&
                           (version.size() == 3 || version[3] == '.');
        if (!known) return fail("version %s is not read; versions 3.5 to 3.8 are", version.c_str());
        const int minor = version[2] - '0';
        // Decides which layout readSkins and readCurve expect. It must be set before either runs,
        // which is one reason why the skeleton header is read first.
        _newForm = minor >= 8;
        _data->version = version;
        // Editor settings (frame rate, image and audio folders) are read for their type only.
        float fps = 0;
        std::string folder;
        return optString(skeleton, "hash", std::string(), _data->hash) &&
               optScaled(skeleton, "x", 0, _data->x) && optScaled(skeleton, "y", 0, _data->y) &&
               optScaled(skeleton, "width", 0, _data->width) &&
               optScaled(skeleton, "height", 0, _data->height) && optFloat(skeleton, "fps", 30, fps) &&
               optString(skeleton, "images", std::string(), folder) &&
               optString(skeleton, "audio", std::string(), folder);
    }

    bool readBones(object top)
    {
        array bones;
        bool found = false;
        if (!optArray(top, "bones", bones, found)) return false;
        // Missing bones are accepted here. Anything that refers to a bone later fails in its own
        // lookup.
        if (!found) return true;
        for (element value : bones) {
            object map;
            if (!asObject(value, "a bone", map)) return false;
            BoneData bone;
            // Taken before the bone is pushed, so the index equals the position the bone will have
            // in the vector.
            bone.index = static_cast<int>(_data->bones.size());
            if (!reqString(map, "name", bone.name)) return false;
            std::string parent;
            if (!optString(map, "parent", std::string(), parent)) return false;
            if (!parent.empty()) {
                // The bone being read is not in the vector yet, so the search finds earlier bones
                // only. This is what guarantees that parents come before children and that a bone
                // cannot be its own ancestor: a parent listed later in the file is reported as not
                // found.
                bone.parent = _data->findBoneIndex(parent);
                if (bone.parent < 0)
                    return fail("parent \"%s\" of bone \"%s\" not found", parent.c_str(), bone.name.c_str());
            }
            std::string transform;
            // Lengths and positions take the load scale; angles and scale factors do not, since
            // they mean the same at any size.
            if (!optScaled(map, "length", 0, bone.length) || !optScaled(map, "x", 0, bone.x) ||
                !optScaled(map, "y", 0, bone.y) || !optFloat(map, "rotation", 0, bone.rotation) ||
                !optFloat(map, "scaleX", 1, bone.scaleX) || !optFloat(map, "scaleY", 1, bone.scaleY) ||
                !optFloat(map, "shearX", 0, bone.shearX) || !optFloat(map, "shearY", 0, bone.shearY) ||
                !optString(map, "transform", "normal", transform) ||
                !optBool(map, "skin", false, bone.skinRequired))
                return false;
            // The bone's colour is checked for its form and then dropped; BoneData has no field
            // for it.
            Color4F editorColor;
            if (!optColor(map, "color", editorColor)) return false;
            static const struct
            {
                const char* name;
                TransformMode mode;
            } modes[] = {
                {"normal", TransformMode::Normal},
                {"onlyTranslation", TransformMode::OnlyTranslation},
                {"noRotationOrReflection", TransformMode::NoRotationOrReflection},
                {"noScale", TransformMode::NoScale},
                {"noScaleOrReflection", TransformMode::NoScaleOrReflection},
            };
            bool known = false;
            for (const auto& mode : modes) {
                if (transform == mode.name) {
                    bone.transformMode = mode.mode;
                    known = true;
                }
            }
            // An unknown word stops the read instead of falling back to Normal, so a misspelt mode
            // is noticed in the log and not as a wrong pose.
            if (!known)
                return fail("bone \"%s\": unknown transform \"%s\"", bone.name.c_str(), transform.c_str());
            _data->bones.push_back(std::move(bone));
        }
        return true;
    }

    bool readSlots(object top)
    {
        array slots;
        bool found = false;
        if (!optArray(top, "slots", slots, found)) return false;
        if (!found) return true;
        for (element value : slots) {
            object map;
            if (!asObject(value, "a slot", map)) return false;
            SlotData slot;
            slot.index = static_cast<int>(_data->slots.size());
            std::string blend;
            // The bone is resolved to an index at once, which is why bones have to be read before
            // slots. The attachment stays a name, because the skins that hold attachments are read
            // later.
            if (!reqString(map, "name", slot.name) || !boneByName(map, "bone", slot.bone) ||
                !optColor(map, "color", slot.color) || !optDarkColor(map, slot) ||
                !optString(map, "attachment", std::string(), slot.attachmentName) ||
                !optString(map, "blend", "normal", blend))
                return false;
            if (blend == "normal")
                slot.blendMode = BlendMode::Normal;
            else if (blend == "additive")
                slot.blendMode = BlendMode::Additive;
            else if (blend == "multiply")
                slot.blendMode = BlendMode::Multiply;
            else if (blend == "screen")
                slot.blendMode = BlendMode::Screen;
            else
                return fail("slot \"%s\": unknown blend \"%s\"", slot.name.c_str(), blend.c_str());
            _data->slots.push_back(std::move(slot));
        }
        return true;
    }

    bool readIkConstraints(object top)
    {
        array constraints;
        bool found = false;
        if (!optArray(top, "ik", constraints, found)) return false;
        if (!found) return true;
        for (element value : constraints) {
            object map;
            if (!asObject(value, "an IK constraint", map)) return false;
            IkConstraintData ik;
            // The file stores the bend as a flag, while the data keeps a sign of 1 or -1 that is
            // set after the checks below.
            bool bendPositive = true;
            // For IK and transform constraints "target" names a bone; for a path constraint it
            // names a slot. The same key therefore goes through different lookups.
            if (!reqString(map, "name", ik.name) || !optInt(map, "order", 0, ik.order) ||
                !bonesByName(map, "IK constraint", ik.bones) || !boneByName(map, "target", ik.target) ||
                !optFloat(map, "mix", 1, ik.mix) || !optScaled(map, "softness", 0, ik.softness) ||
                !optBool(map, "bendPositive", true, bendPositive) ||
                !optBool(map, "compress", false, ik.compress) ||
                !optBool(map, "stretch", false, ik.stretch) || !optBool(map, "uniform", false, ik.uniform) ||
                !optBool(map, "skin", false, ik.skinRequired))
                return false;
            if (ik.bones.empty() || ik.bones.size() > 2)
                return fail("IK constraint \"%s\" has %zu bones; one or two are read", ik.name.c_str(),
                            ik.bones.size());
            // Both indices come from bonesByName and are valid, so the bones can be read directly.
            // The bones must be direct parent and child: a chain with another bone between them is
            // refused.
            if (ik.bones.size() == 2 && _data->bones[ik.bones[1]].parent != ik.bones[0])
                return fail("IK constraint \"%s\": the second bone is not a child of the first",
                            ik.name.c_str());
            ik.bendDirection = bendPositive ? 1 : -1;
            _data->ikConstraints.push_back(std::move(ik));
        }
        return true;
    }

    bool readTransformConstraints(object top)
    {
        array constraints;
        bool found = false;
        if (!optArray(top, "transform", constraints, found)) return false;
        if (!found) return true;
        for (element value : constraints) {
            object map;
            if (!asObject(value, "a transform constraint", map)) return false;
            TransformConstraintData tc;
            // The offsets for scale and shear default to 0, unlike a bone's own scale of 1,
            // because they are additions. The four mixes default to 1. Of the offsets only x and y
            // are lengths and take the load scale.
            if (!reqString(map, "name", tc.name) || !optInt(map, "order", 0, tc.order) ||
                !bonesByName(map, "transform constraint", tc.bones) ||
                !boneByName(map, "target", tc.target) || !optFloat(map, "rotation", 0, tc.offsetRotation) ||
                !optScaled(map, "x", 0, tc.offsetX) || !optScaled(map, "y", 0, tc.offsetY) ||
                !optFloat(map, "scaleX", 0, tc.offsetScaleX) ||
                !optFloat(map, "scaleY", 0, tc.offsetScaleY) ||
                !optFloat(map, "shearY", 0, tc.offsetShearY) ||
                !optFloat(map, "rotateMix", 1, tc.rotateMix) ||
                !optFloat(map, "translateMix", 1, tc.translateMix) ||
                !optFloat(map, "scaleMix", 1, tc.scaleMix) || !optFloat(map, "shearMix", 1, tc.shearMix) ||
                !optBool(map, "relative", false, tc.relative) || !optBool(map, "local", false, tc.local) ||
                !optBool(map, "skin", false, tc.skinRequired))
                return false;
            _data->transformConstraints.push_back(std::move(tc));
        }
        return true;
    }

    bool readPathConstraints(object top)
    {
        array constraints;
        bool found = false;
        if (!optArray(top, "path", constraints, found)) return false;
        if (!found) return true;
        for (element value : constraints) {
            object map;
            if (!asObject(value, "a path constraint", map)) return false;
            PathConstraintData path;
            std::string target, positionMode, spacingMode, rotateMode;
            // "position" and "spacing" are read unscaled here, because whether they are distances
            // depends on the modes, which are still plain text at this point.
            if (!reqString(map, "name", path.name) || !optInt(map, "order", 0, path.order) ||
                !optBool(map, "skin", false, path.skinRequired) ||
                !bonesByName(map, "path constraint", path.bones) || !reqString(map, "target", target) ||
                !optString(map, "positionMode", "percent", positionMode) ||
                !optString(map, "spacingMode", "length", spacingMode) ||
                !optString(map, "rotateMode", "tangent", rotateMode) ||
                !optFloat(map, "rotation", 0, path.offsetRotation) ||
                !optFloat(map, "position", 0, path.position) || !optFloat(map, "spacing", 0, path.spacing) ||
                !optFloat(map, "rotateMix", 1, path.rotateMix) ||
                !optFloat(map, "translateMix", 1, path.translateMix))
                return false;
            path.target = _data->findSlotIndex(target);
            if (path.target < 0)
                return fail("path constraint \"%s\": slot \"%s\" not found", path.name.c_str(),
                            target.c_str());
            if (!pathModes(path, positionMode, spacingMode, rotateMode)) return false;
            // The scale is applied once the modes are known. With a load scale of 0.5 a fixed
            // position of 100 becomes 50, while a percent position of 0.25 stays 0.25.
            if (path.positionMode == PositionMode::Fixed) path.position *= _scale;
            // Length and Fixed spacing are both distances and are scaled; Percent is the one mode
            // that is not. readPathTimelines has to use the same rules for its keys, or an
            // animated value would not match the setup value.
            if (path.spacingMode != SpacingMode::Percent) path.spacing *= _scale;
            _data->pathConstraints.push_back(std::move(path));
        }
        return true;
    }

    bool pathModes(PathConstraintData& path, const std::string& position, const std::string& spacing,
                   const std::string& rotate)
    {
        // The words "percent", "length" and "tangent" have no assignment of their own, because
        // they match the defaults in PathConstraintData. The struct passed in must therefore be
        // freshly made.
        if (position == "fixed")
            path.positionMode = PositionMode::Fixed;
        else if (position != "percent")
            return fail("path constraint \"%s\": unknown position mode \"%s\"", path.name.c_str(),
                        position.c_str());
        if (spacing == "fixed")
            path.spacingMode = SpacingMode::Fixed;
        else if (spacing == "percent")
            path.spacingMode = SpacingMode::Percent;
        else if (spacing != "length")
            return fail("path constraint \"%s\": unknown spacing mode \"%s\"", path.name.c_str(),
                        spacing.c_str());
        if (rotate == "chain")
            path.rotateMode = RotateMode::Chain;
        else if (rotate == "chainScale")
            path.rotateMode = RotateMode::ChainScale;
        else if (rotate != "tangent")
            return fail("path constraint \"%s\": unknown rotate mode \"%s\"", path.name.c_str(),
                        rotate.c_str());
        return true;
    }

    // ---- skins and attachments ----

    bool readSkins(object top)
    {
        element skins;
        bool found = false;
        if (!lookup(top, "skins", skins, found)) return false;
        if (!found) return true;
        // In the newer layout the skins form a list and each has a name and a scope; in the older
        // one they form an object keyed by skin name, whose values are the slots directly. Both
        // end up in addSkin.
        if (_newForm) {
            // [{"name": ..., "attachments": {slot: {name: attachment}}}, ...]
            array list;
            if (!asArray(skins, "skins", list)) return false;
            for (element value : list) {
                object map;
                std::string name;
                object attachments;
                bool hasAttachments = false;
                if (!asObject(value, "a skin", map) || !reqString(map, "name", name) ||
                    !optObject(map, "attachments", attachments, hasAttachments))
                    return false;
                if (!addSkin(name, hasAttachments ? &attachments : nullptr)) return false;
                // addSkin has just appended the skin, so back() is the one this map describes. The
                // call must stay directly after it.
                if (!readSkinScope(map, *_data->skins.back())) return false;
            }
        } else {
            // {skin name: {slot: {name: attachment}}}
            object map;
            if (!asObject(skins, "skins", map)) return false;
            for (auto field : map) {
                object attachments;
                if (!asObject(field.value, "a skin", attachments)) return false;
                if (!addSkin(std::string(field.key), &attachments)) return false;
            }
        }
        return true;
    }

    // The bones and constraints a skin brings: {"bones": [names], "ik": [...], "transform":
    // [...], "path": [...]}.
    bool readSkinScope(object map, Skin& skin)
    {
        // One helper serves the four lists and takes the matching lookup as `find`. The lookups
        // return -1 for an unknown name, which stops the read. The constraints must already be in
        // `_data`, so skins are read after them.
        auto names = [&](const char* key, std::vector<int>& out, auto find) {
            array list;
            bool found = false;
            if (!optArray(map, key, list, found)) return false;
            if (!found) return true;
            for (element value : list) {
                std::string name;
                if (!asString(value, key, name)) return false;
                const int index = find(name);
                if (index < 0)
                    return fail("skin \"%s\": %s \"%s\" not found", skin.name.c_str(), key, name.c_str());
                out.push_back(index);
            }
            return true;
        };
        const SkeletonData& data = *_data;
        return names("bones", skin.bones, [&](const std::string& n) { return data.findBoneIndex(n); }) &&
               names("ik", skin.ikConstraints,
                     [&](const std::string& n) { return data.findIkConstraintIndex(n); }) &&
               names("transform", skin.transformConstraints,
                     [&](const std::string& n) { return data.findTransformConstraintIndex(n); }) &&
               names("path", skin.pathConstraints,
                     [&](const std::string& n) { return data.findPathConstraintIndex(n); });
    }

    bool addSkin(const std::string& name, const object* slots)
    {
        // Skins are addressed by name from linked meshes and deform timelines, so two with the
        // same name would be ambiguous. The check comes before any attachment is read.
        if (_data->findSkin(name)) return fail("skin \"%s\" is named twice", name.c_str());
        auto skin = std::make_shared<Skin>();
        skin->name = name;
        if (slots) {
            for (auto slotField : *slots) {
                const std::string slotName(slotField.key);
                const int slotIndex = _data->findSlotIndex(slotName);
                if (slotIndex < 0)
                    return fail("skin \"%s\": slot \"%s\" not found", name.c_str(), slotName.c_str());
                object attachments;
                if (!asObject(slotField.value, "a skin slot", attachments)) return false;
                for (auto attachmentField : attachments) {
                    object map;
                    if (!asObject(attachmentField.value, "an attachment", map)) return false;
                    if (!readAttachment(map, std::string(attachmentField.key), slotIndex, *skin))
                        return false;
                }
            }
        }
        // The skin is appended only once its attachments have been read. While they are being read
        // it cannot be found by name, which is why a linked mesh does not look for its parent
        // there but is put aside for resolveLinkedMeshes.
        _data->skins.push_back(skin);
        // A plain pointer is enough: the shared pointer in `skins` owns the skin, and its address
        // does not change when that vector grows.
        if (name == "default") _data->defaultSkin = skin.get();
        return true;
    }

    bool readAttachment(object map, const std::string& key, int slotIndex, Skin& skin)
    {
        std::string type;
        // A missing "type" means a region attachment, so plain images need no type in the file.
        if (!optString(map, "type", "region", type)) return false;
        std::shared_ptr<Attachment> attachment;
        if (type == "region") {
            auto region = std::make_shared<RegionAttachment>();
            if (!readRegion(map, key, *region)) return false;
            attachment = region;
        } else if (type == "mesh" || type == "skinnedmesh" || type == "weightedmesh") {
            auto mesh = std::make_shared<MeshAttachment>();
            if (!readMesh(map, key, *mesh)) return false;
            attachment = mesh;
        } else if (type == "linkedmesh") {
            auto mesh = std::make_shared<MeshAttachment>();
            // The shared pointer itself is passed on, not just a reference, because the pending
            // entry shares the mesh with the skin until its parent is found.
            if (!readLinkedMesh(map, key, slotIndex, mesh)) return false;
            attachment = mesh;
        } else if (type == "boundingbox") {
            auto box = std::make_shared<BoundingBoxAttachment>();
            if (!readPolygon(map, key, 1, *box)) return false;
            attachment = box;
        } else if (type == "clipping") {
            auto clip = std::make_shared<ClippingAttachment>();
            if (!readClipping(map, key, *clip)) return false;
            attachment = clip;
        } else if (type == "path") {
            auto path = std::make_shared<PathAttachment>();
            if (!readPath(map, key, *path)) return false;
            attachment = path;
        } else if (type == "point") {
            auto point = std::make_shared<PointAttachment>();
            if (!optString(map, "name", key, point->name) || !optColor(map, "color", point->color) ||
                !optScaled(map, "x", 0, point->x) || !optScaled(map, "y", 0, point->y) ||
                !optFloat(map, "rotation", 0, point->rotation))
                return false;
            attachment = point;
        } else {
            return fail("attachment \"%s\": unknown type \"%s\"", key.c_str(), type.c_str());
        }
        // The skin stores the attachment under the key from the file. The attachment's `name` can
        // differ from it when the file gives a "name", so later lookups by linked meshes and
        // deform timelines have to use the key.
        skin.setAttachment(slotIndex, key, std::move(attachment));
        return true;
    }

    // Vertices of a polygon, path or clipping attachment: "vertexCount" points given as x, y
    // pairs or, weighted, as bone lists. The count is at least `minimum`.
    bool readPolygon(object map, const std::string& key, int minimum, VertexAttachment& attachment)
    {
        int vertexCount = 0;
        array vertices;
        bool hasVertices = false;
        if (!optString(map, "name", key, attachment.name) || !optColor(map, "color", attachment.color) ||
            !optInt(map, "vertexCount", 0, vertexCount) || !optArray(map, "vertices", vertices, hasVertices))
            return false;
        // Each vertex takes at least two numbers, which bounds the count by the file's size.
        if (!hasVertices || vertexCount < minimum || static_cast<std::size_t>(vertexCount) > vertices.size())
            return fail("attachment \"%s\": vertex count %d does not fit its vertices", key.c_str(),
                        vertexCount);
        return readVertices(vertices, static_cast<std::size_t>(vertexCount), key, attachment);
    }

    bool readVertices(array vertices, std::size_t vertexCount, const std::string& key,
                      VertexAttachment& attachment)
    {
        std::vector<float> raw;
        // Read with a scale of 1, because in weighted data positions are mixed with bone counts,
        // bone indices and weights that must not be scaled. The load scale is applied below or in
        // readWeights, where it is known which numbers are positions.
        if (!floatArray(vertices, "vertices", 1, raw)) return false;
        attachment.worldVerticesLength = static_cast<int>(vertexCount * 2);
        // The amount of numbers tells the two forms apart. Four unweighted vertices have exactly
        // 8. A weighted vertex takes at least five (a count, then bone, x, y and weight), so four
        // of them have at least 20 and can never be mistaken for the plain form. Any other amount
        // goes to readWeights, which checks it.
        if (raw.size() == vertexCount * 2) {
            attachment.vertices = std::move(raw);
            for (float& value : attachment.vertices)
                value *= _scale;
            return true;
        }
        return readWeights(raw, vertexCount, key, attachment);
    }

    bool readClipping(object map, const std::string& key, ClippingAttachment& clip)
    {
        std::string end;
        // At least three points are asked for, the fewest that enclose an area. Without "end" the
        // slot index keeps its default of -1.
        if (!readPolygon(map, key, 3, clip) || !optString(map, "end", std::string(), end)) return false;
        if (end.empty()) return true;
        clip.endSlot = _data->findSlotIndex(end);
        if (clip.endSlot < 0)
            return fail("clipping \"%s\": end slot \"%s\" not found", key.c_str(), end.c_str());
        return true;
    }

    bool readPath(object map, const std::string& key, PathAttachment& path)
    {
        array lengths;
        bool hasLengths = false;
        if (!readPolygon(map, key, 6, path) || !optBool(map, "closed", false, path.closed) ||
            !optBool(map, "constantSpeed", true, path.constantSpeed) ||
            !optArray(map, "lengths", lengths, hasLengths))
            return false;
        // The count is taken back from the length that readVertices stored, which is twice the
        // number of vertices in both the plain and the weighted form.
        const int vertexCount = path.worldVerticesLength / 2;
        // Each point of the path takes three vertices: in-handle, point and out-handle. The
        // minimum of 6 above thus means two points.
        if (vertexCount % 3 != 0)
            return fail("path \"%s\": vertex count is not a multiple of 3", key.c_str());
        // floatArray has already logged its own failure, so only the missing list gets a message
        // here. The lengths are distances along the path and take the load scale like the
        // vertices.
        if (!hasLengths || !floatArray(lengths, "path lengths", _scale, path.lengths)) {
            return hasLengths ? false : fail("path \"%s\" has no lengths", key.c_str());
        }
        // One length is expected for every three vertices: a path with 12 vertices needs exactly
        // 4. The check is the same for open and closed paths.
        if (path.lengths.size() != static_cast<std::size_t>(vertexCount / 3))
            return fail("path \"%s\": %zu lengths for %d curves", key.c_str(), path.lengths.size(),
                        vertexCount / 3);
        return true;
    }

    // A linked mesh: its own image, its parent's geometry. The parent (named in the file, in the
    // skin named there or the default skin, on the same slot) is found once every skin is read.
    bool readLinkedMesh(object map, const std::string& key, int slotIndex,
                        std::shared_ptr<MeshAttachment> mesh)
    {
        PendingLinkedMesh pending;
        pending.mesh = mesh;
        pending.slot = slotIndex;
        // The older files call the deform flag "ffd".
        bool inheritOld = true;
        // "ffd" is read first and then serves as the fallback for "deform". If a file has both,
        // "deform" wins; if it has neither, the mesh inherits its parent's deforms. The name,
        // image and colour are the mesh's own and are complete after this step.
        if (!readAttachmentBase(map, key, *mesh) || !optScaled(map, "width", 0, mesh->width) ||
            !optScaled(map, "height", 0, mesh->height) || !reqString(map, "parent", pending.parent) ||
            !optString(map, "skin", "default", pending.skin) || !optBool(map, "ffd", true, inheritOld) ||
            !optBool(map, "deform", inheritOld, pending.inheritDeform))
            return false;
        _linkedMeshes.push_back(std::move(pending));
        return true;
    }

    bool resolveLinkedMeshes()
    {
        // A parent may itself be linked: resolve in passes until every mesh has its geometry.
        std::vector<PendingLinkedMesh> left = std::move(_linkedMeshes);
        while (!left.empty()) {
            std::vector<PendingLinkedMesh> next;
            for (PendingLinkedMesh& pending : left) {
                // The skin name defaults to "default", so a file that names no skin for a linked
                // mesh and has no skin of that name stops here.
                Skin* skin = _data->findSkin(pending.skin);
                if (!skin)
                    return fail("linked mesh \"%s\": skin \"%s\" not found", pending.mesh->name.c_str(),
                                pending.skin.c_str());
                const Attachment* found = skin->getAttachment(pending.slot, pending.parent);
                // The type test is what makes the static_cast below valid. A parent that exists
                // under that name but is a region or a polygon is reported the same way as a
                // missing one.
                if (!found || found->type != AttachmentType::Mesh)
                    return fail("linked mesh \"%s\": parent mesh \"%s\" not found",
                                pending.mesh->name.c_str(), pending.parent.c_str());
                const auto& parent = static_cast<const MeshAttachment&>(*found);
                const bool parentPending =
                    std::any_of(left.begin(), left.end(), [&](const PendingLinkedMesh& other) {
                        return other.mesh.get() == &parent && &other != &pending;
                    });
                if (&parent == pending.mesh.get())
                    return fail("linked mesh \"%s\" is its own parent", parent.name.c_str());
                if (parentPending) {
                    next.push_back(std::move(pending));
                    continue;
                }
                linkMesh(*pending.mesh, parent, pending.inheritDeform);
            }
            if (next.size() == left.size()) return fail("linked meshes form a loop");
            left = std::move(next);
        }
        return true;
    }

    static void linkMesh(MeshAttachment& mesh, const MeshAttachment& parent, bool inheritDeform)
    {
        // A plain pointer that keeps nothing alive. The parent is owned by the skin it was found
        // in, and the skeleton data owns the skins.
        mesh.parentMesh = &parent;
        mesh.worldVerticesLength = parent.worldVerticesLength;
        // The geometry is copied, not shared, so the linked mesh can be posed without a look at
        // its parent. The vertices were already scaled when the parent was read and must not be
        // scaled again.
        mesh.bones = parent.bones;
        mesh.vertices = parent.vertices;
        mesh.regionUVs = parent.regionUVs;
        mesh.triangles = parent.triangles;
        mesh.hullLength = parent.hullLength;
        mesh.edges = parent.edges;
        // Taking the parent's deform source and not the parent itself shortens chains. If C links
        // to B, and B inherits from A, C points straight at A, and a deform timeline keyed for A
        // is matched in one step. Null means that the mesh answers only to timelines keyed for
        // itself.
        mesh.deformAttachment = inheritDeform ? parent.deformSource() : nullptr;
        // The copied coordinates are relative to the image. They are mapped again here because the
        // linked mesh has its own region, usually at another place on the page than its parent's.
        mapMeshUVs(mesh);
    }

    bool readAttachmentBase(object map, const std::string& key, Attachment& attachment)
    {
        // The order of the reads matters: the path falls back to the name that was read just
        // before it, and the name to the key. An attachment with key "head" and no further names
        // looks for the region "head"; with "name": "head2" it looks for "head2".
        if (!optString(map, "name", key, attachment.name) ||
            !optString(map, "path", attachment.name, attachment.path) ||
            !optColor(map, "color", attachment.color))
            return false;
        // A skeleton may be loaded without an atlas as long as no region or mesh attachment
        // appears. Boxes, paths, points and clipping polygons do not come through here.
        if (!_atlas) return fail("attachment \"%s\" needs an atlas", key.c_str());
        attachment.region = _atlas->findRegion(attachment.path);
        // A missing region stops the read, so code that runs after this call may follow `region`
        // without a null test.
        if (!attachment.region) return fail("region \"%s\" not found in the atlas", attachment.path.c_str());
        return true;
    }

    bool readRegion(object map, const std::string& key, RegionAttachment& attachment)
    {
        if (!readAttachmentBase(map, key, attachment) || !optScaled(map, "x", 0, attachment.x) ||
            !optScaled(map, "y", 0, attachment.y) || !optFloat(map, "rotation", 0, attachment.rotation) ||
            !optFloat(map, "scaleX", 1, attachment.scaleX) ||
            !optFloat(map, "scaleY", 1, attachment.scaleY) ||
            !optScaled(map, "width", 32, attachment.width) ||
            !optScaled(map, "height", 32, attachment.height))
            return false;
        const AtlasRegion& region = *attachment.region;
        // placeRegionCorners divides by both original sizes, so a zero has to be refused before it
        // is called.
        if (region.originalWidth <= 0 || region.originalHeight <= 0)
            return fail("region \"%s\" has no size", region.name.c_str());
        placeRegionCorners(attachment, region);
        return true;
    }

    // Corners of the trimmed image inside the attachment's box, then turned and moved by the
    // attachment's own rotation and position.
    static void placeRegionCorners(RegionAttachment& attachment, const AtlasRegion& region)
    {
        // Units of the bone's space per pixel of the original, untrimmed image. The attachment's
        // width and height already contain the load scale, so the corners need no further scaling.
        const float regionScaleX = attachment.width / region.originalWidth * attachment.scaleX;
        const float regionScaleY = attachment.height / region.originalHeight * attachment.scaleY;
        // The box is centred on the attachment's origin, and the trimmed image sits inside it at
        // its offset. For a 100 wide original, trimmed to 80 with an offset of 10, and an
        // attachment width of 100, left is -50 + 10 = -40 and right is -40 + 80 = 40.
        const float left = -attachment.width / 2 * attachment.scaleX + region.offsetX * regionScaleX;
        const float bottom = -attachment.height / 2 * attachment.scaleY + region.offsetY * regionScaleY;
        const float right = left + region.width * regionScaleX;
        const float top = bottom + region.height * regionScaleY;
        const double radians = attachment.rotation * degreesToRadians;
        const float cosine = static_cast<float>(std::cos(radians));
        const float sine = static_cast<float>(std::sin(radians));
        // Bottom-left, top-left, top-right, bottom-right as x, y pairs. The texture coordinates
        // below are listed in the same corner order, and the two must be changed together.
        const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
        for (int i = 0; i < 8; i += 2) {
            // A plain rotation followed by the move. At 90 degrees the cosine is 0 and the sine 1,
            // so a corner at (40, 20) goes to (-20, 40) before x and y are added.
            attachment.offset[i] = corners[i] * cosine - corners[i + 1] * sine + attachment.x;
            attachment.offset[i + 1] = corners[i] * sine + corners[i + 1] * cosine + attachment.y;
        }
        // Page corners of the packed rectangle: (u, v) top-left, (u2, v2) bottom-right. A rotated
        // image's top-left corner sits at the packed rectangle's bottom-left.
        const float unrotated[8] = {region.u,  region.v2, region.u,  region.v,
                                    region.u2, region.v,  region.u2, region.v2};
        // The same four page corners, shifted by one place: the image's bottom-left takes (u2, v2)
        // and its top-left takes (u, v2). mapMeshUVs has to agree with this; for image coordinates
        // (0, 0) it also gives (u, v2).
        const float rotated[8] = {region.u2, region.v2, region.u,  region.v2,
                                  region.u,  region.v,  region.u2, region.v};
        const float* uvs = region.rotate ? rotated : unrotated;
        for (int i = 0; i < 8; ++i)
            attachment.uvs[i] = uvs[i];
    }

    bool readMesh(object map, const std::string& key, MeshAttachment& mesh)
    {
        array uvs, vertices, triangles, edges;
        bool hasUvs = false, hasVertices = false, hasTriangles = false, hasEdges = false;
        int hull = 0;
        if (!readAttachmentBase(map, key, mesh) || !optArray(map, "uvs", uvs, hasUvs) ||
            !optArray(map, "vertices", vertices, hasVertices) ||
            !optArray(map, "triangles", triangles, hasTriangles) ||
            !optArray(map, "edges", edges, hasEdges) || !optInt(map, "hull", 0, hull) ||
            !optScaled(map, "width", 0, mesh.width) || !optScaled(map, "height", 0, mesh.height))
            return false;
        if (!hasUvs || !hasVertices || !hasTriangles)
            return fail("mesh \"%s\" lacks uvs, vertices or triangles", key.c_str());
        // The texture coordinates are fractions of the image and take no scale. They are read
        // before the vertices because a mesh gives no vertex count of its own: half their number
        // is the count that readVertices needs.
        if (!floatArray(uvs, "mesh uvs", 1, mesh.regionUVs)) return false;
        if (mesh.regionUVs.size() % 2 != 0 || mesh.regionUVs.empty())
            return fail("mesh \"%s\": uvs must be pairs", key.c_str());
        const std::size_t vertexCount = mesh.regionUVs.size() / 2;
        if (!readVertices(vertices, vertexCount, key, mesh)) return false;
        if (triangles.size() % 3 != 0) return fail("mesh \"%s\": triangles must be triples", key.c_str());
        for (element value : triangles) {
            int index = 0;
            if (!asInt(value, "triangle index", index)) return false;
            // `triangles` holds unsigned shorts, so an index above 65535 would wrap to a different
            // vertex. The test against the vertex count keeps later lookups inside the vertex
            // data.
            if (index < 0 || static_cast<std::size_t>(index) >= vertexCount || index > 65535)
                return fail("mesh \"%s\": triangle index %d out of range", key.c_str(), index);
            mesh.triangles.push_back(static_cast<unsigned short>(index));
        }
        if (hull < 0 || static_cast<std::size_t>(hull) > vertexCount)
            return fail("mesh \"%s\": hull %d out of range", key.c_str(), hull);
        // The file gives the hull as a number of vertices, while the data keeps it as a number of
        // coordinates: a hull of 4 is stored as 8.
        mesh.hullLength = hull * 2;
        if (hasEdges) {
            for (element value : edges) {
                int index = 0;
                if (!asInt(value, "edge index", index)) return false;
                mesh.edges.push_back(index);
            }
        }
        // Must come after `regionUVs` has been filled and the region found, since it works from
        // both.
        mapMeshUVs(mesh);
        return true;
    }

    // Weighted vertices: per vertex a bone count n, then n times bone index, x, y, weight.
    bool readWeights(const std::vector<float>& raw, std::size_t vertexCount, const std::string& key,
                     VertexAttachment& mesh)
    {
        // The numbers arrive as floats, so counts and indices are compared as floats against this
        // limit and tested for being whole before they are cast to int.
        const int boneCount = static_cast<int>(_data->bones.size());
        std::size_t i = 0;
        for (std::size_t vertex = 0; vertex < vertexCount; ++vertex) {
            // `i` never passes the end of `raw`: it is tested here before the count is read and
            // again before each group of four. That also keeps the unsigned subtraction
            // `raw.size() - i` from wrapping.
            if (i >= raw.size()) return fail("mesh \"%s\": weighted vertices end early", key.c_str());
            const float count = raw[i++];
            if (count < 1 || count > boneCount || count != std::floor(count))
                return fail("mesh \"%s\": bad bone count in weighted vertex %zu", key.c_str(), vertex);
            // One vertex with the numbers 2, 0, 10, 0, 0.75, 1, -5, 0, 0.25 and a load scale of 2
            // gives `bones` {2, 0, 1} and `vertices` {20, 0, 0.75, -10, 0, 0.25}. deformLength
            // then is 6 / 3 * 2 = 4, one x, y pair for each of the two bone entries.
            mesh.bones.push_back(static_cast<int>(count));
            for (int j = 0; j < static_cast<int>(count); ++j) {
                if (raw.size() - i < 4) return fail("mesh \"%s\": weighted vertices end early", key.c_str());
                const float bone = raw[i];
                if (bone < 0 || bone >= boneCount || bone != std::floor(bone))
                    return fail("mesh \"%s\": bad bone index in weighted vertex %zu", key.c_str(), vertex);
                mesh.bones.push_back(static_cast<int>(bone));
                mesh.vertices.push_back(raw[i + 1] * _scale);
                mesh.vertices.push_back(raw[i + 2] * _scale);
                // The weight is a share and not a length, so it is the one value of the three that
                // is not scaled.
                mesh.vertices.push_back(raw[i + 3]);
                i += 4;
            }
        }
        // Numbers left over mean that the vertex count and the data do not belong together, even
        // though each vertex read so far looked right.
        if (i != raw.size()) return fail("mesh \"%s\": more weighted vertices than uvs", key.c_str());
        return true;
    }

    // Maps the mesh's image coordinates onto the page. A rotated image is packed a quarter turn
    // counter-clockwise, so its u runs up the page and its v runs right.
    static void mapMeshUVs(MeshAttachment& mesh)
    {
        const AtlasRegion& region = *mesh.region;
        const float width = region.u2 - region.u;
        const float height = region.v2 - region.v;
        mesh.uvs.resize(mesh.regionUVs.size());
        for (std::size_t i = 0; i < mesh.regionUVs.size(); i += 2) {
            // s runs to the right and t down within the image, both from 0 to 1.
            const float s = mesh.regionUVs[i];
            const float t = mesh.regionUVs[i + 1];
            if (region.rotate) {
                // The axes are swapped and s is reversed. With u 0.5, u2 0.75, v 0 and v2 0.5 the
                // image's top-left (0, 0) goes to (0.5, 0.5), its top-right (1, 0) to (0.5, 0) and
                // its bottom-left (0, 1) to (0.75, 0.5).
                mesh.uvs[i] = region.u + t * width;
                mesh.uvs[i + 1] = region.v + (1 - s) * height;
            } else {
                mesh.uvs[i] = region.u + s * width;
                mesh.uvs[i + 1] = region.v + t * height;
            }
        }
    }

    // ---- events ----

    bool readEvents(object top)
    {
        object events;
        bool found = false;
        if (!optObject(top, "events", events, found)) return false;
        if (!found) return true;
        for (auto field : events) {
            object map;
            EventData event;
            event.name = std::string(field.key);
            std::string audio;
            float volume = 1, balance = 0;
            // The three values become the defaults for event keys that leave them out. Volume and
            // balance are checked for their type and then dropped, as EventData has no fields for
            // them.
            if (!asObject(field.value, "an event", map) || !optInt(map, "int", 0, event.intValue) ||
                !optFloat(map, "float", 0, event.floatValue) ||
                !optString(map, "string", std::string(), event.stringValue) ||
                !optString(map, "audio", std::string(), audio) || !optFloat(map, "volume", 1, volume) ||
                !optFloat(map, "balance", 0, balance))
                return false;
            if (!audio.empty()) notHonouredOnce("event audio");
            _data->events.push_back(std::move(event));
        }
        return true;
    }

    // ---- animations ----

    bool readAnimations(object top)
    {
        object animations;
        bool found = false;
        if (!optObject(top, "animations", animations, found)) return false;
        if (!found) return true;
        // Reserving up front keeps finished animations, with their large key vectors, from being
        // moved while the list grows.
        _data->animations.reserve(animations.size());
        for (auto field : animations) {
            Animation animation;
            animation.name = std::string(field.key);
            object map;
            if (!asObject(field.value, "an animation", map) || !readAnimation(map, animation)) return false;
            for (const Timeline& timeline : animation.timelines) {
                // Key times never go back within a timeline, so its last time is its largest. The
                // duration ends up as the latest of these: timelines that end at 0.5 and 1.2 give
                // 1.2.
                if (!timeline.times.empty() && timeline.times.back() > animation.duration)
                    animation.duration = timeline.times.back();
            }
            _data->animations.push_back(std::move(animation));
        }
        return true;
    }

    bool readAnimation(object map, Animation& animation)
    {
        // Kept for the log lines of the methods below, which would otherwise need the name passed
        // through each call.
        _animationName = animation.name;
        object group;
        bool found = false;
        // Groups are read in a fixed order and append to one list, so the timelines stand as
        // bones, slots, IK, transform, path, deform, draw order and events, whatever order the
        // file has.
        if (!optObject(map, "bones", group, found)) return false;
        if (found && !readBoneTimelines(group, animation)) return false;
        if (!optObject(map, "slots", group, found)) return false;
        if (found && !readSlotTimelines(group, animation)) return false;
        if (!optObject(map, "ik", group, found)) return false;
        if (found && !readConstraintTimelines(group, TimelineType::IkConstraint, animation)) return false;
        if (!optObject(map, "transform", group, found)) return false;
        if (found && !readConstraintTimelines(group, TimelineType::TransformConstraint, animation))
            return false;
        // Both spellings are accepted, here and for the deform and draw order groups below. If a
        // file has both, both are read and their timelines are added one after the other.
        for (const char* key : {"paths", "path"}) {
            if (!optObject(map, key, group, found)) return false;
            if (found && !readPathTimelines(group, animation)) return false;
        }
        for (const char* key : {"deform", "ffd"}) {
            if (!optObject(map, key, group, found)) return false;
            if (found && !readDeformTimelines(group, animation)) return false;
        }
        // `keys` and `found` are used for several groups in turn. Each optArray call sets `found`
        // anew, so a list from an earlier group is never taken for the next one.
        array keys;
        for (const char* key : {"drawOrder", "draworder"}) {
            if (!optArray(map, key, keys, found)) return false;
            if (found && !readDrawOrderTimeline(keys, animation)) return false;
        }
        if (!optArray(map, "events", keys, found)) return false;
        if (found && !readEventTimeline(keys, animation)) return false;
        return true;
    }

    bool failInAnimation(const char* what)
    {
        return fail("animation \"%s\": %s", _animationName.c_str(), what);
    }

    // Reads the key's time, which must not go back.
    bool readTime(object key, Timeline& timeline)
    {
        float time = 0;
        if (!optFloat(key, "time", 0, time)) return false;
        // Equal times are allowed, so times 0, 0.5, 0.5 pass and 0, 0.5, 0.4 stop the read.
        if (!timeline.times.empty() && time < timeline.times.back())
            return failInAnimation("key times go back");
        // This starts the key: the other vectors of a timeline run parallel to `times`, so whoever
        // calls this has to add the key's values as well before it reads the next key.
        timeline.times.push_back(time);
        return true;
    }

    bool readCurve(object key, Timeline& timeline)
    {
        // A missing "curve" and the word "linear" both leave this default in place. One curve is
        // appended for every key either way, so that `curves` stays in step with `times`.
        Curve curve;
        element value;
        bool found = false;
        if (!lookup(key, "curve", value, found)) return false;
        if (found) {
            std::string_view word;
            array points;
            // get() gives zero on success, so this branch is taken when the value is text.
            // Otherwise the value must be numeric, in the form the file's version uses.
            if (!value.get(word)) {
                if (word == "stepped")
                    curve.type = CurveType::Stepped;
                else if (word != "linear")
                    return failInAnimation("unknown curve");
            } else if (_newForm) {
                curve.type = CurveType::Bezier;
                // In the newer form the four control values are spread over the key itself:
                // "curve" holds the first, and "c2", "c3" and "c4" the rest, with 0, 1 and 1 when
                // missing. A key with only "curve": 0.25 gets the control points (0.25, 0) and (1,
                // 1).
                if (!asFloat(value, "curve", curve.cx1) || !optFloat(key, "c2", 0, curve.cy1) ||
                    !optFloat(key, "c3", 1, curve.cx2) || !optFloat(key, "c4", 1, curve.cy2))
                    return false;
            } else {
                std::vector<float> controls;
                if (!asArray(value, "curve", points) || !floatArray(points, "curve", 1, controls))
                    return false;
                // floatArray accepts any length, so the count has to be tested before the four
                // values are indexed.
                if (controls.size() != 4) return failInAnimation("a curve needs four control values");
                curve = Curve{CurveType::Bezier, controls[0], controls[1], controls[2], controls[3]};
            }
        }
        timeline.curves.push_back(curve);
        return true;
    }

    // Reads the keys of a timeline with values: time, the values named, curve.
    bool readValueKeys(array keys, Timeline& timeline, const char* const* names, const float* defaults,
                       const float* scales)
    {
        // The count follows from the type, so the caller must set `timeline.type` first. `names`,
        // `defaults` and `scales` need at least that many entries.
        const int count = valuesPerKey(timeline.type);
        for (element value : keys) {
            object key;
            if (!asObject(value, "a key", key) || !readTime(key, timeline)) return false;
            for (int i = 0; i < count; ++i) {
                float number = 0;
                if (!optFloat(key, names[i], defaults[i], number)) return false;
                // Values are stored flat, key after key, so key k starts at k * count. A translate
                // key {"x": 10} with a load scale of 0.5 adds 5 and 0. The scale also applies to
                // defaults, which works because the scaled timelines default to 0.
                timeline.values.push_back(number * scales[i]);
            }
            if (!readCurve(key, timeline)) return false;
        }
        return true;
    }

    void addTimeline(Animation& animation, Timeline&& timeline)
    {
        // A timeline without keys is dropped here, so the ones in an animation have at least one
        // time.
        if (!timeline.times.empty()) animation.timelines.push_back(std::move(timeline));
    }

    // Walks {item name: {timeline name: [keys]}}: finds each item's index with `find` and calls
    // `read` (index, timeline name, keys) for each of its timelines.
    template <typename Find, typename Read>
    bool readNamedTimelines(object group, const char* what, Find find, Read read)
    {
        for (auto itemField : group) {
            const std::string itemName(itemField.key);
            const int index = find(itemName);
            if (index < 0)
                return fail("animation \"%s\": %s \"%s\" not found", _animationName.c_str(), what,
                            itemName.c_str());
            object timelines;
            if (!asObject(itemField.value, what, timelines)) return false;
            for (auto field : timelines) {
                array keys;
                // The timeline name is passed on as a view into the parser's memory, which is fine
                // for comparing it during the call but not for keeping it. `read` logs its own
                // failures, so nothing is added here.
                if (!asArray(field.value, "a timeline", keys) || !read(index, field.key, keys)) return false;
            }
        }
        return true;
    }

    bool unknownTimeline(const char* what, std::string_view name)
    {
        // A string view need not end in a zero character, so its length is passed along with
        // "%.*s".
        return fail("animation \"%s\": unknown %s timeline \"%.*s\"", _animationName.c_str(), what,
                    static_cast<int>(name.size()), name.data());
    }

    bool readBoneTimelines(object bones, Animation& animation)
    {
        static const char* const angle[] = {"angle"};
        static const char* const xy[] = {"x", "y"};
        static const float zero[] = {0, 0};
        static const float one[] = {1, 1};
        static const float unscaled[] = {1, 1};
        // The other tables are static because they are the same for each skeleton. This one
        // depends on the load scale of this reader and must not be made static.
        const float scaled[] = {_scale, _scale};
        // Only translate keys are lengths and take the load scale. Scale keys default to 1 and the
        // other kinds to 0, so a scale key that gives just "x" leaves y at 1.
        return readNamedTimelines(
            bones, "bone", [&](const std::string& name) { return _data->findBoneIndex(name); },
            [&](int bone, std::string_view name, array keys) {
                Timeline timeline;
                timeline.target = bone;
                bool ok = false;
                if (name == "rotate") {
                    timeline.type = TimelineType::Rotate;
                    ok = readValueKeys(keys, timeline, angle, zero, unscaled);
                } else if (name == "translate") {
                    timeline.type = TimelineType::Translate;
                    ok = readValueKeys(keys, timeline, xy, zero, scaled);
                } else if (name == "scale") {
                    timeline.type = TimelineType::Scale;
                    ok = readValueKeys(keys, timeline, xy, one, unscaled);
                } else if (name == "shear") {
                    timeline.type = TimelineType::Shear;
                    ok = readValueKeys(keys, timeline, xy, zero, unscaled);
                } else {
                    return unknownTimeline("bone", name);
                }
                if (ok) addTimeline(animation, std::move(timeline));
                return ok;
            });
    }

    bool readSlotTimelines(object slots, Animation& animation)
    {
        return readNamedTimelines(
            slots, "slot", [&](const std::string& name) { return _data->findSlotIndex(name); },
            [&](int slot, std::string_view name, array keys) {
                Timeline timeline;
                timeline.target = slot;
                if (name == "attachment") {
                    timeline.type = TimelineType::Attachment;
                    // Attachment keys switch at their time and have no curve, so `curves` stays
                    // empty here, as it does for draw order and event timelines.
                    for (element value : keys) {
                        object key;
                        std::string attachmentName;
                        if (!asObject(value, "a key", key) || !readTime(key, timeline) ||
                            !optString(key, "name", std::string(), attachmentName))
                            return false;
                        timeline.attachmentNames.push_back(std::move(attachmentName));
                    }
                } else if (name == "color") {
                    timeline.type = TimelineType::Color;
                    for (element value : keys) {
                        object key;
                        std::string text;
                        Color4F color;
                        if (!asObject(value, "a key", key) || !readTime(key, timeline) ||
                            !reqString(key, "color", text))
                            return false;
                        if (!parseColor(text, color)) return failInAnimation("bad colour in a colour key");
                        // Four floats per key. The colour has to be in the file, unlike the bone
                        // values, for which there are defaults.
                        timeline.values.insert(timeline.values.end(), {color.r, color.g, color.b, color.a});
                        if (!readCurve(key, timeline)) return false;
                    }
                } else if (name == "twoColor") {
                    timeline.type = TimelineType::TwoColor;
                    for (element value : keys) {
                        object key;
                        std::string light, dark;
                        Color4F lightColor, darkColor;
                        if (!asObject(value, "a key", key) || !readTime(key, timeline) ||
                            !reqString(key, "light", light) || !reqString(key, "dark", dark))
                            return false;
                        if (!parseColor(light, lightColor) || !parseColor(dark, darkColor))
                            return failInAnimation("bad colour in a two-colour key");
                        // Seven floats per key: four for the light colour and three for the dark
                        // one. The dark colour's alpha is left out, as it is unused in SlotData
                        // too.
                        timeline.values.insert(timeline.values.end(),
                                               {lightColor.r, lightColor.g, lightColor.b, lightColor.a,
                                                darkColor.r, darkColor.g, darkColor.b});
                        if (!readCurve(key, timeline)) return false;
                    }
                } else {
                    return unknownTimeline("slot", name);
                }
                addTimeline(animation, std::move(timeline));
                return true;
            });
    }

    // {constraint: {"position": [keys], "spacing": [keys], "mix": [keys]}}
    bool readPathTimelines(object paths, Animation& animation)
    {
        static const char* const position[] = {"position"};
        static const char* const spacing[] = {"spacing"};
        static const char* const mixes[] = {"rotateMix", "translateMix"};
        static const float zero[] = {0};
        static const float one[] = {1, 1};
        return readNamedTimelines(
            paths, "path constraint",
            [&](const std::string& name) { return _data->findPathConstraintIndex(name); },
            [&](int index, std::string_view name, array keys) {
                // The constraint's own modes decide how its keys are scaled. The reference stays
                // valid because path constraints are no longer added once animations are read.
                const PathConstraintData& data = _data->pathConstraints[index];
                Timeline timeline;
                timeline.target = index;
                bool ok = false;
                if (name == "position") {
                    timeline.type = TimelineType::PathPosition;
                    // The same rule as in readPathConstraints: a fixed position is a distance and
                    // is scaled, a percent position is not. With a scale of 0.5 a key of 80
                    // becomes 40 in the first case and stays 80 in the second.
                    const float scale[] = {data.positionMode == PositionMode::Fixed ? _scale : 1.0f};
                    ok = readValueKeys(keys, timeline, position, zero, scale);
                } else if (name == "spacing") {
                    timeline.type = TimelineType::PathSpacing;
                    const float scale[] = {data.spacingMode == SpacingMode::Percent ? 1.0f : _scale};
                    ok = readValueKeys(keys, timeline, spacing, zero, scale);
                } else if (name == "mix") {
                    timeline.type = TimelineType::PathMix;
                    // `one` serves twice, as the defaults and as the scales, since mixes default
                    // to 1 and are not scaled.
                    ok = readValueKeys(keys, timeline, mixes, one, one);
                } else {
                    return unknownTimeline("path constraint", name);
                }
                if (ok) addTimeline(animation, std::move(timeline));
                return ok;
            });
    }

    bool readConstraintTimelines(object constraints, TimelineType type, Animation& animation)
    {
        // Here the keys sit directly under the constraint's name, without a timeline name between
        // them, so readNamedTimelines does not fit. One loop serves both constraint kinds and
        // differs in the lookup and the values.
        const bool ik = type == TimelineType::IkConstraint;
        for (auto field : constraints) {
            const std::string name(field.key);
            Timeline timeline;
            timeline.type = type;
            timeline.target =
                ik ? _data->findIkConstraintIndex(name) : _data->findTransformConstraintIndex(name);
            if (timeline.target < 0)
                return fail("animation \"%s\": constraint \"%s\" not found", _animationName.c_str(),
                            name.c_str());
            array keys;
            if (!asArray(field.value, "a timeline", keys)) return false;
            for (element value : keys) {
                object key;
                if (!asObject(value, "a key", key) || !readTime(key, timeline)) return false;
                if (ik) {
                    float mix = 1, softness = 0;
                    bool bendPositive = true, compress = false, stretch = false;
                    if (!optFloat(key, "mix", 1, mix) || !optScaled(key, "softness", 0, softness) ||
                        !optBool(key, "bendPositive", true, bendPositive) ||
                        !optBool(key, "compress", false, compress) ||
                        !optBool(key, "stretch", false, stretch))
                        return false;
                    // Five floats per IK key in this order: mix, softness, bend, compress,
                    // stretch. The flags are stored as numbers so that the key fits the flat value
                    // list; the bend is 1 or -1 as in IkConstraintData. A key {"mix": 0.5} adds
                    // 0.5, 0, 1, 0, 0.
                    timeline.values.insert(timeline.values.end(),
                                           {mix, softness, bendPositive ? 1.0f : -1.0f,
                                            compress ? 1.0f : 0.0f, stretch ? 1.0f : 0.0f});
                } else {
                    float mixes[4] = {};
                    if (!optFloat(key, "rotateMix", 1, mixes[0]) ||
                        !optFloat(key, "translateMix", 1, mixes[1]) ||
                        !optFloat(key, "scaleMix", 1, mixes[2]) || !optFloat(key, "shearMix", 1, mixes[3]))
                        return false;
                    // Four floats per transform key: rotate, translate, scale and shear mix. A key
                    // that gives only its time therefore means full effect and not none.
                    timeline.values.insert(timeline.values.end(), mixes, mixes + 4);
                }
                if (!readCurve(key, timeline)) return false;
            }
            addTimeline(animation, std::move(timeline));
        }
        return true;
    }

    // {skin: {slot: {attachment: [keys]}}}
    bool readDeformTimelines(object skins, Animation& animation)
    {
        for (auto skinField : skins) {
            const std::string skinName(skinField.key);
            Skin* skin = _data->findSkin(skinName);
            if (!skin)
                return fail("animation \"%s\": skin \"%s\" not found", _animationName.c_str(),
                            skinName.c_str());
            // The timeline keeps the skin as an index, while findSkin gives a pointer, so its
            // position is searched by address. The skin was just found in this list, so the search
            // cannot end without a match.
            const int skinIndex = static_cast<int>(std::find_if(_data->skins.begin(), _data->skins.end(),
                                                                [&](auto& s) { return s.get() == skin; }) -
                                                   _data->skins.begin());
            object slots;
            if (!asObject(skinField.value, "deform slots", slots)) return false;
            for (auto slotField : slots) {
                const std::string slotName(slotField.key);
                const int slot = _data->findSlotIndex(slotName);
                if (slot < 0)
                    return fail("animation \"%s\": slot \"%s\" not found", _animationName.c_str(),
                                slotName.c_str());
                object attachments;
                if (!asObject(slotField.value, "deform attachments", attachments)) return false;
                for (auto field : attachments) {
                    const std::string attachmentName(field.key);
                    array keys;
                    if (!asArray(field.value, "a timeline", keys)) return false;
                    // The lookup uses the skin named in the animation and the key in the file. It
                    // takes no detour over the default skin, so a deform has to be listed under
                    // the skin that holds the attachment.
                    const Attachment* attachment = skin->getAttachment(slot, attachmentName);
                    if (!attachment)
                        return fail("animation \"%s\": deformed attachment \"%s\" not found",
                                    _animationName.c_str(), attachmentName.c_str());
                    // This test makes the cast to VertexAttachment below valid; regions and points
                    // are refused here.
                    if (!attachment->isVertexAttachment())
                        return fail("animation \"%s\": attachment \"%s\" has no vertices to deform",
                                    _animationName.c_str(), attachmentName.c_str());
                    Timeline timeline;
                    timeline.type = TimelineType::Deform;
                    timeline.target = slot;
                    timeline.skin = skinIndex;
                    timeline.attachment = attachment;
                    if (!readDeformKeys(keys, static_cast<const VertexAttachment&>(*attachment), timeline))
                        return false;
                    addTimeline(animation, std::move(timeline));
                }
            }
        }
        return true;
    }

    bool readDeformKeys(array keys, const VertexAttachment& mesh, Timeline& timeline)
    {
        // For plain vertices this is two floats per vertex, for weighted ones two per bone entry.
        // Linked meshes have to be resolved before this runs, because their vertices are copied
        // from the parent.
        const std::size_t length = static_cast<std::size_t>(mesh.deformLength());
        for (element value : keys) {
            object key;
            array vertices;
            bool hasVertices = false;
            int offset = 0;
            if (!asObject(value, "a key", key) || !readTime(key, timeline) ||
                !optArray(key, "vertices", vertices, hasVertices) || !optInt(key, "offset", 0, offset))
                return false;
            // Starts as a full-length frame of zeros. A file may leave out the unchanged values at
            // the start and end, and a key without "vertices" means no deform at all.
            std::vector<float> deform(length, 0.0f);
            if (hasVertices) {
                std::vector<float> given;
                if (!floatArray(vertices, "deform vertices", _scale, given)) return false;
                // The offset is tested against the length first, so the subtraction cannot wrap.
                // For a length of 8 and an offset of 6, two values fit and three are refused. The
                // offset counts floats, not vertices.
                if (offset < 0 || static_cast<std::size_t>(offset) > length || given.size() > length - offset)
                    return failInAnimation("deform vertices out of range");
                std::copy(given.begin(), given.end(), deform.begin() + offset);
            }
            // Frames mean different things for the two forms. For plain vertices the setup
            // positions are added, so a frame holds complete positions; for weighted ones it holds
            // differences only. Both parts already carry the load scale. With setup x 10 and a
            // given 3 the frame holds 13.
            if (!mesh.isWeighted()) {
                for (std::size_t i = 0; i < length; ++i)
                    deform[i] += mesh.vertices[i];
            }
            timeline.deform.push_back(std::move(deform));
            if (!readCurve(key, timeline)) return false;
        }
        return true;
    }

    bool readDrawOrderTimeline(array keys, Animation& animation)
    {
        Timeline timeline;
        timeline.type = TimelineType::DrawOrder;
        const int slotCount = static_cast<int>(_data->slots.size());
        for (element value : keys) {
            object key;
            array offsets;
            bool hasOffsets = false;
            if (!asObject(value, "a key", key) || !readTime(key, timeline) ||
                !optArray(key, "offsets", offsets, hasOffsets))
                return false;
            // Gives the slot index for each place in the draw order. A key without "offsets"
            // stores it empty; a key with an empty list stores the full setup order.
            std::vector<int> order;
            if (hasOffsets) {
                // Slots named in the offsets move by their offset; the rest keep their relative order
                // and fill the places left free.
                order.assign(slotCount, -1);
                std::vector<int> unchanged;
                // Walks the slots in setup order. Each slot is either put at its new place or
                // noted in `unchanged`, so none is lost or used twice.
                int original = 0;
                for (element entry : offsets) {
                    object change;
                    std::string slotName;
                    int offset = 0;
                    if (!asObject(entry, "a draw order offset", change) ||
                        !reqString(change, "slot", slotName) || !optInt(change, "offset", 0, offset))
                        return false;
                    const int slot = _data->findSlotIndex(slotName);
                    // Entries must be listed in rising slot order, because `original` only moves
                    // forward. This also refuses a slot that is named twice, since `original` has
                    // then already passed it.
                    if (slot < 0 || slot < original)
                        return failInAnimation("draw order names an unknown or out-of-order slot");
                    while (original != slot)
                        unchanged.push_back(original++);
                    const long target = static_cast<long>(original) + offset;
                    // Two slots sent to the same place are refused as well, which keeps the number
                    // of free places equal to the number of unchanged slots.
                    if (target < 0 || target >= slotCount || order[target] != -1)
                        return failInAnimation("draw order offset out of range");
                    // With four slots and slot 1 moved by 2, slot 0 goes to `unchanged`, slot 1
                    // takes place 3, and slots 2 and 3 join `unchanged`. Filling the free places
                    // from the end then gives the order 0, 2, 3, 1.
                    order[target] = original++;
                }
                while (original < slotCount)
                    unchanged.push_back(original++);
                // Going backwards lets the last unchanged slot be taken off the end of the vector
                // cheaply and still keeps the relative order. There are as many unchanged slots as
                // free places, so back() is never called on an empty vector.
                for (int i = slotCount - 1; i >= 0; --i) {
                    if (order[i] != -1) continue;
                    order[i] = unchanged.back();
                    unchanged.pop_back();
                }
            }
            timeline.drawOrders.push_back(std::move(order));
        }
        addTimeline(animation, std::move(timeline));
        return true;
    }

    bool readEventTimeline(array keys, Animation& animation)
    {
        Timeline timeline;
        timeline.type = TimelineType::Event;
        for (element value : keys) {
            object key;
            std::string name;
            if (!asObject(value, "a key", key) || !readTime(key, timeline) || !reqString(key, "name", name))
                return false;
            // The key keeps a pointer into `_data->events`. That list is complete before
            // animations are read; adding to it afterwards could move its elements and leave the
            // pointers dangling.
            const EventData* data = _data->findEvent(name);
            if (!data) return failInAnimation("event key names an unknown event");
            Event event;
            event.data = data;
            // Each event carries its own copy of the time that readTime has just appended, so both
            // always agree.
            event.time = timeline.times.back();
            float volume = 1, balance = 0;
            // Values the key leaves out come from the event's definition: with a defined int of 3,
            // a key without "int" gets 3 and a key with "int": 0 gets 0. Volume and balance are
            // checked and dropped, as in readEvents.
            if (!optInt(key, "int", data->intValue, event.intValue) ||
                !optFloat(key, "float", data->floatValue, event.floatValue) ||
                !optString(key, "string", data->stringValue, event.stringValue) ||
                !optFloat(key, "volume", 1, volume) || !optFloat(key, "balance", 0, balance))
                return false;
            timeline.events.push_back(std::move(event));
        }
        addTimeline(animation, std::move(timeline));
        return true;
    }

    std::shared_ptr<Atlas> _atlas;
    // Multiplies lengths and positions while they are read, so the finished data needs no scale of
    // its own. read() has checked that it is finite.
    float _scale;
    std::string _name;
    // Built up step by step. When a step fails, read() returns null and the half-filled data goes
    // away with the reader.
    std::shared_ptr<SkeletonData> _data;
    // True from editor version 3.8 on; set by readSkeleton.
    bool _newForm = false;
    std::string _animationName;
    // The kinds of ignored data already logged. As the reader serves one skeleton, the next
    // skeleton logs them again.
    std::set<std::string> _notHonoured;
    // Filled while the skins are read and emptied by resolveLinkedMeshes.
    std::vector<PendingLinkedMesh> _linkedMeshes;
};

} // namespace

std::shared_ptr<SkeletonData> readSkeletonJson(std::string_view json, std::shared_ptr<Atlas> atlas,
                                               float scale, const std::string& nameForLog)
{
    // A temporary reader for each call, so no state is carried from one skeleton to the next. Null
    // is returned when the text cannot be read; the reason has been logged under `nameForLog`.
    return SkeletonJsonReader(std::move(atlas), scale, nameForLog).read(json);
}

std::shared_ptr<SkeletonData> readSkeletonJsonFile(const std::string& path, std::shared_ptr<Atlas> atlas,
                                                   float scale)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path);
    // Caught here so that a missing file gets its own log line and is not reported as unreadable
    // JSON.
    if (fullPath.empty()) {
        log("Skeleton %s: file not found", path.c_str());
        return nullptr;
    }
    // The reader only gets a view of this text, so the string must stay alive until the call below
    // returns. An empty file is refused there by the parser.
    const std::string text = files->getStringFromFile(fullPath);
    // The path as the caller gave it is used as the name, not the resolved one, so it is what
    // appears in log lines and in SkeletonData::name.
    return readSkeletonJson(text, std::move(atlas), scale, path);
}

} // namespace spine
} // namespace fw
