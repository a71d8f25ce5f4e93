// The scene object: creation with its physics world, parameter copy and overlay layers, the
// current-scene pointer, the overlay helpers, flags, bounds, the layer check of added nodes,
// the enter and exit procs, the frame delta, and the contact listener driving real bodies in
// the scene's physics world (application state, one-way places, plain engine nodes, repeat
// schedules, one listener per scene, contact counts that begin refused).
#include "engine/core/scene/vyk_scene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/app/resources.h"
#include "engine/core/nodes/vyk_node.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/loaded_scene_fixture.h"
#include "framework/actions/action_motion.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/log_capture.h"
#include "framework/base/time_utils.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_contact.h"
#include "framework/physics/physics_shape.h"
#include "framework/physics/physics_world.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/scene/camera.h"
#include "framework/scene/layer.h"
#include "framework/scene/layer_color.h"
#include "framework/scene/parallax_node.h"

namespace {

using vyktest::LoadedSceneTest;
using vyktest::ProcHook;

// A scene made without its overlay layers, as a subclass may do.
class BareScene : public vyk_Scene
{
public:
    // Calls init() directly instead of create(), so the curtain, middle and top layers are not
    // made. The scene comes from plain new and enters no autorelease pool: the caller holds the
    // one reference and has to release it.
    static BareScene* make()
    {
        auto* scene = new BareScene();
        EXPECT_TRUE(scene->init());
        return scene;
    }
};

// One call of a scene proc.
struct SceneProcCall
{
    uint32_t code;
    void* argument;
    vyk_ActivePlace* place;
    std::string mode; // the "mode" parameter, "(none)" without a map
};

// Held in a function-local static because the recorder below is a plain function without a fixture
// to write to. The list outlives a test, so SetUp clears it before anything is counted.
std::vector<SceneProcCall>& sceneProcCalls()
{
    static std::vector<SceneProcCall> calls;
    return calls;
}

// Stores the scene argument and the place as bare pointers but copies the mode text, so a record
// can still be read after the scene and its parameter map are gone.
int32_t recordSceneProc(uint32_t code, void* argument, vyk_ActivePlace* place, fw::ValueMap* params, intptr_t,
                        intptr_t, intptr_t, intptr_t)
{
    std::string mode = "(none)";
    // The count() test keeps at() away from a missing key. A map without "mode" is therefore
    // logged as "(none)", the same as a call without a map.
    if (params && params->count("mode")) mode = params->at("mode").asString();
    sceneProcCalls().push_back({code, argument, place, mode});
    return 0;
}

class SceneObjectTest : public LoadedSceneTest
{
protected:
    // Leaves each test with an empty call log, no current scene and a plain running scene. The
    // current scene is cleared because the first scene made while none is current takes that role,
    // which the pointer test relies on. The frame comes before the resize call so that the
    // director is already running its scene when the metrics are computed.
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        sceneProcCalls().clear();
        vykcom_SetCurrentScene(nullptr);
        // The screen metrics are computed for a running scene.
        headless->director()->runWithScene(fw::Scene::create());
        headless->frame();
        vykcom_ScreenResize(nullptr);
    }

    // The key is the one recordSceneProc looks up, so a map built here can be recognised in the
    // recorded calls.
    static fw::ValueMap modeMap(const std::string& mode)
    {
        fw::ValueMap map;
        map["mode"] = fw::Value(mode);
        return map;
    }

    // Makes a scene and runs it; the director keeps it.
    vyk_Scene* runScene(const fw::ValueMap* parameters = nullptr)
    {
        vyk_Scene* scene = vyk_Scene::create("running", parameters);
        EXPECT_NE(scene, nullptr);
        headless->director()->replaceScene(scene);
        // One frame carries out the replacement, so the scene has been entered and its enter proc
        // has run by the time the caller gets the pointer.
        headless->frame();
        return scene;
    }
};

// ---- Creation and the current scene ----------------------------------------------------------

TEST_F(SceneObjectTest, CreateMakesAPhysicsSceneWithACopyOfItsParametersAndOverlayLayers)
{
    fw::ValueMap parameters = modeMap("hard");
    vyk_Scene* scene = vyk_Scene::create("creation text", &parameters);
    ASSERT_NE(scene, nullptr);
    // Changing the caller's map after creation tells a copy from a reference: the scene still has
    // to answer "hard" below.
    parameters["mode"] = fw::Value("changed afterwards");

    EXPECT_NE(scene->getPhysicsWorld(), nullptr);
    EXPECT_EQ(scene->GetSceneKind(), vyk_SceneBase::KindGame);
    EXPECT_EQ(scene->GetCreationText(), "creation text");
    EXPECT_EQ(scene->GetParameterMap().at("mode").asString(), "hard");
    EXPECT_EQ(scene->GetFrameDelta(), 0.0);
    EXPECT_FALSE(scene->IsPaused());
    EXPECT_EQ(scene->GetFlags(), 0u);
    EXPECT_TRUE(scene->GetPlaceTouchLock());

    const fw::Size screen = vykcom_Screen().screenSize;
    // With a zero screen size the middle layer's expected position would be (0, 0), the same as
    // for the other two layers, and the comparison would prove nothing.
    ASSERT_GT(screen.width, 0.0f);
    const struct
    {
        const char* name;
        fw::Layer* layer;
        int z;
        fw::Vec2 anchor, position;
    } layers[] = {
        {"curtain", scene->GetCurtainLayer(), 1, {0, 0}, {0, 0}},
        {"middle", scene->GetMiddleLayer(), 2, {0.5f, 0.5f}, {screen.width / 2, screen.height / 2}},
        {"top", scene->GetTopLayer(), 3, {0, 0}, {0, 0}},
    };
    for (const auto& want : layers) {
        ASSERT_NE(want.layer, nullptr) << want.name;
        EXPECT_EQ(want.layer->getParent(), scene) << want.name;
        EXPECT_EQ(want.layer->getLocalZOrder(), want.z) << want.name;
        EXPECT_EQ(want.layer->getAnchorPoint(), want.anchor) << want.name;
        EXPECT_EQ(want.layer->getPosition(), want.position) << want.name;
    }

    vyk_Scene* withoutParameters = vyk_Scene::create("", nullptr);
    ASSERT_NE(withoutParameters, nullptr);
    EXPECT_TRUE(withoutParameters->GetParameterMap().empty());
}

