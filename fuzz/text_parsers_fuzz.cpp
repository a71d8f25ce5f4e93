// Drives the engine's text readers with arbitrary text. The first byte picks the reader,
// the second byte picks a delimiter or flag where a reader takes one, the rest is the text.
// Besides staying inside their input, the readers must keep a few promises checked here.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/data/kind_filter.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/data/text_parsers.h"
#include "engine/core/data/word_tables.h"

namespace {

// Aborts instead of using assert, so a broken promise still stops the run when NDEBUG is defined,
// and libFuzzer reports the input that caused it.
void check(bool promise)
{
    if (!promise) std::abort();
}

// Both users index this with option % 8, so a change in the number of entries needs the same
// change in both places.
const char* const kDelimiters[] = {",", ";", "=", "|", "&", "::", "", "\n"};

void fuzzSplit(const std::string& text, uint8_t option)
{
    // The low three bits pick the delimiter and bit 3 sets skipEmpty: option 13 gives "::" (13 % 8
    // = 5) with empty parts skipped.
    const std::string delimiter = kDelimiters[option % 8];
    const bool skipEmpty = option & 8;
    std::deque<std::string> parts;
    vykutils_SplitString(text, delimiter, parts, skipEmpty);
    for (const std::string& part : parts) {
        check(part.size() <= text.size());
        // Searching for an empty delimiter succeeds at position 0 of every string, so that case
        // has to be exempt.
        check(delimiter.empty() || part.find(delimiter) == std::string::npos);
        check(!skipEmpty || !part.empty());
    }
    std::deque<std::string> pieces;
    vykcom_ParseDooParams(text, delimiter, pieces, skipEmpty);
    // Pieces must be non-empty whatever skipEmpty says. The empty test also comes first because
    // front() and back() need a character.
    for (const std::string& piece : pieces)
        check(!piece.empty() && piece.front() != ' ' && piece.back() != ' ');
}

void fuzzWordTables(const std::string& text, uint8_t option)
{
    const uint32_t mask = vykcom_NodeKindMaskFromText(text);
    // A mask has nine bits, 0 to 511.
    check(mask < 512);
    // Mixing in the option reaches masks the text alone may not spell. The product can be as large
    // as 765, so it is cut back to nine bits: mask 0 with option 200 gives 600 & 511 = 88.
    const uint32_t written = (mask ^ (option * 3u)) & 511u;
    // Writing a mask and reading it back must give the same mask; 255 is exempt from this promise.
    if (written != 255) check(vykcom_NodeKindMaskFromText(vykcom_NodeKindMaskToText(written)) == written);

    int handled = 0;
    vykcom_ApplyScopeFromText(text, [&handled](const std::string& word, int) {
        check(!word.empty());
        ++handled;
    });

    // Taken as a C string, the text ends at its first zero byte for the lookups below. Each result
    // goes straight into the matching name function, so those must cope with whatever an unknown
    // word yields.
    const char* word = text.c_str();
    bool fromNode = false;
    vykcom_ShapeTypeName(vykcom_ShapeTypeFromText(word, &fromNode));
    vykcom_DimensionWord(vykcom_Is3DWord(word));
    vykcom_CompasModelName(vykcom_CompasModelFromText(word));
    vykcom_RadarModeName(vykcom_RadarModeFromText(word));
    vykcom_JointTypeFromText(word, option & 1);
    vykcom_UpdateRateName(vykcom_UpdateRateFromText(word));
}

void fuzzKindFilter(const std::string& text, uint8_t option)
{
    vykcom_KindFilter filter;
    vykcom_KindFilterFromText(filter, text);
    const std::string written = vykcom_KindFilterToText(filter);
    vykcom_KindFilter again;
    vykcom_KindFilterFromText(again, written);
    // Names survive writing and reading back whenever they were written.
    if (filter.mask & 256) check(again.familyNames == filter.familyNames);
    // At most 15 characters, and empty when option is a multiple of 16.
    const std::string team = text.substr(0, option % 16);
    vykcom_KindFilterAccepts(filter, option, &team, &team);
}

void fuzzNumbers(const std::string& text, uint8_t option)
{
    vykutils_ParseVec2(text);
    vykutils_ValueToVec2(fw::Value(text));
    vykcom_ParseColor(text);
    std::vector<fw::Vec2> points;
    const std::size_t count = vykcom_ParsePointList(text, points);
    // A point takes at least one character of text, which bounds the count.
    check(count == points.size() && count <= text.size());
    const std::string written = vykcom_FloatPairsToText(points.data(), points.size());
    std::vector<fw::Vec2> reread;
    // Only the number of points must survive the round trip; the coordinates are not compared.
    check(vykcom_ParsePointList(written, reread) == count);
    if (count > 0) {
        std::string param;
        vykcom_GetVec2Param(points[0].x, points[0].y, param, option & 1);
    }
}

void fuzzKeyValues(const std::string& text, uint8_t option)
{
    fw::ValueMap map;
    vykcom_ParseKeyValueList(text, map, false, option & 1);
    for (const auto& entry : map)
        check(entry.first.find(';') == std::string::npos);
    std::string name;
    // The empty delimiter (option % 8 = 6) leaves just ":" here, so this argument is never empty.
    const std::string separators = std::string(kDelimiters[option % 8]) + ":";
    vykcom_SplitNameAndParams(text, name, map, separators);
    check(name.size() <= text.size());
    vykcom_LowerCaseValueMap(map, option & 2);
}

void fuzzPaths(const std::string& text, uint8_t option)
{
    std::string folder, name, base, extension;
    vykcom_SplitPathName(text, folder, name);
    check(name.find_first_of("/\\") == std::string::npos);
    vykcom_SplitFileExtension(name, base, extension);
    check(extension.find('.') == std::string::npos);

    std::string normalized = text;
    vykcom_NormalizeSlashes(normalized);
    check(normalized.find('\\') == std::string::npos);

    std::string trimmed = text;
    const char trimmedChar = static_cast<char>(option);
    vykcom_TrimChar(trimmed, trimmedChar);
    // The empty test guards front() and back(), since a text made only of the trimmed character
    // may vanish entirely.
    check(trimmed.empty() || (trimmed.front() != trimmedChar && trimmed.back() != trimmedChar));

    // Replacing with a text that holds the searched one must still end.
    std::string replaced = text.substr(0, 4096);
    // Zero to two characters; an empty search text, as with option 3, must end too.
    const std::string from = text.substr(0, option % 3);
    vykcom_ReplaceAll(replaced, from, from + from);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // Both selector bytes are needed, and size - 2 would wrap around for a shorter input.
    if (size < 2) return 0;
    const uint8_t reader = data[0];
    const uint8_t option = data[1];
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    // The modulus must equal the number of cases, so that every first byte reaches a reader: 20 %
    // 6 = 2 runs fuzzKindFilter.
    switch (reader % 6) {
    case 0:
        fuzzSplit(text, option);
        break;
    case 1:
        fuzzWordTables(text, option);
        break;
    case 2:
        fuzzKindFilter(text, option);
        break;
    case 3:
        fuzzNumbers(text, option);
        break;
    case 4:
        fuzzKeyValues(text, option);
        break;
    case 5:
        fuzzPaths(text, option);
        break;
    }
    return 0;
}
