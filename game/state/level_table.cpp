// The level table and its lookups.
#include "game/state/level_table.h"

#include <strings.h>
#include <vector>

namespace {

// Built on the first call and constant afterwards, so references handed out by GetLevelEntry stay
// valid while the game runs.
const std::vector<LevelEntry>& levelTable()
{
    static const std::vector<LevelEntry> table = [] {
        std::vector<LevelEntry> slots(LevelTableSize);
        // Stops one slot short: index 198 becomes "A199" and slot 199 keeps its empty defaults,
        // which the lookups rely on.
        for (int index = 0; index + 1 < LevelTableSize; ++index) {
            const std::string name = "A" + std::to_string(index + 1);
            slots[static_cast<std::size_t>(index)] = LevelEntry{1, name, name, "menu/i" + name + ".png"};
        }
        return slots;
    }();
    return table;
}

} // namespace

const LevelEntry& GetLevelEntry(int index)
{
    const std::vector<LevelEntry>& table = levelTable();
    // The last slot doubles as the answer for a bad index, so callers get flag 0 and empty texts.
    if (index < 0 || index >= LevelTableSize) return table.back();
    return table[static_cast<std::size_t>(index)];
}

int FindLevelIndex(const std::string& sceneName)
{
    // Only the last extension goes: "A12.x" is looked up as "A12" and gives 11.
    const std::size_t dot = sceneName.rfind('.');
    const std::string base = dot == std::string::npos ? sceneName : sceneName.substr(0, dot);
    const std::vector<LevelEntry>& table = levelTable();
    for (int index = 0; index < LevelTableSize; ++index) {
        const LevelEntry& entry = table[static_cast<std::size_t>(index)];
        // Without the empty check an empty scene name would match the last slot and give 199
        // instead of -1.
        if (!entry.lookupName.empty() && ::strcasecmp(entry.lookupName.c_str(), base.c_str()) == 0) return index;
    }
    return -1;
}

uint8_t GetLevelFlag(const std::string& name)
{
    for (const LevelEntry& entry : levelTable()) {
        // The only empty slot is the last one, so the search may end here.
        if (entry.lookupName.empty()) break;
        if (::strcasecmp(entry.lookupName.c_str(), name.c_str()) == 0) return static_cast<uint8_t>(entry.flag & 0xffu);
    }
    return 0;
}

std::string StateKeyPrefix(int levelIndex)
{
    return std::to_string(levelIndex) + "_";
}