TEST_F(SceneObjectTest, SecondCreateLayersIsLoggedAndMakesNone)
{
    vyk_Scene* scene = vyk_Scene::create("", nullptr);
    ASSERT_NE(scene, nullptr);
    // The pointer and the child count are taken before the second call, so the checks catch both a
    // replaced curtain and extra layers added beside the old ones.
    fw::Layer* curtain = scene->GetCurtainLayer();
    const std::size_t children = scene->getChildrenCount();

    fw::LogCapture log;
    scene->CreateLayers();
    EXPECT_EQ(log.count("Curtain or Movie layers second time creating!"), 1u);
    EXPECT_EQ(scene->getChildrenCount(), children);
    EXPECT_EQ(scene->GetCurtainLayer(), curtain);
}

TEST_F(SceneObjectTest, CurrentScenePointerFollowsConstructionSettersAndDestruction)
{
    vyk_Scene* first = vyk_Scene::create("first", nullptr);
    vyk_Scene* second = vyk_Scene::create("second", nullptr);
    ASSERT_TRUE(first && second);
    // The extra references let the test choose the moment of destruction. Without them, clearing
    // the pool further down would destroy both scenes at once.
    first->retain();
    second->retain();
    first->SetSceneName("alpha");
    second->SetSceneName("beta");
    EXPECT_EQ(vykcom_GetCurrentScene(), first) << "the first scene made while none is current";

    vyk_Scene::SetCurrentScene(second);
    EXPECT_EQ(vykcom_GetCurrentScene(), second);
    // Taking returns the pointer and clears it in one step, so the next read gives null although
    // the scene itself is still alive.
    EXPECT_EQ(vyk_Scene::TakeCurrentScene(), second);
    EXPECT_EQ(vykcom_GetCurrentScene(), nullptr);

    vyk_Scene::SetCurrentScene(first);
    // Drops the pool's references from create(). Each scene is then held by the test's retain
    // alone, and the release() that follows destroys it on the spot.
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    second->release();
    EXPECT_EQ(vykcom_GetCurrentScene(), first) << "destroying another scene leaves the pointer";
    // The name is read after the scene is destroyed, so it has to be kept outside the scene
    // object. It changes even when the destroyed scene was not the current one.
    EXPECT_EQ(vykcom_LastFinishedSceneName(), "beta");

    first->release();
    EXPECT_EQ(vykcom_GetCurrentScene(), nullptr);
    EXPECT_EQ(vykcom_LastFinishedSceneName(), "alpha");
}

// ---- Overlay helpers, flags, bounds, layers ---------------------------------------------------

TEST_F(SceneObjectTest, CurtainAndTopLayerHelpersWorkOnTheOverlayLayers)
{
    vyk_Scene* scene = vyk_Scene::create("", nullptr);
    ASSERT_NE(scene, nullptr);
    const fw::Size screen = vykcom_Screen().screenSize;

    // The fourth colour component is the alpha, which comes back as opacity 40. The curtain is
    // four screens in each direction from the corner at (0, 0): a screen of 100 x 50 would give
    // 400 x 200.
    fw::LayerColor* curtain = scene->CreateCurtain(fw::Color4B(10, 20, 30, 40), 7);
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(curtain->getParent(), scene->GetCurtainLayer());
    EXPECT_EQ(curtain->getLocalZOrder(), 7);
    EXPECT_EQ(curtain->getContentSize(), fw::Size(screen.width * 4, screen.height * 4));
    EXPECT_EQ(curtain->getAnchorPoint(), fw::Vec2(0, 0));
    EXPECT_EQ(curtain->getPosition(), fw::Vec2(0, 0));
    EXPECT_EQ(curtain->getOpacity(), 40);

    // A null node is accepted and removes nothing, so the curtain made above is still the one
    // child.
    scene->RemoveFromCurtain(nullptr);
    EXPECT_EQ(scene->GetCurtainLayer()->getChildrenCount(), 1u);
    scene->RemoveFromCurtain(curtain);
    EXPECT_EQ(scene->GetCurtainLayer()->getChildrenCount(), 0u);

    fw::Node* badge = fw::Node::create();
    scene->AddToTopLayer(badge, 5);
    EXPECT_EQ(badge->getParent(), scene->GetTopLayer());
    EXPECT_EQ(badge->getLocalZOrder(), 5);

    // Two different factors are used so that swapped axes would show up in the checks.
    scene->SetOverlayScale(2.0f, 0.5f);
    for (fw::Layer* layer : {scene->GetCurtainLayer(), scene->GetMiddleLayer(), scene->GetTopLayer()}) {
        EXPECT_EQ(layer->getScaleX(), 2.0f);
        EXPECT_EQ(layer->getScaleY(), 0.5f);
    }
}

TEST_F(SceneObjectTest, OverlayHelpersWithoutLayersAreLoggedAndDoNothing)
{
    // init() without CreateLayers leaves the three layer pointers unset, the state in which each
    // helper below has to return without touching the scene.
    BareScene* scene = BareScene::make();
    const std::size_t children = scene->getChildrenCount();
    fw::Node* node = fw::Node::create();
    fw::LogCapture log;

    EXPECT_EQ(scene->CreateCurtain(fw::Color4B(0, 0, 0, 255), 0), nullptr);
    scene->RemoveFromCurtain(node);
    scene->AddToTopLayer(node, 1);
    scene->SetOverlayScale(3.0f, 3.0f);
    // The four helper calls leave three lines of this text in total, so the count is not one line
    // per call.
    EXPECT_EQ(log.count("Curtain layer not created!"), 3u);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), children);
    // Balances the new in make(); neither a pool nor a parent holds this scene.
    scene->release();
}

