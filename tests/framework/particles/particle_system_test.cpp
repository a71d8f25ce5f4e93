// Reading particle property lists: the emitter settings each kind of list gives (gravity and
// radius modes, textures from a file, from a foreign folder, embedded as gzip or plain base64),
// and bad lists refused with a log line and a null system.
#include "framework/particles/particle_texture_data.h"
#include "framework/render/texture2d.h"
#include "particle_fixtures.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

using particletest::LogLines;
using particletest::ParticleTest;
using Mode = fw::ParticleSystem::Mode;

// Builds particle systems from property lists on disk or from dictionaries changed in memory, then
// reads the result back through the getters. ListCase is a table row for the first test: the file
// name goes into create, and the other fields are compared with what the system answers. The
// refusal test takes the opposite path, expecting null from create and a telling word in the
// captured log. The last test calls the base64 and gzip decoding functions directly, without a
// system.
struct ListCase
{
    const char* file;
    Mode mode;
    int totalParticles;
    float emissionRate;
    float life;
    float lifeVar;
    float duration;
    fw::BlendFunc blend;
    int texturePixels;              // width of the texture the list ends up with
    unsigned char texRed, texGreen; // its first pixel
};

TEST_F(ParticleTest, PropertyListsGiveTheirEmitterSettings)
{
    // The emission rate is tied to two other columns: it is the particle total divided by the
    // life, so 128 / 2 gives 64, 50 / 0.5 gives 100 and 10 / 1 gives 10. A fixture with a changed
    // total or life needs a changed rate here too.
    const ListCase cases[] = {
        {"particles/gravity.plist", Mode::GRAVITY, 128, 64.0f, 2.0f, 0.0f, -1.0f, {770, 1}, 8, 255, 255},
        // The list names its texture in a folder of the machine it was made on: found beside the list.
        {"particles/radius.plist", Mode::RADIUS, 50, 100.0f, 0.5f, 0.25f, -1.0f, {1, 771}, 8, 255, 255},
        {"particles/embedded_gzip.plist", Mode::GRAVITY, 10, 10.0f, 1.0f, 0.0f, 0.5f, {770, 1}, 4, 255, 0},
        {"particles/embedded_raw.plist", Mode::GRAVITY, 10, 10.0f, 1.0f, 0.0f, -1.0f, {770, 1}, 2, 0, 255},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.file);
        fw::ParticleSystemQuad* system = fw::ParticleSystemQuad::create(c.file);
        // A failed ASSERT leaves the whole test function, so after a null system the remaining
        // rows are not run.
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getEmitterMode(), c.mode);
        EXPECT_EQ(system->getTotalParticles(), c.totalParticles);
        EXPECT_FLOAT_EQ(system->getEmissionRate(), c.emissionRate);
        EXPECT_FLOAT_EQ(system->getLife(), c.life);
        EXPECT_FLOAT_EQ(system->getLifeVar(), c.lifeVar);
        EXPECT_FLOAT_EQ(system->getDuration(), c.duration);
        EXPECT_EQ(system->getBlendFunc(), c.blend);
        // A new system is already switched on but holds no particle, since no time has passed for
        // it yet.
        EXPECT_TRUE(system->isActive());
        EXPECT_EQ(system->getParticleCount(), 0);

        // Settings every fixture shares.
        EXPECT_FLOAT_EQ(system->getAngle(), 90.0f);
        EXPECT_FLOAT_EQ(system->getAngleVar(), 10.0f);
        EXPECT_EQ(system->getPosition(), fw::Vec2(160.0f, 240.0f));
        EXPECT_EQ(system->getSourcePosition(), fw::Vec2::ZERO);
        EXPECT_EQ(system->getPosVar(), fw::Vec2(7.0f, 3.0f));
        EXPECT_FLOAT_EQ(system->getStartSize(), 32.0f);
        EXPECT_FLOAT_EQ(system->getStartSizeVar(), 4.0f);
        EXPECT_FLOAT_EQ(system->getEndSize(), fw::ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
        EXPECT_FLOAT_EQ(system->getStartColor().g, 0.5f);
        EXPECT_FLOAT_EQ(system->getStartColor().b, 0.25f);
        EXPECT_FLOAT_EQ(system->getEndColor().b, 1.0f);
        EXPECT_FLOAT_EQ(system->getEndColor().a, 0.0f);
        EXPECT_FLOAT_EQ(system->getEndSpin(), 90.0f);

        fw::Texture2D* texture = system->getTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), c.texturePixels);
        // The first two pixel bytes are read by index below, so an empty pixel store has to stop
        // the test here.
        ASSERT_FALSE(texture->getPixels().empty());
        EXPECT_EQ(texture->getPixels()[0], c.texRed);
        EXPECT_EQ(texture->getPixels()[1], c.texGreen);
    }
}

