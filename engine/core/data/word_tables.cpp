// Word tables of the engine's enumerations.
#include "engine/core/data/word_tables.h"

#include <cstring>
#include <strings.h>

#include "engine/core/data/string_utils.h"

namespace {

// Pairs a word with its number. The tables are read both ways, from word to number without regard
// to case and from number to word, and the first match wins, so words and numbers should each be
// unique within a table.
struct WordEntry
{
    const char* word;
    int value;
};

// Each number is a separate bit, so kinds combine with "or" into one mask; a new entry needs a
// free bit.
const WordEntry kNodeKindWords[] = {
    {"Node", 1},    {"AP", 2},   {"Char", 4},    {"Armature", 8}, {"Sprite", 16},
    {"Physic", 32}, {"Ray", 64}, {"Radar", 128}, {"Action", 256},
};

const WordEntry kApplyScopeWords[] = {
    {"applyall", -1}, {"applyap", 1}, {"applychar", 2}, {"applyself", 3}, {"applychildren", 8},
};

struct ShapeEntry
{
    const char* word;
    int shape;
    // Handed to the caller of vykcom_ShapeTypeFromText next to the shape number.
    bool fromNode;
};

const ShapeEntry kShapeWords[] = {
    {"None", 0, true},   {"Box", 1, true},      {"ABox", 2, false},  {"EdgeBox", 3, true},
    {"Circle", 4, true}, {"Polygon", 5, false}, {"Chain", 6, false}, {"Segment", 7, false},
};

const WordEntry kRadarModeWords[] = {{"None", -1}, {"Always", 0}, {"Only", 1}, {"Distance", 2}};

const WordEntry kPlainJointWords[] = {
    {"None", -1}, {"Pin", 1}, {"Fixed", 2}, {"Limit", 3}, {"Spring", 4}, {"Groove", 5},
};
// The numbers overlap with the plain joints: 1 is "Gear" here but "Pin" there. A stored joint type
// can be understood only together with its rotary flag.
const WordEntry kRotaryJointWords[] = {
    {"None", -1}, {"Gear", 1}, {"Motor", 2}, {"Limit", 3}, {"Ratchet", 5},
};

// The reader compares four characters, the full length of each word here; a longer word would be
// matched by its first four only.
const WordEntry kUpdateRateWords[] = {{"none", 0}, {"once", 1}, {"2tps", 2}, {"5tps", 4}};

// Takes the array by reference so that its length comes with it. The result points into the static
// table and stays valid; null means an unknown word or a null text.
template <std::size_t N> const WordEntry* findWord(const WordEntry (&table)[N], const char* text)
{
    if (text == nullptr) return nullptr;
    for (const WordEntry& entry : table)
        if (strcasecmp(entry.word, text) == 0) return &entry;
    return nullptr;
}

} // namespace

uint32_t vykcom_NodeKindMaskFromText(const std::string& text)
{
    uint32_t mask = 0;
    // Unknown words add no bit. "Char, sprite" gives 4 | 16 = 20, and a text without known words
    // gives 0.
    for (const std::string& word : vykutils_SplitWordList(text))
        if (const WordEntry* entry = findWord(kNodeKindWords, word.c_str()))
            mask |= static_cast<uint32_t>(entry->value);
    return mask;
}

std::string vykcom_NodeKindMaskToText(uint32_t mask)
{
    // 255 is the sum of the first eight bits, 1 to 128; "Action" with 256 lies outside it. A mask
    // of 511 is therefore spelled out word by word.
    if (mask == 255) return "All";
    std::string text;
    for (const WordEntry& entry : kNodeKindWords) {
        if (mask & static_cast<uint32_t>(entry.value)) {
            // Every word is followed by a comma, so 20 gives "Char,Sprite,". The word list reader
            // drops the empty end.
            text += entry.word;
            text += ",";
        }
    }
    return text;
}

