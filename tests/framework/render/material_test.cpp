// Material files without a GL context: techniques and passes found by name and index, each
// pass's own program state with its uniforms and sampler textures, render state levels,
// files picked by "#id", ownership, and the invalid materials that must give a log line
// and no material.
#include "framework/render/material.h"

#include "framework/base/autorelease_pool.h"
#include "framework/base/ref.h"
#include "framework/render/glprogram.h"
#include "framework/render/glprogram_state.h"
#include "framework/render/pass.h"
#include "framework/render/properties.h"
#include "framework/render/technique.h"
#include "framework/render/texture_cache.h"
#include "render_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using fw::Material;
using fw::RenderState;
using StateBlock = fw::RenderState::StateBlock;

// Writes material texts to files, loads them and checks the resulting tree of material, techniques
// and passes. The text below is the valid example that several tests share: it sets render state
// at three levels, and its passes are one without uniforms, one with four values and a sampler,
// and an empty one. The fixture writes it with two small shader files before each test. Invalid
// texts go through fromText(), with withShader() supplying the frame around a shader body. Log
// messages are matched by fragments of their wording, so rewording a message breaks these tests.
const char* const GOOD_MATERIAL = R"(// two techniques, the second with two passes
material glowing
{
    renderState
    {
        blend = true
        blendSrc = SRC_ALPHA
        blendDst = ONE_MINUS_SRC_ALPHA
    }
    technique plain
    {
        pass
        {
            shader
            {
                vertexShader = plain.vsh
                fragmentShader = plain.fsh
            }
        }
    }
    technique glow
    {
        renderState
        {
            depthTest = true
            depthFunc = LEQUAL
        }
        pass first
        {
            shader
            {
                vertexShader = plain.vsh
                fragmentShader = plain.fsh
                u_amount = 0.5
                u_offset = 1, 2
                u_axis = 0, 0, 1
                u_tint = 1, 0.5, 0, 1
                sampler u_mask
                {
                    path = mask.png
                    wrapS = REPEAT
                    wrapT = MIRRORED_REPEAT
                    minFilter = NEAREST
                    magFilter = NEAREST
                }
            }
            renderState
            {
                blendDst = ONE
                cullFace = true
            }
        }
        pass outline
        {
        }
    }
}
)";

// The tests also use mask.png and corrupt.png, which are not written here and have to be among the
// files already. The members are destroyed after TearDown() has cleared the pool, so autoreleased
// materials go before the files and caches they were loaded through.
class MaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rendertest::writeText(files.path("plain.vsh"), "attribute vec4 a_position;\nvoid main() { gl_Position = a_position; }\n");
        rendertest::writeText(files.path("plain.fsh"), "void main() { gl_FragColor = vec4(1.0); }\n");
        rendertest::writeText(files.path("good.material"), GOOD_MATERIAL);
    }
    void TearDown() override { fw::PoolManager::getInstance()->getCurrentPool()->clear(); }

    // A material from text written to a file; null when it is not valid.
    Material* fromText(const std::string& text)
    {
        // The same file name is overwritten on each call, so loading has to read the file anew and
        // must not reuse the text of the call before.
        rendertest::writeText(files.path("test.material"), text);
        return Material::createWithFilename("test.material");
    }

    rendertest::RenderFiles files;
    rendertest::CacheReset caches;
};

// A material file around one pass's shader namespace body.
std::string withShader(const std::string& shaderBody)
{
    // The newline after the body ends its last line, so callers may leave it out. The four closing
    // braces match the shader, pass, technique and material opened in front.
    return "material m {\n technique t {\n  pass {\n   shader {\n" + shaderBody + "\n   }\n  }\n }\n}\n";
}

