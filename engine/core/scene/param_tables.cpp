// Parameter tables: keys, the adjust-map value store, handler calls, the pass driver and the
// row indexes.
#include "engine/core/scene/param_tables.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "engine/core/app/engine_log.h"
#include "engine/core/nodes/node_types.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/base/log.h"
#include "framework/scene/node.h"

namespace {

constexpr std::size_t prefixLimit = 59;
constexpr std::size_t nameLimit = 60;

std::function<fw::ValueMap*()>& adjustMapSource()
{
    static std::function<fw::ValueMap*()> source;
    return source;
}

std::vector<vykcom_ParamIndexEntry>& sceneIndex()
{
    static std::vector<vykcom_ParamIndexEntry> index;
    return index;
}

std::vector<vykcom_ParamIndexEntry>& placeIndex()
{
    static std::vector<vykcom_ParamIndexEntry> index;
    return index;
}

const vyk_ParamDesc* tableOf(const fw::Node* node)
{
    return node ? vykcom_ActivePlaceParams() : vykcom_SceneParams();
}

int rowCountOf(const fw::Node* node)
{
    return node ? vykcom_ActivePlaceParamCount : vykcom_SceneParamCount;
}

// The row of the node's table, or null outside 0 .. count.
const vyk_ParamDesc* rowOf(const fw::Node* node, int row)
{
    if (row < 0 || row > rowCountOf(node)) return nullptr;
    return &tableOf(node)[row];
}

// Appends at most limit characters of text to out, which holds used characters of size
// (used < size), as far as out has room.
void appendCut(char* out, std::size_t& used, std::size_t size, const char* text, std::size_t limit)
{
    const std::size_t room = size - 1 - used;
    const std::size_t count = std::min(strnlen(text, limit), room);
    std::memcpy(out + used, text, count);
    used += count;
    out[used] = '\0';
}

// Writes number in decimal, as "%d" does, into out (at least 12 characters); returns the
// end of the digits. Keys are made hundreds of thousands of times in a scene load, so this
// spares the printf machinery.
char* writeDecimal(int number, char* out)
{
    char digits[12];
    int count = 0;
    // Negative digits, so that INT_MIN needs no special case.
    int rest = number < 0 ? number : -number;
    do {
        digits[count++] = static_cast<char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (number < 0) *out++ = '-';
    while (count > 0)
        *out++ = digits[--count];
    *out = '\0';
    return out;
}

// The owner part of the keys of node: "Scene_" without a node, else its tag and "_".
void makePrefix(const fw::Node* node, char (&prefix)[64])
{
    if (node == nullptr) {
        std::strcpy(prefix, "Scene_");
        return;
    }
    char* end = writeDecimal(node->getTag(), prefix);
    end[0] = '_';
    end[1] = '\0';
}

// The key pattern of desc under prefix: the prefix cut to 59 characters, then at most 60
// characters of the row name.
bool patternOf(const char* prefix, const vyk_ParamDesc& desc, char* pattern)
{
    if (desc.name == nullptr || pattern == nullptr) return false;
    std::size_t used = 0;
    pattern[0] = '\0';
    appendCut(pattern, used, vykcom_ParamPatternSize, prefix, prefixLimit);
    appendCut(pattern, used, vykcom_ParamPatternSize, desc.name, nameLimit);
    return true;
}

bool makePattern(const fw::Node* node, const vyk_ParamDesc& desc, char* pattern)
{
    char prefix[64];
    makePrefix(node, prefix);
    return patternOf(prefix, desc, pattern);
}

// Calls the handler of desc with the key of (i, j); the result replaces value.
void callHandler(const vyk_ParamDesc& desc, fw::Node* node, fw::Value& value, std::string* outKey,
                 fw::ValueMap* map, int i, int j, int extra)
{
    char pattern[vykcom_ParamPatternSize];
    if (desc.handler == nullptr || !makePattern(node, desc, pattern)) return;
    char key[vykcom_ParamKeySize];
    vykcom_FormatParamKey(pattern, i, j, key, sizeof key);
    value = desc.handler(key, value, desc.defaultValue, node, i, j, map, extra);
    if (outKey) *outKey = key;
}

int countIndexMarks(const char* name)
{
    int count = 0;
    for (const char* p = std::strstr(name, "%d"); p != nullptr; p = std::strstr(p + 2, "%d"))
        ++count;
    return count;
}

} // namespace

char* vykcom_MakeParamKey(const fw::Node* node, int row, char* pattern, int* maxI, int* maxJ)
{
    const vyk_ParamDesc* desc = rowOf(node, row);
    if (desc == nullptr || !makePattern(node, *desc, pattern)) return nullptr;
    if (maxI) *maxI = desc->maxI;
    if (maxJ) *maxJ = desc->maxJ;
    return pattern;
}

void vykcom_FormatParamKey(const char* pattern, int i, int j, char* key, std::size_t keySize)
{
    if (key == nullptr || keySize == 0) return;
    std::size_t used = 0;
    key[0] = '\0';
    // The first "%d" takes i, every later one j; the text between them is copied as it stands.
    int filled = 0;
    for (const char* rest = pattern ? pattern : ""; *rest != '\0' && used + 1 < keySize;) {
        const char* mark = std::strstr(rest, "%d");
        appendCut(key, used, keySize, rest, mark ? static_cast<std::size_t>(mark - rest) : std::strlen(rest));
        if (mark == nullptr) break;
        char number[16];
        writeDecimal(filled++ == 0 ? i : j, number);
        appendCut(key, used, keySize, number, sizeof number);
        rest = mark + 2;
    }
}

uint32_t vykcom_GetParamPass(const fw::Node* node, int row)
{
    const vyk_ParamDesc* desc = rowOf(node, row);
    return desc ? desc->passMask : 0;
}

bool vykcom_IsParamApplicable(fw::Node* node, int row)
{
    if (row == vykParamRow_Name || row == vykParamRow_Material) return true;
    vyk_ActivePlace* place = vykcom_GetActivePlaceOfNode(node);
    return place != nullptr && place->baseNode == node;
}

fw::Value vykcom_GetAdjParamValue(fw::ValueMap& map, const char* pattern, int row, int i, int j,
                                  const vyk_ParamDesc* table)
{
    char key[vykcom_ParamKeySize];
    vykcom_FormatParamKey(pattern, i, j, key, sizeof key);
    // One look-up finds the value or puts the row's default in its place.
    return map.try_emplace(key, table[row].defaultValue).first->second;
}

void vykcom_CallParamHandler(fw::Node* node, fw::Value& value, std::string* outKey, fw::ValueMap* map,
                             int row, int i, int j, int extra)
{
    if (const vyk_ParamDesc* desc = rowOf(node, row))
        callHandler(*desc, node, value, outKey, map, i, j, extra);
}

bool vykcom_SetParam(fw::ValueMap* map, fw::Node* node, int row, int i, int j, const char* newText, int extra)
{
    if (map == nullptr) return false;
    const vyk_ParamDesc* desc = rowOf(node, row);
    char pattern[vykcom_ParamPatternSize];
    if (desc == nullptr || vykcom_MakeParamKey(node, row, pattern, nullptr, nullptr) == nullptr) return false;
    if ((desc->indexFlags & vykParamIndex_SkipEqual) && i == j) return false;

    fw::Value current = vykcom_GetAdjParamValue(*map, pattern, row, i, j, tableOf(node));
    if (newText) {
        current = newText;
        char key[vykcom_ParamKeySize];
        vykcom_FormatParamKey(pattern, i, j, key, sizeof key);
        (*map)[key] = current;
    }
    vykcom_CallParamHandler(node, current, nullptr, map, row, i, j, extra);
    return false;
}

fw::Value vykcom_GetParamValue(const fw::ValueMap* map, int row, const fw::Node* node)
{
    const vyk_ParamDesc* desc = rowOf(node, row);
    char pattern[vykcom_ParamPatternSize];
    if (desc == nullptr || vykcom_MakeParamKey(node, row, pattern, nullptr, nullptr) == nullptr)
        return fw::Value();
    if (map) {
        char key[vykcom_ParamKeySize];
        vykcom_FormatParamKey(pattern, 0, 0, key, sizeof key);
        auto found = map->find(key);
        if (found != map->end()) return found->second;
    }
    return desc->defaultValue;
}

void vykcom_SetParamAdjustMapSource(std::function<fw::ValueMap*()> source)
{
    adjustMapSource() = std::move(source);
}

namespace {

// Reads "_<digits>" at text, for the indexes of a row name; advances text past it.
bool readIndex(const char*& text, int& index)
{
    if (text[0] != '_' || text[1] < '0' || text[1] > '9') return false;
    char* end = nullptr;
    const long number = std::strtol(text + 1, &end, 10);
    if (number > INT_MAX) return false;
    index = static_cast<int>(number);
    text = end;
    return true;
}

// Whether name (without regard to case) names desc with indexes: a row without "%d" by its
// whole name, an indexed row by its stem followed by "_i" or "_i_j", within the row's limits.
bool matchRowName(const vyk_ParamDesc& desc, const char* name, int& i, int& j)
{
    i = 0;
    j = 0;
    if (desc.name == nullptr) return false;
    if (strcasecmp(desc.name, name) == 0) return true;
    const int marks = countIndexMarks(desc.name);
    if (marks == 0) return false;
    const char* mark = std::strstr(desc.name, "_%d");
    if (mark == nullptr) return false;
    const std::size_t stem = static_cast<std::size_t>(mark - desc.name);
    if (strncasecmp(desc.name, name, stem) != 0) return false;
    const char* rest = name + stem;
    if (!readIndex(rest, i)) return false;
    if (marks == 2 && !readIndex(rest, j)) return false;
    if (*rest != '\0') return false;
    if (i > desc.maxI || j > desc.maxJ) return false;
    return !((desc.indexFlags & vykParamIndex_SkipEqual) != 0 && marks == 2 && i == j);
}

} // namespace

void vykcom_SetActivePlaceParamByName(fw::Node* node, const char* name, const char* value)
{
    if (node == nullptr || name == nullptr) return;
    const vyk_ParamDesc* table = vykcom_ActivePlaceParams();
    int row = 0;
    int i = 0;
    int j = 0;
    while (row < vykcom_ActivePlaceParamCount && !matchRowName(table[row], name, i, j))
        ++row;
    if (row == vykcom_ActivePlaceParamCount) return;

    const auto& source = adjustMapSource();
    fw::ValueMap* map = source ? source() : nullptr;
    if (map == nullptr) return;

    fw::Value current(value ? value : "");
    std::string key;
    vykcom_CallParamHandler(node, current, &key, map, row, i, j, -1);
    if (!key.empty()) (*map)[key] = current;
}

namespace {

// The keys of one owner's rows for one pass, each made once. They are all announced to the map
// before the first look-up, so that the cache misses of a large adjust map's look-ups overlap
// instead of coming one by one; the pass then takes them row by row. Only the rows that apply
// to the node when the pass starts are made ahead: a plain node takes two rows of the table,
// and a row that comes to apply during the pass (a handler made the node a place) has its
// keys made when it is reached.
class PassKeys
{
public:
    static constexpr int MaxRows = vykcom_ActivePlaceParamCount > vykcom_SceneParamCount
                                       ? vykcom_ActivePlaceParamCount
                                       : vykcom_SceneParamCount;

