// LevelMenuRow: one row of the menu's grid of level icons, a container of up to three icons
// side by side in level order, appended to the grid's list once it is filled.
#pragma once

#include "framework/ui/layout.h"

namespace fw::ui {
class ListView;
}

class LevelMenuRow : public fw::ui::Layout
{
public:
    // Level icons a row.
    static constexpr int kIconCount = 3;

    // Autoreleased.
    static LevelMenuRow* create();

    // Puts icon in column (0 for the first) of the row: anchored at its lower-left corner, one
    // icon width a column.
    void AddIcon(fw::ui::Widget* icon, int column);
    // Sizes the row for kIconCount icons of iconSize, anchored at its lower-left corner, and
    // appends it to list.
    void AppendTo(fw::ui::ListView* list, const fw::Size& iconSize);

private:
    LevelMenuRow() = default;
};
