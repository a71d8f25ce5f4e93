// A chest's items: adding them with their pictures, choosing the current one, stepping to the
// next, using and spending it, and giving the hero the weapon and bullet kind of a left item.
#include <utility>

#include "engine/core/app/engine_log.h"
#include "engine/core/scene/content_creation.h"
#include "engine/gameplay/characters/character_weapon.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "game/ui/chest.h"
#include "game/ui/hud_layer.h"

namespace {

// Items live in two parallel vectors, _items for the records and _looks for callbacks and
// pictures; AddItem and ClearItems change both together, so one index serves both. _current is
// such an index, or -1 for none. ApplyCurrentItem passes the current name and kind to
// SelectWeaponItem, which sets up the hero's weapon and then comes back to the chest through
// SetCurrentItem.
constexpr int WeaponSlot = 0;

void logNoItem(const std::string& name, const std::string& kind)
{
    vykutils_Log("Can't set cureent chest item %s kind %s", name.c_str(), kind.c_str());
}

} // namespace

bool tvChest::AddItem(const std::string& name, const std::string& kind, const std::string& picture,
                      tvChestItemUse use, int count)
{
    fw::Sprite* sprite = vykcom_CreateSprite(picture.c_str());
    fw::ui::TextBMFont* label = CreateHudNumberLabel("0", _countFont);
    // Both nodes are checked before anything is attached or stored, so a failure leaves the chest
    // unchanged and the two vectors in step.
    if (!sprite || !label) {
        vykutils_Log("Can't load chest %s %s sprite %s", name.c_str(), kind.c_str(), picture.c_str());
        return false;
    }
    sprite->addChild(label);
    addChild(sprite);
    _items.push_back(ChestItemState{name, kind, count < 0 ? 0 : count, 0});
    _looks.push_back(tvChestItem{std::move(use), sprite, label});
    // LayoutItem works from an index, so the item is stored first; the new one sits at size minus
    // 1.
    LayoutItem(static_cast<int>(_looks.size()) - 1);
    return true;
}

const tvChestItem* tvChest::GetItem(int item) const
{
    return hasItem(item) ? &_looks[static_cast<std::size_t>(item)] : nullptr;
}

void tvChest::ClearItems()
{
    _current = -1;
    // Taking the sprite out of the tree takes its count label along, as the label is its child.
    for (tvChestItem& look : _looks)
        if (look.sprite) look.sprite->removeFromParent();
    _looks.clear();
    _items.clear();
}

void tvChest::SetCurrentItem(const std::string& name, const std::string& kind)
{
    const int found = FindItem(name, kind);
    if (found < 0) {
        logNoItem(name, kind);
        return;
    }
    _current = found;
}

void tvChest::SelectWeaponItem(vyk_Character* hero, const std::string& weapon, const std::string& bulletKind)
{
    if (!hero) return;
    const vyk_WeaponRecord* record = hero->FindWeapon(WeaponSlot, weapon);
    if (!record || !record->weapon) return;
    vyk_CharacterWeapon* active = hero->SetActiveWeapon(WeaponSlot, weapon, true);
    // The chest follows the hero: its current item changes only once both the weapon and the
    // bullet kind have been accepted.
    if (!active || !active->SelectBulletKind(bulletKind)) {
        vykutils_Log("Can't set cureent weapon bullet %s by chest", weapon.c_str());
        return;
    }
    SetCurrentItem(weapon, bulletKind);
}

void tvChest::ApplyCurrentItem(vyk_Character* hero)
{
    if (!hasItem(_current)) return;
    // A copy, so the name and kind stay valid whatever happens to _items during the calls into the
    // hero and back.
    const ChestItemState item = _items[static_cast<std::size_t>(_current)];
    SelectWeaponItem(hero, item.name, item.kind);
}

int tvChest::NextItem()
{
    if (_looks.empty()) return -1;
    const int total = static_cast<int>(_items.size());
    auto firstCountedFrom = [this, total](int start) {
        for (int at = start; at < total; ++at)
            if (GetItemCount(at) != 0) return at;
        return -1;
    };
    // With counts 2, 0, 3 and item 0 current, the search from 1 gives 2. From item 2 it starts at
    // 3, finds nothing, and the second search from 0 gives 0. When no item has a count, _current
    // stays as it was, though the sound still plays.
    int next = hasItem(_current) ? firstCountedFrom(_current + 1) : firstCountedFrom(0);
    if (next < 0) next = firstCountedFrom(0);
    if (next >= 0) _current = next;
    playSound(_selectSound);
    return _current;
}

bool tvChest::UseItem(int item)
{
    // The use may change the chest: it gets its own copy of the callback.
    const tvChestItem* look = GetItem(item);
    if (!look || !look->use) return false;
    const tvChestItemUse use = look->use;
    return use(*this, item);
}

void tvChest::SpendCurrentItem()
{
    if (!hasItem(_current)) return;
    int& count = _items[static_cast<std::size_t>(_current)].count;
    if (count > 0) --count;
    // A count of 1 drops to 0 and leaves no current item; a count already at 0 does the same. The
    // record itself stays, so the other items keep their indexes.
    if (count == 0) _current = -1;
}