    PassKeys(uint32_t mask, const char* prefix, fw::Node* node, const fw::ValueMap& map, int count,
             const vyk_ParamDesc* table)
    {
        _firstKey.fill(None);
        const int rows = rowLimit(count, table);
        std::size_t keyCount = 0;
        for (int row = 0; row < rows; ++row)
            if (madeAhead(mask, node, row, table[row])) keyCount += keysOf(table[row]);
        _starts.reserve(keyCount);
        _text.reserve(keyCount * (std::strlen(prefix) + 24));
        for (int row = 0; row < rows; ++row) {
            const vyk_ParamDesc& desc = table[row];
            if (!madeAhead(mask, node, row, desc)) continue;
            _firstKey[static_cast<std::size_t>(row)] = _starts.size();
            char pattern[vykcom_ParamPatternSize];
            patternOf(prefix, desc, pattern);
            for (int i = 0; i <= desc.maxI; ++i) {
                for (int j = 0; j <= desc.maxJ; ++j) {
                    char key[vykcom_ParamKeySize];
                    vykcom_FormatParamKey(pattern, i, j, key, sizeof key);
                    map.prefetch(key);
                    _starts.push_back(_text.size());
                    _text.append(key, std::strlen(key) + 1);
                }
            }
        }
    }

    // The rows of table that a pass walks: at most count, and none past the closing row.
    static int rowLimit(int count, const vyk_ParamDesc* table)
    {
        int rows = 0;
        while (rows < count && rows < MaxRows && table[rows].name != nullptr)
            ++rows;
        return rows;
    }

