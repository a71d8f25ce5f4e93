// The menu's grid of level icons and the loads the menu queues: on a fresh state only the
// first level's icon is open and every other one carries the lock, in rows of three for the
// whole level table; a completed A1 opens A2. An open icon, replay and exit queue their
// scene, the last one asked for wins and runs once, and the game runs again after it.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/scene/vyk_scene.h"
#include "framework/base/log_capture.h"
#include "framework/render/texture2d.h"
#include "framework/ui/layout.h"
#include "game/app/deferred_loads.h"
#include "game/app/game_procs.h"
#include "game/state/game_state_shell.h"
#include "game/state/level_table.h"
#include "game/ui/game_ui_fixture.h"
#include "game/ui/menu_shell.h"

namespace {

using Touch = fw::ui::Widget::TouchEventType;

class MenuLevelGridTest : public gametest::GameUiTest
{
protected:
    // Opens the menu on the current scene and returns its icons in level order.
    std::vector<vyk_Button*> openGrid()
    {
        GameProcOpenMenu(0x50001, vykcom_GetCurrentScene(), nullptr, nullptr, 0, 0, 0, 0);
        std::vector<vyk_Button*> icons;
        const MenuFormNodes& menu = g_pMenuShell->GetMenuNodes();
        EXPECT_TRUE(menu.levelList);
        if (!menu.levelList) return icons;
        for (fw::ui::Widget* row : menu.levelList->getItems())
            for (fw::Node* child : row->getChildren())
                if (auto* icon = dynamic_cast<vyk_Button*>(child)) icons.push_back(icon);
        return icons;
    }

    static bool locked(vyk_Button* icon)
    {
        for (fw::Node* child : icon->getChildren())
            if (auto* sprite = dynamic_cast<fw::Sprite*>(child))
                if (sprite->getTexture() &&
                    sprite->getTexture()->getPath().find("menu/levellock.png") != std::string::npos)
                    return true;
        return false;
    }

    static std::string pictureOf(vyk_Button* icon)
    {
        fw::Sprite* normal = icon->getRendererNormal();
        return normal && normal->getTexture() ? normal->getTexture()->getPath() : std::string();
    }

    static std::string sceneName() { return vykcom_GetCurrentScene()->GetSceneName(); }
};

TEST_F(MenuLevelGridTest, AFreshGameOpensTheFirstLevelOnlyAndACompletedA1OpensA2)
{
    std::vector<vyk_Button*> icons = openGrid();
    // Every level of the table, three a row: 199 icons in 67 rows, the last holding one.
    ASSERT_EQ(icons.size(), 199u);
    const auto& rows = g_pMenuShell->GetMenuNodes().levelList->getItems();
    ASSERT_EQ(rows.size(), 67u);
    EXPECT_EQ(rows.at(66)->getChildrenCount(), 1u);
    const fw::Size icon = icons[0]->getContentSize();
    EXPECT_EQ(rows.at(0)->getContentSize(), fw::Size(icon.width * 3, icon.height));
    EXPECT_EQ(icons[2]->getPosition(), fw::Vec2(icon.width * 2, 0));
    // The list shows its top: the first row stands at the list's top edge, the next below it.
    const fw::ui::ListView* list = g_pMenuShell->GetMenuNodes().levelList;
    const float listTop = list->convertToWorldSpace(fw::Vec2(0, list->getContentSize().height)).y;
    EXPECT_FLOAT_EQ(rows.at(0)->convertToWorldSpace(fw::Vec2(0, icon.height)).y, listTop);
    EXPECT_GT(rows.at(0)->convertToWorldSpace(fw::Vec2::ZERO).y,
              rows.at(1)->convertToWorldSpace(fw::Vec2::ZERO).y);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(icons[i]->isEnabled(), i == 0);
        EXPECT_EQ(locked(icons[i]), i != 0);
    }
    // The shipped levels show their own icons, the others the icon of a level without one.
    EXPECT_NE(pictureOf(icons[0]).find("menu/iA1.png"), std::string::npos);
    EXPECT_NE(pictureOf(icons[2]).find("menu/iA3.png"), std::string::npos);
    EXPECT_NE(pictureOf(icons[3]).find("menu/iaNone.png"), std::string::npos);
    EXPECT_NE(pictureOf(icons[198]).find("menu/iaNone.png"), std::string::npos);
    EXPECT_TRUE(boxes.empty()) << boxes.front();

