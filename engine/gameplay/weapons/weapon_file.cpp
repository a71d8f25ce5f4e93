// The ".wpn" weapon file: a framework value-map file whose keys (any case) describe the weapon
// body and up to 16 bullet kinds (keys with the suffix 0 to 15). Kind k starts as a copy of
// kind 0 and then reads its own keys. Every key read is taken out of the map; what remains
// is listed in the log as unknown.
//
// Values that would upset the physics or the arithmetic are refused with a log line and
// leave the field as it was: numbers that are not finite ("nan", "inf"), values of the wrong
// type (a list or map where a number or text belongs), body sizes, scales and densities of
// zero or less. Bullet counts are held to 1..MaxBulletsCount.
#include <cmath>
#include <strings.h>

#include "engine/core/app/resources.h"
#include "engine/core/data/kind_filter.h"
#include "engine/core/data/number_readers.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/data/text_parsers.h"
#include "engine/core/nodes/node_types.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/params/physics_values.h"
#include "engine/gameplay/weapons/vyk_weapon.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/physics/physics_body.h"

namespace {

// Turns a weapon file into a ready weapon. CreateFromFile makes the node and calls LoadFromFile,
// which reads the map, lays the overrides over it and hands it to a reader that lives for this one
// load. The reader takes the weapon's keys first, then kinds 0 to 15 in order, and last reports
// what is left. That order matters: the base multiplier and the weapon's name must be known before
// the kinds are read, and kind 0 must be complete before the others copy it.
constexpr float smallValue = 0.00001f;

bool isScalar(const fw::Value& value)
{
    const fw::Value::Type type = value.getType();
    return type != fw::Value::Type::VECTOR && type != fw::Value::Type::MAP &&
           type != fw::Value::Type::INT_KEY_MAP;
}

} // namespace

// Reads the keys of one weapon file out of its map into a weapon.
class vyk_WeaponFileReader
{
public:
    // Keeps references only, so weapon, map and file name must outlive the reader.
    vyk_WeaponFileReader(vyk_Weapon& weapon, fw::ValueMap& map, const std::string& fileName)
        : _weapon(weapon), _map(map), _fileName(fileName)
    {
    }

    void readWeapon();
    void readKind(int k);
    void reportUnknown() const;

private:
    // Takes key out of the map; false when absent or of the wrong type (logged).
    bool take(const std::string& key, fw::Value& out)
    {
        const auto found = _map.find(key);
        if (found == _map.end()) return false;
        out = std::move(found->second);
        // The key goes even when its value has the wrong type, so it is logged once here and not
        // again as unknown.
        _map.erase(found);
        if (isScalar(out)) return true;
        fw::log("Weapon file %s: %s is not a single value, ignored", _fileName.c_str(), key.c_str());
        return false;
    }

    // Tested after scaling as well, since a finite number times the base multiplier can still
    // overflow to infinity.
    bool finite(const std::string& key, float value) const
    {
        if (std::isfinite(value)) return true;
        fw::log("Weapon file %s: %s is not a finite number, ignored", _fileName.c_str(), key.c_str());
        return false;
    }

    std::string fieldName(const std::string& key) const { return _fileName + " " + key; }

    // scaled: a value from the file is multiplied by the base multiplier.
    bool readFloat(const std::string& key, float& field, bool scaled = false,
                   const vykcom_FloatLimits& limits = vykcom_AnyFloat)
    {
        // The field is written only after every check has passed. False means absent or refused
        // alike, so callers can use the result to decide whether a dependent value needs
        // adjusting.
        fw::Value value;
        if (!take(key, value)) return false;
        float number = 0.0f;
        if (!vykcom_ReadFloat(value, number, fieldName(key).c_str(), limits)) return false;
        // The limits apply to the number as written in the file, before scaling. With a base
        // multiplier of 0.5, a velocity of 100 is stored as 50.
        if (scaled) number *= _baseMultiplier;
        if (!finite(key, number)) return false;
        field = number;
        return true;
    }

    // A float that must be above 0 (sizes, scales, densities).
    void readPositive(const std::string& key, float& field)
    {
        // Reads into a local first, so that a refused value never reaches the field.
        float number = field;
        if (!readFloat(key, number)) return;
        if (number > 0.0f)
            field = number;
        else
            fw::log("Weapon file %s: %s must be above 0, ignored", _fileName.c_str(), key.c_str());
    }

