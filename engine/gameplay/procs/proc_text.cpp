// Proc-call text, proc references and macro expansion.
#include "engine/gameplay/procs/proc_text.h"

#include <cctype>
#include <cstring>
#include <utility>

#include "engine/core/data/string_utils.h"
#include "engine/gameplay/procs/proc_helpers.h"

// Turns the text forms of proc calls into a name and a parameter map, and expands macros in such
// maps. Call texts and stored references both give a key without "=" the marker below, which
// vykcom_IsTrue recognises later. Expansion draws the two fixed macros from replaceable source
// functions, held in static storage and asked anew at each use, so a changed folder or place shows
// in the next expansion.
const char* const vykcom_BareKeyMarker = "\x01";

namespace {

std::function<std::string()>& resMacroSource()
{
    // Built on first use, so a source can be installed even from another file's static
    // initialiser.
    static std::function<std::string()> source;
    return source;
}

std::function<std::string()>& ggMacroSource()
{
    static std::function<std::string()> source;
    return source;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Drops the leading blanks, line ends and "{" of a key or value; trailing ones stay.
std::string trimLeading(const std::string& text)
{
    std::size_t start = 0;
    // Skipping "{" here is what removes the opening brace of a segment, which readSegments leaves
    // in. A text of nothing but blanks and braces comes out empty.
    while (start < text.size() && (isBlank(text[start]) || text[start] == '{'))
        ++start;
    return text.substr(start);
}

std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Reads the "}"-ended segments of a proc call's parameter part; text after the last "}" is
// not a segment. Returns how many segments there were; stores them when params is given.
std::size_t readSegments(const std::string& rest, fw::ValueMap* params)
{
    std::size_t count = 0;
    std::size_t start = 0;
    // For "{A=1}{b}" the segments are "{A=1" and "{b", giving "a" with the text "1" and "b" with
    // the marker. The result is 2.
    for (std::size_t end = rest.find('}'); end != std::string::npos; end = rest.find('}', start)) {
        ++count;
        if (params != nullptr) {
            const std::string segment = rest.substr(start, end - start);
            // Only the first "=" splits, so "{k=a=b}" stores "a=b" under "k". Values keep their
            // case, and a repeated key keeps its last value.
            const std::size_t equals = segment.find('=');
            const std::string key = lowered(trimLeading(segment.substr(0, equals)));
            const std::string value =
                equals == std::string::npos ? vykcom_BareKeyMarker : trimLeading(segment.substr(equals + 1));
            (*params)[key] = fw::Value(value);
        }
        start = end + 1;
    }
    return count;
}

} // namespace

bool vykcom_IsTrue(const char* text)
{
    // An empty text yields its terminating zero here, which differs from the marker, so it is
    // false.
    return text != nullptr && text[0] == vykcom_BareKeyMarker[0];
}

bool vykcom_IsTrue(const std::string& text)
{
    return vykcom_IsTrue(text.c_str());
}

bool vykcom_ParseProcCall(const char* text, std::string* name, fw::ValueMap* params)
{
    // Emptied before the checks, so a failed parse does not leave old parameters behind.
    if (params != nullptr) params->clear();
    if (text == nullptr || name == nullptr) return false;
    const std::size_t length = std::strlen(text);
    if (length > vykcom_MaxProcCallLength) return false;
    bool blank = true;
    for (std::size_t i = 0; i < length && blank; ++i)
        blank = isBlank(text[i]);
    if (blank) return false;

    const std::string call(text, length);
    // The first colon ends the name; later ones belong to the parameters. Without a colon the
    // whole text is the name, with any blanks around it kept.
    const std::size_t colon = call.find(':');
    const std::string namePart = call.substr(0, colon);
    std::size_t segmentCount = 0;
    if (colon != std::string::npos) segmentCount = readSegments(call.substr(colon + 1), params);

    *name = lowered(namePart);
    // ":{a=1}" becomes the proc ":", while a lone ":" has no segment and fails. This is why
    // segments are counted even when params is null.
    if (name->empty() && segmentCount > 0) *name = ":";
    return !name->empty();
}

bool vykcom_ReadProcRef(const std::string& prefix, const fw::ValueMap* map, fw::ValueMap& params,
                        std::string& procName, std::string& placeName)
{
    // Emptied before map is read, so params must not be the same map.
    params.clear();
    procName.clear();
    placeName.clear();
    if (map == nullptr) return false;

    if (const fw::Value* proc = vykcom_FindParam(*map, prefix + "proc")) procName = proc->asString();
    if (const fw::Value* place = vykcom_FindParam(*map, prefix + "place")) placeName = place->asString();

    bool anyParam = false;
    for (int i = 0; i <= 9; ++i) {
        const fw::Value* param = vykcom_FindParam(*map, prefix + "procparam" + std::to_string(i));
        // Gaps in the numbering are allowed, so the search goes on to 9. When two entries give the
        // same key, the higher number wins.
        if (param == nullptr) continue;
        anyParam = true;
        const std::string text = param->asString();
        // Splits at the first "=" like a call text, but neither lowers nor trims the key.
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos)
            params[text] = fw::Value(vykcom_BareKeyMarker);
        else
            params[text.substr(0, equals)] = fw::Value(text.substr(equals + 1));
    }
    if (procName.empty() && anyParam) procName = ":";
    // A proc name without parameters returns false although procName has been filled, so callers
    // must go by the result.
    return anyParam && !procName.empty();
}

std::string& vykcom_ExpandMacros(std::string& text, const fw::ValueMap* macros)
{
    if (text.find('%') == std::string::npos) return text;
    // Looking first avoids asking the source when the macro is absent. Text inserted here is still
    // searched by the later steps, so a "%GG%" inside it expands too.
    if (text.find("%RES%") != std::string::npos) vykcom_ReplaceAll(text, "%RES%", vykutils_GetResMacro());
    if (text.find("%GG%") != std::string::npos) vykcom_ReplaceAll(text, "%GG%", vykutils_GetGGMacro());
    if (macros != nullptr) {
        // A value that itself holds a macro expands only if that key comes later in the walk, so
        // macro values should not depend on each other.
        for (const auto& macro : *macros)
            vykcom_ReplaceAll(text, "%" + macro.first + "%", macro.second.asString());
    }
    return text;
}

void vykcom_CopyValueMapExpanded(const fw::ValueMap& source, fw::ValueMap& target, const fw::ValueMap* macros)
{
    // Built apart from target, so that source or macros may be the same map as target and still be
    // read whole.
    fw::ValueMap expanded;
    expanded.reserve(source.size());
    for (const auto& entry : source) {
        // A copy, because the expansion works in place and source must stay unchanged.
        std::string text = entry.second.asString();
        expanded.emplace(entry.first, fw::Value(vykcom_ExpandMacros(text, macros)));
    }
    target = std::move(expanded);
}

std::string vykutils_GetResMacro()
{
    const auto& source = resMacroSource();
    return source ? source() : std::string("???");
}

std::string vykutils_GetGGMacro()
{
    const auto& source = ggMacroSource();
    return source ? source() : std::string();
}

void vykcom_SetResMacroSource(std::function<std::string()> source)
{
    resMacroSource() = std::move(source);
}

void vykcom_SetGGMacroSource(std::function<std::string()> source)
{
    ggMacroSource() = std::move(source);
}