    // The n-th key of row (i ascending, then j), made ahead or formatted into buffer now.
    const char* key(int row, std::size_t n, const char* pattern, int i, int j,
                    char (&buffer)[vykcom_ParamKeySize]) const
    {
        const std::size_t first = _firstKey[static_cast<std::size_t>(row)];
        if (first != None) return _text.data() + _starts[first + n];
        vykcom_FormatParamKey(pattern, i, j, buffer, sizeof buffer);
        return buffer;
    }

private:
    static constexpr std::size_t None = static_cast<std::size_t>(-1);

    static std::size_t keysOf(const vyk_ParamDesc& desc)
    {
        if (desc.maxI < 0 || desc.maxJ < 0) return 0;
        return static_cast<std::size_t>(desc.maxI + 1) * static_cast<std::size_t>(desc.maxJ + 1);
    }

    static bool madeAhead(uint32_t mask, fw::Node* node, int row, const vyk_ParamDesc& desc)
    {
        return (desc.passMask & mask) != 0 && (node == nullptr || vykcom_IsParamApplicable(node, row));
    }

    std::string _text; // the keys one after another, each ending with its '\0'
    std::vector<std::size_t> _starts;
    std::array<std::size_t, MaxRows> _firstKey;
};

} // namespace

void vykcom_HandleParamTable(uint32_t mask, fw::Node* node, fw::ValueMap* map, int count,
                             const vyk_ParamDesc* table)
{
    if (map == nullptr || table == nullptr) return;
    // The node's tag, and so the start of every key, stays the same through its rows.
    char prefix[64];
    makePrefix(node, prefix);
    const PassKeys keys(mask, prefix, node, *map, count, table);
    char formatted[vykcom_ParamKeySize];
    const int rows = PassKeys::rowLimit(count, table);
    for (int row = 0; row < rows; ++row) {
        const vyk_ParamDesc& desc = table[row];
        if ((desc.passMask & mask) == 0) continue;
        char pattern[vykcom_ParamPatternSize];
        patternOf(prefix, desc, pattern);
        vykutils_Trace("Prepare scene parameter:%s", pattern);
        if (node && !vykcom_IsParamApplicable(node, row)) continue;
        std::size_t n = 0;
        for (int i = 0; i <= desc.maxI; ++i) {
            for (int j = 0; j <= desc.maxJ; ++j) {
                const char* key = keys.key(row, n++, pattern, i, j, formatted);
                // One look-up finds the value or puts the row's default in its place.
                const fw::Value& value = map->try_emplace(key, desc.defaultValue).first->second;
                // The handler gets its own copy of the value before it runs; what it returns
                // is not kept here.
                if (desc.handler) desc.handler(key, value, desc.defaultValue, node, i, j, map, -1);
            }
        }
    }
}

namespace {

// Every node below parent in depth-first order, without recursion: each level holds a
// retained copy of its child list, since the handlers may add or remove children.
void placePassBelow(fw::Node* parent, uint32_t mask, fw::ValueMap* map,
                    const std::function<bool(const fw::Node*)>& isSceneStructure)
{
    struct Level
    {
        fw::Vector<fw::Node*> children;
        std::size_t next = 0;
    };
    std::vector<Level> levels;
    levels.push_back({parent->getChildren(), 0});
    while (!levels.empty()) {
        if (levels.back().next == levels.back().children.size()) {
            levels.pop_back();
            continue;
        }
        Level& level = levels.back();
        fw::Node* child = level.children.at(level.next++);
        const bool structure = isSceneStructure && isSceneStructure(child);
        const uint32_t type = vykutils_GetNodeType(child);
        if (!structure && (type & (vyk_NodeType::Plain | vyk_NodeType::ActivePlace)) != 0)
            vykcom_HandleParamTable(mask, child, map, vykcom_ActivePlaceParamCount,
                                    vykcom_ActivePlaceParams());
        levels.push_back({child->getChildren(), 0});
    }
}

} // namespace

void vykcom_HandlePlaceParamPass(uint32_t mask, fw::Node* scene, fw::ValueMap* map,
                                 const std::function<bool(const fw::Node*)>& isSceneStructure)
{
    if (scene == nullptr || map == nullptr) return;
    placePassBelow(scene, mask, map, isSceneStructure);
}

namespace {

// Reads a decimal number at text as "%d" writes it (an optional "-", no leading zeros, "0"
// without sign) and advances text past it. False when none stands there. Every key of the
// adjust data passes here at each load, so nothing is allocated or formatted.
bool readNumber(const char*& text, int& number)
{
    const char* end = text;
    if (*end == '-') ++end;
    const char* digits = end;
    while (*end >= '0' && *end <= '9' && end - text < 12)
        ++end;
    const std::ptrdiff_t count = end - digits;
    if (count == 0 || count > 10) return false;
    if (digits[0] == '0' && (count > 1 || digits != text)) return false;
    long long value = 0;
    for (const char* digit = digits; digit != end; ++digit)
        value = value * 10 + (*digit - '0');
    if (digits != text) value = -value;
    if (value < INT_MIN || value > INT_MAX) return false;
    number = static_cast<int>(value);
    text = end;
    return true;
}

// True when name is the row's name with each "%d" replaced by an index inside its limits.
bool namesRow(const char* name, const vyk_ParamDesc& desc)
{
    int indices[2] = {0, 0};
    int filled = 0;
    const char* p = desc.name;
    while (*p != '\0') {
        if (p[0] == '%' && p[1] == 'd') {
            if (filled == 2 || !readNumber(name, indices[filled])) return false;
            ++filled;
            p += 2;
            continue;
        }
        if (*name++ != *p++) return false;
    }
    if (*name != '\0') return false;
    if (indices[0] < 0 || indices[0] > desc.maxI || indices[1] < 0 || indices[1] > desc.maxJ) return false;
    return !((desc.indexFlags & vykParamIndex_SkipEqual) && filled == 2 && indices[0] == indices[1]);
}

// The rows of a table by the first character of their names, so a name is tried only against
// the rows it can name.
class RowsByFirstCharacter
{
public:
    explicit RowsByFirstCharacter(const vyk_ParamDesc* table)
    {
        for (int row = 0; table[row].name != nullptr; ++row) {
            const char* name = table[row].name;
            if (name[0] == '%' && name[1] == 'd') {
                // A leading index begins with a digit or a minus sign.
                for (const char first : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '-'})
                    _rows[static_cast<unsigned char>(first)].push_back(&table[row]);
            } else {
                _rows[static_cast<unsigned char>(name[0])].push_back(&table[row]);
            }
        }
    }

