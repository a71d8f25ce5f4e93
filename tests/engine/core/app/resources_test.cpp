// Resource folders, the choice of the resource set, the resolution policy, zoom and the
// screen metrics.
#include "engine/core/app/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/gameplay/procs/proc_registry.h"
#include "engine/proc_hook.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/scene/scene.h"
#include "platform/message_box.h"
#include "support/headless_director.h"

namespace {

namespace fs = std::filesystem;

using vyktest::ProcHook;

// Fixture for the whole suite. Each test gets its own empty temporary folder as resource root, and
// its log lines and message boxes are captured in vectors instead of reaching the normal outputs.
// The resource module and FileUtils keep their state outside the fixture, so both ends of a test
// have to clear it.
class Screen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The running test's name makes the folder unique per test. Deleting it first removes
        // leftovers of a run that ended before TearDown, which would otherwise be probed as
        // present resource sets.
        _root =
            fs::temp_directory_path() /
            ("vyk_resources_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(_root);
        fs::create_directories(_root);
        vykcom_ResetResources();
        _log.clear();
        _boxes.clear();
        // Both handlers capture this, so the previous ones are kept and put back in TearDown;
        // otherwise a later log line or box would write into a destroyed fixture.
        _oldSink = fw::setLogSink([this](const std::string& line) { _log.push_back(line); });
        _oldBox = platform::setMessageBoxHandler([this](const std::string& text, const std::string& title) {
            // Title and text are joined as "title|text", so one string comparison checks both.
            _boxes.push_back(title + "|" + text);
        });
    }

    void TearDown() override
    {
        // The director goes first, while the resource state and FileUtils still exist. The folder
        // is deleted last, when nothing here reads from it any more.
        _director.reset();
        vykcom_ResetResources();
        fw::FileUtils::destroyInstance();
        fw::setLogSink(_oldSink);
        platform::setMessageBoxHandler(_oldBox);
        fs::remove_all(_root);
    }

    // Takes paths relative to the temporary root. Call it before start(), because the probe there
    // records which sets exist on disk.
    void makeFolders(const std::vector<std::string>& folders)
    {
        for (const std::string& folder : folders)
            fs::create_directories(_root / folder);
    }