    bool readInt(const std::string& key, int32_t& field, const vykcom_IntLimits& limits = vykcom_AnyInt)
    {
        fw::Value value;
        return take(key, value) && vykcom_ReadInt(value, field, fieldName(key).c_str(), limits);
    }

    // The field is signed but keeps the same bits: a mask with all 32 bits set is stored as -1 and
    // becomes the full mask again when cast back for the body.
    void readBitmask(const std::string& key, int32_t& field)
    {
        fw::Value value;
        uint32_t bits = 0;
        if (take(key, value) && vykcom_ReadBitmask(value, bits, fieldName(key).c_str()))
            field = static_cast<int32_t>(bits);
    }

    bool readBool(const std::string& key, bool& field)
    {
        fw::Value value;
        if (!take(key, value)) return false;
        field = value.asBool();
        return true;
    }

    // An empty text counts as read and replaces the field. A kind can thus silence a sound copied
    // from kind 0 by giving an empty name; callers for whom empty has no meaning test for it
    // themselves.
    bool readText(const std::string& key, std::string& field)
    {
        fw::Value value;
        if (!take(key, value)) return false;
        field = value.asString();
        return true;
    }

    // "w,h" or one number for both, scaled, each not below 0.
    void readSize(const std::string& key, fw::Size& field)
    {
        std::string text;
        if (!readText(key, text)) return;
        fw::Vec2 size;
        if (!vykcom_ReadVec2(text, size, fieldName(key).c_str())) return;
        // With a base multiplier of 10, "4,3" gives 40 by 30. Both sides must pass before the
        // field changes, and 0 is allowed here, unlike in readPositive.
        const float width = size.x * _baseMultiplier;
        const float height = size.y * _baseMultiplier;
        if (!finite(key, width) || !finite(key, height)) return;
        if (width < 0.0f || height < 0.0f) {
            fw::log("Weapon file %s: %s must not be below 0, ignored", _fileName.c_str(), key.c_str());
            return;
        }
        field = fw::Size(width, height);
    }

    // A missing key keeps the reaction copied from kind 0, while an unknown word sets it to none.
    void readReaction(const std::string& key, int32_t& field)
    {
        std::string text;
        if (readText(key, text)) field = vykutils_ParseBulletContactReaction(text);
    }

    void readTint(const std::string& key, vyk_BulletKind& kind);
    void readOpacity(const std::string& key, vyk_BulletKind& kind);
    void readWeaponBody();

    vyk_Weapon& _weapon;
    fw::ValueMap& _map;
    const std::string& _fileName;
    float _baseMultiplier = 1.0f;
};

// Must run before readKind, which uses the multiplier and the weapon name set here. The position
// and the armature scale are taken as written, without the multiplier.
void vyk_WeaponFileReader::readWeapon()
{
    vyk_Weapon& w = _weapon;
    // A weapon without a name goes by its file name, which then also appears in its bullets' full
    // names.
    if (!readText("name", w._weaponName)) w._weaponName = _fileName;
    if (!readFloat("basemul", _baseMultiplier)) {
        fw::log("Not found mandatory parameter BaseMul in %s", _fileName.c_str());
        _baseMultiplier = 1.0f;
    }
    w._baseMultiplier = _baseMultiplier;
    readFloat("weaponx", w._weaponPosition.x);
    readFloat("weapony", w._weaponPosition.y);
    w.setPosition(w._weaponPosition);
    readFloat("weaponscalex", w._armatureScale.x);
    readFloat("weaponscaley", w._armatureScale.y);
    std::string armature;
    // The scales are read above because createArmature applies them as it builds the armature.
    if (readText("weaponarm", armature)) w.createArmature(armature);
    if (w._armature) readWeaponBody();
    readText("activateanim", w._activateAnimation);
}