    bool names(const char* name) const
    {
        for (const vyk_ParamDesc* desc : _rows[static_cast<unsigned char>(name[0])])
            if (namesRow(name, *desc)) return true;
        return false;
    }

private:
    std::vector<const vyk_ParamDesc*> _rows[256];
};

bool isParameterKey(const std::string& key, const RowsByFirstCharacter& sceneRows,
                    const RowsByFirstCharacter& placeRows)
{
    static const char* const dataKeys[] = {"SceneName", "Index", "ParentAPIndex", "ParentTagIndex"};
    for (const char* dataKey : dataKeys)
        if (key == dataKey) return true;
    static const std::string scenePrefix = "Scene_";
    if (key.compare(0, scenePrefix.size(), scenePrefix) == 0 &&
        sceneRows.names(key.c_str() + scenePrefix.size()))
        return true;
    const char* rest = key.c_str();
    int tag = 0;
    return readNumber(rest, tag) && *rest == '_' && placeRows.names(rest + 1);
}

} // namespace

int vykcom_LogUnknownParamKeys(const fw::ValueMap& map)
{
    // The tables never change once the program runs: their indexes are made once.
    static const RowsByFirstCharacter sceneRows(vykcom_SceneParams());
    static const RowsByFirstCharacter placeRows(vykcom_ActivePlaceParams());
    int unknown = 0;
    for (const auto& entry : map) {
        if (isParameterKey(entry.first, sceneRows, placeRows)) continue;
        fw::log("Adjust data key %s names no parameter (unknown name or index out of range), ignored",
                entry.first.c_str());
        ++unknown;
    }
    return unknown;
}

