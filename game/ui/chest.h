// The chests of the head-up display: a chest is a node holding a column of item pictures that
// slides into the middle of the screen to choose an item and slides back home to close.
// tvLeftChest holds the bullet kinds of the hero's weapon and hangs its column to the left of
// its position; tvRightChest holds the consumables and hangs its column to the right. The
// display shows each chest's current item on an icon of its own (g_LeftChestIcon,
// g_RightChestIcon with the count g_RightChestCount).
//
// A chest is closed while it stands at its home, open anywhere else. The home is where the
// chest last slid out to (the left chest's is the visible rectangle's bottom left corner, the
// right chest's its bottom right one), and the open chest stands in the rectangle's middle; a
// re-layout moves a closed chest to the home of the new view, so a resize or a change of
// policy never turns a closed chest into an open one.
//
// Items: each item's name, kind, count and spare counter are the ChestState record at the
// same index (what the state file keeps); its picture, count label and use live beside it in
// tvChestItem. Item operations are in chest_items.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/base/ref_ptr.h"
#include "framework/scene/node.h"
#include "framework/scene/sprite.h"
#include "framework/ui/text_bmfont.h"
#include "game/state/chest_state.h"

class tvChest;
class vyk_Character;

// Uses the item at the index of the chest; true when it was used.
using tvChestItemUse = std::function<bool(tvChest& chest, int item)>;

// What a chest shows and does with one item.
struct tvChestItem
{
    tvChestItemUse use;
    fw::RefPtr<fw::Sprite> sprite;             // a child of the chest
    fw::RefPtr<fw::ui::TextBMFont> countLabel; // a child of the sprite
};

class tvChest : public fw::Node, public ChestState
{
public:
    // Tags of the slides on the chest node.
    static constexpr int OpenSlideTag = 3101;
    static constexpr int CloseSlideTag = 3102;
    static constexpr float SlideSeconds = 0.2f;

    ~tvChest() override;

    // ChestState
    const std::string& GetChestName() const override { return _chestName; }
    std::vector<ChestItemState>& Items() override { return _items; }
    int GetCurrentIndex() const override { return _current; }
    void SetCurrentIndex(int index) override;
    void Refresh() override;
    void ApplyCurrentItem(vyk_Character* hero) override;

    // The item's count, 0 for an index that names no item.
    virtual int GetItemCount(int item) const;
    // The count label at the picture's top-right corner, at the chest's count scale.
    virtual void LayoutItem(int item);
    // Where the open chest stands.
    virtual fw::Vec2 GetOpenPosition() const;
    // Where the closed chest stands for the current view size.
    virtual fw::Vec2 GetHomePosition() const;
    virtual void Close();
    virtual bool IsOpen() const;
    // Lays the counted items out in one column about the chest's position; the base chest
    // lays out nothing.
    virtual void ArrangeItems(fw::Vec2 anchor);

    // Shows the chest; a closed chest with items slides to its open position.
    void Open();
    // An open chest slides to target, shrinking and fading, which becomes its home; a closed
    // chest is hidden.
    void SlideOut(const fw::Vec2& target);
    // A closed (or closing) chest moves to the home of the current view size.
    void MoveHomeWhenClosed();

    // ---- Items (chest_items.cpp) ----------------------------------------------------------
    // Appends an item with the picture and a count label; false (logged) when the picture
    // cannot be loaded, and the item is left out.
    bool AddItem(const std::string& name, const std::string& kind, const std::string& picture,
                 tvChestItemUse use, int count);
    // The item becomes current; an unknown one is logged and the current item stays.
    void SetCurrentItem(const std::string& name, const std::string& kind);
    // The hero's weapon of that name becomes active with the bullet kind, and the item of the
    // same name and kind becomes current.
    void SelectWeaponItem(vyk_Character* hero, const std::string& weapon, const std::string& bulletKind);
    // The next item with a count after the current one (wrapping), with the select sound; the
    // current item, -1 for none.
    int NextItem();
    // Runs the item's use; false without item or use.
    bool UseItem(int item);
    // The current item loses one (never below 0); at 0 the chest has no current item.
    void SpendCurrentItem();
    const tvChestItem* GetItem(int item) const;
    int GetItemTotal() const { return static_cast<int>(_looks.size()); }
    void ClearItems();

    const std::string& GetCountFont() const { return _countFont; }

protected:
    tvChest(const std::string& name, const std::string& sound);
    bool init() override;
    void playSound(const std::string& file);
    // True when the index names an item (its record and its look).
    bool hasItem(int item) const;

    std::string _chestName;
    int _current = -1;
    std::vector<ChestItemState> _items;
    std::vector<tvChestItem> _looks;
    std::string _selectSound;
    std::string _openSound;
    std::string _closeSound;
    std::string _countFont;
    float _countScale = 1.0f;
    // Where the chest last slid out to: it is closed there.
    fw::Vec2 _home;

private:
    int _soundId = -1;
};

class tvLeftChest : public tvChest
{
public:
    // "ChestLeft", sound "btn.mp3", counts in "numbers_white.fnt" (the display's stand-in font
// when it is missing). Autoreleased.
    static tvLeftChest* create();

    fw::Vec2 GetOpenPosition() const override;
    void ArrangeItems(fw::Vec2 anchor) override;
    void Refresh() override;
    // The left icon shows the current item's picture; hidden without one.
    virtual void ShowCurrentItem();

protected:
    tvLeftChest();
};

class tvRightChest : public tvLeftChest
{
public:
    // "ChestRight", made as the left chest is. Autoreleased.
    static tvRightChest* create();

    fw::Vec2 GetOpenPosition() const override;
    fw::Vec2 GetHomePosition() const override;
    bool IsOpen() const override;
    void Refresh() override;
    // The right icon and its count show the current item; both hidden without one.
    void ShowCurrentItem() override;

protected:
    tvRightChest();
};

// The display's icons of the chests' current items, set by the display and forgotten with
// their chest; null while none is shown.
extern fw::RefPtr<fw::Sprite> g_LeftChestIcon;
extern fw::RefPtr<fw::Sprite> g_RightChestIcon;
extern fw::RefPtr<fw::ui::TextBMFont> g_RightChestCount;