// Needs the armature: it carries the body, supplies the default sizes and sends the shot events.
void vyk_WeaponFileReader::readWeaponBody()
{
    vyk_Weapon& w = _weapon;
    float width = 0.0f;
    float height = 0.0f;
    readFloat("weaponphysbodywidth", width);
    readFloat("weaponphysbodyheight", height);
    // A negative size asks for the armature's own content size. A missing key leaves 0, which
    // means no body at all.
    if (width < 0.0f) width = w._armature->getContentSize().width;
    if (height < 0.0f) height = w._armature->getContentSize().height;
    w._bodySize = fw::Size(width, height);
    // Border and bitmasks are read only when there is an outline to make. Otherwise their keys
    // stay in the map and show up in the list of unknown parameters.
    if (width > smallValue && height > smallValue) {
        readFloat("weaponphysbodyborder", w._bodyBorder);
        readBitmask("weaponphyscategorybitmask", w._bodyBitmasks[0]);
        readBitmask("weaponphyscontactbitmask", w._bodyBitmasks[1]);
        readBitmask("weaponphyscollisionbitmask", w._bodyBitmasks[2]);
        // The outline runs left and down from the armature's origin: 40 by 20 gives (0,0),
        // (-40,0), (-40,-20), (0,-20).
        const fw::Vec2 outline[4] = {{0.0f, 0.0f}, {-width, 0.0f}, {-width, -height}, {0.0f, -height}};
        fw::PhysicsBody* body =
            fw::PhysicsBody::createEdgeChain(outline, 4, fw::PHYSICSBODY_MATERIAL_DEFAULT, w._bodyBorder);
        if (body) {
            body->setCategoryBitmask(static_cast<uint32_t>(w._bodyBitmasks[0]));
            body->setContactTestBitmask(static_cast<uint32_t>(w._bodyBitmasks[1]));
            body->setCollisionBitmask(static_cast<uint32_t>(w._bodyBitmasks[2]));
            w._armature->setPhysicsBody(body);
        }
    }
    // Set with or without a body, since a shot animation may fire through its events. The callback
    // holds a plain pointer to the weapon, so it must not be called once the weapon is gone.
    vyk_Weapon* weapon = &w;
    w._armature->eventCallback = [weapon](vyk_ActivePlace*, void*, const char* text) {
        weapon->OnArmatureEvent(text);
        return 0;
    };
}

void vyk_WeaponFileReader::readTint(const std::string& key, vyk_BulletKind& kind)
{
    std::string text;
    if (!readText(key, text)) return;
    std::deque<std::string> parts;
    vykutils_SplitString(text, ",", parts, true);
    if (parts.empty()) return;
    float rgb[3];
    for (int i = 0; i < 3; ++i) {
        // A part that is missing takes the first one, so "0.5" alone gives a grey of 127 in each
        // channel.
        const std::size_t part = i < static_cast<int>(parts.size()) ? i : 0;
        // One bad part leaves the whole tint as it was, because the colour is set only after all
        // three are read.
        if (!vykcom_ReadFloat(parts[part], rgb[i], fieldName(key).c_str(), vykcom_UnitFloat)) return;
    }
    kind.tint = fw::Color3B(static_cast<uint8_t>(rgb[0] * 255.0f), static_cast<uint8_t>(rgb[1] * 255.0f),
                            static_cast<uint8_t>(rgb[2] * 255.0f));
}

void vyk_WeaponFileReader::readOpacity(const std::string& key, vyk_BulletKind& kind)
{
    float percent = 0.0f;
    if (!readFloat(key, percent)) return;
    percent = std::min(100.0f, std::max(0.0f, percent));
    // 50 percent gives 128 and 99 gives 253. 100 is handled apart because 100 * 2.56 is 256, which
    // does not fit into 8 bits.
    kind.opacity = percent >= 100.0f ? 255 : static_cast<uint8_t>(percent * 2.56f);
}

