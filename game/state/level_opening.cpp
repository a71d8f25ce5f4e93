// GameStateShellClass: which levels are completed ("<n>_opened" in the state map).
#include "game/state/game_state_shell.h"
#include "game/state/level_table.h"

bool GameStateShellClass::IsLevelOpened(const std::string& sceneName, int offset) const
{
    const long long level = static_cast<long long>(FindLevelIndex(sceneName)) + offset;
    if (level == -1) return true;
    if (level < 0 || level > 200) return false;
    const auto found = _stateMap.find(StateKeyPrefix(static_cast<int>(level)) + "opened");
    if (found == _stateMap.end()) return false;
    const fw::Value& value = found->second;
    // Only a true boolean or a non-zero number opens: a text under the key is no completion.
    if (value.getType() == fw::Value::Type::STRING || value.getType() == fw::Value::Type::MAP ||
        value.getType() == fw::Value::Type::VECTOR || value.getType() == fw::Value::Type::INT_KEY_MAP)
        return false;
    return value.asBool();
}

void GameStateShellClass::SetLevelOpened(const std::string& sceneName, bool opened)
{
    const int level = FindLevelIndex(sceneName);
    if (level == -1) return;
    _stateMap[StateKeyPrefix(level) + "opened"] = fw::Value(opened);
}
