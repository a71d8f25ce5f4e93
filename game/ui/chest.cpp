// The chest node: its positions, the column layout, the open and close slides and the
// display's icons of the current items.
#include "game/ui/chest.h"

#include "engine/core/app/resources.h"
#include "engine/core/scene/engine_sound.h"
#include "framework/actions/action_composition.h"
#include "framework/actions/action_look.h"
#include "framework/actions/action_motion.h"
#include "framework/runtime/director.h"
#include "game/ui/chest_creation.h"

fw::RefPtr<fw::Sprite> g_LeftChestIcon;
fw::RefPtr<fw::Sprite> g_RightChestIcon;
fw::RefPtr<fw::ui::TextBMFont> g_RightChestCount;

namespace {

const char* const LeftChestName = "ChestLeft";
const char* const RightChestName = "ChestRight";
const char* const ChestSound = "btn.mp3";
const char* const ChestCountFont = "numbers_white.fnt";
// The left and right columns stand this far from the view's centre.
constexpr float ColumnGap = 5.0f;
constexpr float Tolerance = 0.00001f;
constexpr float ClosedScale = 0.1f;
constexpr float CurrentItemScale = 1.2f;
constexpr uint8_t ItemOpacity = 150;
constexpr uint8_t CurrentItemOpacity = 255;

const fw::Size& viewSize()
{
    return vykcom_Screen().visibleSize;
}

// The bottom left corner of the visible rectangle; not zero under NO_BORDER.
fw::Vec2 viewOrigin()
{
    return fw::Director::getInstance()->getVisibleOrigin();
}

fw::Vec2 viewCentre()
{
    return viewOrigin() + fw::Vec2(viewSize().width * 0.5f, viewSize().height * 0.5f);
}

// The icon takes the picture of the item's sprite.
void showPictureOf(fw::Sprite* icon, const fw::Sprite* picture)
{
    icon->setVisible(true);
    icon->setTexture(picture->getTexture());
    icon->setTextureRect(picture->getTextureRect());
}

} // namespace

// ---- tvChest -------------------------------------------------------------------------------

tvChest::tvChest(const std::string& name, const std::string& sound)
    : _chestName(name), _selectSound(sound), _openSound(sound), _closeSound(sound)
{
}

tvChest::~tvChest()
{
    // The items' pictures go with the chest's children.
    ForgetDisplayChest(this);
}

bool tvChest::init()
{
    if (!fw::Node::init()) return false;
    // The slides fade the whole column.
    setCascadeOpacityEnabled(true);
    return true;
}

bool tvChest::hasItem(int item) const
{
    return item >= 0 && item < static_cast<int>(_looks.size()) && item < static_cast<int>(_items.size());
}

void tvChest::SetCurrentIndex(int index)
{
    _current = hasItem(index) ? index : -1;
}

void tvChest::Refresh()
{
    ArrangeItems(fw::Vec2(0.5f, 0.5f));
}

int tvChest::GetItemCount(int item) const
{
    return hasItem(item) ? _items[static_cast<std::size_t>(item)].count : 0;
}

void tvChest::LayoutItem(int item)
{
    if (!hasItem(item)) return;
    const tvChestItem& look = _looks[static_cast<std::size_t>(item)];
    if (!look.sprite || !look.countLabel) return;
    const fw::Size& size = look.sprite->getContentSize();
    look.countLabel->setPosition(fw::Vec2(size.width, size.height));
    look.countLabel->setAnchorPoint(fw::Vec2::ANCHOR_MIDDLE_TOP);
    look.countLabel->setScale(_countScale);
}

fw::Vec2 tvChest::GetOpenPosition() const
{
    return viewCentre();
}

fw::Vec2 tvChest::GetHomePosition() const
{
    return viewOrigin();
}

void tvChest::Close()
{
    SlideOut(GetHomePosition());
}

bool tvChest::IsOpen() const
{
    return getPosition().x > _home.x + Tolerance;
}

void tvChest::ArrangeItems(fw::Vec2) {}

void tvChest::Open()
{
    setVisible(true);
    if (IsOpen() || _looks.empty()) return;
    fw::Action* slide =
        fw::Spawn::create(fw::MoveTo::create(SlideSeconds, GetOpenPosition()),
                          fw::ScaleTo::create(SlideSeconds, 1.0f), fw::FadeIn::create(SlideSeconds));
    slide->setTag(OpenSlideTag);
    runAction(slide);
    playSound(_openSound);
}

