// Drawing without a display: quads follow the position type when the node or its parent moves
// after emission, carry the particle's size and colour, and a system is one quad command (two
// systems sharing texture and blend function one draw call).
#include "framework/render/renderer.h"
#include "framework/scene/scene.h"
#include "particle_fixtures.h"

namespace {

using particletest::ParticleTest;
using PositionType = fw::ParticleSystem::PositionType;

// Runs particle systems through a headless director and inspects the quads they build and the
// render commands recorded for them. The tests put systems in a scene and let frames pass so that
// particles are born; after a change of position or blend function they run another frame before
// reading the result. centreOf averages two opposite corners, which gives the middle of a rotated
// quad as well.
fw::Vec2 centreOf(const fw::V3F_C4B_T2F_Quad& quad)
{
    return fw::Vec2((quad.bl.vertices.x + quad.tr.vertices.x) * 0.5f,
                    (quad.bl.vertices.y + quad.tr.vertices.y) * 0.5f);
}

TEST_F(ParticleTest, PositionTypesDecideWhatParticlesFollow)
{
    struct Case
    {
        PositionType type;
        fw::Vec2 afterNodeMove;   // quad centre in node space after the node moves by (100, 0)
        fw::Vec2 afterParentMove; // ... after the parent then moves by (0, 50)
    };
    // A FREE particle stays put in the world, so in node space it shifts against both moves:
    // (-100, 0), then (-100, -50). A RELATIVE one keeps to the parent's space and shifts only
    // against the node's own move. A GROUPED one travels with the node and stays at its origin.
    const Case cases[] = {
        {PositionType::FREE, {-100.0f, 0.0f}, {-100.0f, -50.0f}},
        {PositionType::RELATIVE, {-100.0f, 0.0f}, {-100.0f, 0.0f}},
        {PositionType::GROUPED, {0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    fw::Scene* scene = fw::Scene::create();
    std::vector<fw::Node*> parents;
    std::vector<fw::ParticleSystemQuad*> systems;
    for (const Case& c : cases) {
        fw::ValueMap dict = stillEmitter(1, 100.0f);
        fw::ParticleSystemQuad* system = fw::ParticleSystemQuad::create(dict);
        ASSERT_NE(system, nullptr);
        // At 1000 per second a step of 1/60 s is worth about 16 particles; the maximum of 1 cuts
        // that to one, so the first step that isn't zero fills the system.
        system->setEmissionRate(1000.0f);
        system->setPositionType(c.type);
        // Each system gets its own parent, so the node and the parent can be moved one after the
        // other and their effects told apart.
        fw::Node* parent = fw::Node::create();
        scene->addChild(parent);
        parent->addChild(system);
        parents.push_back(parent);
        systems.push_back(system);
    }
    headless.director()->runWithScene(scene);
    // The first frame steps by 0, so it takes a second one for the particle to be born.
    headless.frames(2);
    for (fw::ParticleSystemQuad* system : systems) {
        ASSERT_EQ(system->getQuads().size(), 1u);
        EXPECT_EQ(centreOf(system->getQuads()[0]), fw::Vec2::ZERO);
        // The node must move after the birth: a particle born at the new position would look the
        // same for all three types.
        system->setPosition(100.0f, 0.0f);
    }
    headless.frame();
    for (std::size_t i = 0; i < systems.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(cases[i].type));
        EXPECT_EQ(centreOf(systems[i]->getQuads()[0]), cases[i].afterNodeMove);
        // Shows up only in the next frame; the check above has already read this frame's quad.
        parents[i]->setPosition(0.0f, 50.0f);
    }
    headless.frame();
    for (std::size_t i = 0; i < systems.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(cases[i].type));
        EXPECT_EQ(centreOf(systems[i]->getQuads()[0]), cases[i].afterParentMove);
    }
}

TEST_F(ParticleTest, QuadsCarrySizeSpinAndColour)
{
    fw::ValueMap dict = stillEmitter(1, 100.0f);
    // Equal start and end values hold the rotation at 90 for the particle's whole life.
    dict["rotationStart"] = fw::Value(90.0f);
    dict["rotationEnd"] = fw::Value(90.0f);
    dict["startColorRed"] = fw::Value(1.0f);
    dict["startColorGreen"] = dict["startColorBlue"] = fw::Value(0.0f);
    // 0.5 * 255 is 127.5, which the colour checks below expect as 128.
    dict["startColorAlpha"] = dict["finishColorAlpha"] = fw::Value(0.5f);
    dict["finishColorRed"] = fw::Value(1.0f);
    fw::ParticleSystemQuad* system = fw::ParticleSystemQuad::create(dict);
    ASSERT_NE(system, nullptr);
    system->setEmissionRate(1000.0f);
    fw::Scene* scene = fw::Scene::create();
    scene->addChild(system);
    headless.director()->runWithScene(scene);
    headless.frames(2);
    ASSERT_EQ(system->getQuads().size(), 1u);
    const fw::V3F_C4B_T2F_Quad& quad = system->getQuads()[0];
    // Size 10 turned 90 degrees clockwise: the bottom-left corner goes to the top-left.
    EXPECT_NEAR(quad.bl.vertices.x, -5.0f, 1e-4f);
    // A clockwise quarter turn takes (x, y) to (y, -x): (-5, -5) goes to (-5, 5), and (5, 5) goes
    // to (5, -5).
    EXPECT_NEAR(quad.bl.vertices.y, 5.0f, 1e-4f);
    EXPECT_NEAR(quad.tr.vertices.x, 5.0f, 1e-4f);
    EXPECT_NEAR(quad.tr.vertices.y, -5.0f, 1e-4f);
    // The default blend with a premultiplied texture premultiplies the colour.
    EXPECT_EQ(quad.tl.colors, fw::Color4B(128, 0, 0, 128));

    system->setBlendFunc(fw::BlendFunc::ADDITIVE);
    headless.frame();
    // With the additive blend the colour is not premultiplied: red is the full 255 while alpha
    // keeps its 128.
    EXPECT_EQ(system->getQuads()[0].tl.colors, fw::Color4B(255, 0, 0, 128));
}

TEST_F(ParticleTest, EachSystemIsOneQuadCommandAndSharedTexturesBatch)
{
    fw::ValueMap dict = stillEmitter(20, 100.0f);
    dict["sourcePositionVariancex"] = fw::Value(50.0f);
    fw::ParticleSystemQuad* first = fw::ParticleSystemQuad::create(dict);
    fw::ParticleSystemQuad* second = fw::ParticleSystemQuad::create(dict);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Rates are set per step of 1/60 s: 1200 per second gives 20 particles and 600 gives 10, so
    // one moving frame is enough and the two systems can be told apart by count.
    first->setEmissionRate(20.0f * 60.0f);
    second->setEmissionRate(10.0f * 60.0f);
    fw::Scene* scene = fw::Scene::create();
    scene->addChild(first);
    scene->addChild(second);
    headless.director()->runWithScene(scene);
    headless.frames(2);
    ASSERT_EQ(first->getParticleCount(), 20);
    ASSERT_EQ(second->getParticleCount(), 10);

    fw::Renderer* renderer = headless.director()->getRenderer();
    // Holds copies of the records, so the first frame's results don't depend on the renderer's own
    // list.
    std::vector<fw::RenderRecord> quads;
    for (const fw::RenderRecord& record : renderer->getRecordedCommands()) {
        if (record.type == fw::RenderCommand::Type::QUAD_COMMAND) quads.push_back(record);
    }
    ASSERT_EQ(quads.size(), 2u);
    // A quad has four vertices: 20 * 4 = 80 here and 10 * 4 = 40 for the second system.
    EXPECT_EQ(quads[0].vertexCount, 80);
    EXPECT_EQ(quads[1].vertexCount, 40);
    EXPECT_EQ(quads[0].drawCall, quads[1].drawCall);

    // A different blend function needs a draw call of its own.
    second->setBlendFunc(fw::BlendFunc::ADDITIVE);
    headless.frame();
    quads.clear();
    for (const fw::RenderRecord& record : renderer->getRecordedCommands()) {
        if (record.type == fw::RenderCommand::Type::QUAD_COMMAND) quads.push_back(record);
    }
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NE(quads[0].drawCall, quads[1].drawCall);
}

TEST_F(ParticleTest, NothingIsDrawnWithoutLiveParticles)
{
    fw::ParticleSystemQuad* system = fw::ParticleSystemQuad::create("particles/gravity.plist");
    ASSERT_NE(system, nullptr);
    // Stopped before its first step, so no particle is ever born.
    system->stopSystem();
    fw::Scene* scene = fw::Scene::create();
    scene->addChild(system);
    headless.director()->runWithScene(scene);
    headless.frames(3);
    // Looks at commands of any type, so even a recorded quad command without vertices would fail.
    EXPECT_TRUE(headless.director()->getRenderer()->getRecordedCommands().empty());
}

} // namespace