TEST_F(MaterialTest, TechniquesAndPassesByNameAndIndexEachPassWithItsOwnProgramState)
{
    Material* material = Material::createWithFilename("good.material");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->getName(), "glowing");
    ASSERT_EQ(material->getTechniqueCount(), 2);
    EXPECT_EQ(material->getTechniqueByIndex(0), material->getTechniqueByName("plain"));
    // The valid indexes are 0 and 1; the count itself and a negative index give null.
    EXPECT_EQ(material->getTechniqueByIndex(2), nullptr);
    EXPECT_EQ(material->getTechniqueByIndex(-1), nullptr);
    EXPECT_EQ(material->getTechniqueByName("missing"), nullptr);

    fw::Technique* glow = material->getTechniqueByName("glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getMaterial(), material);
    ASSERT_EQ(glow->getPassCount(), 2);
    EXPECT_EQ(glow->getPassByIndex(2), nullptr);
    fw::Pass* first = glow->getPassByIndex(0);
    EXPECT_EQ(first->getTechnique(), glow);

    // Four values and one sampler texture; the program is not one of the shared states.
    fw::GLProgramState* state = first->getGLProgramState();
    ASSERT_NE(state, nullptr);
    // u_amount, u_offset, u_axis, u_tint and u_mask make 5; the two shader file names are not
    // uniforms. plain.fsh declares none of the five, so the count is of what the material sets,
    // not of what a linked program contains.
    EXPECT_EQ(state->getUniformCount(), 5u);
    // The state shared by users of this program must be another object, or the values set for this
    // pass would show wherever else the program is used.
    EXPECT_NE(state, fw::GLProgramState::getOrCreateWithGLProgram(state->getGLProgram()));
    // Drops the shared states, including the one the line above may have created; the pass's own
    // state is not among them.
    fw::GLProgramState::purgeSharedStates();
    fw::GLProgramState* plainState = material->getTechniqueByName("plain")->getPassByIndex(0)->getGLProgramState();
    ASSERT_NE(plainState, nullptr);
    // Both passes name the same two shader files, yet the values of one must not turn up in the
    // other.
    EXPECT_NE(plainState, state);
    EXPECT_EQ(plainState->getUniformCount(), 0u);

    // The sampler's texture comes from the cache with the file's parameters.
    fw::Texture2D* mask = fw::TextureCache::getInstance()->getTextureForKey(files.path("mask.png"));
    ASSERT_NE(mask, nullptr);
    // wrapS and wrapT were given different values, so mixing them up would show here.
    EXPECT_EQ(mask->getTexParameters().wrapS, static_cast<GLuint>(GL_REPEAT));
    EXPECT_EQ(mask->getTexParameters().wrapT, static_cast<GLuint>(GL_MIRRORED_REPEAT));
    EXPECT_EQ(mask->getTexParameters().minFilter, static_cast<GLuint>(GL_NEAREST));
    EXPECT_EQ(mask->getTexParameters().magFilter, static_cast<GLuint>(GL_NEAREST));

    // A pass without a shader namespace draws with no program state of its own.
    EXPECT_EQ(glow->getPassByIndex(1)->getGLProgramState(), nullptr);
}