TEST_F(SceneObjectTest, FlagsManualCameraAndOnceFlag)
{
    vyk_Scene* scene = vyk_Scene::create("", nullptr);
    ASSERT_NE(scene, nullptr);
    // Sets 5. Testing 2 | 4 = 6 against it leaves 4, which is enough for true, while 2 alone
    // leaves 0. Clearing 1 then leaves 4.
    scene->SetFlags(1 | 4);
    EXPECT_TRUE(scene->TestFlags(4));
    EXPECT_TRUE(scene->TestFlags(2 | 4)) << "any bit set counts";
    EXPECT_FALSE(scene->TestFlags(2));
    scene->ClearFlags(1);
    EXPECT_EQ(scene->GetFlags(), 4u);

    fw::Node* world = fw::Node::create();
    scene->addChild(world);
    scene->SetWorldLayer(world);
    // The move lasts 10 seconds and no frame runs in this test, so the action cannot end by
    // itself: its disappearance below comes from SetManualCamera.
    ASSERT_TRUE(scene->RunFollowAction(fw::MoveBy::create(10.0f, fw::Vec2(100, 0))));
    ASSERT_NE(scene->GetFollowAction(), nullptr);
    scene->SetManualCamera();
    EXPECT_EQ(scene->GetFollowAction(), nullptr) << "the follow action stops";
    EXPECT_TRUE(scene->TestFlags(vyk_Scene::FlagManualCamera));
    scene->ClearManualCamera();
    // The value is back to 4, so the manual camera bit is separate from the bits set earlier and
    // clearing it leaves them alone.
    EXPECT_EQ(scene->GetFlags(), 4u);

    // The call returns the state from before it: false the first time, which also sets the flag,
    // then true.
    EXPECT_FALSE(scene->TestAndSetOnceFlag());
    EXPECT_TRUE(scene->TestAndSetOnceFlag());
}

TEST_F(SceneObjectTest, BoundsSizeAndCenter)
{
    vyk_Scene* scene = vyk_Scene::create("", nullptr);
    ASSERT_NE(scene, nullptr);
    const struct
    {
        float left, bottom, right, top;
        fw::Size size;
        fw::Vec2 centre;
    } cases[] = {
        {0, 0, 2000, 1000, {2000, 1000}, {1000, 500}},
        {-300, -100, 500, 300, {800, 400}, {100, 100}},
        {100, 50, 100, 50, {0, 0}, {100, 50}},
        // Reversed bounds: the size stays positive and the centre is counted from left/bottom.
        {500, 300, -300, -100, {800, 400}, {900, 500}},
    };
    for (const auto& c : cases) {
        scene->SetBoundLeft(c.left);
        scene->SetBoundBottom(c.bottom);
        scene->SetBoundRight(c.right);
        scene->SetBoundTop(c.top);
        fw::Size size;
        fw::Vec2 centre;
        // The size is the absolute difference of the bounds and the centre is left/bottom plus
        // half of it. For -300..500 and -100..300 that is 800 x 400 and (-300 + 400, -100 + 200) =
        // (100, 100). For the reversed bounds it is (500 + 400, 300 + 200) = (900, 500), outside
        // the span itself.
        scene->GetBoundsSizeAndCenter(&size, &centre);
        EXPECT_EQ(size, c.size) << c.left << "," << c.bottom << "," << c.right << "," << c.top;
        EXPECT_EQ(centre, c.centre) << c.left << "," << c.bottom << "," << c.right << "," << c.top;
    }

    fw::Size untouched(-1, -1);
    fw::Vec2 untouchedCentre(-1, -1);
    // Both outputs are needed. With either one null the call returns without writing the other, so
    // the -1 markers survive.
    scene->GetBoundsSizeAndCenter(&untouched, nullptr);
    scene->GetBoundsSizeAndCenter(nullptr, &untouchedCentre);
    EXPECT_EQ(untouched, fw::Size(-1, -1));
    EXPECT_EQ(untouchedCentre, fw::Vec2(-1, -1));
}