int vykcom_ApplyScopeFromText(const std::string& text, const vykcom_ApplyScopeWordHandler& otherWord)
{
    // Each known word replaces the scope before it, so the last one decides: "applyap,applyself"
    // gives 3. Other words go to the handler, if there is one, with the scope reached so far.
    int scope = -1;
    for (const std::string& word : vykutils_SplitWordList(text)) {
        if (const WordEntry* entry = findWord(kApplyScopeWords, word.c_str()))
            scope = entry->value;
        else if (otherWord)
            otherWord(word, scope);
    }
    return scope;
}

int vykcom_Is3DWord(const char* text)
{
    // Only the first two characters are compared, so "3D" and "3dmodel" both give 1.
    return text != nullptr && strncasecmp(text, "3d", 2) == 0 ? 1 : 0;
}

const char* vykcom_DimensionWord(int dimension)
{
    return dimension == 1 ? "3d" : "2d";
}

int vykcom_ShapeTypeFromText(const char* text, bool* fromNode)
{
    if (text == nullptr) return 0;
    for (const ShapeEntry& entry : kShapeWords) {
        if (strcasecmp(entry.word, text) == 0) {
            // Written only on a match. For a null or unknown text the caller's flag keeps its old
            // value, so it must be set beforehand.
            if (fromNode) *fromNode = entry.fromNode;
            return entry.shape;
        }
    }
    return 0;
}

const char* vykcom_ShapeTypeName(int shape)
{
    for (const ShapeEntry& entry : kShapeWords)
        if (entry.shape == shape) return entry.word;
    return "None";
}

int vykcom_CompasModelFromText(const char* text)
{
    // These comparisons respect case and test only the start of the text: 15 and 12 are the
    // lengths of the compared words. "CompasModel4x" gives 1, while "compasmodel4" gives -1.
    if (text == nullptr || strncmp(text, "CompasModelNone", 15) == 0) return -1;
    if (strncmp(text, "CompasModel2", 12) == 0) return 0;
    if (strncmp(text, "CompasModel4", 12) == 0) return 1;
    if (strncmp(text, "CompasModel8", 12) == 0) return 2;
    return -1;
}

const char* vykcom_CompasModelName(int model)
{
    switch (model) {
    case -1:
        return "CompasModelNone";
    case 0:
        return "CompasModel2";
    case 1:
        return "CompasModel4";
    case 2:
        return "CompasModel8";
    default:
        return "";
    }
}

int vykcom_RadarModeFromText(const char* text)
{
    const WordEntry* entry = findWord(kRadarModeWords, text);
    // A null or unknown text gives 1, the number of "Only", and not the -1 of "None";
    // vykcom_RadarModeName falls back to the same mode.
    return entry ? entry->value : 1;
}

const char* vykcom_RadarModeName(int mode)
{
    for (const WordEntry& entry : kRadarModeWords)
        if (entry.value == mode) return entry.word;
    return "Only";
}

int vykcom_JointTypeFromText(const char* text, bool rotary)
{
    const WordEntry* entry = rotary ? findWord(kRotaryJointWords, text) : findWord(kPlainJointWords, text);
    // An unknown word can't be told from "None", as both give -1. So does a word of the other
    // table, such as "Pin" with rotary set.
    return entry ? entry->value : -1;
}

int vykcom_UpdateRateFromText(const char* text)
{
    if (text == nullptr) return 1;
    // Text after the fourth character is ignored, so "5tps_slow" gives 4. A shorter text such as
    // "5tp" does not match and gives the default 1.
    for (const WordEntry& entry : kUpdateRateWords)
        if (strncasecmp(entry.word, text, 4) == 0) return entry.value;
    return 1;
}

const char* vykcom_UpdateRateName(int rate)
{
    // The numbers are not the rates in the words: "5tps" is 4. A number that is not in the table,
    // such as 3, gives "once".
    for (const WordEntry& entry : kUpdateRateWords)
        if (entry.value == rate) return entry.word;
    return "once";
}