TEST_F(MaterialTest, RenderStateOfMaterialTechniqueAndPassCombineNearestFirst)
{
    Material* material = Material::createWithFilename("good.material");
    ASSERT_NE(material, nullptr);
    const StateBlock combined = material->getTechniqueByName("glow")->getPassByIndex(0)->getCombinedStateBlock();
    // Blend comes from the material, the two depth bits from the technique, and the blend factors
    // and culling from the pass. One bit stands for both blend factors, which is why they are
    // inherited or replaced as a pair.
    EXPECT_EQ(combined.getSetBits(), StateBlock::RS_BLEND | StateBlock::RS_BLEND_FUNC | StateBlock::RS_DEPTH_TEST |
                                         StateBlock::RS_DEPTH_FUNC | StateBlock::RS_CULL_FACE);
    EXPECT_TRUE(combined.isBlend());
    // The pass's blendDst replaces the pair of factors (the source keeps the pass default).
    EXPECT_EQ(combined.getBlendDst(), static_cast<GLenum>(GL_ONE));
    EXPECT_TRUE(combined.isDepthTest());
    EXPECT_EQ(combined.getDepthFunction(), static_cast<GLenum>(GL_LEQUAL));
    EXPECT_TRUE(combined.isCullFace());

    // The other technique sees only the material's level.
    const StateBlock plain = material->getTechniqueByName("plain")->getPassByIndex(0)->getCombinedStateBlock();
    EXPECT_EQ(plain.getSetBits(), StateBlock::RS_BLEND | StateBlock::RS_BLEND_FUNC);
    EXPECT_EQ(plain.getBlendSrc(), static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(plain.getBlendDst(), static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
}

// The table checks which bit each name sets, and that values are read without regard to case, as
// in TRUE and dst_color. blendSrc and blendDst set the same bit. The last four rows must be
// refused: a value that is no boolean, two unknown constants and an unknown state name.
TEST_F(MaterialTest, StateBlockReadsEveryStateAndRefusesUnknownOnes)
{
    const struct
    {
        const char* name;
        const char* value;
        uint32_t bit;
        bool known;
    } rows[] = {
        {"blend", "TRUE", StateBlock::RS_BLEND, true},
        {"blendSrc", "dst_color", StateBlock::RS_BLEND_FUNC, true},
        {"blendDst", "ONE_MINUS_DST_ALPHA", StateBlock::RS_BLEND_FUNC, true},
        {"cullFace", "false", StateBlock::RS_CULL_FACE, true},
        {"cullFaceSide", "FRONT_AND_BACK", StateBlock::RS_CULL_FACE_SIDE, true},
        {"frontFace", "CW", StateBlock::RS_FRONT_FACE, true},
        {"depthTest", "true", StateBlock::RS_DEPTH_TEST, true},
        {"depthWrite", "true", StateBlock::RS_DEPTH_WRITE, true},
        {"depthFunc", "GEQUAL", StateBlock::RS_DEPTH_FUNC, true},
        {"blend", "yes", 0, false},
        {"blendSrc", "HALF", 0, false},
        {"depthFunc", "SOMETIMES", 0, false},
        {"stencil", "true", 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " = " + row.value);
        // A fresh block for each row, so the bits show the effect of this row alone; a refused row
        // must leave them at 0.
        StateBlock block;
        rendertest::LogCatcher log;
        EXPECT_EQ(block.setState(row.name, row.value), row.known);
        EXPECT_EQ(block.getSetBits(), row.bit);
        // The message has to appear for a refused row and stay away for an accepted one.
        EXPECT_EQ(log.contains("is not known"), !row.known);
    }
    // The table looks at the bits and not at the stored values, so here one block takes several
    // settings and gives back their GL constants.
    StateBlock block;
    block.setState("blendSrc", "dst_color");
    block.setState("cullFaceSide", "FRONT_AND_BACK");
    block.setState("frontFace", "CW");
    block.setState("depthWrite", "true");
    EXPECT_EQ(block.getBlendSrc(), static_cast<GLenum>(GL_DST_COLOR));
    EXPECT_EQ(block.getCullFaceSide(), static_cast<GLenum>(GL_FRONT_AND_BACK));
    EXPECT_EQ(block.getFrontFace(), static_cast<GLenum>(GL_CW));
    EXPECT_TRUE(block.isDepthWrite());
}

TEST_F(MaterialTest, PathPicksAMaterialAndPropertiesMayBeAFilesTop)
{
    // Techniques without passes are enough here, since the test is about which material is picked.
    // The part after # in the path below is the id of the namespace to load.
    rendertest::writeText(files.path("pair.material"),
                          "material a {\n technique ta {\n }\n}\nmaterial b {\n technique tb {\n }\n}\n");
    Material* second = Material::createWithFilename("pair.material#b");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getName(), "b");
    EXPECT_NE(second->getTechniqueByName("tb"), nullptr);

    // The whole file: its first material, as with properties kept from "file" alone.
    std::unique_ptr<fw::Properties> top(fw::Properties::createNonRefCounted("pair.material"));
    ASSERT_NE(top, nullptr);
    Material* first = Material::createWithProperties(top.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getName(), "a");
    // The caller's walk is left at its start.
    EXPECT_STREQ(top->getNextNamespace()->getId(), "a");
}

TEST_F(MaterialTest, InvalidMaterialsGiveALogLineAndNoMaterial)
{
    const struct
    {
        const char* what;
        // A std::string and not a pointer, because withShader() returns a temporary whose text
        // would be gone before the loop runs.
        std::string text;
        // Part of the expected message, so that a text refused for some other reason than the
        // intended one is noticed.
        const char* logged;
    } cases[] = {
        {"malformed text", "material m {\n technique t {\n}\n", "is not closed"},
        {"no namespace at all", "a = 1\n", "the file holds no material"},
        {"not a material", "texture t {\n}\n", "\"texture\" is not a material"},
        {"unknown namespace in a material", "material m {\n light l {\n }\n}\n", "\"light\" is not a namespace of a material"},
        {"unknown namespace in a technique", "material m {\n technique t {\n  step {\n  }\n }\n}\n",
         "\"step\" is not a namespace of a technique"},
        {"unknown namespace in a pass", "material m {\n technique t {\n  pass {\n   extra {\n   }\n  }\n }\n}\n",
         "\"extra\" is not a namespace of a pass"},
        {"shader without a fragment shader", withShader("vertexShader = plain.vsh"),
         "needs both vertexShader and fragmentShader"},
        {"missing shader file", withShader("vertexShader = plain.vsh\nfragmentShader = absent.fsh"),
         "shader file \"absent.fsh\" is missing or empty"},
        {"empty shader file", withShader("vertexShader = empty.vsh\nfragmentShader = plain.fsh"),
         "shader file \"empty.vsh\" is missing or empty"},
        {"two shaders in a pass",
         "material m {\n technique t {\n  pass {\n   shader {\n vertexShader = plain.vsh\n fragmentShader = plain.fsh\n }\n"
         "   shader {\n vertexShader = plain.vsh\n fragmentShader = plain.fsh\n }\n  }\n }\n}\n",
         "has more than one shader"},
        {"unknown namespace in a shader", withShader("vertexShader = plain.vsh\nfragmentShader = plain.fsh\nblock {\n}"),
         "\"block\" is not a namespace of a shader"},
        {"sampler without a uniform name",
         withShader("vertexShader = plain.vsh\nfragmentShader = plain.fsh\nsampler {\n path = mask.png\n}"),
         "a sampler needs the name of its uniform"},
        {"sampler without a path", withShader("vertexShader = plain.vsh\nfragmentShader = plain.fsh\nsampler s {\n}"),
         "sampler \"s\" has no path"},
        {"sampler with a missing image",
         withShader("vertexShader = plain.vsh\nfragmentShader = plain.fsh\nsampler s {\n path = absent.png\n}"),
         "sampler \"s\" cannot load \"absent.png\""},
        {"sampler with a corrupt image",
         withShader("vertexShader = plain.vsh\nfragmentShader = plain.fsh\nsampler s {\n path = corrupt.png\n}"),
         "sampler \"s\" cannot load \"corrupt.png\""},
    };
    // Written before the loop because one case names it. The file exists but has no content, and
    // must be reported in the same words as a missing one.
    rendertest::writeText(files.path("empty.vsh"), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rendertest::LogCatcher log;
        EXPECT_EQ(fromText(c.text), nullptr);
        // A failure prints the last line that was logged. The check for an empty list has to come
        // first, since back() on an empty vector is undefined.
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines.empty() ? "(no log line)" : log.lines.back());
    }

    rendertest::LogCatcher log;
    EXPECT_EQ(Material::createWithFilename("absent.material"), nullptr);
    EXPECT_TRUE(log.contains("cannot read \"absent.material\""));
    // The file itself is good but has no namespace with this id. That and null properties must
    // both give null.
    EXPECT_EQ(Material::createWithFilename("good.material#absent"), nullptr);
    EXPECT_EQ(Material::createWithProperties(nullptr), nullptr);
}

