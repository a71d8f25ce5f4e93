// The movie scene over the sample start scene, headless with a scripted clock: the movie text,
// items and their animations in order, the skip button, the finish that pops once, the game
// scene's places, physics and resolution policy put back, refusals and missing files.
#include "engine/core/scene/movie_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/core/nodes/scene_coordinates.h"
#include "engine/gameplay/effects/button_factories.h"
#include "engine/gameplay/effects/plain_confirm_button.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/procs/scene_procs.h"
#include "framework/audio/audio_engine.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/base/log_capture.h"
#include "framework/runtime/scheduler.h"
#include "framework/ui/button.h"

namespace {

using vyktest::LoadedSceneTest;

TEST(MovieTextTest, ItemsAndPiecesDropEmptyParts)
{
    struct Case
    {
        const char* text;
        std::vector<vyk_MovieItem> items;
    };
    const Case cases[] = {
        {";;a,,x;;", {{"a", {"x"}}}},
        {",x", {{"x", {}}}},
        {"", {}},
        {";,;,,;", {}},
        {"intro,walk,wave;outro,bow", {{"intro", {"walk", "wave"}}, {"outro", {"bow"}}}},
        {"solo", {{"solo", {}}}},
    };
    for (const Case& c : cases) {
        const std::vector<vyk_MovieItem> items = vykcom_ParseMovieText(c.text);
        ASSERT_EQ(items.size(), c.items.size()) << c.text;
        for (std::size_t k = 0; k < items.size(); ++k) {
            EXPECT_EQ(items[k].armature, c.items[k].armature) << c.text;
            EXPECT_EQ(items[k].animations, c.items[k].animations) << c.text;
        }
    }
}

// What the movie shows at one moment: the item, its armature's skeleton and animation.
using Shown = std::tuple<int, std::string, std::string>;

class MovieSceneTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        game = vykcom_LoadScene("start", "rlub", false, nullptr, nullptr);
        ASSERT_NE(game, nullptr);
        headless->frame();
        GameSkipImagePath.clear();
        // A place's own timer, which stands still while a movie plays.
        vykcom_GetScheduler()->schedule([this](float) { ++figureTicks; }, placeNamed("figure"), 0.0f, false,
                                        "movie test");
    }

    void TearDown() override
    {
        GameSkipImagePath.clear();
        vykcom_InstallPlainButtonFactories();
        LoadedSceneTest::TearDown();
    }

    static vyk_MovieScene_Armature* movie()
    {
        return dynamic_cast<vyk_MovieScene_Armature*>(fw::Director::getInstance()->getRunningScene());
    }

    // Runs frames until the movie has been popped (at most limit frames) and notes every
    // change of what it shows; fails when an armature other than the current one stays on
    // the movie.
    std::vector<Shown> playToTheEnd(int limit = 600)
    {
        std::vector<Shown> seen;
        for (int frame = 0; frame < limit && movie() != nullptr; ++frame) {
            headless->frame();
            vyk_MovieScene_Armature* shown = movie();
            if (shown == nullptr || shown->GetArmature() == nullptr) continue;
            int armatures = 0;
            for (fw::Node* child : shown->getChildren())
                if (dynamic_cast<vyk_Armature*>(child) != nullptr) ++armatures;
            EXPECT_EQ(armatures, 1) << "at frame " << frame;
            vyk_Armature* armature = shown->GetArmature();
            const Shown now{shown->GetCurrentItem(), armature->GetJsonFile(), armature->GetCurrentAnimationName()};
            if (std::get<2>(now).empty()) continue;
            if (seen.empty() || seen.back() != now) seen.push_back(now);
        }
        return seen;
    }

    static bool placePaused(const char* name)
    {
        return vykcom_GetScheduler()->isTargetPaused(placeNamed(name));
    }

    // A real touch, begun and ended on a point of the design area, one frame each.
    void tap(const fw::Vec2& point)
    {
        fw::GLView* view = headless->view();
        const fw::Rect& port = view->getViewPortRect();
        const float x = point.x * view->getScaleX() + port.origin.x;
        const float y = (view->getDesignResolutionSize().height - point.y) * view->getScaleY() + port.origin.y;
        headless->view()->queueTouchBegin(5, x, y);
        headless->frame();
        headless->view()->queueTouchEnd(5, x, y);
        headless->frame();
    }

    static fw::Vec2 centreOf(fw::Node* node)
    {
        const fw::Size size = node->getContentSize();
        return node->convertToWorldSpace(fw::Vec2(size.width / 2, size.height / 2));
    }

    // The game's confirm button stood in by a framework button of its normal picture, which
    // a single tap ends; the pictures it was asked for are kept.
    void registerButtonFactory()
    {
        vykcom_ButtonFactories factories;
        factories.confirmButton = [this](const std::string& confirm, const std::string& normal,
                                         const std::string& pressed, const std::string& disabled,
                                         int) -> fw::ui::Widget* {
            askedImages = {confirm, normal, pressed, disabled};
            if (!fw::FileUtils::getInstance()->isFileExist(normal)) return nullptr;
            return fw::ui::Button::create(normal);
        };
        vykcom_SetButtonFactories(factories);
    }

    vyk_Scene* game = nullptr;
    std::vector<std::string> askedImages;
    int figureTicks = 0;
};