bool vykcom_BuildParamIndex(const vyk_ParamDesc* table, std::vector<vykcom_ParamIndexEntry>& out)
{
    out.clear();
    if (table == nullptr) return false;
    for (int row = 0; table[row].name != nullptr; ++row) {
        const vyk_ParamDesc& desc = table[row];
        const int marks = countIndexMarks(desc.name);
        if (desc.maxI < 0 || desc.maxJ < 0 || marks > 2 || (marks < 1 && desc.maxI > 0) ||
            (marks < 2 && desc.maxJ > 0))
            return false;
        for (int i = 0; i <= desc.maxI; ++i) {
            for (int j = 0; j <= desc.maxJ; ++j) {
                if ((desc.indexFlags & vykParamIndex_SkipEqual) && i == j) continue;
                out.push_back({row, i, j});
            }
        }
    }
    return true;
}

void vykcom_CreateParamIndexes()
{
    if (!vykcom_BuildParamIndex(vykcom_SceneParams(), sceneIndex()))
        fw::log("Scene params index creation error!");
    if (!vykcom_BuildParamIndex(vykcom_ActivePlaceParams(), placeIndex()))
        fw::log("Scene Active Places params index creation error!");
}

const std::vector<vykcom_ParamIndexEntry>& vykcom_SceneParamIndex()
{
    return sceneIndex();
}

const std::vector<vykcom_ParamIndexEntry>& vykcom_ActivePlaceParamIndex()
{
    return placeIndex();
}