void tvChest::SlideOut(const fw::Vec2& target)
{
    // A slide that has not moved the chest yet ends with it, so a hidden chest stays home.
    stopActionByTag(OpenSlideTag);
    if (!IsOpen()) {
        setVisible(false);
        return;
    }
    // A close asked again while the chest slides there (a held key) lets the slide run out:
    // started anew each time it would only close in on the target, never reach it.
    if (getActionByTag(CloseSlideTag) && target == _home) return;
    stopActionByTag(CloseSlideTag);
    fw::Action* slide =
        fw::Spawn::create(fw::MoveTo::create(SlideSeconds, target),
                          fw::ScaleTo::create(SlideSeconds, ClosedScale), fw::FadeOut::create(SlideSeconds));
    slide->setTag(CloseSlideTag);
    runAction(slide);
    _home = target;
    playSound(_closeSound);
}

void tvChest::MoveHomeWhenClosed()
{
    const bool closing = getActionByTag(CloseSlideTag) != nullptr;
    if (!closing && IsOpen()) return;
    if (closing) {
        // The slide would end at the old home: end it here, as it would have ended.
        stopActionByTag(CloseSlideTag);
        setScale(ClosedScale);
        setOpacity(0);
    }
    _home = GetHomePosition();
    setPosition(_home);
}

void tvChest::playSound(const std::string& file)
{
    vykcom_PlaySound(&_soundId, file, false, 1.0f);
}

// ---- tvLeftChest ---------------------------------------------------------------------------

tvLeftChest::tvLeftChest() : tvChest(LeftChestName, ChestSound)
{
    _countFont = ChestCountFont;
}

tvLeftChest* tvLeftChest::create()
{
    auto* chest = new tvLeftChest();
    if (!chest->init()) {
        delete chest;
        return nullptr;
    }
    chest->autorelease();
    return chest;
}

fw::Vec2 tvLeftChest::GetOpenPosition() const
{
    return viewCentre() - fw::Vec2(ColumnGap, 0.0f);
}

void tvLeftChest::ArrangeItems(fw::Vec2 anchor)
{
    float total = 0.0f;
    for (std::size_t at = 0; at < _looks.size() && at < _items.size(); ++at) {
        fw::Sprite* sprite = _looks[at].sprite;
        if (!sprite) continue;
        const int count = _items[at].count;
        sprite->setScale(1.0f);
        sprite->setOpacity(ItemOpacity);
        sprite->setVisible(count > 0);
        if (count == 0) continue;
        total += sprite->getContentSize().height;
        if (static_cast<int>(at) == _current) {
            sprite->setScale(CurrentItemScale);
            sprite->setOpacity(CurrentItemOpacity);
        }
    }
    fw::Vec2 pen(0.0f, total * 0.5f);
    for (std::size_t at = 0; at < _looks.size() && at < _items.size(); ++at) {
        const tvChestItem& look = _looks[at];
        if (!look.sprite) continue;
        const int count = _items[at].count;
        if (count != 0) {
            look.sprite->setPosition(pen);
            pen.y -= look.sprite->getContentSize().height;
            look.sprite->setAnchorPoint(anchor);
        }
        if (look.countLabel) look.countLabel->setString(fw::Value(count).asString());
    }
    ShowCurrentItem();
}

void tvLeftChest::Refresh()
{
    ArrangeItems(fw::Vec2(1.0f, 0.5f));
}

void tvLeftChest::ShowCurrentItem()
{
    if (!g_LeftChestIcon) return;
    const tvChestItem* item = GetItem(_current);
    if (item && item->sprite)
        showPictureOf(g_LeftChestIcon, item->sprite);
    else
        g_LeftChestIcon->setVisible(false);
}

// ---- tvRightChest --------------------------------------------------------------------------

tvRightChest::tvRightChest()
{
    _chestName = RightChestName;
}

tvRightChest* tvRightChest::create()
{
    auto* chest = new tvRightChest();
    if (!chest->init()) {
        delete chest;
        return nullptr;
    }
    // Made at (0, 0), away from its home: the first Close slides it home.
    chest->_home = chest->GetHomePosition();
    chest->autorelease();
    return chest;
}

fw::Vec2 tvRightChest::GetOpenPosition() const
{
    return viewCentre() + fw::Vec2(ColumnGap, 0.0f);
}

fw::Vec2 tvRightChest::GetHomePosition() const
{
    return viewOrigin() + fw::Vec2(viewSize().width, 0.0f);
}

bool tvRightChest::IsOpen() const
{
    return _home.x - Tolerance > getPosition().x;
}

void tvRightChest::Refresh()
{
    ArrangeItems(fw::Vec2(0.0f, 0.5f));
    ShowCurrentItem();
}

void tvRightChest::ShowCurrentItem()
{
    if (!g_RightChestIcon || !g_RightChestCount) return;
    const tvChestItem* item = GetItem(_current);
    if (!item || !item->sprite) {
        g_RightChestIcon->setVisible(false);
        g_RightChestCount->setVisible(false);
        return;
    }
    showPictureOf(g_RightChestIcon, item->sprite);
    g_RightChestCount->setVisible(true);
    g_RightChestCount->setString(fw::Value(GetItemCount(_current)).asString());
}
