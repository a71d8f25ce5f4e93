// A row of the menu's level icons.
#include "game/ui/level_menu_row.h"

#include "framework/ui/list_view.h"

// Makes a row, places each icon at its column and finally hands the row to a list, fixing the
// row's size only in that last step.
LevelMenuRow* LevelMenuRow::create()
{
    auto* row = new LevelMenuRow();
    if (!row->init()) {
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

void LevelMenuRow::AddIcon(fw::ui::Widget* icon, int column)
{
    icon->setAnchorPoint(fw::Vec2::ZERO);
    // Column 2 with icons 120 wide gives x = 240.
    icon->setPosition(fw::Vec2(static_cast<float>(column) * icon->getContentSize().width, 0.0f));
    addChild(icon);
}

void LevelMenuRow::AppendTo(fw::ui::ListView* list, const fw::Size& iconSize)
{
    setContentSize(fw::Size(iconSize.width * kIconCount, iconSize.height));
    setAnchorPoint(fw::Vec2::ZERO);
    list->pushBackCustomItem(this);
}