// Keys that are absent keep the value copied from kind 0, apart from the few fields reset below.
// Kinds must be read in rising order, with kind 0 first.
void vyk_WeaponFileReader::readKind(int k)
{
    vyk_BulletKind& kind = _weapon._kinds[k];
    if (k > 0) kind = _weapon._kinds[0];
    // The physics material starts anew for every kind.
    kind.density = 0.1f;
    kind.restitution = 0.5f;
    kind.friction = 0.5f;
    // Set after the copy, which would otherwise leave every kind with kind 0's bit. Kind 3 gets 8.
    kind.sameKindMask = 1 << k;
    const std::string suffix = std::to_string(k);
    // Builds the full key in lower case, as the map holds it: "scatter_" becomes "scatter_3" for
    // kind 3.
    auto key = [&suffix](const char* stem) { return std::string(stem) + suffix; };

    // Weapon "Rifle" with bullet "Slug" gives "Rifle->Slug". A kind without its own name keeps
    // kind 0's full name along with its short one.
    if (readText(key("bulletname_"), kind.bulletName))
        kind.fullName = _weapon._weaponName + "->" + kind.bulletName;
    readText(key("bulleticon_"), kind.bulletIcon);
    // Must be read before the muzzle angle below, which divides by this count.
    readInt(key("bulletscount_"), kind.bulletsCount, vykcom_IntLimits{1, vyk_Weapon::MaxBulletsCount});
    // A negative cost becomes 1; a missing one keeps the value it had.
    if (readFloat(key("bulletcost_"), kind.bulletCost) && kind.bulletCost < 0.0f) kind.bulletCost = 1.0f;
    readOpacity(key("bulletopacitypercent_"), kind);
    readTint(key("bullettint_"), kind);
    readText(key("bulletarm_"), kind.bulletArmature);
    readText(key("bulletsprite_"), kind.bulletSprite);
    std::string word;
    if (readText(key("inteambulletcontact_"), word))
        kind.inTeamBulletContact = vykutils_ParseContactFlag(word);
    readText(key("shotanim_"), kind.shotAnim);
    readFloat(key("shotpausetime_"), kind.shotPauseTime);
    readBool(key("shotanimwait_"), kind.shotAnimWait);
    readFloat(key("shotanimmaxwait_"), kind.shotAnimMaxWait);
    readText(key("movinganim_"), kind.movingAnim);
    readBool(key("movinganimifstopexpl_"), kind.movingAnimEndsFlight);
    readFloat(key("movingmaxtime_"), kind.movingMaxTime);
    if (readText(key("explosionanim_"), word)) {
        std::deque<std::string> names;
        vykutils_SplitString(word, ",", names, true);
        // The names are added to those copied from kind 0: with "boom,flash" there and "smoke"
        // here, this kind holds all three.
        kind.explosionAnims.insert(kind.explosionAnims.end(), names.begin(), names.end());
    }
    readFloat(key("explosionmaxtime_"), kind.explosionMaxTime);
    readText(key("soundshot_"), kind.soundShot);
    readText(key("soundmisfire_"), kind.soundMisfire);
    readFloat(key("soundshotvolume_"), kind.soundShotVolume);
    readText(key("soundmoving_"), kind.soundMoving);
    readFloat(key("soundmovingvolume_"), kind.soundMovingVolume);
    readText(key("soundapcollision_"), kind.soundPlaceCollision);
    readText(key("soundcharcollision_"), kind.soundCharCollision);
    readText(key("soundbulletcollision_"), kind.soundBulletCollision);
    readText(key("soundbulletsamekindcollision_"), kind.soundBulletSameKindCollision);
    readFloat(key("soundcollisionvolume_"), kind.soundCollisionVolume);
    readText(key("soundexplosion_"), kind.soundExplosion);
    readFloat(key("soundexplosionvolume_"), kind.soundExplosionVolume);
    readBool(key("sounddistancesmooth_"), kind.soundDistanceSmooth);
    // A new outer radius also resets the cut radius, so one copied from kind 0 does not linger
    // beside it. With 300 here and no key of its own, the cut becomes 300 too; the next read may
    // replace it.
    if (readFloat(key("sounddistancesmoothrmax_"), kind.soundDistanceRmax))
        kind.soundDistanceRcut = kind.soundDistanceRmax;
    readFloat(key("sounddistancesmoothrcut_"), kind.soundDistanceRcut);
    // Any word but "direct" is logged and leaves the setting as copied.
    if (readText(key("selfhoming_"), word) && !word.empty()) {
        if (strcasecmp(word.c_str(), "direct") == 0)
            kind.selfHoming = 1;
        else
            fw::log("Bullet unknown %s parameter: %s", key("selfhoming_").c_str(), word.c_str());
    }
    readFloat(key("selfhomingvelocity_"), kind.selfHomingVelocity, true);
    readFloat(key("bulletscalex_"), kind.bulletScale.x);
    readFloat(key("bulletscaley_"), kind.bulletScale.y);
    // Checked after both reads, so copied values are covered as well. The test uses the absolute
    // value, which lets negative scales through.
    for (float* scale : {&kind.bulletScale.x, &kind.bulletScale.y}) {
        if (std::fabs(*scale) < smallValue) {
            fw::log("Weapon file %s: a bullet scale of 0 in kind %d, 1 taken", _fileName.c_str(), k);
            *scale = 1.0f;
        }
    }
    readFloat(key("bulletscalevar_"), kind.bulletScaleVar);
    readFloat(key("scatter_"), kind.scatter);
    if (readText(key("bulletphysbodytype_"), word)) {
        // Any word other than "circle" and "point" gives a box. Without the key the type stays as
        // it was.
        kind.bodyType = strcasecmp(word.c_str(), "circle") == 0  ? vykBulletBody_Circle
                        : strcasecmp(word.c_str(), "point") == 0 ? vykBulletBody_Point
                                                                 : vykBulletBody_Box;
    }
    readFloat(key("physshotpause_"), kind.physShotPause);
    readPositive(key("bulletphysbodywidth_"), kind.bodySize.width);
    readPositive(key("bulletphysbodyheight_"), kind.bodySize.height);
    readFloat(key("bulletphysbodyx_"), kind.bodyOffset.x);
    readFloat(key("bulletphysbodyy_"), kind.bodyOffset.y);
    readBitmask(key("bulletphyscategorybitmask_"), kind.categoryBitmask);
    readBitmask(key("bulletphyscontactbitmask_"), kind.contactBitmask);
    readBitmask(key("bulletphyscollisionbitmask_"), kind.collisionBitmask);
    readPositive(key("bulletphysbodydensity_"), kind.density);
    readFloat(key("bulletphysbodyrestitution_"), kind.restitution, false, vykcom_PhysicsSetting);
    readFloat(key("bulletphysbodyfriction_"), kind.friction, false, vykcom_PhysicsSetting);
    readBool(key("bulletphysbodyrotationenabled_"), kind.rotationEnabled);
    readBool(key("bulletphysbodygravityenabled_"), kind.gravityEnabled);
    readFloat(key("bulletphysbodyangulardamping_"), kind.angularDamping, false, vykcom_PhysicsSetting);
    readFloat(key("bulletphysbodylineardamping_"), kind.linearDamping, false, vykcom_PhysicsSetting);
    // Velocities, explosion sizes, impulse and direction are scaled by the base multiplier;
    // angles, times and damages are not.
    readFloat(key("startvelocityx_"), kind.startVelocity.x, true);
    readFloat(key("startvelocityy_"), kind.startVelocity.y, true);
    readFloat(key("startvelocityangle_"), kind.startVelocityAngle);
    readBool(key("startvelocityownersamedir"), kind.startVelocityOwnerSameDir);
    if (readText(key("startvelocityownerspeedcoeff_"), word) && !word.empty()) {
        vykcom_ReadVec2(word, kind.ownerSpeedCoeff, fieldName(key("startvelocityownerspeedcoeff_")).c_str());
    }
    readFloat(key("startrotation_"), kind.startRotation);
    readFloat(key("startrotationvar_"), kind.startRotationVar);
    readReaction(key("contactchar_"), kind.contactChar);
    readReaction(key("contactbullet_"), kind.contactBullet);
    readReaction(key("contactap_"), kind.contactPlace);
    readReaction(key("contactexplosion_"), kind.contactExplosion);
    readFloat(key("muzzleplacex_"), kind.muzzlePlace.x);
    readFloat(key("muzzleplacey_"), kind.muzzlePlace.y);
    float spread = 0.0f;
    // The fan is centred on the muzzle direction: a spread of 40 with 5 bullets starts at -20 with
    // a step of 10, so Fire launches at -20, -10, 0, 10 and 20. A spread of 0 or less leaves start
    // and step untouched.
    if (readFloat(key("muzzleangle_"), spread) && spread > smallValue) {
        kind.muzzleAngleStart = -spread / 2.0f;
        // One bullet needs no step, and a/0 would hand NaN on to the kinds that inherit it.
        kind.muzzleAngleStep =
            kind.bulletsCount > 1 ? spread / static_cast<float>(kind.bulletsCount - 1) : 0.0f;
    }
    readFloat(key("muzzexpulsionlifedamage_"), kind.muzzleExpulsionLifeDamage);
    readSize(key("muzzexpulsionsize_"), kind.muzzleExpulsionSize);
    readFloat(key("muzzexpulsionimpulse_"), kind.muzzleExpulsionImpulse);
    readFloat(key("lifedamageexplode_"), kind.lifeDamageExplode);
    readFloat(key("lifedamagecontact_"), kind.lifeDamageContact);
    readFloat(key("solidityhealth_"), kind.solidityHealth);
    readBool(key("explosionfrendinteam_"), kind.explosionSparesTeam);
    readSize(key("explosionsize_"), kind.explosionSize);
    readFloat(key("explosionimpulse_"), kind.explosionImpulse, true);
    // Keeps the coefficient above zero when the file gives 0 or a negative number.
    if (readFloat(key("explosionimpulseselfcoeff_"), kind.explosionImpulseSelfCoeff) &&
        kind.explosionImpulseSelfCoeff < smallValue)
        kind.explosionImpulseSelfCoeff = smallValue;
    readFloat(key("explosiondirx_"), kind.explosionDir.x, true);
    readFloat(key("explosiondiry_"), kind.explosionDir.y, true);
    if (readText(key("explosionimpulsemask_"), word)) {
        std::vector<std::string> families;
        std::vector<std::string> teams;
        // The families and teams that the parser fills in are dropped; a kind keeps only the mask.
        kind.explosionImpulseMask = static_cast<int32_t>(vykcom_ParseKindFilter(word, families, teams));
    }
}