    void writeFile(const std::string& relative, const std::string& text)
    {
        fs::create_directories((_root / relative).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the next call reads it.
        std::ofstream(_root / relative) << text;
    }

    // A headless window of the given frame with a running scene, the shared folders in the
    // search paths and the resource folders probed.
    void start(float frameWidth, float frameHeight)
    {
        // The scene has to be running before a resolution is chosen, since the screen metrics stay
        // at zero without one. The root path is set before the probe, so that the folders are
        // looked up under the temporary root.
        _director = std::make_unique<fwtest::HeadlessDirector>(frameWidth, frameHeight);
        _director->director()->runWithScene(fw::Scene::create());
        _director->frame();
        fw::FileUtils::getInstance()->setDefaultResourceRootPath(_root.string() + "/");
        vykcom_InitResourceFolders();
        vykcom_ApplySearchPaths();
        vykcom_ProbeResourceFolders();
    }

    // Substring search over the lines captured since SetUp, so a caller need not know the rest of
    // the line.
    bool logged(const std::string& text) const
    {
        for (const std::string& line : _log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // Valid only after the test has created _director, either through start() or by itself.
    fw::GLView* view() const { return _director->view(); }

    fs::path _root;
    std::unique_ptr<fwtest::HeadlessDirector> _director;
    std::vector<std::string> _log;
    std::vector<std::string> _boxes;
    fw::LogSink _oldSink;
    platform::MessageBoxHandler _oldBox;
};

// The label is printed on failure, because the line reported is the one in this helper and not the
// caller's.
void expectSize(const fw::Size& actual, float width, float height, const char* what)
{
    EXPECT_FLOAT_EQ(actual.width, width) << what;
    EXPECT_FLOAT_EQ(actual.height, height) << what;
}

// Walks the order of preference: an exact match, then a set sharing the frame's height or width,
// then the smallest set larger on both sides, then the largest of the rest.
TEST_F(Screen, ChoosesTheResourceSetThatFitsTheFrame)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> folders;
        float frameWidth, frameHeight;
        // Passed to the view as a fw::ResolutionPolicy: 1 is NO_BORDER, 2 SHOW_ALL and 3
        // FIXED_HEIGHT.
        int policy; // set before the choice, as the game's launch hook does
        // Index into vykcom_ResolutionTable() of the set that must win, for example 8 for
        // r1920x1080 and 4 for r1024x768.
        int row;
        // A set that shares only one side with the frame still counts as exact here, so the notice
        // is expected just for the last three cases.
        bool notExactLogged;
        // What the policy makes visible of the chosen set. For "smallest larger", NO_BORDER takes
        // the bigger of 1600/1920 and 1000/1080, about 0.926, and 1600 divided by that gives 1728
        // by 1080.
        float visibleWidth, visibleHeight;
    };
    // In "same width" both sets match 1024 and r1024x768 wins. In "smallest larger" r3840x2160
    // also covers the frame but is passed over for the nearer r1920x1080. In "smaller in either
    // side" r2048x1536 is wide enough for 1280 but too low for 1600, so it ranks with the smaller
    // sets and beats r480x320 there.
    const Case cases[] = {
        {"exact", {"r1920x1080", "r1024x768"}, 1920, 1080, 2, 8, false, 1920, 1080},
        {"same height", {"r1024x768", "r1920x1080"}, 1366, 768, 3, 4, false, 1366, 768},
        {"same width, highest row first", {"r1024x600", "r1024x768"}, 1024, 900, 4, 4, false, 1024, 900},
        {"smallest larger", {"r1920x1080", "r960x640", "r3840x2160"}, 1600, 1000, 1, 8, true, 1728, 1080},
        {"largest smaller", {"r960x640", "r480x320"}, 4000, 2500, 0, 2, true, 960, 640},
        {"smaller in either side", {"r2048x1536", "r480x320"}, 1280, 1600, 2, 9, true, 2048, 1536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the fixture state that is already set up and starts afresh, so folders, search
        // paths and policy of one case can't influence the next. The last SetUp is paired with the
        // framework's own TearDown.
        TearDown();
        SetUp();
        makeFolders(c.folders);
        start(c.frameWidth, c.frameHeight);
        // No set is chosen yet at this point. The policy is remembered and reaches the view with
        // the choice, which the two policy checks below confirm.
        vykcom_SetResolutionPolicy(c.policy, 0.0f, 0.0f);

        EXPECT_TRUE(vykcom_ChooseResolution());
        const vykcom_ResolutionRecord& record = vykcom_ResolutionTable()[c.row];
        const vykcom_ScreenMetrics& screen = vykcom_Screen();
        EXPECT_EQ(screen.resourceRoot, record.folderName);
        expectSize(screen.resourceSize, record.width, record.height, "resource size");
        EXPECT_EQ(screen.policy, c.policy);
        EXPECT_EQ(view()->getResolutionPolicy(), static_cast<fw::ResolutionPolicy>(c.policy));
        expectSize(screen.frameSize, c.frameWidth, c.frameHeight, "frame size");
        expectSize(screen.screenSize, record.width, record.height, "screen size");
        expectSize(screen.screenHalf, record.width / 2.0f, record.height / 2.0f, "screen half");
        expectSize(screen.screenQuarter, record.width / 4.0f, record.height / 4.0f, "screen quarter");
        EXPECT_FLOAT_EQ(screen.halfDiagonal, fw::Vec2(record.width / 2.0f, record.height / 2.0f).length());
        // The visible size comes from dividing by a scale factor, so it is compared with a
        // tolerance rather than as an equal float.
        EXPECT_NEAR(screen.visibleSize.width, c.visibleWidth, 0.01f);
        EXPECT_NEAR(screen.visibleSize.height, c.visibleHeight, 0.01f);
        EXPECT_NEAR(screen.visibleHalf.width, c.visibleWidth / 2.0f, 0.01f);
        // At the initial zoom of 1 the zoomed size equals the plain visible size.
        EXPECT_NEAR(screen.zoomedVisibleSize.height, c.visibleHeight, 0.01f);
        EXPECT_FLOAT_EQ(screen.impulseDivisor, 150000.0f);
        EXPECT_EQ(logged(std::string("Not found exact resolution resources. Use: ") + record.folderName),
                  c.notExactLogged);
        const std::string folder = record.folderName;
        // Five shared folders first, then the chosen set's folder and its four subfolders. The
        // order matters, since the lookup takes the first folder that holds a file.
        const std::vector<std::string> expected{
            "materials",           "shaders",      "scenes",        "sounds",         "lang", folder,
            folder + "/particles", folder + "/ui", folder + "/img", folder + "/fonts"};
        EXPECT_EQ(vykcom_SearchFolders(), expected);
    }
}

TEST_F(Screen, ProbeMarksOnlyTheFoldersPresentAndNeverTheSourceSet)
{
    // Row 0 (rSRC) exists on disk but must still be reported as unavailable, and img is no
    // resource set at all. That leaves row 5, r1136x640.
    makeFolders({"rSRC", "r1136x640", "img"});
    start(960, 640);
    for (int row = 0; row < vykcom_ResolutionCount; ++row)
        EXPECT_EQ(vykcom_ResolutionTable()[row].available, row == 5)
            << vykcom_ResolutionTable()[row].folderName;
    EXPECT_TRUE(logged("(X) Resource r1136x640 (iPhone 5/5S)"));
    EXPECT_TRUE(logged("( ) Resource r1920x1080 (FHD, iPhone 6 Plus)"));
}

TEST_F(Screen, NoResourceSetShowsTheNoteAndFails)
{
    // No folders are made, so the choice has nothing to pick from. It must return false, show
    // exactly one box and leave the resource root unset.
    start(800, 600);
    EXPECT_FALSE(vykcom_ChooseResolution());
    ASSERT_EQ(_boxes.size(), 1u);
    EXPECT_EQ(_boxes[0], "Note|Can't find compability resources. For resolution: 800.0000000x600.0000000");
    EXPECT_EQ(vykcom_Screen().resourceRoot, "");
}

TEST_F(Screen, ASecondSetComesBeforeTheFirstSoItsImagesWin)
{
    makeFolders({"r1920x1080", "r1024x768"});
    // The same file name in both sets, with different text, shows which folder the lookup reached.
    // The bare name is found because each set's img folder is a search path of its own.
    writeFile("r1920x1080/img/hero.png", "big");
    writeFile("r1024x768/img/hero.png", "small");
    start(1920, 1080);
    ASSERT_TRUE(vykcom_ChooseResolution());
    EXPECT_EQ(fw::FileUtils::getInstance()->getStringFromFile("hero.png"), "big");

    ASSERT_TRUE(vykcom_SelectResolution(vykcom_FindResolution("r1024x768")));
    EXPECT_EQ(fw::FileUtils::getInstance()->getStringFromFile("hero.png"), "small");
    const std::vector<std::string>& folders = vykcom_SearchFolders();
    // Five shared folders plus five for each of the two sets. The newer set is inserted right
    // after the shared ones, at index 5, and pushes the older one to index 10.
    ASSERT_EQ(folders.size(), 15u);
    EXPECT_EQ(folders[4], "lang");
    EXPECT_EQ(folders[5], "r1024x768");
    EXPECT_EQ(folders[10], "r1920x1080");

    // Going back to the first set moves its folders ahead again, without doubling them.
    ASSERT_TRUE(vykcom_SelectResolution(8));
    // The reference taken above follows the module's list, so it shows the new order without
    // another call.
    EXPECT_EQ(folders.size(), 15u);
    EXPECT_EQ(folders[5], "r1920x1080");
    EXPECT_EQ(fw::FileUtils::getInstance()->getStringFromFile("hero.png"), "big");
}

TEST_F(Screen, LookupsAndNames)
{
    // Names match without regard to case but only in full: "r1920x108" is a prefix of a real name
    // and is still rejected. Null and empty names give -1 instead of a row.
    EXPECT_EQ(vykcom_FindResolution("R1920X1080"), 8);
    EXPECT_EQ(vykcom_FindResolution("rsrc"), 0);
    EXPECT_EQ(vykcom_FindResolution("r1920x108"), -1);
    EXPECT_EQ(vykcom_FindResolution(""), -1);
    EXPECT_EQ(vykcom_FindResolution(nullptr), -1);
    EXPECT_FALSE(vykcom_SelectResolution(13));
    EXPECT_FALSE(vykcom_SelectResolution(-1));

    EXPECT_EQ(vykcom_ResolutionPolicyFromText("show_all"), 2);
    EXPECT_EQ(vykcom_ResolutionPolicyFromText("FIXED_HEIGHT"), 3);
    // 5 is the answer for text that names no policy, null included. It lies just past the valid
    // range 0 to 4, whose names must convert back to their own numbers below.
    EXPECT_EQ(vykcom_ResolutionPolicyFromText("FIXED"), 5);
    EXPECT_EQ(vykcom_ResolutionPolicyFromText(nullptr), 5);
    for (int policy = 0; policy < 5; ++policy)
        EXPECT_EQ(vykcom_ResolutionPolicyFromText(vykcom_ResolutionPolicyName(policy)), policy);
    EXPECT_STREQ(vykcom_ResolutionPolicyName(5), "UNKNOWN");
    EXPECT_STREQ(vykcom_ResolutionPolicyName(-1), "UNKNOWN");

    // The second argument goes in front of the folder and the third behind it. Null parts are left
    // out, and a slash already present is not doubled.
    EXPECT_EQ(vykcom_BuildSearchPath("particles", "r1920x1080", nullptr), "r1920x1080/particles");
    EXPECT_EQ(vykcom_BuildSearchPath("scenes", "data/", "level1"), "data/scenes/level1");
    EXPECT_EQ(vykcom_BuildSearchPath("scenes/", nullptr, "level1"), "scenes/level1");
    vykcom_AddSearchPath("ui", "r960x640");
    vykcom_AddSearchPath("ui", "r960x640");
    EXPECT_EQ(vykcom_SearchFolders(), std::vector<std::string>{"r960x640/ui"});
}

TEST_F(Screen, FileUtilsSearchPathIsAddedOnce)
{
    fw::FileUtils* files = fw::FileUtils::getInstance();
    files->setDefaultResourceRootPath(_root.string() + "/");
    files->setSearchPaths({"scenes"});
    // The test compares growth against this count, so it does not depend on how many entries
    // setSearchPaths itself leaves in the list.
    const std::size_t before = files->getSearchPaths().size();
    vykcom_AddFileUtilsSearchPath("level1", "scenes");
    vykcom_AddFileUtilsSearchPath("level1", "scenes");
    ASSERT_EQ(files->getSearchPaths().size(), before + 1);
    // The entry is stored as a full path with a closing slash at the end of FileUtils' list. The
    // module's own folder list stays untouched.
    EXPECT_EQ(files->getSearchPaths().back(), _root.string() + "/scenes/level1/");
    EXPECT_TRUE(vykcom_SearchFolders().empty());
}

TEST_F(Screen, MetricsFollowAResizeAndThePolicy)
{
    makeFolders({"r1920x1080"});
    start(1600, 900);
    ASSERT_TRUE(vykcom_ChooseResolution());
    vykcom_SetResolutionPolicy(3, 0.0f, 0.0f); // FIXED_HEIGHT at the resource size
    const vykcom_ScreenMetrics& screen = vykcom_Screen();
    EXPECT_EQ(screen.policy, 3);
    // 1600x900 has the same shape as 1920x1080, so fixing the height at 1080 shows the full width.
    expectSize(screen.visibleSize, 1920, 1080, "fixed height, same shape");

    // The window becomes narrower: the visible width follows its shape.
    view()->setFrameSize(1200, 900);
    view()->updateDesignResolutionSize();
    vykcom_ScreenResize(view());
    expectSize(screen.frameSize, 1200, 900, "frame after resize");
    expectSize(screen.visibleSize, 1440, 1080, "visible after resize");
    expectSize(screen.visibleHalf, 720, 540, "visible half");
    expectSize(screen.visibleQuarter, 360, 270, "visible quarter");
    expectSize(screen.screenSize, 1920, 1080, "screen stays the resource size");

    // A policy that is not one of the five leaves the view alone.
    vykcom_SetTemporaryResolutionPolicy(5);
    EXPECT_EQ(screen.savedPolicy, 3);
    EXPECT_EQ(screen.policy, 3);
    EXPECT_EQ(view()->getResolutionPolicy(), fw::ResolutionPolicy::FIXED_HEIGHT);
    // A temporary policy changes the view, while the lasting one is kept and comes back with
    // vykcom_ReapplyResolutionPolicy.
    vykcom_SetTemporaryResolutionPolicy(1);
    EXPECT_EQ(view()->getResolutionPolicy(), fw::ResolutionPolicy::NO_BORDER);
    vykcom_ReapplyResolutionPolicy();
    EXPECT_EQ(view()->getResolutionPolicy(), fw::ResolutionPolicy::FIXED_HEIGHT);
}

TEST_F(Screen, ResizeWithoutARunningSceneChangesNothing)
{
    makeFolders({"r960x640"});
    // Built by hand instead of through start(), which would run a scene. The choice of the set
    // still succeeds; only the metrics are skipped.
    _director = std::make_unique<fwtest::HeadlessDirector>(960, 640);
    fw::FileUtils::getInstance()->setDefaultResourceRootPath(_root.string() + "/");
    vykcom_ProbeResourceFolders();
    ASSERT_TRUE(vykcom_ChooseResolution());
    EXPECT_EQ(vykcom_Screen().resourceRoot, "r960x640");
    expectSize(vykcom_Screen().visibleSize, 0, 0, "no metrics without a scene");
}

// The procs below are plain functions without captures, so they exchange values with the tests
// through these globals.
fw::Size g_resizedFrame;
fw::Vec2 g_offeredZoom;
int32_t g_zoomAnswer = 1;

int32_t recordResize(uint32_t code, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t frame, intptr_t,
                     intptr_t, intptr_t)
{
    EXPECT_EQ(code, 0x1001fu);
    // The argument carries the address of a size. The value is copied so that the test can read it
    // after the call has returned.
    g_resizedFrame = *reinterpret_cast<fw::Size*>(frame);
    return 1;
}

int32_t judgeZoom(uint32_t code, void*, vyk_ActivePlace*, fw::ValueMap*, intptr_t zoom, intptr_t, intptr_t,
                  intptr_t)
{
    EXPECT_EQ(code, 0x1001au);
    g_offeredZoom = *reinterpret_cast<fw::Vec2*>(zoom);
    // Zero refuses the offered zoom and 1 accepts it, so the test sets the global before each
    // attempt.
    return g_zoomAnswer;
}

TEST_F(Screen, ZoomScalesTheDesignSizeAndTheZoomedMetrics)
{
    makeFolders({"r1920x1080"});
    start(1920, 1080);
    ASSERT_TRUE(vykcom_ChooseResolution());
    std::vector<fw::Vec2> zoomCalls;
    int rescales = 0;
    vykcom_ScreenSceneServices services;
    services.zoomChanged = [&zoomCalls](float x, float y) { zoomCalls.emplace_back(x, y); };
    services.rescaleToScreen = [&rescales]() { ++rescales; };
    vykcom_SetScreenSceneServices(services);
    ProcHook resize("screenresize", recordResize);

    // The design size is divided by the zoom, 1920x1080 over 2 giving 960x540, and the zoomed
    // metrics multiply the visible size by it again. screenHalf is also 960x540, but as half of
    // the resource size, which zoom does not alter.
    vykcom_ChangeZoom(2.0f, 2.0f);
    const vykcom_ScreenMetrics& screen = vykcom_Screen();
    EXPECT_FLOAT_EQ(screen.zoom.x, 2.0f);
    expectSize(view()->getDesignResolutionSize(), 960, 540, "design size over the zoom");
    expectSize(screen.visibleSize, 960, 540, "visible");
    expectSize(screen.zoomedVisibleSize, 1920, 1080, "zoomed visible");
    expectSize(screen.zoomedVisibleHalf, 960, 540, "zoomed visible half");
    expectSize(screen.screenHalf, 960, 540, "screen half keeps the resource size");
    expectSize(g_resizedFrame, 1920, 1080, "frame handed to screenresize");
    ASSERT_EQ(zoomCalls.size(), 1u);
    EXPECT_FLOAT_EQ(zoomCalls[0].x, 2.0f);
    // Only a minimum is required, as the number of rescales per zoom change is not part of what
    // this test fixes.
    EXPECT_GE(rescales, 1);

    // A later policy change keeps the zoom in the design size.
    vykcom_SetResolutionPolicy(2, 0.0f, 0.0f);
    expectSize(view()->getDesignResolutionSize(), 960, 540, "policy change at zoom 2");

    // Factors too small to use change nothing.
    vykcom_ChangeZoom(0.0f, 1.0f);
    vykcom_ChangeZoom(1.0f, -2.0f);
    EXPECT_FLOAT_EQ(screen.zoom.x, 2.0f);
    EXPECT_EQ(zoomCalls.size(), 1u);
}

TEST_F(Screen, ChangeZoomProcCanRefuse)
{
    makeFolders({"r1920x1080"});
    start(1920, 1080);
    ASSERT_TRUE(vykcom_ChooseResolution());
    ProcHook zoom("changezoom", judgeZoom);

    g_zoomAnswer = 0;
    // The proc sees the requested factors before they take effect. After its refusal both the
    // stored zoom and the design size must be unchanged.
    vykcom_ChangeZoom(1.5f, 3.0f);
    EXPECT_FLOAT_EQ(g_offeredZoom.x, 1.5f);
    EXPECT_FLOAT_EQ(g_offeredZoom.y, 3.0f);
    EXPECT_FLOAT_EQ(vykcom_Screen().zoom.x, 1.0f);
    expectSize(view()->getDesignResolutionSize(), 1920, 1080, "refused zoom");

    g_zoomAnswer = 1;
    vykcom_ChangeZoom(1.5f, 3.0f);
    EXPECT_FLOAT_EQ(vykcom_Screen().zoom.y, 3.0f);
    // The axes scale independently: 1920/1.5 is 1280 and 1080/3 is 360.
    expectSize(view()->getDesignResolutionSize(), 1280, 360, "accepted zoom");
}

} // namespace
