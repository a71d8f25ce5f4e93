// ui::ListView: a scroll view that lines its items up along its direction (top to bottom when
// vertical, left to right when horizontal) with a margin between them, aligned across the
// direction by the gravity, and sizes its inner container to hold them all.
#pragma once
#include "framework/base/vector.h"
#include "framework/ui/scroll_view.h"

namespace fw::ui {

class ListView : public ScrollView
{
public:
    // LEFT, RIGHT and CENTER_HORIZONTAL align the items of a vertical list; TOP, BOTTOM and
    // CENTER_VERTICAL those of a horizontal one. A gravity of the other axis means LEFT / TOP.
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

    static ListView* create();
    bool init() override;

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, std::size_t index);
    void removeItem(std::size_t index);
    void removeLastItem();
    void removeAllItems();
    // Null when the index is out of range.
    Widget* getItem(std::size_t index) const;
    const Vector<Widget*>& getItems() const { return _items; }
    // -1 when the item is not in the list.
    long getIndex(Widget* item) const;

    void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    void setDirection(Direction direction) override;

    // Places the items and sizes the inner container.
    void doLayout();

protected:
    ListView() = default;
    void onSizeChanged() override;

private:
    Vector<Widget*> _items;
    Gravity _gravity = Gravity::CENTER_VERTICAL;
    float _itemsMargin = 0.0f;
};

} // namespace fw::ui
