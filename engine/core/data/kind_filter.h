// Kind filter: which objects a target selection, a collision filter or a radar accepts.
// Written in scene data as ","-separated words: "GG" 2, "AP" 4, "Char" 8, "Weapon" 16,
// "Bullet" 32, "Thing" 64, and "Team=a&b" (128) and "Family=a&b" (256), which also ask that
// the object's place belongs to one of the named teams or families.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct vykcom_KindFilter
{
    // Kind bits as listed above; 0 accepts everything.
    uint32_t mask = 0;
    // Names without duplicates, in the order they were read.
    std::vector<std::string> familyNames;
    std::vector<std::string> teamNames;
};

// Reads the words of text into a mask and adds the names after "Family=" and "Team=" (split
// on "&", blanks trimmed, empty names dropped) to the name lists. "All" is not a word here.
uint32_t vykcom_ParseKindFilter(const std::string& text, std::vector<std::string>& familyNames,
                                std::vector<std::string>& teamNames);
// Replaces the whole filter with what text says.
void vykcom_KindFilterFromText(vykcom_KindFilter& filter, const std::string& text);

// The text form: "All" when the six kind bits from "GG" to "Thing" are all set, else the
// set kind words joined by ","; then "Family=" and "Team=" with their names, each name
// followed by "&", when their bits are set and names are given.
std::string vykcom_KindFilterToText(uint32_t mask, const std::vector<std::string>& familyNames,
                                    const std::vector<std::string>& teamNames);
std::string vykcom_KindFilterToText(const vykcom_KindFilter& filter);

// The filter's test of an object described by its node type flags and by the team and family
// names of its active place (null when it has no place). A team or family name of the
// place matches a name of the filter without regard to case; an empty name never matches.
bool vykcom_KindFilterAccepts(const vykcom_KindFilter& filter, uint32_t typeFlags,
                              const std::string* placeTeam, const std::string* placeFamily);
