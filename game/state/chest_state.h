// What the game state reads and writes of a chest of the head-up display: its name, its items
// in list order (name, kind, count and spare counter) and its current item. The chests
// themselves are widgets of the display, which derive from ChestState; the state and the
// artefacts reach them only through this class and the two pointers below, which stay null
// while no display is built (the start scene, or before the display exists).
#pragma once

#include <string>
#include <vector>

class vyk_Character;

// One item of a chest as the state file knows it.
struct ChestItemState
{
    std::string name; // the weapon's name (left chest) or the item's name (right chest)
    std::string kind; // the bullet kind (left chest); empty in the right chest
    int count = 0;    // never below 0
    int spare = 0;    // the spare counter, kept as read
};

class ChestState
{
public:
    virtual ~ChestState() = default;

    // "ChestLeft" or "ChestRight": the name in the "_cur" key.
    virtual const std::string& GetChestName() const = 0;
    virtual std::vector<ChestItemState>& Items() = 0;
    // Index of the current item in Items(), -1 for none.
    virtual int GetCurrentIndex() const = 0;
    virtual void SetCurrentIndex(int index) = 0;
    // Shows the items' counts and the current item again.
    virtual void Refresh() = 0;
    // Gives the hero the current item's weapon and bullet kind (the left chest); nothing by
    // default.
    virtual void ApplyCurrentItem(vyk_Character* hero) { (void)hero; }

    // The index of the first item whose name and kind equal these exactly, -1 for none.
    int FindItem(const std::string& name, const std::string& kind);
};

// The display's chests; null while none is built.
extern ChestState* g_LeftChest;
extern ChestState* g_RightChest;