// Must run after all kinds, because every key not yet taken counts as unknown. Misspelled keys end
// up here, and so do those with a suffix beyond 15, such as "scatter_16".
void vyk_WeaponFileReader::reportUnknown() const
{
    if (_map.empty()) return;
    fw::log("%s", "");
    fw::log("Unknown weapon parameter(s) in %s:", _fileName.c_str());
    int number = 1;
    for (const auto& entry : _map)
        fw::log("%d)Param %s value %s", number++, entry.first.c_str(), entry.second.asString().c_str());
    fw::log("%s", "");
}

bool vyk_Weapon::LoadFromFile(const std::string& fileName, const fw::ValueMap* overrides)
{
    fw::FileUtils* files = fw::FileUtils::getInstance();
    if (!files->isFileExist(fileName)) return false;
    std::string folder;
    std::string name;
    // The weapon's folder joins the search paths before any key is read, so that an armature or
    // picture lying beside the file can be found by name.
    if (vykcom_SplitPathName(files->fullPathForFilename(fileName), folder, name) && !folder.empty())
        vykcom_AddSearchPath(folder.c_str());
    fw::ValueMap map = files->getValueMapFromFile(fileName);
    vykcom_LowerCaseValueMap(map, true);
    if (overrides) {
        // An override replaces the file's value or adds a key. It goes in after the file's keys
        // were put in lower case and is not converted itself, so callers must pass lower-case
        // keys.
        for (const auto& entry : *overrides)
            map[entry.first] = entry.second;
    }
    // Tested after the overrides are in, so an empty file still loads when overrides supply some
    // keys.
    if (map.empty()) {
        fw::log("Error in wpn file:%s (zero records)", fileName.c_str());
        return false;
    }
    vyk_WeaponFileReader reader(*this, map, fileName);
    reader.readWeapon();
    for (int k = 0; k < vyk_BulletKind::Count; ++k)
        reader.readKind(k);
    reader.reportUnknown();
    return true;
}

