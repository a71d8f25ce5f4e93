// The ".wpn" reader: kind inheritance, the material that every kind starts anew, the
// explosion list, muzzle angles, opacity, the base multiplier, key case, unknown keys,
// overrides, the name rule of CreateFromFile and refused values.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gameplay/weapons/vyk_weapon.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/log_capture.h"
#include "weapon_support.h"

namespace {

using fw::LogCapture;
using vyktest::WpnEntries;
using vyktest::WpnFolder;

// load writes the entries to a file in the temporary folder and hands its path to
// vyk_Weapon::CreateFromFile. The members are destroyed in reverse order, so the pool lets go of
// the weapons before the folder removes their files.
class WeaponFileTest : public ::testing::Test
{
protected:
    // Runs before the members are destroyed. The next test then gets a new FileUtils and nothing
    // the old one held about this test's files.
    void TearDown() override { fw::FileUtils::destroyInstance(); }

    // Loads entries as a weapon file (kept alive by the test's pool).
    vyk_Weapon* load(const WpnEntries& entries, const fw::ValueMap* overrides = nullptr)
    {
        // The counter gives each load a file of its own (w0.wpn, w1.wpn), so a test that loads
        // several weapons does not overwrite an earlier file. path is a plain variable because
        // CreateFromFile may rewrite the name it is given.
        std::string path = folder.write("w" + std::to_string(count++) + ".wpn", entries);
        return vyk_Weapon::CreateFromFile(path, overrides);
    }

