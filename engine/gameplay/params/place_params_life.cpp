// The durability and life rows: a place's durability with its thresholds and procs, the life
// damage a contact with it takes, and its character's capacity, life, recovery, thresholds
// and life procs.
//
// Numbers from scene data that are not finite ("nan", "inf") are refused with a log line and
// leave the stored value as it was; counts are held to the int range.
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "engine/core/data/number_readers.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/data/text_parsers.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/params/character_param_handlers.h"
#include "engine/gameplay/params/place_params_common.h"
#include "framework/base/log.h"

namespace {

// Durability at or above this (2^31 as a float) makes a place indestructible.
constexpr float indestructible = 2147483647.0f;

// Null covers two cases, a node without a place and a place without a character. Callers treat
// both alike and answer the value as given.
vyk_Character* characterOf(fw::Node* node)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    return place ? place->character : nullptr;
}

// Writes the form that vykcom_ParseLifeHealth reads, such as "3,75.50" for 3 lives and a health of
// 75.5. Health is rounded to two decimals, so 33.333 reads back as 33.33. The buffer is ample: a
// full int, the comma and the largest float take at most 55 characters.
std::string lifeText(const vyk_Character& character)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d,%0.2f", character.Life().count, character.Life().health);
    return text;
}

// A proc row of the place.
fw::Value storePlaceProc(fw::Node* node, const fw::Value& value, vyk_PlaceProc vyk_ActivePlace::*slot,
                         vykcom_EmptyProcText rule)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return value;
    // The member pointer selects the slot, so one function serves the place's proc rows and only
    // the slot and the rule for an empty text differ between them.
    vyk_PlaceProc& proc = place->*slot;
    return vykcom_StoreProcText(proc.handler, proc.params, value, rule, true);
}

// A proc row of the character; without a character the value stays as given.
fw::Value storeCharacterProc(fw::Node* node, const fw::Value& value, vyk_PlaceProc& (*slot)(vyk_Character&))
{
    // The slot comes from a function and not a member pointer, because these procs lie inside the
    // record that Life() returns. It is called only after the null test, since it needs a real
    // character.
    vyk_Character* character = characterOf(node);
    if (character == nullptr) return value;
    vyk_PlaceProc& proc = slot(*character);
    return vykcom_StoreProcText(proc.handler, proc.params, value, vykcom_EmptyProcText::ClearsSlot, true);
}

// Guards the threshold arrays of both the place and the character: i comes from the caller and is
// used as an index right after this test.
bool validThreshold(int i)
{
    return i >= 0 && i < vyk_ActivePlace::ThresholdCount;
}

} // namespace

bool vykcom_ParseLifeHealth(const std::string& text, int32_t& count, float& health)
{
    std::deque<std::string> parts;
    vykutils_SplitString(text, ",", parts, true);
    const std::string first = parts.empty() ? std::string() : parts[0];
    // A single number serves for both values: "3" gives a count of 3 and a health of 3, while
    // "3,50" gives 3 and 50. The reference stays valid because both strings live until the
    // function returns.
    const std::string& second = parts.size() > 1 ? parts[1] : first;
    int readCount = 0;
    float readHealth = 0.0f;
    // Both numbers are read into locals and handed over together, so when the health is refused
    // the caller's count is untouched too.
    if (!vykcom_ReadInt(first, readCount, "LifeHealth count") ||
        !vykcom_ReadFloat(second, readHealth, "LifeHealth health"))
        return false;
    count = readCount;
    health = readHealth;
    return true;
}

// ---- Durability ------------------------------------------------------------------------------

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDurability)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr || place->baseNode == nullptr) return newValue;
    // Starting from the limit lets "overmax", in any letter case, skip the number reader and still
    // pass the right value to SetDurability. A refused number fails both tests, and the place
    // keeps its durability.
    float durability = indestructible;
    if (strcasecmp(newValue.asString().c_str(), "overmax") == 0 ||
        vykcom_ReadFloat(newValue, durability, key))
        place->SetDurability(durability);
    // The answer is taken from the place, not from the input, so a refused text answers the
    // durability still in force. A number such as 3000000000 lies above the limit and reads back
    // as "overmax".
    if (place->durability >= indestructible) return fw::Value("overmax");
    return fw::Value(place->durability);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDurabilityChangedProc)
{
    // For this and the next three rows an empty text leaves the present proc in place, so they
    // cannot be used to remove one. A text that names no known proc does clear the slot.
    return storePlaceProc(node, newValue, &vyk_ActivePlace::durabilityChangedProc,
                          vykcom_EmptyProcText::KeepsSlot);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDurabilityIncreaseProc)
{
    return storePlaceProc(node, newValue, &vyk_ActivePlace::durabilityIncreaseProc,
                          vykcom_EmptyProcText::KeepsSlot);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDurabilityDecreaseProc)
{
    return storePlaceProc(node, newValue, &vyk_ActivePlace::durabilityDecreaseProc,
                          vykcom_EmptyProcText::KeepsSlot);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDurabilityLessZeroProc)
{
    return storePlaceProc(node, newValue, &vyk_ActivePlace::durabilityBelowZeroProc,
                          vykcom_EmptyProcText::KeepsSlot);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDurabilityLessThen)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr || !validThreshold(i)) return newValue;
    float value = 0.0f;
    // Zero and negative numbers are ignored and the old threshold stays; the answer shows which
    // value holds. The comparison runs only after a successful read.
    if (vykcom_ReadFloat(newValue, value, key) && value > 0.0f) place->thresholds[i].value = value;
    return fw::Value(place->thresholds[i].value);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamDurabilityLessThenProc)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr || !validThreshold(i)) return newValue;
    // The value and the proc of a threshold share the index i, so the two rows must be set with
    // the same i to work as a pair. Here an empty text does remove the proc, unlike in the
    // durability rows above.
    vyk_PlaceProc& proc = place->thresholds[i].proc;
    return vykcom_StoreProcText(proc.handler, proc.params, newValue, vykcom_EmptyProcText::ClearsSlot, true);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamLifeDamage)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    if (place == nullptr) return newValue;
    float value = 0.0f;
    // A refused number leaves the stored damage alone, but the row still answers with the given
    // text and not with the value in force.
    if (vykcom_ReadFloat(newValue, value, key)) place->lifeDamage = value;
    return newValue;
}

