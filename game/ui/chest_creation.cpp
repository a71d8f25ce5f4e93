// The display's chests: their fixed items, their icons, their re-layout and their end.
#include "game/ui/chest_creation.h"

#include <algorithm>

#include "engine/core/app/engine_log.h"
#include "engine/core/scene/content_creation.h"
#include "game/state/chest_state.h"
#include "game/ui/chest.h"
#include "game/ui/chest_consumables.h"
#include "game/ui/hud_layer.h"

namespace {

// Builds both chests from fixed rows, puts them and their icons on the layer, and keeps plain
// pointers to them for later re-layout. Each chest is known in two places, the pointers here and
// g_LeftChest or g_RightChest, and the icon globals belong to it as well; ForgetDisplayChest
// clears all of these for one chest. Creation starts by forgetting the earlier pair and ends by
// returning the pictures that failed to load.
const char* const LeftIconPicture = "chest/bomb1.png";
const char* const RightIconPicture = "chest/firstaid30.png";
const char* const RightCountFont = "tarvel.fnt";

struct ItemRow
{
    const char* name;
    const char* kind;
    const char* picture;
    tvChestItemUse use;
};

// Reports success without spending or changing anything, so using a bullet item leaves its count
// as it was.
bool useBullets(tvChest&, int)
{
    return true;
}

// The display's chests; each chest forgets itself when it ends.
tvLeftChest* displayLeft = nullptr;
tvRightChest* displayRight = nullptr;

// The picture joins the missing ones once.
void noteMissing(const char* picture, std::vector<std::string>& missing)
{
    // The search compares text. "chest/bomb1.png" is both a left item's picture and the left
    // icon's, so if it fails to load it arrives here twice but is listed once.
    if (std::find(missing.begin(), missing.end(), picture) == missing.end()) missing.push_back(picture);
}

// Adds the rows' items; the pictures that could not be loaded go to missing.
void addItems(tvChest& chest, const std::vector<ItemRow>& rows, std::vector<std::string>& missing)
{
    // A failed row does not stop the others. Every item starts at count 0, so NextItem finds
    // nothing to step to until counts are given.
    for (const ItemRow& row : rows)
        if (!chest.AddItem(row.name, row.kind, row.picture, row.use, 0)) noteMissing(row.picture, missing);
}

fw::Sprite* makeIcon(const char* picture, std::vector<std::string>& missing)
{
    fw::Sprite* icon = vykcom_CreateSprite(picture);
    if (!icon) {
        vykutils_Log("Cannot load %s", picture);
        noteMissing(picture, missing);
    }
    return icon;
}

// Refreshed and closed (the right chest slides home from where it was made), then added.
void showChest(fw::Node* layer, tvChest* chest)
{
    chest->Refresh();
    chest->Close();
    // The chest comes autoreleased from create, and the display's pointers hold no reference, so
    // being a child of the layer is what keeps it alive.
    layer->addChild(chest);
}

} // namespace

std::vector<std::string> CreateDisplayChests(fw::Node* layer)
{
    std::vector<std::string> missing;
    // Runs before the layer check, so a call with a null layer still forgets the earlier chests.
    ForgetDisplayChests();
    if (!layer) return missing;

    tvLeftChest* left = tvLeftChest::create();
    tvRightChest* right = tvRightChest::create();
    if (!left || !right) return missing;
    addItems(*left,
             {
                 {"black_gun", "bomb1", "chest/bomb1.png", useBullets},
                 {"black_gun", "bomb3", "chest/bomb3.png", useBullets},
                 {"black_gun", "bomb5", "chest/bomb5.png", useBullets},
                 {"black_gun", "bomb7", "chest/bomb7.png", useBullets},
                 {"black_gun", "bomb8", "chest/bomb8.png", useBullets},
             },
             missing);
    showChest(layer, left);
    displayLeft = left;
    g_LeftChest = left;

    addItems(*right,
             {
                 {"firstaid30", "", "chest/firstaid30.png",
                  [](tvChest& c, int i) { return UseFirstAid(c, i, 30.0f); }},
                 {"firstaid50", "", "chest/firstaid50.png",
                  [](tvChest& c, int i) { return UseFirstAid(c, i, 50.0f); }},
                 {"shield", "", "chest/shield.png", UseShield},
             },
             missing);
    showChest(layer, right);
    displayRight = right;
    g_RightChest = right;

    // A failed picture leaves only this icon out. The chest stays usable, and RelayoutChests then
    // skips its Refresh but still moves it home.
    if (fw::Sprite* icon = makeIcon(LeftIconPicture, missing)) {
        // Anchored at its bottom left corner, so the position set next is that of the corner and
        // not of the picture's middle.
        icon->setAnchorPoint(fw::Vec2(0.0f, 0.0f));
        icon->setPosition(kLeftChestIconPosition);
        icon->setVisible(false);
        layer->addChild(icon);
        g_LeftChestIcon = icon;
    }
    if (fw::Sprite* icon = makeIcon(RightIconPicture, missing)) {
        icon->setAnchorPoint(fw::Vec2(1.0f, 0.0f));
        icon->setVisible(false);
        layer->addChild(icon);
        g_RightChestIcon = icon;
    }
    if (fw::ui::TextBMFont* count = CreateHudNumberLabel("0", RightCountFont)) {
        count->setAnchorPoint(fw::Vec2(1.0f, 0.5f));
        layer->addChild(count);
        g_RightChestCount = count;
    }
    return missing;
}

tvLeftChest* GetDisplayLeftChest()
{
    return displayLeft;
}

tvRightChest* GetDisplayRightChest()
{
    return displayRight;
}

void RelayoutChests()
{
    if (displayLeft) {
        if (g_LeftChestIcon) displayLeft->Refresh();
        displayLeft->MoveHomeWhenClosed();
    }
    if (displayRight) {
        if (g_RightChestIcon) displayRight->Refresh();
        displayRight->MoveHomeWhenClosed();
    }
}

void ForgetDisplayChests()
{
    // The pointer is passed by value, so the comparisons inside still match after displayLeft
    // itself has been set to null.
    ForgetDisplayChest(displayLeft);
    ForgetDisplayChest(displayRight);
}

void ForgetDisplayChest(tvChest* chest)
{
    // Without this return a null chest would equal whichever pointers are already null and drop
    // that side's icons.
    if (!chest) return;
    // Only addresses are compared. A chest that ends after a newer pair has taken its place
    // matches none of them, so the new pair and its icons stay.
    if (g_LeftChest == chest) g_LeftChest = nullptr;
    if (g_RightChest == chest) g_RightChest = nullptr;
    if (displayLeft == chest) {
        displayLeft = nullptr;
        // The icon globals are counted references, so setting them to null gives up the display's
        // own hold on the sprites.
        g_LeftChestIcon = nullptr;
    }
    if (displayRight == chest) {
        displayRight = nullptr;
        g_RightChestIcon = nullptr;
        g_RightChestCount = nullptr;
    }
}