TEST_F(MaterialTest, BadValuesInsideAValidMaterialAreLoggedAndSkipped)
{
    // Each sampler gets its own image, because the parameters are kept on the cached texture and
    // two samplers of the same file would share them.
    rendertest::writePng(files.path("a.png"), 2, 2, [](int, int) { return rendertest::Rgba{255, 0, 0, 255}; });
    rendertest::writePng(files.path("b.png"), 2, 2, [](int, int) { return rendertest::Rgba{0, 255, 0, 255}; });
    rendertest::writePng(files.path("c.png"), 2, 2, [](int, int) { return rendertest::Rgba{0, 0, 255, 255}; });
    // Set up before the load, because the messages are logged while the material is being built.
    rendertest::LogCatcher log;
    // Mixes bad entries with good ones: an unknown blend value, two uniforms that are not one to
    // four numbers, requests for mipmaps, an unknown wrap mode and a fourth sampler. The good
    // neighbours depthTest and u_ok must still take effect.
    Material* material = fromText("material m {\n"
                                  " renderState {\n  blend = maybe\n  depthTest = true\n }\n"
                                  " technique t {\n  pass {\n   shader {\n"
                                  "    vertexShader = plain.vsh\n"
                                  "    fragmentShader = plain.fsh\n"
                                  "    u_word = bright\n"
                                  "    u_five = 1, 2, 3, 4, 5\n"
                                  "    u_ok = 2\n"
                                  "    sampler s1 {\n path = a.png\n minFilter = LINEAR_MIPMAP_LINEAR\n wrapS = SIDEWAYS\n}\n"
                                  "    sampler s2 {\n path = b.png\n mipmap = true\n}\n"
                                  "    sampler s3 {\n path = c.png\n}\n"
                                  "    sampler s4 {\n path = mask.png\n}\n"
                                  "   }\n  }\n }\n}\n");
    ASSERT_NE(material, nullptr);
    EXPECT_TRUE(log.contains("Render state \"blend = maybe\" is not known"));
    EXPECT_EQ(material->getStateBlock().getSetBits(), StateBlock::RS_DEPTH_TEST);
    // u_ok and the first three samplers.
    EXPECT_EQ(material->getTechniqueByIndex(0)->getPassByIndex(0)->getGLProgramState()->getUniformCount(), 4u);
    EXPECT_TRUE(log.contains("uniform \"u_word = bright\" is not one to four numbers"));
    EXPECT_TRUE(log.contains("uniform \"u_five = 1, 2, 3, 4, 5\" is not one to four numbers"));
    EXPECT_TRUE(log.contains("\"wrapS = SIDEWAYS\" is not known"));
    EXPECT_TRUE(log.contains("sampler \"s1\": textures have no mipmaps"));
    EXPECT_TRUE(log.contains("sampler \"s2\": textures have no mipmaps"));
    EXPECT_TRUE(log.contains("sampler \"s4\" is more than a shader can have"));
    // A mipmap filter falls back to the filter it starts with.
    EXPECT_EQ(fw::TextureCache::getInstance()->getTextureForKey(files.path("a.png"))->getTexParameters().minFilter,
              static_cast<GLuint>(GL_LINEAR));
}

TEST_F(MaterialTest, AMaterialOwnsItsTechniquesPassesAndProgramStates)
{
    // Empties the pool before counting, so that objects left from earlier work are not freed in
    // the middle and do not spoil the comparison.
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    const std::size_t before = fw::Ref::getLiveObjectCount();
    {
        Material* material = Material::createWithFilename("good.material");
        ASSERT_NE(material, nullptr);
        // The pool holds the first reference and retain() makes it two. Clearing the pool leaves
        // one, and the release() below brings it to zero, which has to free the techniques, passes
        // and program states as well.
        material->retain();
        fw::PoolManager::getInstance()->getCurrentPool()->clear();
        // Still usable with only the caller's reference.
        ASSERT_NE(material->getTechniqueByName("glow")->getPassByIndex(0)->getGLProgramState(), nullptr);
        material->release();
    }
    // The cached texture stays with the texture cache.
    fw::TextureCache::destroyInstance();
    // An object that the material failed to release would show here as a higher count.
    EXPECT_EQ(fw::Ref::getLiveObjectCount(), before);
}

} // namespace