    // A1 completed: A2 opens, A3 stays locked.
    g_pMenuShell->CreateMenu(nullptr, Touch::ENDED);
    g_GameStateShell->SetLevelOpened("A1", true);
    icons = openGrid();
    ASSERT_EQ(icons.size(), 199u);
    EXPECT_TRUE(icons[0]->isEnabled() && icons[1]->isEnabled());
    EXPECT_FALSE(locked(icons[0]) || locked(icons[1]));
    EXPECT_FALSE(icons[2]->isEnabled());
    EXPECT_TRUE(locked(icons[2]));
}

TEST_F(MenuLevelGridTest, IconsReplayAndExitQueueTheirScenesAndTheGameRunsAgain)
{
    g_GameStateShell->SetLevelOpened("A1", true);
    using Press = std::function<void(const std::vector<vyk_Button*>&)>;
    // Taps as the player makes them, each in a frame of its own.
    const Press tapA2 = [this](const std::vector<vyk_Button*>& icons) { fingerOn(icons[1]).tap(); };
    const Press tapLockedA3 = [this](const std::vector<vyk_Button*>& icons) { fingerOn(icons[2]).tap(); };
    const Press tapReplay = [this](const std::vector<vyk_Button*>&) {
        fingerOn(g_pMenuShell->GetMenuNodes().replayButton).tap();
    };
    const Press tapExitAndConfirm = [this](const std::vector<vyk_Button*>&) {
        vyk_ButtonConfBtn* exit = g_pMenuShell->GetMenuNodes().exitButton;
        fingerOn(exit).tap();
        EXPECT_EQ(sceneName(), vykcom_GetCurrentScene()->GetSceneName()) << "the first tap only asks";
        fingerOn(exit->GetInnerButton()).tap();
    };
    // Handlers called one after another before the next poll.
    const Press replayThenA2 = [](const std::vector<vyk_Button*>&) {
        g_pMenuShell->OnReplayButton(nullptr, Touch::ENDED);
        g_pMenuShell->OnLevelButton(nullptr, Touch::ENDED, true, 1);
    };
    const Press a1ThenExit = [](const std::vector<vyk_Button*>&) {
        g_pMenuShell->OnLevelButton(nullptr, Touch::ENDED, true, 0);
        g_pMenuShell->OnExitButton(nullptr, Touch::ENDED);
    };
    const struct
    {
        const char* name;
        const char* level;
        bool pausedFirst;
        Press press;
        const char* loaded; // null: nothing is loaded
    } cases[] = {
        {"the open A2 icon", "A1", false, tapA2, "A2"},
        {"replay in a paused level", "A1", true, tapReplay, "A1"},
        {"exit from a paused level", "A2", true, tapExitAndConfirm, "start"},
        {"the locked A3 icon", "A1", false, tapLockedA3, nullptr},
        {"replay, then the A2 icon", "A1", false, replayThenA2, "A2"},
        {"the A1 icon, then exit", "A2", true, a1ThenExit, "start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(load(c.level), nullptr);
        headless->frame();
        const float running = fw::Director::getInstance()->getAnimationInterval();
        if (c.pausedFirst) g_pMenuShell->Pause(nullptr, Touch::ENDED);
        const std::vector<vyk_Button*> icons = openGrid();
        ASSERT_GE(icons.size(), 3u);
        const vyk_Scene* before = vykcom_GetCurrentScene();
        fw::LogCapture log;
        c.press(icons);
        headless->frames(3);
        const std::size_t loads = log.count("Tarvel: hook sceneloaded");
        if (c.loaded == nullptr) {
            EXPECT_EQ(loads, 0u);
            EXPECT_EQ(vykcom_GetCurrentScene(), before);
            EXPECT_TRUE(g_pMenuShell->IsMenuOpen()) << "a locked icon does nothing";
            continue;
        }
        EXPECT_EQ(loads, 1u) << "one load";
        EXPECT_EQ(log.count(std::string("Tarvel: hook sceneloaded ") + c.loaded), 1u);
        EXPECT_FALSE(g_pMenuShell->IsMenuOpen());
        EXPECT_FALSE(vykcom_GetCurrentScene()->IsPaused());
        EXPECT_FLOAT_EQ(fw::Director::getInstance()->getAnimationInterval(), running) << "the game runs";
        EXPECT_TRUE(PendingGameSceneLoad().empty());
    }
}

} // namespace