    WpnFolder folder;
    int count = 0;
    fw::AutoreleasePool pool;
};

TEST_F(WeaponFileTest, KindsInheritKindZeroButStartTheirMaterialAnew)
{
    // The last three keys probe spelling. bulletcount_0 lacks the "s" and must not touch the count
    // of 3. The same-direction flag is read without an underscore before the index, so the "_0"
    // form leaves kind 0 at true while the "1" form turns kind 1 to false.
    vyk_Weapon* weapon = load({{"name", "gun"},
                               {"basemul", "1"},
                               {"bulletname_0", "ball"},
                               {"BulletsCount_0", "3"},
                               {"soundshot_0", "bang.wav"},
                               {"lifedamageexplode_0", "-25"},
                               {"bulletphysbodydensity_0", "2"},
                               {"bulletphysbodyfriction_0", "0.9"},
                               {"explosionanim_0", "a,b"},
                               {"explosionanim_2", "c"},
                               {"bulletname_3", "slug"},
                               {"bulletcount_0", "9"},
                               {"startvelocityownersamedir_0", "false"},
                               {"startvelocityownersamedir1", "false"}});
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->GetName(), "gun");
    const vyk_BulletKind* k0 = weapon->GetBulletKind(0);
    const vyk_BulletKind* k3 = weapon->GetBulletKind(3);
    EXPECT_EQ(k0->bulletsCount, 3); // the key is read whatever its case
    EXPECT_EQ(k0->fullName, "gun->ball");
    EXPECT_EQ(k3->fullName, "gun->slug");
    // Kind 3 has a single key of its own, its bullet name, so the count, the shot sound and the
    // explosion damage checked here all come from kind 0.
    EXPECT_EQ(k3->bulletsCount, 3);
    EXPECT_EQ(k3->soundShot, "bang.wav");
    EXPECT_FLOAT_EQ(k3->lifeDamageExplode, -25.0f);
    EXPECT_FLOAT_EQ(k0->density, 2.0f);
    // The file's 2 and 0.9 stay with kind 0. Kind 3 has no material keys and gets the defaults 0.1
    // and 0.5.
    EXPECT_FLOAT_EQ(k3->density, 0.1f);
    EXPECT_FLOAT_EQ(k3->friction, 0.5f);
    EXPECT_EQ(weapon->GetBulletKind(1)->explosionAnims, (std::vector<std::string>{"a", "b"}));
    // A kind's own explosion list is appended to the inherited one, not put in its place: "a,b"
    // from kind 0 plus "c" gives three names. Kind 1 adds nothing and keeps two.
    EXPECT_EQ(weapon->GetBulletKind(2)->explosionAnims, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(weapon->GetBulletKind(0)->startVelocityOwnerSameDir);
    EXPECT_FALSE(weapon->GetBulletKind(1)->startVelocityOwnerSameDir);
    // Each kind's same-kind mask is the bit of its index.
    EXPECT_EQ(weapon->GetBulletKind(4)->sameKindMask, 16);
}

TEST_F(WeaponFileTest, UnknownAndUnreadKeysAreListed)
{
    // Must exist before the load, since the lines it checks are written while the file is read.
    LogCapture log;
    // A missing BaseMul is reported but does not stop the load: the weapon is still made.
    ASSERT_NE(load({{"name", "gun"}, {"bulletcount_0", "9"}, {"weaponphysbodywidth", "30"}}), nullptr);
    EXPECT_TRUE(log.contains("Not found mandatory parameter BaseMul"));
    EXPECT_TRUE(log.contains("Unknown weapon parameter(s) in"));
    EXPECT_TRUE(log.contains("Param bulletcount_0 value 9"));
    // Without an armature the body keys are not read.
    EXPECT_TRUE(log.contains("Param weaponphysbodywidth value 30"));
}

// The angle is centred on zero: the start is minus half of it and the step is the angle over count
// - 1. With 30 degrees and 3 bullets that is -15 and 30 / 2 = 15, so the bullets leave at -15, 0
// and 15.
TEST_F(WeaponFileTest, MuzzleAnglesSpreadOverTheCount)
{
    struct Case
    {
        WpnEntries entries;
        // The kind to read back, which may be one the entries never mention, to check what it
        // inherits.
        int kind;
        float start;
        float step;
    };
    const Case cases[] = {
        {{{"muzzleangle_0", "30"}, {"bulletscount_0", "3"}}, 0, -15.0f, 15.0f},
        // One bullet leaves at the start; a/0 must not hand NaN to the kinds that inherit it.
        {{{"muzzleangle_0", "30"}}, 0, -15.0f, 0.0f},
        {{{"muzzleangle_0", "30"}}, 5, -15.0f, 0.0f},
        // A kind that changes only its count keeps kind 0's start and step.
        {{{"muzzleangle_0", "30"}, {"bulletscount_0", "3"}, {"bulletscount_1", "5"}}, 1, -15.0f, 15.0f},
        {{{"muzzleangle_0", "0"}, {"bulletscount_0", "3"}}, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        WpnEntries entries = c.entries;
        entries.emplace_back("basemul", "1");
        vyk_Weapon* weapon = load(entries);
        ASSERT_NE(weapon, nullptr);
        const vyk_BulletKind* kind = weapon->GetBulletKind(c.kind);
        EXPECT_FLOAT_EQ(kind->muzzleAngleStart, c.start) << c.entries.front().second << " kind " << c.kind;
        // EXPECT_FLOAT_EQ fails on NaN, so a step divided by zero would be caught here as well as
        // a wrong number.
        EXPECT_FLOAT_EQ(kind->muzzleAngleStep, c.step) << c.entries.front().second << " kind " << c.kind;
    }
}

TEST_F(WeaponFileTest, ValuesConvertAsTheirKeysSay)
{
    // The base multiplier of 2 scales the speed and the sizes (300 to 600, 40 to 80, "10,6" to 20
    // by 12). Angles, scatter, sound distances and the owner speed coefficient keep the file's
    // numbers.
    vyk_Weapon* weapon = load({{"basemul", "2"},
                               {"startvelocityx_0", "300"},
                               {"startvelocityangle_0", "30"},
                               {"scatter_0", "10"},
                               {"explosionsize_0", "40"},
                               {"muzzexpulsionsize_0", "10,6"},
                               {"bulletopacitypercent_0", "50"},
                               {"bulletopacitypercent_1", "150"},
                               {"bulletopacitypercent_2", "100"},
                               {"bullettint_0", "1,0.5"},
                               {"sounddistancesmoothrmax_0", "200"},
                               {"contactchar_0", "RemoveAndFinish"},
                               {"contactap_0", "boom"},
                               {"inteambulletcontact_0", "Contact"},
                               {"inteambulletcontact_1", "CONTACTS"},
                               {"bulletphysbodytype_0", "Circle"},
                               {"bulletphysbodytype_1", "point"},
                               {"bulletphysbodytype_2", "blob"},
                               {"selfhoming_0", "Direct"},
                               {"explosionimpulseselfcoeff_0", "0"},
                               {"explosionimpulsemask_0", "Char,Bullet"},
                               {"startvelocityownerspeedcoeff_0", "0.5"},
                               {"bulletcost_0", "-3"}});
    ASSERT_NE(weapon, nullptr);
    const vyk_BulletKind* k0 = weapon->GetBulletKind(0);
    EXPECT_FLOAT_EQ(weapon->GetBaseMultiplier(), 2.0f);
    EXPECT_FLOAT_EQ(k0->startVelocity.x, 600.0f);
    EXPECT_FLOAT_EQ(k0->startVelocityAngle, 30.0f);
    EXPECT_FLOAT_EQ(k0->scatter, 10.0f);
    EXPECT_FLOAT_EQ(k0->explosionSize.width, 80.0f);
    // A single number fills both width and height.
    EXPECT_FLOAT_EQ(k0->explosionSize.height, 80.0f);
    EXPECT_FLOAT_EQ(k0->muzzleExpulsionSize.width, 20.0f);
    EXPECT_FLOAT_EQ(k0->muzzleExpulsionSize.height, 12.0f);
    // Half of 255 is 127.5, which opacity rounds up to 128, while the tint below cuts the same
    // 127.5 down to 127. Percentages above 100 are held at 255.
    EXPECT_EQ(k0->opacity, 128);
    EXPECT_EQ(weapon->GetBulletKind(1)->opacity, 255);
    EXPECT_EQ(weapon->GetBulletKind(2)->opacity, 255);
    EXPECT_EQ(k0->tint.r, 255);
    EXPECT_EQ(k0->tint.g, 127);
    // The text gives two of the three channels; the missing blue stays at full.
    EXPECT_EQ(k0->tint.b, 255);
    EXPECT_FLOAT_EQ(k0->soundDistanceRmax, 200.0f);
    // The file sets the Rmax distance alone, and Rcut takes the same 200.
    EXPECT_FLOAT_EQ(k0->soundDistanceRcut, 200.0f);
    EXPECT_EQ(k0->contactChar, vykBulletContact_RemoveAndFinish);
    EXPECT_EQ(k0->contactPlace, vykBulletContact_None);
    EXPECT_EQ(k0->contactExplosion, vykBulletContact_Finish);
    EXPECT_EQ(k0->inTeamBulletContact, 1);
    // "CONTACTS" is not the expected word and gives 0, although kind 0 holds 1: a key that is
    // present but not recognised does not fall back to the inherited value.
    EXPECT_EQ(weapon->GetBulletKind(1)->inTeamBulletContact, 0);
    EXPECT_EQ(k0->bodyType, vykBulletBody_Circle);
    EXPECT_EQ(weapon->GetBulletKind(1)->bodyType, vykBulletBody_Point);
    // "blob" is no known shape and becomes a box, not the circle of kind 0.
    EXPECT_EQ(weapon->GetBulletKind(2)->bodyType, vykBulletBody_Box);
    EXPECT_EQ(k0->selfHoming, 1);
    // A coefficient of zero is replaced by a tiny positive one, so the field does not hold 0.
    EXPECT_FLOAT_EQ(k0->explosionImpulseSelfCoeff, 0.00001f);
    // Each word in the list adds its bit: 8 and 32 together make 40.
    EXPECT_EQ(k0->explosionImpulseMask, 8 | 32);
    EXPECT_FLOAT_EQ(k0->ownerSpeedCoeff.x, 0.5f);
    EXPECT_FLOAT_EQ(k0->ownerSpeedCoeff.y, 0.5f);
    // A negative cost is not kept; the field ends up at 1.
    EXPECT_FLOAT_EQ(k0->bulletCost, 1.0f);
}

TEST_F(WeaponFileTest, OverridesReplaceTheFilesKeys)
{
    fw::ValueMap overrides{{"bulletscount_0", fw::Value(4)}, {"name", fw::Value("rifle")}};
    vyk_Weapon* weapon = load({{"name", "gun"}, {"basemul", "1"}, {"bulletscount_0", "2"}}, &overrides);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->GetName(), "rifle");
    EXPECT_EQ(weapon->GetBulletKind(0)->bulletsCount, 4);
    // Kind 9 has no keys, so its 4 shows that overrides are merged in before the kinds inherit
    // from kind 0; otherwise it would hold the file's 2.
    EXPECT_EQ(weapon->GetBulletKind(9)->bulletsCount, 4);
}

TEST_F(WeaponFileTest, CreateFromFileAddsTheExtensionAndRefusesEmptyFiles)
{
    folder.write("black.wpn", {{"basemul", "1"}});
    // The extension is matched with its case, so asking for "black.WPN" must look for this doubled
    // name.
    folder.write("black.WPN.wpn", {{"name", "upper"}});
    folder.write("empty.wpn", {});
    const std::string base = folder.folder + "/";
    struct Case
    {
        std::string name;
        std::string expected; // the name after the rule
        bool made;
    };
    const Case cases[] = {
        {base + "black", base + "black.wpn", true},         {base + "black.wpn", base + "black.wpn", true},
        {base + "black.WPN", base + "black.WPN.wpn", true}, {base + "missing", base + "missing.wpn", false},
        {base + "empty", base + "empty.wpn", false},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // CreateFromFile writes the completed name back into its argument, and the cases are
        // const, so it gets a copy. The name is completed even when the load then fails.
        std::string name = c.name;
        vyk_Weapon* weapon = vyk_Weapon::CreateFromFile(name, nullptr);
        EXPECT_EQ(name, c.expected);
        EXPECT_EQ(weapon != nullptr, c.made) << c.name;
        // A missing file is silent; a refused one is logged.
        if (c.name == base + "empty") {
            EXPECT_TRUE(log.contains("(zero records)"));
            EXPECT_TRUE(log.contains("Cannot load weapon file"));
        }
        if (c.name == base + "missing") {
            EXPECT_TRUE(log.lines().empty());
        }
    }
    std::string name = base + "black";
    // Without a "name" key the weapon is called by the completed file name, folder included.
    EXPECT_EQ(vyk_Weapon::CreateFromFile(name, nullptr)->GetName(), base + "black.wpn");
}

TEST_F(WeaponFileTest, BadValuesAreLoggedAndLeaveSafeFields)
{
    LogCapture log;
    // Each bad value has its own outcome: nan and inf are refused and leave the default, counts
    // are held to 1..100, negative material values become 0, and sizes, density and scale that
    // must be above 0 fall back to their defaults.
    vyk_Weapon* weapon = load({{"basemul", "1"},
                               {"startvelocityx_0", "nan"},
                               {"scatter_0", "inf"},
                               {"bulletscount_0", "1000000"},
                               {"bulletscount_1", "4294967297"},
                               {"bulletscount_2", "-3"},
                               {"bulletphysbodyfriction_0", "-1"},
                               {"bulletphysbodyrestitution_0", "-2"},
                               {"bulletphysbodylineardamping_0", "-0.5"},
                               {"bulletphyscategorybitmask_0", "4294967295"},
                               {"bulletphysbodywidth_0", "0"},
                               {"bulletphysbodyheight_0", "-4"},
                               {"bulletphysbodydensity_0", "0"},
                               {"bulletscalex_0", "0"},
                               {"explosionsize_0", "-10,5"},
                               {"bullettint_0", "nan"},
                               {"muzzleangle_0", "nan"}});
    ASSERT_NE(weapon, nullptr);
    const vyk_BulletKind* kind = weapon->GetBulletKind(0);
    EXPECT_FLOAT_EQ(kind->startVelocity.x, 0.0f);
    EXPECT_FLOAT_EQ(kind->scatter, 0.0f);
    EXPECT_EQ(kind->bulletsCount, vyk_Weapon::MaxBulletsCount);
    // 4294967297 is 2^32 + 1, which would turn into 1 if cut to 32 bits before the limit is
    // applied.
    EXPECT_EQ(weapon->GetBulletKind(1)->bulletsCount, vyk_Weapon::MaxBulletsCount) << "not wrapped to 1";
    EXPECT_EQ(weapon->GetBulletKind(2)->bulletsCount, 1);
    EXPECT_EQ(kind->friction, 0.0f);
    EXPECT_EQ(kind->restitution, 0.0f);
    EXPECT_EQ(kind->linearDamping, 0.0f);
    // 4294967295 does not fit a signed 32-bit number, so the mask is compared as unsigned to check
    // that no bit was lost.
    EXPECT_EQ(static_cast<uint32_t>(kind->categoryBitmask), 0xFFFFFFFFu) << "every bit";
    EXPECT_FLOAT_EQ(kind->bodySize.width, 5.0f);
    EXPECT_FLOAT_EQ(kind->bodySize.height, 5.0f);
    EXPECT_FLOAT_EQ(kind->density, 0.1f);
    EXPECT_FLOAT_EQ(kind->bulletScale.x, 1.0f);
    EXPECT_FLOAT_EQ(kind->explosionSize.width, 0.0f);
    EXPECT_EQ(kind->tint, fw::Color3B::WHITE);
    EXPECT_FLOAT_EQ(kind->muzzleAngleStart, 0.0f);
    EXPECT_TRUE(log.contains("startvelocityx_0 refused"));
    EXPECT_TRUE(log.contains("bulletscount_0 held to 100"));
    EXPECT_TRUE(log.contains("bulletphysbodywidth_0 must be above 0"));
}

TEST_F(WeaponFileTest, NonDictionaryRootsAndWrongTypesAreRefusedSafely)
{
    const std::string list = folder.folder + "/list.wpn";
    {
        std::ofstream out(list);
        out << "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</string></array></plist>";
    }
    // Listed so that the folder deletes the file at the end; a folder that is not empty cannot be
    // removed.
    folder.files.push_back(list);
    std::string name = list;
    EXPECT_EQ(vyk_Weapon::CreateFromFile(name, nullptr), nullptr);

    const std::string typed = folder.folder + "/typed.wpn";
    {
        std::ofstream out(typed);
        out << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
               "<key>basemul</key><array><real>2</real></array>"
               "<key>bulletscount_0</key><dict><key>a</key><integer>3</integer></dict>"
               "<key>bulletname_0</key><integer>7</integer>"
               "</dict></plist>";
    }
    folder.files.push_back(typed);
    LogCapture log;
    name = typed;
    vyk_Weapon* weapon = vyk_Weapon::CreateFromFile(name, nullptr);
    ASSERT_NE(weapon, nullptr);
    // The array holding 2 is not unpacked: the multiplier is 1, as is the count given as a
    // dictionary. A plain integer is a single value, so the bullet name 7 is read as text.
    EXPECT_FLOAT_EQ(weapon->GetBaseMultiplier(), 1.0f);
    EXPECT_EQ(weapon->GetBulletKind(0)->bulletsCount, 1);
    EXPECT_EQ(weapon->GetBulletKind(0)->bulletName, "7");
    EXPECT_TRUE(log.contains("bulletscount_0 is not a single value"));
}

} // namespace