TEST_F(ParticleTest, GravityAndRadiusKeysReachTheirModes)
{
    fw::ParticleSystemQuad* gravity = fw::ParticleSystemQuad::create("particles/gravity.plist");
    ASSERT_NE(gravity, nullptr);
    EXPECT_EQ(gravity->getGravity(), fw::Vec2(0.0f, -100.0f));
    EXPECT_FLOAT_EQ(gravity->getSpeed(), 50.0f);
    EXPECT_FLOAT_EQ(gravity->getSpeedVar(), 5.0f);
    EXPECT_FLOAT_EQ(gravity->getRadialAccel(), 2.0f);
    EXPECT_FLOAT_EQ(gravity->getRadialAccelVar(), 1.0f);
    EXPECT_FLOAT_EQ(gravity->getTangentialAccel(), 3.0f);
    EXPECT_FLOAT_EQ(gravity->getTangentialAccelVar(), 1.5f);
    EXPECT_TRUE(gravity->getRotationIsDir());

    fw::ParticleSystemQuad* radius = fw::ParticleSystemQuad::create("particles/radius.plist");
    ASSERT_NE(radius, nullptr);
    EXPECT_FLOAT_EQ(radius->getStartRadius(), 100.0f);
    EXPECT_FLOAT_EQ(radius->getStartRadiusVar(), 10.0f);
    EXPECT_FLOAT_EQ(radius->getEndRadius(), 5.0f);
    EXPECT_FLOAT_EQ(radius->getEndRadiusVar(), 2.0f);
    EXPECT_FLOAT_EQ(radius->getRotatePerSecondVar(), 3.0f);
    // The list has a configName: its rotation speed is read in whole degrees.
    EXPECT_FLOAT_EQ(radius->getRotatePerSecond(), 45.0f);

    // The same list given as a dictionary without its configName keeps the fraction, 45.75, where
    // the file gave 45. A dictionary brings no path of the list it came from, so the texture is
    // named by its full resource path.
    fw::ValueMap dict = fw::FileUtils::getInstance()->getValueMapFromFile("particles/radius.plist");
    dict.erase("configName");
    dict["textureFileName"] = fw::Value("particles/dot.png");
    fw::ParticleSystemQuad* unnamed = fw::ParticleSystemQuad::create(dict);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_FLOAT_EQ(unnamed->getRotatePerSecond(), 45.75f);
}

TEST_F(ParticleTest, OverridesGivenAsTextAreRead)
{
    // Callers merge "key=value" overrides into the list as strings.
    fw::ValueMap dict = fw::FileUtils::getInstance()->getValueMapFromFile("particles/gravity.plist");
    // The strings must still work as numbers in later arithmetic: 30 particles over a life of 1.5
    // give an emission rate of 20.
    dict["maxParticles"] = fw::Value("30");
    dict["particleLifespan"] = fw::Value("1.5");
    dict["gravityy"] = fw::Value("-9.5");
    dict["textureFileName"] = fw::Value("particles/dot.png");
    fw::ParticleSystemQuad* system = fw::ParticleSystemQuad::create(dict);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 30);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 20.0f);
    EXPECT_FLOAT_EQ(system->getGravity().y, -9.5f);
}