TEST_F(MovieSceneTest, ItemsPlayInOrderWithTheirAnimationsAndTheGameSceneComesBack)
{
    vykcom_SetResolutionPolicy(4, 0.0f, 0.0f);
    ASSERT_GT(game->GetPhysicsSpeed(), 0.0f);
    ASSERT_FALSE(placePaused("figure"));

    vykcom_PlayMovie("movies/intro,walk,wave;movies/outro,bow;;movies/intro,wave");
    headless->frame();
    ASSERT_NE(movie(), nullptr);
    EXPECT_EQ(movie()->GetSceneKind(), vyk_MovieScene_Armature::KindMovie);
    EXPECT_EQ(vykcom_GetCurrentScene(), nullptr) << "the game scene stops being current";
    EXPECT_TRUE(placePaused("figure"));
    EXPECT_EQ(game->GetPhysicsSpeed(), 0.0f);
    EXPECT_EQ(vykcom_Screen().policy, 2) << "SHOW_ALL while the movie plays";
    const fw::Size visible = fw::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(movie()->GetArmature()->getPosition(),
              fw::Director::getInstance()->getVisibleOrigin() + fw::Vec2(visible.width / 2, visible.height / 2));

    const std::vector<Shown> expected{{0, "movies/intro.json", "walk"},
                                      {0, "movies/intro.json", "wave"},
                                      {1, "movies/outro.json", "bow"},
                                      {2, "movies/intro.json", "wave"}};
    const int ticksBefore = figureTicks;
    EXPECT_EQ(playToTheEnd(), expected);
    EXPECT_EQ(figureTicks, ticksBefore) << "the places' timers stood still";

    EXPECT_EQ(movie(), nullptr);
    EXPECT_EQ(fw::Director::getInstance()->getRunningScene(), game);
    EXPECT_EQ(fw::Director::getInstance()->getSceneCount(), 1u);
    EXPECT_EQ(vykcom_GetCurrentScene(), game);
    EXPECT_FALSE(placePaused("figure"));
    EXPECT_GT(game->GetPhysicsSpeed(), 0.0f);
    EXPECT_EQ(vykcom_Screen().policy, 4) << "the policy from before the movie";
    // Frames after the pop touch nothing of the freed movie.
    headless->frames(40);
    EXPECT_EQ(vykcom_GetCurrentScene(), game);
    EXPECT_GT(figureTicks, ticksBefore);
}

TEST_F(MovieSceneTest, TheFinishPopsOnlyOnce)
{
    vykcom_PlayMovie("movies/outro,bow");
    headless->frame();
    ASSERT_NE(movie(), nullptr);
    vyk_MovieScene_Armature::FinishRunningMovie();
    EXPECT_EQ(fw::Director::getInstance()->getRunningScene(), game);
    EXPECT_EQ(vykcom_GetCurrentScene(), game);
    // A second finish, at once and from a later poll, finds no movie and pops nothing.
    vyk_MovieScene_Armature::FinishRunningMovie();
    vykcom_SetPollCallback(vyk_MovieScene_Armature::FinishRunningMovie);
    headless->frames(30);
    EXPECT_EQ(fw::Director::getInstance()->getSceneCount(), 1u);
    EXPECT_EQ(fw::Director::getInstance()->getRunningScene(), game);
    EXPECT_FALSE(placePaused("figure"));
}

TEST_F(MovieSceneTest, AMovieStartedDuringAnotherAndASceneLoadDuringAMovieRestoreWhatTheyFound)
{
    fw::Director* director = fw::Director::getInstance();
    vykcom_SetResolutionPolicy(4, 0.0f, 0.0f);
    vykcom_PlayMovie("movies/intro,walk");
    headless->frame();
    vyk_MovieScene_Armature* first = movie();
    ASSERT_NE(first, nullptr);
    vykcom_PlayMovie("movies/outro,bow");
    headless->frame();
    ASSERT_NE(movie(), nullptr);
    ASSERT_NE(movie(), first);
    // Once the second has ended, the first plays on with SHOW_ALL and the places paused.
    int firstFrames = 0;
    int framesAsFound = 0;
    for (int frame = 0; frame < 1200 && director->getRunningScene() != game; ++frame) {
        headless->frame();
        if (director->getRunningScene() != first) continue;
        ++firstFrames;
        if (vykcom_Screen().policy == 2 && placePaused("figure")) ++framesAsFound;
    }
    EXPECT_GT(firstFrames, 0);
    EXPECT_EQ(framesAsFound, firstFrames);
    EXPECT_EQ(director->getRunningScene(), game);
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_EQ(vykcom_Screen().policy, 4) << "the policy from before both movies";
    EXPECT_FALSE(placePaused("figure"));

    // A scene loaded while a movie plays takes the game scene's place: the movie and the old
    // game scene leave the stack, and the policy from before the movie comes back.
    vykcom_PlayMovie("movies/intro,walk");
    headless->frame();
    ASSERT_NE(movie(), nullptr);
    vyk_Scene* next = vykcom_LoadScene("start", "rlub", false, nullptr, nullptr);
    ASSERT_NE(next, nullptr);
    headless->frames(30);
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_EQ(vykcom_GetCurrentScene(), next);
    EXPECT_EQ(vykcom_Screen().policy, 4);
}