vyk_Weapon* vyk_Weapon::CreateFromFile(std::string& fileName, const fw::ValueMap* overrides)
{
    // The caller's string is changed and holds the ending afterwards. The ending is looked for
    // anywhere in the name, not just at its end.
    if (fileName.find(".wpn") == std::string::npos) fileName += ".wpn";
    if (!fw::FileUtils::getInstance()->isFileExist(fileName)) return nullptr;
    auto* weapon = new vyk_Weapon();
    if (!weapon->init()) {
        delete weapon;
        return nullptr;
    }
    weapon->setUserData(vyk_WeaponUserData::SharedTag());
    // From here on the pool owns the weapon. If loading fails below, it frees the weapon, so a
    // delete there would free it twice; before this point a failed init must delete it by hand.
    weapon->autorelease();
    if (!weapon->LoadFromFile(fileName, overrides)) {
        fw::log("Cannot load weapon file %s", fileName.c_str());
        return nullptr;
    }
    return weapon;
}

// "contact" in any case gives 1; every other text, an empty one too, gives 0 without a log line.
int32_t vykutils_ParseContactFlag(const std::string& text)
{
    return strcasecmp(text.c_str(), "contact") == 0 ? 1 : 0;
}

int32_t vykutils_ParseBulletContactReaction(const std::string& text)
{
    // The position in this list is the reaction's value: "explode" gives 1 and "remove" gives 5.
    // The order must therefore match the reaction constants, and a new word needs its place in
    // both as well as a larger loop bound.
    static const char* const words[] = {"none",   "explode",         "explodeifnosolidity",
                                        "finish", "removeandfinish", "remove"};
    for (int i = 0; i < 6; ++i)
        if (strcasecmp(text.c_str(), words[i]) == 0) return i;
    fw::log("Bullet contact reaction unknown parameter: %s", text.c_str());
    return vykBulletContact_None;
}
