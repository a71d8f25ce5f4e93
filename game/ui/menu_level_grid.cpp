// MenuShellClass: the menu's grid of level icons, three a row in level order, in a list that
// scrolls up and down. A level is open when the level before it is completed (the first level
// always); a locked icon carries the lock picture and takes no touches. An open icon loads its
// level.
#include "game/ui/menu_shell.h"

#include "engine/core/scene/vyk_scene.h"
#include "framework/base/file_utils.h"
#include "framework/ui/list_view.h"
#include "game/app/deferred_loads.h"
#include "game/state/game_state_shell.h"
#include "game/state/level_table.h"
#include "game/ui/level_menu_row.h"
#include "game/ui/missing_pictures.h"

namespace {

const char* const kNoIconPicture = "menu/iaNone.png";
const char* const kLockPicture = "menu/levellock.png";
// The list is this much smaller than the background picture.
constexpr float kListMarginWidth = 400.0f;
constexpr float kListMarginHeight = 130.0f;
constexpr int kListZ = 2;

// The icon picture of a level: its own when it exists, else the picture of a level without one.
std::string iconPictureOf(const LevelEntry& entry)
{
    return fw::FileUtils::getInstance()->isFileExist(entry.menuIcon) ? entry.menuIcon : kNoIconPicture;
}

} // namespace

void MenuShellClass::BuildLevelGrid(const MenuFormLayout& layout, MissingPictures& missing)
{
    fw::ui::ListView* list = fw::ui::ListView::create();
    _menu.levelList = list;
    PlaceMenuControl(_menu.form, list, layout.scale, fw::Vec2(0.5f, 0.5f), layout.centre, kListZ);
    list->setContentSize(
        fw::Size(layout.imageSize.width - kListMarginWidth, layout.imageSize.height - kListMarginHeight));
    list->setDirection(fw::ui::ScrollView::Direction::VERTICAL);

    const bool lockShown = missing.exists(kLockPicture);
    fw::RefPtr<LevelMenuRow> row;
    int rowNumber = -1;
    fw::Size icon;
    for (int index = 0; index < LevelTableSize; ++index) {
        const LevelEntry& entry = GetLevelEntry(index);
        if ((entry.flag & 0xffu) == 0 || entry.menuIcon.empty()) continue;
        vyk_Button* button = MakePictureButton(missing, iconPictureOf(entry));
        if (button == nullptr) continue;
        if (index / LevelMenuRow::kIconCount > rowNumber) {
            if (row) row->AppendTo(list, icon);
            row = LevelMenuRow::create();
            rowNumber = index / LevelMenuRow::kIconCount;
        }
        icon = button->getContentSize();
        const bool opened = g_GameStateShell && g_GameStateShell->IsLevelOpened(entry.lookupName, -1);
        button->addTouchEventListener([opened, index](fw::Ref* sender, fw::ui::Widget::TouchEventType type) {
            if (g_pMenuShell) g_pMenuShell->OnLevelButton(sender, type, opened, index);
        });
        if (!opened) {
            button->setEnabled(false);
            if (lockShown) {
                fw::Sprite* lock = fw::Sprite::create(kLockPicture);
                if (lock != nullptr) {
                    lock->setAnchorPoint(fw::Vec2::ZERO);
                    button->addChild(lock);
                }
            }
        }
        row->AddIcon(button, index - LevelMenuRow::kIconCount * rowNumber);
    }
    if (row) row->AppendTo(list, icon);
}

void MenuShellClass::OnLevelButton(fw::Ref*, fw::ui::Widget::TouchEventType type, bool opened, int levelIndex)
{
    if (type != fw::ui::Widget::TouchEventType::ENDED || !opened) return;
    const LevelEntry& entry = GetLevelEntry(levelIndex);
    if (entry.sceneName.empty()) return;
    QueueGameSceneLoad(entry.sceneName, "", AfterGameSceneLoad::Resume);
}
