// The chests' item lookup and the display's chest pointers.
#include "game/state/chest_state.h"

ChestState* g_LeftChest = nullptr;
ChestState* g_RightChest = nullptr;

int ChestState::FindItem(const std::string& name, const std::string& kind)
{
    const std::vector<ChestItemState>& items = Items();
    for (std::size_t index = 0; index < items.size(); ++index)
        if (items[index].name == name && items[index].kind == kind) return static_cast<int>(index);
    return -1;
}
