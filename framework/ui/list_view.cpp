// ui::ListView: item placement along the list.
#include "framework/ui/list_view.h"

#include <cassert>

namespace fw::ui {

// The object is built in two steps because init() can fail. Only an initialised view goes to the
// autorelease pool; the caller does not own the result and must retain it or add it to a parent to
// keep it. Null when init() fails.
ListView* ListView::create()
{
    auto* view = new ListView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool ListView::init()
{
    // The base comes first: it creates the inner container that the layout run by setDirection()
    // needs.
    if (!ScrollView::init()) return false;
    setDirection(Direction::VERTICAL);
    return true;
}

void ListView::pushBackCustomItem(Widget* item)
{
    insertCustomItem(item, _items.size());
}

// An index past the end appends: with 3 items, index 10 becomes 3. The item must be without a
// parent, as it becomes a child of the inner container here.
void ListView::insertCustomItem(Widget* item, std::size_t index)
{
    assert(item && "ListView::insertCustomItem needs an item");
    assert(!item->getParent() && "ListView items must not have a parent yet");
    index = std::min(index, _items.size());
    _items.insert(index, item);
    getInnerContainer()->addChild(item);
    doLayout();
}

void ListView::removeItem(std::size_t index)
{
    if (index >= _items.size()) return;
    Widget* item = _items.at(index);
    // Keeps the item alive through both removals, since the list or the container may hold the
    // last other reference to it.
    item->retain();
    _items.erase(index);
    getInnerContainer()->removeChild(item, true);
    item->release();
    doLayout();
}

void ListView::removeLastItem()
{
    // The test also keeps size() - 1 from wrapping around on an empty list.
    if (!_items.empty()) removeItem(_items.size() - 1);
}

void ListView::removeAllItems()
{
    _items.clear();
    getInnerContainer()->removeAllChildren();
    doLayout();
}

Widget* ListView::getItem(std::size_t index) const
{
    return index < _items.size() ? _items.at(index) : nullptr;
}

long ListView::getIndex(Widget* item) const
{
    for (std::size_t i = 0; i < _items.size(); ++i)
        if (_items.at(i) == item) return static_cast<long>(i);
    return -1;
}

void ListView::setGravity(Gravity gravity)
{
    _gravity = gravity;
    doLayout();
}

void ListView::setItemsMargin(float margin)
{
    _itemsMargin = margin;
    doLayout();
}

void ListView::setDirection(Direction direction)
{
    assert((direction == Direction::VERTICAL || direction == Direction::HORIZONTAL) &&
           "ListView scrolls VERTICAL or HORIZONTAL");
    ScrollView::setDirection(direction);
    doLayout();
}

void ListView::onSizeChanged()
{
    ScrollView::onSizeChanged();
    doLayout();
}

void ListView::doLayout()
{
    if (!getInnerContainer()) return;
    const bool vertical = getDirection() == Direction::VERTICAL;
    float length = 0.0f;
    for (Widget* item : _items)
        length += vertical ? item->getContentSize().height : item->getContentSize().width;
    // Three items have two gaps. On an empty list the unsigned size() - 1 would wrap to a huge
    // number, hence the test.
    if (!_items.empty()) length += _itemsMargin * static_cast<float>(_items.size() - 1);

    setInnerContainerSize(vertical ? Size(_contentSize.width, length) : Size(length, _contentSize.height));
    // Read back because the scroll view enlarges the container to at least its own size: a
    // vertical list 70 long in a view 100 high is placed from 100 down, at the top.
    const Size inner = getInnerContainerSize();

    // The cursor runs down from the top of a vertical list and right from the left of a
    // horizontal one; each item's bottom-left corner is placed, then its anchor applied.
    float cursor = vertical ? inner.height : 0.0f;
    for (Widget* item : _items) {
        const Size size = item->getContentSize();
        Vec2 corner;
        if (vertical) {
            // With an inner height of 100, a margin of 5 and items 20 high, the bottom edges land
            // at 80, 55 and 30.
            cursor -= size.height;
            corner.y = cursor;
            cursor -= _itemsMargin;
            if (_gravity == Gravity::RIGHT)
                corner.x = inner.width - size.width;
            else if (_gravity == Gravity::CENTER_HORIZONTAL)
                corner.x = (inner.width - size.width) * 0.5f;
        } else {
            corner.x = cursor;
            cursor += size.width + _itemsMargin;
            if (_gravity == Gravity::BOTTOM)
                corner.y = 0.0f;
            else if (_gravity == Gravity::CENTER_VERTICAL)
                corner.y = (inner.height - size.height) * 0.5f;
            else
                corner.y = inner.height - size.height;
        }
        // An item 40 wide with its corner at x = 10 and an anchor of 0.5 gets position x = 30; one
        // that ignores its anchor is positioned by the corner itself.
        const Vec2 anchor = item->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : item->getAnchorPoint();
        item->setPosition(Vec2(corner.x + anchor.x * size.width, corner.y + anchor.y * size.height));
    }
}

} // namespace fw::ui
