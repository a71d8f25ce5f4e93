// The game's levels: a fixed table of 200 slots in play order, "A1" at index 0 up to "A199"
// at index 198, the last slot empty. A level's index is its number in every state key, and a
// level may be played once the level before it is completed.
#pragma once

#include <cstdint>
#include <string>

// One slot of the level table. The empty last slot has flag 0 and empty texts.
struct LevelEntry
{
    uint32_t flag = 0;      // 1 for a playable level
    std::string sceneName;  // the scene file's name without its type ("A1")
    std::string lookupName; // the name lookups compare and "curscene" stores (the same text)
    std::string menuIcon;   // "menu/iA1.png"
};

constexpr int LevelTableSize = 200;

// Slot index (0 to 199) of the table; an index outside gives the empty slot.
const LevelEntry& GetLevelEntry(int index);

// The index (0..199) of the level whose name equals the text's base name (the text without
// its last extension), without regard to case; -1 when none.
int FindLevelIndex(const std::string& sceneName);
// The flag of the level whose name equals name exactly (no extension removed), without
// regard to case; 0 when none.
uint8_t GetLevelFlag(const std::string& name);
// The state key prefix of level n: n in decimal and "_".
std::string StateKeyPrefix(int levelIndex);