TEST_F(ParticleTest, MissingOrMalformedListsGiveNullAndALogLine)
{
    struct FileCase
    {
        const char* file;
        const char* logged;
    };
    const FileCase files[] = {
        {"particles/no_such.plist", "not found"},
        {"particles/truncated.plist", "not a property list"},
        {"particles/dot.png", "not a property list"},
        // Neither the named file nor the embedded data gives a texture.
        {"particles/bad_texture.plist", "textureImageData"},
    };
    for (const FileCase& c : files) {
        SCOPED_TRACE(c.file);
        // Made anew for each file and before create runs, so that a line logged for one case
        // cannot answer for another.
        LogLines log;
        EXPECT_EQ(fw::ParticleSystemQuad::create(c.file), nullptr);
        EXPECT_TRUE(log.contains(c.logged));
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row spoils a good list in one respect, and the word in logged must turn up in the log.
    // The what field only labels the trace.
    struct DictCase
    {
        const char* what;
        std::function<void(fw::ValueMap&)> spoil;
        const char* logged;
    };
    const DictCase dicts[] = {
        {"no maxParticles", [](fw::ValueMap& d) { d.erase("maxParticles"); }, "maxParticles"},
        {"too many particles", [](fw::ValueMap& d) { d["maxParticles"] = fw::Value(2000000000); },
         "maxParticles"},
        {"NaN particles", [nan](fw::ValueMap& d) { d["maxParticles"] = fw::Value(nan); }, "maxParticles"},
        {"zero life without variance", [](fw::ValueMap& d) { d["particleLifespan"] = fw::Value(0.0f); },
         "particleLifespan"},
        {"negative life", [](fw::ValueMap& d) { d["particleLifespan"] = fw::Value("-2"); },
         "particleLifespan"},
        {"unknown emitter", [](fw::ValueMap& d) { d["emitterType"] = fw::Value(2); }, "emitterType"},
        {"no texture", [](fw::ValueMap& d) { d.erase("textureFileName"); }, "texture"},
        {"texture data not an image",
         [](fw::ValueMap& d) {
             // With the file name gone, the embedded data is the only texture source left, so the
             // refusal has to come from the image data itself.
             d.erase("textureFileName");
             d["textureImageData"] = fw::Value("aGVsbG8gd29ybGQ=");
         },
         "readable image"},
    };
    for (const DictCase& c : dicts) {
        SCOPED_TRACE(c.what);
        // The dictionary is built again for each row, so a key erased or overwritten by one row is
        // back for the next.
        fw::ValueMap dict = stillEmitter(10, 1.0f);
        c.spoil(dict);
        LogLines log;
        EXPECT_EQ(fw::ParticleSystemQuad::create(dict), nullptr);
        EXPECT_TRUE(log.contains(c.logged));
    }
}

TEST(ParticleTextureData, DecodesOnlyWholeValidStreams)
{
    namespace ptd = fw::particle_texture_data;
    std::vector<unsigned char> bytes;
    // The line break inside the text is skipped: the eight characters left, one of them padding,
    // give 5 bytes. A character outside the base64 alphabet, such as the star below, fails the
    // decode.
    ASSERT_TRUE(ptd::decodeBase64("aGVs\nbG8=", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello");
    EXPECT_FALSE(ptd::decodeBase64("aGVs*bG8=", bytes));

    // "hello" as a gzip stream; cut short it must fail rather than give partial bytes.
    const std::string gzipHello = "H4sIAAAAAAACA8tIzcnJBwCGphA2BQAAAA==";
    ASSERT_TRUE(ptd::decodeImageData(gzipHello, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello");
    std::vector<unsigned char> compressed;
    ASSERT_TRUE(ptd::decodeBase64(gzipHello, compressed));
    // The stream has 25 bytes: a 10-byte header, 7 bytes of compressed data and an 8-byte trailer.
    // Taking 10 off removes the trailer and the last 2 data bytes, so the input ends before the
    // stream does.
    compressed.resize(compressed.size() - 10);
    EXPECT_FALSE(ptd::inflateStream(compressed, bytes));
    // The earlier success left "hello" in this vector, so finding it empty shows that a failed
    // call clears its output.
    EXPECT_TRUE(bytes.empty());
}

} // namespace