// ---- Life ------------------------------------------------------------------------------------

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamHealthCapacity)
{
    vyk_Character* character = characterOf(node);
    if (character == nullptr) return newValue;
    float value = 0.0f;
    if (vykcom_ReadFloat(newValue, value, key)) {
        // A capacity of 0 or less is refused with its own log line, since it is a readable number
        // that the reader lets through. In each case of refusal the answer is the capacity still
        // held.
        if (value > 0.0f)
            character->Life().capacity = value;
        else
            fw::log("Parameter %s: a health capacity must be above 0", key ? key : "?");
    }
    return fw::Value(character->Life().capacity);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamLifeHealth)
{
    vyk_Character* character = characterOf(node);
    if (character == nullptr) return newValue;
    int32_t count = 0;
    float health = 0.0f;
    // SetLife runs only when both numbers were read. The answer is then built from the character,
    // so it shows what SetLife really stored, or the old life when the text was refused.
    if (vykcom_ParseLifeHealth(newValue.asString(), count, health))
        character->SetLife(count, health, 0.0f, true);
    return fw::Value(lifeText(*character));
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamHealthRecovery)
{
    vyk_Character* character = characterOf(node);
    if (character == nullptr) return newValue;
    std::deque<std::string> parts;
    vykutils_SplitString(newValue.asString(), ",", parts, false);
    // The split drops empty parts, so "5,2" sets amount 5 and interval 2, "5" sets interval 0, and
    // an empty text sets both to 0. With ",2" the 2 becomes the amount, because it is the first
    // part left.
    float amount = 0.0f;
    float interval = 0.0f;
    // A missing part counts as readable and keeps its 0; a part that is present but refused blocks
    // the whole call, so the amount is not changed without the interval.
    if ((parts.empty() || vykcom_ReadFloat(parts[0], amount, key)) &&
        (parts.size() < 2 || vykcom_ReadFloat(parts[1], interval, key)))
        character->SetHealthRecovery(amount, interval);
    // Read after the call above, so the answer gives the character's own amount and countdown and
    // not the text that came in.
    const vyk_CharacterLife& life = character->Life();
    return fw::Value(fw::Value(life.recoveryAmount).asString() + "," +
                     fw::Value(life.recoveryCountdown).asString());
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamLifeCountIncreaseProc)
{
    // The lambda captures nothing and so converts to the plain function pointer that
    // storeCharacterProc takes. That helper applies the clearing rule, so an empty text removes
    // the proc.
    return storeCharacterProc(node, newValue,
                              [](vyk_Character& c) -> vyk_PlaceProc& { return c.Life().countIncreaseProc; });
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamLifeCountDecreaseProc)
{
    return storeCharacterProc(node, newValue,
                              [](vyk_Character& c) -> vyk_PlaceProc& { return c.Life().countDecreaseProc; });
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamHealthIncreaseProc)
{
    // The two health procs are held by the place, while the life-count procs above are held by the
    // character. They can therefore be set while the place has no character, and an empty text
    // keeps them.
    return storePlaceProc(node, newValue, &vyk_ActivePlace::healthIncreaseProc,
                          vykcom_EmptyProcText::KeepsSlot);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamHealthDecreaseProc)
{
    return storePlaceProc(node, newValue, &vyk_ActivePlace::healthDecreaseProc,
                          vykcom_EmptyProcText::KeepsSlot);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamLifeHealthLessThen)
{
    vyk_Character* character = characterOf(node);
    if (character == nullptr || !validThreshold(i)) return newValue;
    float value = 0.0f;
    // Zero is accepted here, unlike for the durability thresholds, which must lie above 0.
    if (vykcom_ReadFloat(newValue, value, key) && value >= 0.0f)
        character->Life().thresholds[i].value = value;
    return fw::Value(character->Life().thresholds[i].value);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamLifeHealthLessThenProc)
{
    vyk_Character* character = characterOf(node);
    if (character == nullptr || !validThreshold(i)) return newValue;
    // Needs a character at the time the row is set; without one the early return hands the text
    // back and no proc is stored.
    vyk_PlaceProc& proc = character->Life().thresholds[i].proc;
    return vykcom_StoreProcText(proc.handler, proc.params, newValue, vykcom_EmptyProcText::ClearsSlot, true);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamLifeDiedProc)
{
    vyk_ActivePlace* place = vykcom_PlaceOfParamNode(node);
    // This row has its own range, 0 or 1, instead of the threshold test, because it selects one of
    // the place's died procs and not a threshold. No character is needed.
    if (place == nullptr || i < 0 || i > 1) return newValue;
    vyk_PlaceProc& proc = place->lifeDiedProcs[i];
    return vykcom_StoreProcText(proc.handler, proc.params, newValue, vykcom_EmptyProcText::ClearsSlot, true);
}

VYK_PLACE_PARAM_HANDLER(vykcom_PlaceParamLifeAndNotEnabledProc)
{
    // Of the rows that go through storePlaceProc, this is the one where an empty text clears the
    // slot.
    return storePlaceProc(node, newValue, &vyk_ActivePlace::lifeAndNotEnabledProc,
                          vykcom_EmptyProcText::ClearsSlot);
}
