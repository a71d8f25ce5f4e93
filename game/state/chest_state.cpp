// The chests' item lookup and the display's chest pointers.
#include "game/state/chest_state.h"

#include <strings.h>

ChestState* g_LeftChest = nullptr;
ChestState* g_RightChest = nullptr;

int ChestState::FindItem(const std::string& name, const std::string& kind)
{
    const std::vector<ChestItemState>& items = Items();
    for (std::size_t index = 0; index < items.size(); ++index)
        if (::strcasecmp(items[index].name.c_str(), name.c_str()) == 0 &&
            ::strcasecmp(items[index].kind.c_str(), kind.c_str()) == 0)
            return static_cast<int>(index);
    return -1;
}