TEST_F(MovieSceneTest, TheSkipButtonEndsOnlyTheCurrentItem)
{
    registerButtonFactory();
    GameSkipImagePath = "img/ui/skip.png";
    vykcom_PlayMovie("movies/intro,wave,walk;movies/outro,bow");
    headless->frame();
    ASSERT_NE(movie(), nullptr);
    fw::ui::Widget* button = movie()->GetSkipButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(askedImages, (std::vector<std::string>{"menu/exit.png", "img/ui/skip.png", "", ""}));
    EXPECT_EQ(button->getPosition(), fw::Vec2(100, 100));

    // A tap at 0.1 s ends intro's wave and the walk queued after it: outro follows at the
    // next timer step instead of after 1.5 s.
    tap(button->getPosition());
    headless->frames(20);
    ASSERT_NE(movie(), nullptr);
    EXPECT_EQ(movie()->GetCurrentItem(), 1);
    ASSERT_NE(movie()->GetArmature(), nullptr);
    EXPECT_EQ(movie()->GetArmature()->GetCurrentAnimationName(), "bow");
    // The outro is not skipped with it: it plays its 0.8 s.
    headless->frames(36);
    ASSERT_NE(movie(), nullptr);
    EXPECT_EQ(movie()->GetArmature()->GetCurrentAnimationName(), "bow");
    playToTheEnd();
    EXPECT_EQ(fw::Director::getInstance()->getRunningScene(), game);
}

TEST_F(MovieSceneTest, TheSkipButtonNeedsTheGamesPictureAndItsFiles)
{
    registerButtonFactory();
    vykcom_PlayMovie("movies/outro,bow");
    headless->frame();
    ASSERT_NE(movie(), nullptr);
    EXPECT_EQ(movie()->GetSkipButton(), nullptr);
    EXPECT_TRUE(askedImages.empty()) << "no button is asked for without the skip picture";
    playToTheEnd();

    // The engine's own confirm button, with a skip picture that is not there.
    vykcom_InstallPlainButtonFactories();
    fw::LogCapture log;
    GameSkipImagePath = "img/ui/none.png";
    vykcom_PlayMovie("movies/outro,bow");
    headless->frame();
    ASSERT_NE(movie(), nullptr);
    EXPECT_EQ(movie()->GetSkipButton(), nullptr);
    EXPECT_EQ(log.count("Can't make movie skip button img/ui/none.png"), 1u);
    EXPECT_EQ(movie()->GetArmature()->GetCurrentAnimationName(), "bow") << "the movie plays without it";
    playToTheEnd();
    EXPECT_EQ(fw::Director::getInstance()->getRunningScene(), game);
}

TEST_F(MovieSceneTest, TheEnginesConfirmButtonSkipsOnceItsConfirmPictureIsTapped)
{
    GameSkipImagePath = "img/ui/skip.png";
    vykcom_PlayMovie("movies/intro,wave;movies/outro,bow");
    headless->frame();
    ASSERT_NE(movie(), nullptr);
    auto* button = dynamic_cast<vyk_PlainConfirmButton*>(movie()->GetSkipButton());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getNormalTextureSize(), fw::Size(96, 48)) << "the skip picture is the button's own";
    fw::ui::Button* confirm = button->GetConfirmButton();
    EXPECT_EQ(confirm->getNormalTextureSize(), fw::Size(96, 48)) << "menu/exit.png confirms";

    // The first tap only shows the confirm picture; the intro goes on.
    tap(centreOf(button));
    headless->frames(20);
    EXPECT_TRUE(confirm->isVisible());
    EXPECT_EQ(movie()->GetCurrentItem(), 0);
    tap(centreOf(confirm));
    headless->frames(20);
    ASSERT_NE(movie(), nullptr);
    EXPECT_EQ(movie()->GetCurrentItem(), 1);
    playToTheEnd();
    EXPECT_EQ(fw::Director::getInstance()->getRunningScene(), game);
}