TEST_F(SceneObjectTest, AddNodeToLayerNeedsALayerThatPassesTheLayerCheck)
{
    vyk_Scene* scene = vyk_Scene::create("", nullptr);
    ASSERT_NE(scene, nullptr);
    fw::Node* node = vyk_Node::create();
    // A null layer stands for the root layer, and none has been set yet, so the add is refused.
    EXPECT_FALSE(scene->AddNodeToLayer(node, nullptr, 0)) << "no root layer";

    fw::Node* world = fw::Node::create();
    fw::Node* root = fw::Node::create();
    scene->addChild(world);
    world->addChild(root);
    scene->SetWorldLayer(world);
    scene->SetRootLayer(root);
    // Makes the back parallax that serves below as a layer the check has to refuse.
    ASSERT_TRUE(scene->CreateParallax(true, -1));

    ASSERT_TRUE(scene->AddNodeToLayer(node, nullptr, 6));
    EXPECT_EQ(node->getParent(), root);
    EXPECT_EQ(node->getLocalZOrder(), 6);

    fw::LogCapture log;
    fw::Node* child = vyk_Node::create();
    EXPECT_FALSE(scene->AddNodeToLayer(child, scene->GetBackParallax(), 0)) << "the parallax node itself";
    EXPECT_EQ(log.count("can be child of Root or Parallax layers only"), 1u);
    // The refused node is left without a parent, so the same node can be used for the next add.
    EXPECT_EQ(child->getParent(), nullptr);

    // A node that itself hangs under the root layer is a valid parent, so the check reaches
    // further than the root's direct children.
    ASSERT_TRUE(scene->AddNodeToLayer(child, node, 1));
    EXPECT_EQ(child->getParent(), node);
    EXPECT_FALSE(scene->AddNodeToLayer(child, root, 0)) << "a node that has a parent already";
    EXPECT_EQ(child->getParent(), node);
    // The one child is the first node: the second hangs under it, and the parallax is not a child
    // of the root layer.
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

// ---- Entering, leaving, rendering -------------------------------------------------------------

TEST_F(SceneObjectTest, EnterAndExitCallTheSceneProcsWithTheParameterMap)
{
    // Both hooks have to be in place before runScene, because the enter proc fires inside it.
    ProcHook enter("sceneenter", recordSceneProc);
    ProcHook exit("sceneexit", recordSceneProc);
    const fw::ValueMap parameters = modeMap("story");
    vyk_Scene* scene = runScene(&parameters);

    ASSERT_EQ(sceneProcCalls().size(), 1u);
    EXPECT_EQ(sceneProcCalls()[0].code, static_cast<uint32_t>(vykEvent_SceneEnter));
    EXPECT_EQ(sceneProcCalls()[0].argument, scene);
    EXPECT_EQ(sceneProcCalls()[0].place, nullptr);
    EXPECT_EQ(sceneProcCalls()[0].mode, "story");
    ASSERT_NE(scene->GetSceneCamera(), nullptr);
    EXPECT_EQ(scene->GetSceneCamera(), scene->getCameras().front());

    // The frame after the replacement is what makes the old scene leave and its exit proc run.
    headless->director()->replaceScene(fw::Scene::create());
    headless->frame();
    ASSERT_EQ(sceneProcCalls().size(), 2u);
    EXPECT_EQ(sceneProcCalls()[1].code, static_cast<uint32_t>(vykEvent_SceneExit));
    // The director may have let the scene go by now, so it is compared by address and not used.
    // The parameter map was still readable while the exit proc ran.
    EXPECT_EQ(sceneProcCalls()[1].argument, scene);
    EXPECT_EQ(sceneProcCalls()[1].mode, "story");
}

TEST_F(SceneObjectTest, RenderStoresTheTimeBetweenTheLastTwoRenders)
{
    vyk_Scene* scene = runScene();
    const double beforeFirst = fw::utils::gettime();
    headless->frame();
    const double afterFirst = fw::utils::gettime();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double beforeSecond = fw::utils::gettime();
    headless->frame();
    const double afterSecond = fw::utils::gettime();

    // The first render lies between the first pair of readings and the second between the second
    // pair, which gives the delta a lower and an upper limit without knowing the exact moments.
    // With readings at 0, 2, 22 and 25 ms it must lie between 20 and 25 ms. The sleep keeps the
    // lower limit clear of zero, so a delta that was never stored would fail.
    EXPECT_GE(scene->GetFrameDelta(), beforeSecond - afterFirst);
    EXPECT_LE(scene->GetFrameDelta(), afterSecond - beforeFirst);
}

// ---- The contact listener ----------------------------------------------------------------------

// Counting stand-ins for the places' collision code, a one-way direction per place and a
// spy on the order of the shapes in each contact.
class SceneContactTest : public SceneObjectTest
{
protected:
    // Starts from a copy of the installed services and replaces three callbacks in it, so the
    // remaining ones keep working as they were. The old set is kept for TearDown.
    void SetUp() override
    {
        SceneObjectTest::SetUp();
        scene = runScene();
        ASSERT_NE(scene, nullptr);
        scene->getPhysicsWorld()->setGravity(fw::Vec2(0, -980));

        vykcom_SceneContactServices services = vykcom_GetSceneContactServices();
        services.onCollision = [this](vyk_ActivePlace* self, vyk_Scene* from, const fw::Vec2&, fw::PhysicsBody*,
                                      fw::PhysicsBody*, fw::Node*, fw::Node*, int otherId, bool begin,
                                      bool repeat) {
            // One line per call, made of the kind, the place called, the other place and the
            // phase, for example "collision box ground begin". A call from a different scene gets
            // a suffix, so it no longer matches the exact texts the tests count.
            calls.push_back(std::string(repeat ? "repeat " : "collision ") + self->name + " " +
                            nameOf(otherId) + (begin ? " begin" : " end") + (from == scene ? "" : " other scene"));
        };
        services.onCollisionOnce = [this](vyk_ActivePlace* self, vyk_Scene*, const fw::Vec2&, fw::PhysicsBody*,
                                          fw::PhysicsBody*, fw::Node*, fw::Node*, int otherId, bool begin) {
            calls.push_back(std::string("once ") + self->name + " " + nameOf(otherId) + (begin ? " begin" : " end"));
        };
        // A place without an entry gets the zero vector, which allows contacts from both sides, so
        // tests that set no direction are not affected by the one-way check.
        services.oneWayDirection = [this](vyk_ActivePlace* place) {
            auto found = directions.find(place);
            return found == directions.end() ? fw::Vec2() : found->second;
        };
        previousServices = vykcom_SetSceneContactServices(std::move(services));
    }

    void TearDown() override
    {
        // The installed lambdas capture this fixture, so the old services go back in before the
        // fixture is destroyed.
        vykcom_SetSceneContactServices(std::move(previousServices));
        LoadedSceneTest::TearDown();
    }

    // An index that belongs to no place gives "(none)", which is how a contact with a plain
    // framework node appears in the log.
    static std::string nameOf(int index)
    {
        vyk_ActivePlace* place = vykcom_GetActivePlace(index);
        return place ? place->name : "(none)";
    }

    // A node carrying body at position, in the scene; with a name it becomes a place of that
    // name whose record is dynamic as its body is.
    vyk_Node* addBody(fw::PhysicsBody* body, const fw::Vec2& position, const char* placeName)
    {
        vyk_Node* node = vyk_Node::create();
        node->setPosition(position);
        // Asks for contact events against bodies of every category, so the contact listener hears
        // of each touch.
        body->setContactTestBitmask(0xFFFFFFFF);
        node->setPhysicsBody(body);
        scene->addChild(node);
        if (placeName) {
            const int index = vykcom_AttachActivePlace(node, nullptr, -1, vyk_NodeType::ActivePlace, true);
            EXPECT_GE(index, 0);
            vykcom_SetActivePlaceName(index, placeName);
            // The contact code reads the place's record and not the body: a place whose record is
            // not dynamic counts no contacts, gets no repeats and is subject to the one-way test.
            vykcom_GetActivePlace(index)->physics.dynamic = body->isDynamic() ? 1 : 0;
        }
        return node;
    }

    // A static box 200 wide whose top is at y.
    vyk_Node* addGround(const char* placeName, float y = 0.0f)
    {
        // The box is 20 high and centred at y - 10, so its top lies at y. With y = -200 the centre
        // is at -210.
        fw::PhysicsBody* body = fw::PhysicsBody::createBox(fw::Size(200, 20), fw::PhysicsMaterial(1, 0, 1));
        body->setDynamic(false);
        return addBody(body, fw::Vec2(0, y - 10), placeName);
    }

    // A 20 x 20 box that does not bounce.
    vyk_Node* addBox(const char* placeName, float y)
    {
        // The box is centred on its position, so at rest on a surface at 0 its centre is at 10,
        // the height the tests expect. Started at 15 it has 5 to fall, started at 40 it has 30.
        return addBody(fw::PhysicsBody::createBox(fw::Size(20, 20), fw::PhysicsMaterial(1, 0, 1)), fw::Vec2(0, y),
                       placeName);
    }

    static vyk_ActivePlace* placeOf(fw::Node* node) { return vykcom_GetActivePlaceOfNode(node); }

    // Compares whole lines, so repeats, which begin with another word, are not counted among the
    // collisions.
    std::size_t countCalls(const std::string& call) const
    {
        std::size_t found = 0;
        for (const std::string& made : calls)
            found += made == call;
        return found;
    }

    std::size_t countPrefix(const std::string& prefix) const
    {
        std::size_t found = 0;
        for (const std::string& made : calls)
            found += made.compare(0, prefix.size(), prefix) == 0;
        return found;
    }

    vyk_Scene* scene = nullptr;
    std::vector<std::string> calls;
    // Keyed by the place's record. Slots are used again after a release, so tests that run several
    // rounds clear the map before adding new places.
    std::map<vyk_ActivePlace*, fw::Vec2> directions;
    vykcom_SceneContactServices previousServices;
};

TEST_F(SceneContactTest, ContactsWhileLoadingAreRefusedAndTheirSeparateIgnored)
{
    addGround("ground");
    vyk_Node* box = addBox("box", 40);
    // The state changes before the first frame, so the contact begins while loading. Changed
    // later, the box would already be held by an accepted contact.
    vykcom_SetAppState(vykAppState_Loading);
    headless->frames(60);
    vykcom_SetAppState(vykAppState_Running);
    headless->frames(5);

    // The ground reaches from 0 down to -20, so a centre below -20 is past its underside.
    EXPECT_LT(box->getPositionY(), -20.0f) << "the box fell through the ground";
    // The message is evaluated when the check fails, and the list then has a first element;
    // front() is not called on an empty list.
    EXPECT_TRUE(calls.empty()) << calls.front();
    // Zero also rules out -1: the refused begin added nothing, so the separate must take nothing
    // away.
    EXPECT_EQ(placeOf(box)->contactCount, 0);
}

TEST_F(SceneContactTest, ContactsBegunWhileRunningKeepHoldingWhileLoading)
{
    vyk_Node* ground = addGround("ground");
    vyk_Node* box = addBox("box", 15);
    headless->frames(30);
    // The contact has to exist before loading starts. The state is looked at when a contact
    // begins, so one accepted earlier keeps its hold.
    ASSERT_NEAR(box->getPositionY(), 10.0f, 1.0f);

    vykcom_SetAppState(vykAppState_Loading);
    headless->frames(60);
    vykcom_SetAppState(vykAppState_Running);
    EXPECT_NEAR(box->getPositionY(), 10.0f, 1.0f) << "still resting on the ground";
    EXPECT_EQ(placeOf(box)->contactCount, 1);
    EXPECT_EQ(placeOf(ground)->contactCount, 0);
}

TEST_F(SceneContactTest, OneWayPlacesRefuseContactsFromTheWrongSideBeforeTheirDispatch)
{
    // The platform is an edge segment, so Chipmunk reports it as shape A against a box.
    const struct
    {
        const char* name;
        fw::Vec2 platformDirection, boxDirection;
        bool fromAbove;
        bool passes;
        // The order matters. Shape A's place is tested and gets both its calls, once and then
        // collision, before shape B's place is tested. A refusal by the platform therefore leaves
        // the list empty, while a refusal by the box comes after the platform's two calls.
        std::vector<std::string> beginCalls;
    } cases[] = {
        {"standing on top", {0, 1}, {0, 0}, true, false,
         {"once platform box begin", "collision platform box begin", "once box platform begin",
          "collision box platform begin"}},
        {"coming from below", {0, 1}, {0, 0}, false, true, {}},
        {"the box refuses after the platform's dispatch", {0, 0}, {0, 1}, true, true,
         {"once platform box begin", "collision platform box begin"}},
        {"a zero component allows both ways", {1, 0}, {0, 0}, true, false,
         {"once platform box begin", "collision platform box begin", "once box platform begin",
          "collision box platform begin"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        directions.clear();
        fw::Node* platform = addBody(fw::PhysicsBody::createEdgeSegment(fw::Vec2(-100, 0), fw::Vec2(100, 0)),
                                     fw::Vec2(0, 0), "platform");
        platform->getPhysicsBody()->setDynamic(false);
        // addBody took the record's flag from the body before setDynamic(false), so the record is
        // set by hand to agree with the body.
        placeOf(platform)->physics.dynamic = 0;
        vyk_Node* box = addBox("box", c.fromAbove ? 40.0f : -40.0f);
        // A one-way test applies to a place whose record is not dynamic.
        placeOf(box)->physics.dynamic = 0;
        directions[placeOf(platform)] = c.platformDirection;
        directions[placeOf(box)] = c.boxDirection;
        // Without gravity the box keeps its upward speed. Its top starts 30 below the platform and
        // reaches it after 30 / 600 = 0.05 s.
        if (!c.fromAbove) {
            box->getPhysicsBody()->setGravityEnable(false);
            box->getPhysicsBody()->setVelocity(fw::Vec2(0, 600));
        }

        fw::PhysicsShape* platformShape = platform->getPhysicsBody()->getShapes().front();
        bool platformIsShapeA = true;
        auto* spy = fw::EventListenerPhysicsContact::create();
        spy->onContactBegin = [&](fw::PhysicsContact& contact) {
            // Returns true so that the spy refuses nothing and the outcome is decided by the
            // scene's own listener.
            platformIsShapeA = platformIsShapeA && contact.getShapeA() == platformShape;
            return true;
        };
        headless->director()->getEventDispatcher()->addEventListenerWithFixedPriority(spy, -1);

        headless->frames(60);
        // The expected calls are written for the platform as shape A, so the rest of the round
        // makes sense with that order alone.
        ASSERT_TRUE(platformIsShapeA);
        // The begins of the contact (the record's interval 0 adds repeats, not part of this).
        std::vector<std::string> begins;
        // Drops lines that start with "repeat " (7 characters) and keeps those ending in " begin"
        // (6 characters). The size test comes first so that the subtraction of 6 cannot wrap
        // around on a short line.
        for (const std::string& call : calls)
            if (call.compare(0, 7, "repeat ") != 0 && call.size() > 6 &&
                call.compare(call.size() - 6, 6, " begin") == 0)
                begins.push_back(call);
        EXPECT_EQ(begins, c.beginCalls);
        // The absolute value covers both directions: a box from 40 has to end below -40 and one
        // from -40 above 40. A box that stayed at its start would fail, since 40 is not greater
        // than 40.
        if (c.passes)
            EXPECT_GT(std::abs(box->getPositionY()), 40.0f) << "through the platform";
        else
            EXPECT_NEAR(box->getPositionY(), 10.0f, 1.0f) << "resting on the platform";

        // The spy refers to local variables of this round, so it has to be removed before they go
        // out of scope. The places are released and a frame is run before the next round puts new
        // bodies at the same spot.
        headless->director()->getEventDispatcher()->removeEventListener(spy);
        vykcom_ReleaseActivePlace(placeOf(box)->index);
        vykcom_ReleaseActivePlace(placeOf(platform)->index);
        headless->frame();
    }
}

TEST_F(SceneContactTest, AOneWayPlaceHoldsItsSideWhicheverShapeTheContactNamesFirst)
{
    // Chipmunk names a segment before a box and a circle before a box, so the segment platform
    // is shape A and the box platform shape B: each place reads the normal as pointing away
    // from itself.
    const struct
    {
        const char* name;
        bool boxPlatform;
        bool fromAbove;
    } cases[] = {
        {"segment platform, from above", false, true},
        {"segment platform, from below", false, false},
        {"box platform, from above", true, true},
        {"box platform, from below", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        directions.clear();
        // Both platforms have their surface at 0, so the expected heights are the same for either
        // kind.
        fw::Node* platform =
            c.boxPlatform ? addGround("platform")
                          : addBody(fw::PhysicsBody::createEdgeSegment(fw::Vec2(-100, 0), fw::Vec2(100, 0)),
                                    fw::Vec2(0, 0), "platform");
        platform->getPhysicsBody()->setDynamic(false);
        placeOf(platform)->physics.dynamic = 0;
        // Direction (0, 1) holds what lies above. For a ball on top of a platform that is shape B,
        // the normal from A to B is (0, -1); turned round for shape B it becomes (0, 1) and
        // matches. Without the turn the box platform would let the ball fall through and stop it
        // from below.
        directions[placeOf(platform)] = fw::Vec2(0, 1);
        const float startY = c.fromAbove ? 40.0f : -40.0f;
        // The circle has radius 10 and the box a half height of 10, so either one rests with its
        // centre at 10.
        vyk_Node* ball =
            c.boxPlatform ? addBody(fw::PhysicsBody::createCircle(10.0f, fw::PhysicsMaterial(1, 0, 1)),
                                    fw::Vec2(0, startY), "ball")
                          : addBox("ball", startY);
        if (!c.fromAbove) {
            ball->getPhysicsBody()->setGravityEnable(false);
            ball->getPhysicsBody()->setVelocity(fw::Vec2(0, 600));
        }

        fw::PhysicsShape* platformShape = platform->getPhysicsBody()->getShapes().front();
        // Two counters are kept instead of one flag, so a round in which no contact was seen fails
        // the greater-than-zero check.
        int platformFirst = 0;
        int platformSecond = 0;
        auto* spy = fw::EventListenerPhysicsContact::create();
        spy->onContactBegin = [&](fw::PhysicsContact& contact) {
            platformFirst += contact.getShapeA() == platformShape;
            platformSecond += contact.getShapeB() == platformShape;
            return true;
        };
        headless->director()->getEventDispatcher()->addEventListenerWithFixedPriority(spy, -1);

        headless->frames(60);
        // Confirms that the two kinds of platform really cover both shape orders, without which
        // the test would exercise one branch twice.
        if (c.boxPlatform) {
            EXPECT_GT(platformSecond, 0);
            EXPECT_EQ(platformFirst, 0);
        } else {
            EXPECT_GT(platformFirst, 0);
            EXPECT_EQ(platformSecond, 0);
        }
        if (c.fromAbove) {
            EXPECT_NEAR(ball->getPositionY(), 10.0f, 1.0f) << "resting on the platform";
        } else {
            EXPECT_GT(ball->getPositionY(), 40.0f) << "up through the platform";
        }

        headless->director()->getEventDispatcher()->removeEventListener(spy);
        vykcom_ReleaseActivePlace(placeOf(ball)->index);
        vykcom_ReleaseActivePlace(placeOf(platform)->index);
        headless->frame();
    }
}

TEST_F(SceneContactTest, RefusedBeginsDoNotCountTheirSeparateOff)
{
    fw::Node* platform = addBody(fw::PhysicsBody::createEdgeSegment(fw::Vec2(-100, 0), fw::Vec2(100, 0)),
                                 fw::Vec2(0, 0), "platform");
    platform->getPhysicsBody()->setDynamic(false);
    placeOf(platform)->physics.dynamic = 0;
    directions[placeOf(platform)] = fw::Vec2(0, 1);
    // The box rests on a ground place below the platform and holds one counted contact.
    addGround("ground", -200);
    vyk_Node* box = addBox("box", -180);
    headless->frames(30);
    // One counted contact is needed first: it makes a wrong subtraction visible later.
    ASSERT_EQ(placeOf(box)->contactCount, 1);

    // Pushed up through the platform: refused at begin, separated afterwards.
    box->getPhysicsBody()->setGravityEnable(false);
    box->getPhysicsBody()->setVelocity(fw::Vec2(0, 600));
    headless->frames(60);
    ASSERT_GT(box->getPositionY(), 40.0f);
    EXPECT_EQ(countCalls("once box platform end"), 1u) << "the separate still reaches the place";
    EXPECT_EQ(countCalls("once box ground end"), 1u);
    // The ground's begin counted 1 and its separate takes it off, giving 0. If the separate from
    // the platform were subtracted too, although its begin was refused, the result would be -1.
    EXPECT_EQ(placeOf(box)->contactCount, 0);
}

TEST_F(SceneContactTest, ContactWithAPlainEngineNodeIsAcceptedAndDispatchedToNobody)
{
    const struct
    {
        const char* name;
        bool engineNode;
        // Neither ground has a place, yet the results differ: against a vyk_Node of type 0 even
        // the box gets no call, while against a framework node of type 1 the box is called with an
        // other id that names no place.
        std::vector<std::string> calls;
    } cases[] = {
        {"vyk_Node without place (type 0)", true, {}},
        {"framework node (type 1)", false, {"once box (none) begin", "collision box (none) begin"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        fw::PhysicsBody* groundBody = fw::PhysicsBody::createBox(fw::Size(200, 20), fw::PhysicsMaterial(1, 0, 1));
        groundBody->setDynamic(false);
        // This ground does not go through addBody, so it has to ask for contact events itself.
        groundBody->setContactTestBitmask(0xFFFFFFFF);
        fw::Node* ground = c.engineNode ? vyk_Node::create() : fw::Node::create();
        ground->setPosition(fw::Vec2(0, -10));
        ground->setPhysicsBody(groundBody);
        scene->addChild(ground);
        vyk_Node* box = addBox("box", 40);

        headless->frames(60);
        EXPECT_NEAR(box->getPositionY(), 10.0f, 1.0f) << "the contact was accepted";
        // The whole list is compared, so it also shows that no repeats were scheduled: a contact
        // with a node that has no place is not counted, and nothing repeats for it.
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(placeOf(box)->contactCount, 0) << "no other place, nothing counted";

        vykcom_ReleaseActivePlace(placeOf(box)->index);
        // Without a place there is no slot to release, so the ground is taken out of the scene by
        // hand.
        ground->removeFromParent();
        headless->frame();
    }
}

TEST_F(SceneContactTest, RepeatIntervalKeepsCallingUntilTheContactSeparates)
{
    const struct
    {
        float interval;
        bool repeats;
    } cases[] = {{-1.0f, false}, {-0.01f, false}, {0.0f, true}, {0.25f, true}};
    // Any negative interval turns repeats off, -0.01 as well as -1, and zero already turns them
    // on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        calls.clear();
        vyk_Node* ground = addGround("ground");
        vyk_Node* box = addBox("box", 15);
        placeOf(box)->collisionInterval = c.interval;
        placeOf(ground)->collisionInterval = 0.25f; // a static place neither counts nor repeats

        headless->frames(120);
        // A contact gives a single begin of each kind whatever the interval is; later calls arrive
        // as repeats and are counted apart.
        EXPECT_EQ(countCalls("collision box ground begin"), 1u);
        EXPECT_EQ(countCalls("once box ground begin"), 1u);
        EXPECT_EQ(placeOf(box)->contactCount, 1);
        EXPECT_EQ(placeOf(ground)->contactCount, 0);
        EXPECT_EQ(countPrefix("repeat ground"), 0u);
        const std::size_t repeats = countCalls("repeat box ground begin");
        // Four repeats at 0.25 s need one second of contact, which the 120 frames have to provide
        // after the short fall.
        if (c.repeats)
            EXPECT_GE(repeats, 4u);
        else
            EXPECT_EQ(repeats, 0u);

        // Lifted away: the contact separates, the repeats end.
        box->setPosition(fw::Vec2(0, 1000));
        // Keeps the lifted box from falling back, so no second contact can begin while the repeats
        // are being watched.
        box->getPhysicsBody()->setGravityEnable(false);
        headless->frames(3);
        EXPECT_EQ(countCalls("collision box ground end"), 1u);
        EXPECT_EQ(countCalls("once box ground end"), 1u);
        EXPECT_EQ(placeOf(box)->contactCount, 0);
        // Taken once the separation has been handled. The 60 frames that follow are longer than
        // the intervals used, so a schedule left behind would raise the number.
        const std::size_t repeatsAtSeparation = countCalls("repeat box ground begin");
        headless->frames(60);
        EXPECT_EQ(countCalls("repeat box ground begin"), repeatsAtSeparation);

        vykcom_ReleaseActivePlace(placeOf(box)->index);
        vykcom_ReleaseActivePlace(placeOf(ground)->index);
        headless->frame();
    }
}

TEST_F(SceneContactTest, SeparateOutsideTheRunningStateStillEndsTheCountedContact)
{
    vyk_Node* ground = addGround("ground");
    vyk_Node* box = addBox("box", 15);
    placeOf(box)->collisionInterval = 0.1f;
    headless->frames(30);
    ASSERT_EQ(placeOf(box)->contactCount, 1);
    ASSERT_GE(countCalls("repeat box ground begin"), 1u);

    // The order puts the separation outside the running state: loading is set first, then the
    // ground goes and the frame reports the separate.
    vykcom_SetAppState(vykAppState_Loading);
    vykcom_ReleaseActivePlace(placeOf(ground)->index);
    headless->frame();
    const std::size_t repeats = countCalls("repeat box ground begin");
    headless->frames(30);
    vykcom_SetAppState(vykAppState_Running);
    // Running again matters here: a schedule that was merely held back while loading would start
    // calling now and break the comparison of the repeat counts.
    headless->frames(30);

    EXPECT_EQ(countCalls("collision box ground end"), 0u) << "no procs outside the running state";
    // The end procs are skipped, yet the count still drops to zero. The bookkeeping must not
    // depend on the state, or the box would keep a contact with a place that no longer exists.
    EXPECT_EQ(placeOf(box)->contactCount, 0);
    EXPECT_EQ(countCalls("repeat box ground begin"), repeats) << "no repeat outlives its contact";
}

TEST_F(SceneContactTest, BeginBindsTheOtherPlaceAsTargetAndSeparateUnbindsIt)
{
    vyk_Node* ground = addGround("ground");
    vyk_Node* box = addBox("box", 15);
    // Only a place with an inner stream can become a target.
    placeOf(ground)->innerStream = fw::Vec2(1, 0);
    headless->frames(30);
    EXPECT_EQ(placeOf(box)->GetTarget(), placeOf(ground));
    // The binding goes one way here: the box has no inner stream, so the ground does not get it as
    // a target.
    EXPECT_EQ(placeOf(ground)->GetTarget(), nullptr);

    box->setPosition(fw::Vec2(0, 1000));
    box->getPhysicsBody()->setGravityEnable(false);
    headless->frames(3);
    EXPECT_EQ(placeOf(box)->GetTarget(), nullptr);
}

TEST_F(SceneContactTest, APlaceReleasedByItsBeginProcsLeavesNoTargetOnItsSlot)
{
    vyk_Node* ground = addGround("ground");
    vyk_Node* box = addBox("box", 15);
    placeOf(ground)->innerStream = fw::Vec2(1, 0);
    // The slot number is read now because the box's record is released during the contact and
    // cannot be asked later.
    const int boxSlot = placeOf(box)->index;
    vykcom_SceneContactServices services = vykcom_GetSceneContactServices();
    // Takes the place of the fixture's once callback, the first of the two begin calls, so the box
    // is released while its begin is still being handled. The ground has an inner stream and could
    // be bound as target after that; such a write would land on a slot that is already free.
    services.onCollisionOnce = [](vyk_ActivePlace* self, vyk_Scene*, const fw::Vec2&, fw::PhysicsBody*,
                                  fw::PhysicsBody*, fw::Node*, fw::Node*, int, bool begin) {
        if (begin && std::string(self->name) == "box") vykcom_ReleaseActivePlace(self->index);
    };
    vykcom_SetSceneContactServices(std::move(services));
    headless->frames(30);
    ASSERT_EQ(vykcom_GetActivePlace(boxSlot), nullptr);

    // The freed slot serves a new node: it starts with no target of its own.
    vyk_Node* newcomer = vyk_Node::create();
    scene->addChild(newcomer);
    // Asks for the very slot the box had, so a target written there after the release would show
    // up on the new place.
    vyk_ActivePlace* place =
        vykcom_GetActivePlace(vykcom_AttachActivePlace(newcomer, nullptr, boxSlot, vyk_NodeType::ActivePlace, true));
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->GetTarget(), nullptr);
}

TEST_F(SceneContactTest, TheCollisionFilterStopsTheDispatchForItsPlaceOnly)
{
    vyk_Node* ground = addGround("ground");
    vyk_Node* box = addBox("box", 15);
    vykcom_SceneContactServices services = vykcom_GetSceneContactServices();
    // Refuses one pairing in one direction: the box as the place called with the ground as the
    // other node. The ground's own calls about the box still pass.
    services.collisionFilterAccepts = [ground](vyk_ActivePlace* self, fw::Node* other) {
        return !(std::string(self->name) == "box" && other == ground);
    };
    vykcom_SetSceneContactServices(std::move(services));

    headless->frames(30);
    EXPECT_NEAR(box->getPositionY(), 10.0f, 1.0f) << "the contact itself is accepted";
    box->setPosition(fw::Vec2(0, 1000));
    headless->frames(3);
    // A begin calls once before collision and an end calls collision before once. The box has no
    // lines at all, neither for the begin nor for the end, and with its dispatch stopped it counts
    // no contact.
    const std::vector<std::string> expected = {"once ground box begin", "collision ground box begin",
                                               "collision ground box end", "once ground box end"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(placeOf(box)->contactCount, 0);
}

TEST_F(SceneContactTest, TheListenerIsRegisteredOnceAcrossExitAndEnter)
{
    // The scene was entered in SetUp before these hooks exist, so that first enter is not in the
    // log.
    ProcHook enter("sceneenter", recordSceneProc);
    ProcHook exit("sceneexit", recordSceneProc);
    fw::EventListenerPhysicsContact* listener = scene->GetContactListener();
    ASSERT_NE(listener, nullptr);

    for (int round = 0; round < 2; ++round) {
        // Pushing leaves the scene on the director's stack, so it exits and later enters again as
        // the same object. Replacing it could destroy it.
        headless->director()->pushScene(fw::Scene::create());
        headless->frame();
        headless->director()->popScene();
        headless->frame();
    }
    // Two rounds of one exit and one enter each give 4 calls, which proves that the scene really
    // went through the steps that could register a listener again.
    ASSERT_EQ(sceneProcCalls().size(), 4u) << "the scene left and entered twice";
    EXPECT_EQ(scene->GetContactListener(), listener);

    addGround("ground");
    vyk_Node* box = addBox("box", 15);
    headless->frames(30);
    // A listener registered a second time would report the same contact twice, giving 2 here and a
    // contact count of 2 instead of 1.
    EXPECT_EQ(countCalls("once box ground begin"), 1u);
    EXPECT_EQ(countCalls("once ground box begin"), 1u);
    EXPECT_EQ(placeOf(box)->contactCount, 1);
}

} // namespace
