// Kind filter: reading, writing and testing.
#include "engine/core/data/kind_filter.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <strings.h>

#include "engine/core/data/string_utils.h"

namespace {

constexpr uint32_t kTeamBit = 128;
constexpr uint32_t kFamilyBit = 256;
// Team and family bits are left out, so "All" in the text form speaks of the object kinds only.
constexpr uint32_t kAllKindBits = 2 | 4 | 8 | 16 | 32 | 64;

struct KindWord
{
    const char* word;
    uint32_t bit;
};

// Reading and writing share this table, and its order is the order of the words in the written
// text. A new kind needs a row here and its bit in kAllKindBits.
const KindWord kKindWords[] = {
    {"GG", 2}, {"AP", 4}, {"Char", 8}, {"Weapon", 16}, {"Bullet", 32}, {"Thing", 64},
};

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    // Only the length of prefix is compared, so "family=wolf" matches "Family"; a text shorter
    // than prefix fails at its terminating zero.
    return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// Adds the "&"-separated names after the first "=" of word, if it has one.
void addNamesAfterEquals(const std::string& word, std::vector<std::string>& names)
{
    const std::string::size_type equals = word.find('=');
    // A bare "Team" or "Family" adds no names, though the caller has already set its bit; with an
    // empty list the filter's name test then fails for every object.
    if (equals == std::string::npos) return;
    std::deque<std::string> parts;
    vykcom_ParseDooParams(word.substr(equals + 1), "&", parts, true);
    // Duplicates are found by exact spelling, unlike the later name test, so "Red&red" keeps both
    // entries.
    for (std::string& name : parts)
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

void appendNames(std::string& text, const char* word, const std::vector<std::string>& names)
{
    // The comma parts this section from what was written before: "GG" with the families wolf and
    // bear becomes "GG,Family=wolf&bear&".
    if (!text.empty()) text += ",";
    text += word;
    text += "=";
    for (const std::string& name : names) {
        text += name;
        text += "&";
    }
}

bool nameListHolds(const std::vector<std::string>& names, const std::string* name)
{
    // An object without a place arrives here as null and fails, as does one whose team or family
    // name is empty.
    if (name == nullptr || name->empty()) return false;
    for (const std::string& candidate : names)
        if (strcasecmp(candidate.c_str(), name->c_str()) == 0) return true;
    return false;
}

} // namespace

uint32_t vykcom_ParseKindFilter(const std::string& text, std::vector<std::string>& familyNames,
                                std::vector<std::string>& teamNames)
{
    uint32_t mask = 0;
    // Names are added to the lists as the caller passed them, without clearing them first, so
    // several texts can be gathered into one pair of lists. Words that match nothing are passed
    // over.
    for (const std::string& word : vykutils_SplitWordList(text)) {
        const auto known =
            std::find_if(std::begin(kKindWords), std::end(kKindWords),
                         [&word](const KindWord& kind) { return strcasecmp(kind.word, word.c_str()) == 0; });
        if (known != std::end(kKindWords)) {
            mask |= known->bit;
        } else if (startsWithNoCase(word, "Family")) {
            mask |= kFamilyBit;
            addNamesAfterEquals(word, familyNames);
        } else if (startsWithNoCase(word, "Team")) {
            mask |= kTeamBit;
            addNamesAfterEquals(word, teamNames);
        }
    }
    return mask;
}

void vykcom_KindFilterFromText(vykcom_KindFilter& filter, const std::string& text)
{
    // The reset is needed because parsing only adds names; without it those of the former filter
    // would remain.
    filter = vykcom_KindFilter();
    filter.mask = vykcom_ParseKindFilter(text, filter.familyNames, filter.teamNames);
}

std::string vykcom_KindFilterToText(uint32_t mask, const std::vector<std::string>& familyNames,
                                    const std::vector<std::string>& teamNames)
{
    std::string text;
    if ((mask & kAllKindBits) == kAllKindBits) {
        text = "All";
    } else {
        for (const KindWord& kind : kKindWords) {
            if (mask & kind.bit) {
                if (!text.empty()) text += ",";
                text += kind.word;
            }
        }
    }
    // A family or team bit without names writes nothing, so that bit does not show in the text.
    if ((mask & kFamilyBit) && !familyNames.empty()) appendNames(text, "Family", familyNames);
    if ((mask & kTeamBit) && !teamNames.empty()) appendNames(text, "Team", teamNames);
    return text;
}

std::string vykcom_KindFilterToText(const vykcom_KindFilter& filter)
{
    return vykcom_KindFilterToText(filter.mask, filter.familyNames, filter.teamNames);
}

bool vykcom_KindFilterAccepts(const vykcom_KindFilter& filter, uint32_t typeFlags,
                              const std::string* placeTeam, const std::string* placeFamily)
{
    if (filter.mask == 0) return true;
    // One shared bit is enough here. A filter "Char,Team=red" has mask 8 + 128 = 136, so an object
    // with flag 8 passes this line and must still belong to team red below.
    if ((typeFlags & filter.mask) == 0) return false;
    // Without a team or family bit the shared kind bit settles it, and the names of the place are
    // not looked at.
    if ((filter.mask & (kTeamBit | kFamilyBit)) == 0) return true;
    if (filter.mask & kTeamBit) return nameListHolds(filter.teamNames, placeTeam);
    return nameListHolds(filter.familyNames, placeFamily);
}