TEST_F(MovieSceneTest, AMissingSkeletonIsLoggedAndEndsTheMovie)
{
    fw::LogCapture log;
    vykcom_PlayMovie("movies/none,walk;movies/outro,bow");
    EXPECT_EQ(log.count("Can't load armature movies/none"), 1u);
    headless->frame();
    ASSERT_NE(movie(), nullptr);
    EXPECT_EQ(movie()->GetArmature(), nullptr);
    EXPECT_FALSE(movie()->IsPlaying());
    // The next timer step finishes it; the outro never plays.
    EXPECT_TRUE(playToTheEnd(40).empty());
    EXPECT_EQ(fw::Director::getInstance()->getRunningScene(), game);
    EXPECT_FALSE(placePaused("figure"));
}

TEST_F(MovieSceneTest, TextsWithoutItemsAndMoviesOutsideTheRunningStateLeaveTheGameSceneAlone)
{
    fw::LogCapture log;
    for (const char* text : {"", ";;", ",;,,"}) {
        vykcom_PlayMovie(text);
        headless->frames(30);
        EXPECT_EQ(fw::Director::getInstance()->getRunningScene(), game) << text;
        EXPECT_EQ(vykcom_GetCurrentScene(), game) << text;
        EXPECT_FALSE(placePaused("figure")) << text;
    }

    vykcom_SetAppState(vykAppState_Loading);
    vykcom_PlayMovie("movies/outro,bow");
    EXPECT_EQ(log.count("Play movie movies/outro,bow possible only within running state."), 1u);
    vykcom_SetAppState(vykAppState_Running);
    headless->frames(30);
    EXPECT_EQ(fw::Director::getInstance()->getRunningScene(), game);
    EXPECT_FALSE(placePaused("figure"));
}

TEST_F(MovieSceneTest, AMovieOverAPausedLevelLeavesItsMusicPausedUntilTheGameResumes)
{
    game = vykcom_LoadScene("A1", "rlub", false, nullptr, nullptr);
    ASSERT_NE(game, nullptr);
    headless->frame();
    ASSERT_NE(game->GetMusicId(), fw::experimental::AudioEngine::INVALID_AUDIO_ID);
    vykcom_PauseApplication(20.0f);
    vykcom_PlayMovie("movies/outro,bow");
    headless->frame();
    ASSERT_NE(movie(), nullptr);
    playToTheEnd();
    ASSERT_EQ(vykcom_GetCurrentScene(), game);
    EXPECT_TRUE(game->IsPaused());
    EXPECT_EQ(fw::experimental::AudioEngine::getState(game->GetMusicId()),
              fw::experimental::AudioEngine::AudioState::PAUSED);
    vykcom_ResumeApplication();
    EXPECT_EQ(fw::experimental::AudioEngine::getState(game->GetMusicId()),
              fw::experimental::AudioEngine::AudioState::PLAYING);
}

TEST_F(MovieSceneTest, ThePlaymovieProcPlaysEveryArmatureKeyInAnyCase)
{
    EXPECT_EQ(vykcom_ProcPlayMovie(0, nullptr, nullptr, nullptr, 0, 0, 0, 0), 0);
    fw::ValueMap other{{"movie", fw::Value("movies/outro,bow")}};
    EXPECT_EQ(vykcom_ProcPlayMovie(0, nullptr, nullptr, &other, 0, 0, 0, 0), 1);
    headless->frame();
    EXPECT_EQ(movie(), nullptr) << "only \"armature\" keys name movies";

    fw::ValueMap params{{"Armature", fw::Value("movies/outro,bow")}};
    EXPECT_EQ(vykcom_ProcPlayMovie(0, nullptr, nullptr, &params, 0, 0, 0, 0), 1);
    headless->frame();
    ASSERT_NE(movie(), nullptr);
    EXPECT_EQ(movie()->GetArmature()->GetJsonFile(), "movies/outro.json");
    playToTheEnd();
    EXPECT_EQ(fw::Director::getInstance()->getRunningScene(), game);
}

TEST_F(MovieSceneTest, TheStartScenesMovieButtonPlaysTheSampleMovie)
{
    vyk_ActivePlace* button = placeNamed("movie");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->widget, nullptr);
    tap(centreOf(button->widget));
    // The director shows a pushed scene from the next frame.
    headless->frame();
    ASSERT_NE(movie(), nullptr);
    const std::vector<Shown> expected{{0, "movies/intro.json", "walk"},
                                      {0, "movies/intro.json", "wave"},
                                      {1, "movies/outro.json", "bow"}};
    EXPECT_EQ(playToTheEnd(), expected);
    EXPECT_EQ(fw::Director::getInstance()->getRunningScene(), game);
}

} // namespace
