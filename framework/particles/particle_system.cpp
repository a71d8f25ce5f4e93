// ParticleSystem: reading particle property lists, emission and the particle simulation.
#include "framework/particles/particle_system.h"

#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/particles/particle_texture_data.h"
#include "framework/render/image.h"
#include "framework/render/texture2d.h"
#include "framework/render/texture_cache.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <random>

namespace fw {

namespace {

// Builds a particle emitter from a property list and simulates it frame by frame. A list is
// checked first, then initWithTotalParticles allocates the slots and sets defaults, the list's
// settings overwrite those, and the texture is loaded last. Once the node has entered the scene,
// update emits new particles through addParticle and initParticle and then ages and moves the live
// ones. Live particles fill the first _particleCount slots of _particles, and their order changes
// as dead ones are replaced. All random values come from one shared generator, so the order of
// draws decides what every system gets.
constexpr float kRadiansPerDegree = 0.01745329252f;

std::mt19937& generator()
{
    // The fixed seed makes each run draw the same sequence until setRandomSeed changes it.
    static std::mt19937 engine(0u);
    return engine;
}

// A uniform number in [-1, 1] from the shared generator (computed by hand so every standard
// library gives the same sequence).
float randomMinus1To1()
{
    // A draw of 0 gives -1 and 2147483648 gives 0. The largest draw and the divisor round to the
    // same float, so the top end is exactly 1.
    return static_cast<float>(generator()()) / 4294967295.0f * 2.0f - 1.0f;
}

float clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

Color4F randomColor(const Color4F& base, const Color4F& variance)
{
    // Each channel takes its own draw, even when its variance is 0. A base of 0.95 with variance
    // 0.1 and a draw of 1 gives 1.05, which is held at 1.
    Color4F color;
    color.r = clamp01(base.r + variance.r * randomMinus1To1());
    color.g = clamp01(base.g + variance.g * randomMinus1To1());
    color.b = clamp01(base.b + variance.b * randomMinus1To1());
    color.a = clamp01(base.a + variance.a * randomMinus1To1());
    return color;
}

// A missing key reads as 0, so callers can't tell it from a stored 0; those that need the
// difference look the key up themselves.
float number(const ValueMap& dict, const char* key)
{
    const auto found = dict.find(key);
    return found == dict.end() ? 0.0f : found->second.asFloat();
}

// Joins prefix and channel into the key: "startColor" reads "startColorRed", "startColorGreen" and
// so on. A channel that is absent becomes 0, alpha included.
Color4F colorOf(const ValueMap& dict, const std::string& prefix)
{
    return Color4F(number(dict, (prefix + "Red").c_str()), number(dict, (prefix + "Green").c_str()),
                   number(dict, (prefix + "Blue").c_str()), number(dict, (prefix + "Alpha").c_str()));
}

std::string text(const ValueMap& dict, const char* key)
{
    const auto found = dict.find(key);
    return found == dict.end() ? std::string() : found->second.asString();
}

// The texture's path as the list names it, moved into the list's own folder: a name without
// a folder is looked for beside the list, and a folder other than the list's is replaced by it.
std::string texturePathBesideList(const std::string& textureName, const std::string& dirname)
{
    if (dirname.empty() || textureName.empty()) return textureName;
    const std::size_t slash = textureName.rfind('/');
    if (slash == std::string::npos) return dirname + textureName;
    // With dirname "fx/", "fx/star.png" stays as it is, while "img/star.png" and even
    // "fx/sub/star.png" become "fx/star.png", because the whole folder part must match. dirname
    // has to end in a slash, since it is joined without adding one.
    if (textureName.compare(0, slash + 1, dirname) == 0) return textureName;
    return dirname + textureName.substr(slash + 1);
}

} // namespace

// Restarts the sequence for all particle systems at once, as they share the generator.
void ParticleSystem::setRandomSeed(std::uint32_t seed)
{
    generator().seed(seed);
}

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem()
{
    safeRelease(_texture);
}

bool ParticleSystem::initWithFile(const std::string& plistFile)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (fullPath.empty()) {
        log("ParticleSystem: particle list %s not found", plistFile.c_str());
        return false;
    }
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    if (dict.empty()) {
        log("ParticleSystem: particle list %s is empty or not a property list", plistFile.c_str());
        return false;
    }
    // The folder comes from the name as the caller gave it, not from the resolved path, and keeps
    // its slash: "fx/fire.plist" gives "fx/", "fire.plist" gives an empty string.
    const std::size_t slash = plistFile.rfind('/');
    const std::string dirname = slash == std::string::npos ? std::string() : plistFile.substr(0, slash + 1);
    return initWithDictionary(dict, dirname);
}

bool ParticleSystem::initWithTotalParticles(int numberOfParticles)
{
    if (numberOfParticles < 1 || numberOfParticles > MAX_PARTICLES) {
        log("ParticleSystem: %d particles is outside 1..%d", numberOfParticles, MAX_PARTICLES);
        return false;
    }
    if (!Node::init()) return false;
    _totalParticles = numberOfParticles;
    // Slots for the full capacity are made here, so emitting only fills existing ones. Particles
    // from an earlier init are discarded.
    _particles.assign(static_cast<std::size_t>(numberOfParticles), Particle());
    _particleCount = 0;
    _elapsed = 0.0f;
    _emitCounter = 0.0f;
    _isActive = true;
    _emissionsPaused = false;
    _isAutoRemoveOnFinish = false;
    _duration = DURATION_INFINITY;
    _emitterMode = Mode::GRAVITY;
    _positionType = PositionType::FREE;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    updateBlendFunc();
    return true;
}

bool ParticleSystem::initWithDictionary(ValueMap& dictionary, const std::string& dirname)
{
    const float maxParticles = number(dictionary, "maxParticles");
    // The test is written as a negated range so that NaN is refused too. It also keeps the later
    // conversion to int in range.
    if (!(maxParticles >= 1.0f && maxParticles <= static_cast<float>(MAX_PARTICLES))) {
        log("ParticleSystem: maxParticles %g is outside 1..%d", maxParticles, MAX_PARTICLES);
        return false;
    }
    const float life = number(dictionary, "particleLifespan");
    const float lifeVar = number(dictionary, "particleLifespanVariance");
    // Each particle lives life + lifeVar * [-1, 1], held at 0: a zero life still gives
    // particles when the variance lets some of them live.
    const bool someLive = life > 0.0f || (life == 0.0f && std::fabs(lifeVar) > 0.0f);
    // A life of 0 with variance 0.5 passes, since draws above 0 give living particles. A negative
    // life is refused whatever its variance, and so are infinite values.
    if (!someLive || !std::isfinite(life) || !std::isfinite(lifeVar)) {
        log("ParticleSystem: particleLifespan %g with variance %g gives no particle a life", life, lifeVar);
        return false;
    }
    const float emitterType = number(dictionary, "emitterType");
    // A list without this key reads as 0 and so gets gravity mode.
    if (emitterType != 0.0f && emitterType != 1.0f) {
        log("ParticleSystem: unknown emitterType %g (0 gravity, 1 radius)", emitterType);
        return false;
    }
    // The number checks come before this call, so a list they refuse leaves the system untouched.
    // The call resets the settings to defaults and must therefore run before the assignments
    // below. A fraction is cut off: 50.7 gives 50 particles.
    if (!initWithTotalParticles(static_cast<int>(maxParticles))) return false;

    _configName = text(dictionary, "configName");
    _angle = number(dictionary, "angle");
    _angleVar = number(dictionary, "angleVariance");
    // A missing duration reads as 0 and replaces the endless default set by
    // initWithTotalParticles.
    _duration = number(dictionary, "duration");

    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    // Each blend factor is replaced only when the list has it, so a list naming just one keeps the
    // default for the other.
    if (dictionary.count("blendFuncSource")) blend.src = dictionary["blendFuncSource"].asUnsignedInt();
    if (dictionary.count("blendFuncDestination"))
        blend.dst = dictionary["blendFuncDestination"].asUnsignedInt();
    _blendFunc = blend;

    _startColor = colorOf(dictionary, "startColor");
    _startColorVar = colorOf(dictionary, "startColorVariance");
    _endColor = colorOf(dictionary, "finishColor");
    _endColorVar = colorOf(dictionary, "finishColorVariance");

    _startSize = number(dictionary, "startParticleSize");
    _startSizeVar = number(dictionary, "startParticleSizeVariance");
    _endSize = number(dictionary, "finishParticleSize");
    _endSizeVar = number(dictionary, "finishParticleSizeVariance");

    // The list's source position places the node; particles start at the node's origin.
    setPosition(number(dictionary, "sourcePositionx"), number(dictionary, "sourcePositiony"));
    _sourcePosition = Vec2::ZERO;
    _posVar =
        Vec2(number(dictionary, "sourcePositionVariancex"), number(dictionary, "sourcePositionVariancey"));

    _startSpin = number(dictionary, "rotationStart");
    _startSpinVar = number(dictionary, "rotationStartVariance");
    _endSpin = number(dictionary, "rotationEnd");
    _endSpinVar = number(dictionary, "rotationEndVariance");

    _emitterMode = emitterType == 0.0f ? Mode::GRAVITY : Mode::RADIUS;
    // Only the chosen mode's settings are read, and the accessors at the end of the file assert
    // that the mode matches.
    if (_emitterMode == Mode::GRAVITY) {
        _modeA.gravity = Vec2(number(dictionary, "gravityx"), number(dictionary, "gravityy"));
        _modeA.speed = number(dictionary, "speed");
        _modeA.speedVar = number(dictionary, "speedVariance");
        _modeA.radialAccel = number(dictionary, "radialAcceleration");
        _modeA.radialAccelVar = number(dictionary, "radialAccelVariance");
        _modeA.tangentialAccel = number(dictionary, "tangentialAcceleration");
        _modeA.tangentialAccelVar = number(dictionary, "tangentialAccelVariance");
        const auto rotationIsDir = dictionary.find("rotationIsDir");
        _modeA.rotationIsDir = rotationIsDir != dictionary.end() && rotationIsDir->second.asBool();
    } else {
        // maxRadius is where a particle starts and minRadius where it ends, so 100 and 0 make
        // particles spiral inwards.
        _modeB.startRadius = number(dictionary, "maxRadius");
        _modeB.startRadiusVar = number(dictionary, "maxRadiusVariance");
        _modeB.endRadius = number(dictionary, "minRadius");
        _modeB.endRadiusVar = number(dictionary, "minRadiusVariance");
        // Lists written by the editor that sets configName store whole degrees.
        const bool wholeDegrees = !_configName.empty();
        // With a config name, a text value of "45.7" is read as 45; without one it stays 45.7. If
        // the key is absent, the field keeps its earlier value.
        const auto perSecond = dictionary.find("rotatePerSecond");
        if (perSecond != dictionary.end()) {
            _modeB.rotatePerSecond =
                wholeDegrees ? static_cast<float>(perSecond->second.asInt()) : perSecond->second.asFloat();
        }
        _modeB.rotatePerSecondVar = number(dictionary, "rotatePerSecondVariance");
    }

    // These feed the rate below: 200 particles with a life of 4 seconds give 50 per second, which
    // about refills the slots as old particles die.
    _life = life;
    _lifeVar = lifeVar;
    // A zero life emits every free particle at once.
    _emissionRate = _life > 0.0f ? static_cast<float>(_totalParticles) / _life : HUGE_VALF;
    // Lists made for a y-down screen carry -1: their particles move mirrored in y.
    const auto flipped = dictionary.find("yCoordFlipped");
    // Only -1 turns the mirroring on; a missing key or another number gives 1.
    _yCoordFlipped = flipped != dictionary.end() && flipped->second.asInt() == -1 ? -1 : 1;

    // On failure the settings above have already been changed, so the caller must not go on using
    // the system as if it were set up.
    if (!loadTexture(dictionary, dirname)) return false;
    // Needed although setTexture does the same: it returns early when the texture is unchanged,
    // and _blendFunc was assigned above without its setter.
    updateBlendFunc();
    return true;
}

bool ParticleSystem::loadTexture(const ValueMap& dictionary, const std::string& dirname)
{
    const std::string textureName = texturePathBesideList(text(dictionary, "textureFileName"), dirname);
    Texture2D* texture = nullptr;
    // An image file wins over the data embedded in the list. If the file is absent or fails to
    // load, the embedded data is tried next.
    if (!textureName.empty() && FileUtils::getInstance()->isFileExist(textureName)) {
        texture = TextureCache::getInstance()->addImage(textureName);
    }
    const std::string embedded = text(dictionary, "textureImageData");
    if (!texture && !embedded.empty()) {
        // An earlier system may have cached this embedded image under the same name; reusing it
        // avoids decoding it again and shares one texture.
        if (!textureName.empty()) texture = TextureCache::getInstance()->getTextureForKey(textureName);
        if (!texture) {
            std::vector<unsigned char> bytes;
            Image image;
            if (!particle_texture_data::decodeImageData(embedded, bytes)) {
                log("ParticleSystem: textureImageData is not valid base64 image data");
                return false;
            }
            if (!image.initWithImageData(bytes.data(), bytes.size())) {
                log("ParticleSystem: textureImageData does not hold a readable image");
                return false;
            }
            if (textureName.empty()) {
                // Without a name there is no cache key, so the system gets a texture of its own.
                // The autorelease pool holds it until setTexture retains it, and also disposes of
                // it if the image can't be used.
                auto* own = new Texture2D();
                own->autorelease();
                if (own->initWithImage(&image)) texture = own;
            } else {
                // Stored under the path the file would have had, which is the key looked up above
                // for the next system.
                texture = TextureCache::getInstance()->addImage(&image, textureName);
            }
        }
    }
    if (!texture) {
        log("ParticleSystem: cannot load the particle texture '%s'", textureName.c_str());
        return false;
    }
    setTexture(texture);
    return true;
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit()
{
    // Undoes onEnter in reverse order, so update is scheduled only while the node is in the scene.
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::resetSystem()
{
    _isActive = true;
    _elapsed = 0.0f;
    _emitCounter = 0.0f;
    // The particles are only marked here; the next update removes them. It emits before it
    // removes, so a system that was full starts emitting again one update later.
    for (int i = 0; i < _particleCount; ++i)
        _particles[static_cast<std::size_t>(i)].timeToLive = 0.0f;
}

void ParticleSystem::stopSystem()
{
    // Only emission ends; particles already alive go on moving until their lives run out.
    _isActive = false;
    _elapsed = _duration;
    _emitCounter = 0.0f;
}

void ParticleSystem::setTotalParticles(int totalParticles)
{
    assert(totalParticles >= 1 && totalParticles <= MAX_PARTICLES &&
           "ParticleSystem::setTotalParticles: pass 1 .. MAX_PARTICLES");
    _totalParticles = totalParticles;
    _particles.resize(static_cast<std::size_t>(totalParticles));
    // Shrinking drops the particles in the highest slots, and the count must follow or loops would
    // run past the array. _emissionRate is left as it was.
    _particleCount = std::min(_particleCount, totalParticles);
}

// Gives the emitter's place at the moment a particle is born, stored in its startPos: in world
// space for FREE, in the parent's space for RELATIVE, and zero for GROUPED. The simulation in
// update doesn't read it; pos stays relative to the emitter.
Vec2 ParticleSystem::currentEmitterPosition() const
{
    switch (_positionType) {
    case PositionType::FREE:
        return convertToWorldSpace(Vec2::ZERO);
    case PositionType::RELATIVE:
        return getPosition();
    case PositionType::GROUPED:
        break;
    }
    return Vec2::ZERO;
}

void ParticleSystem::addParticle()
{
    // A full system ignores the call without a message.
    if (_particleCount >= _totalParticles) return;
    // The first slot past the live ones is filled before the count takes it in, and initParticle
    // sets it up afresh over whatever a dead particle left there.
    initParticle(_particles[static_cast<std::size_t>(_particleCount)]);
    ++_particleCount;
}

void ParticleSystem::initParticle(Particle& p)
{
    // A life of 1 with variance 0.5 falls between 0.5 and 1.5. A particle that draws 0 still takes
    // a slot and is removed by the next pass over the live ones.
    p.timeToLive = std::max(0.0f, _life + _lifeVar * randomMinus1To1());
    // Rates of change are spread over the life; a zero life must not divide by zero.
    const float lifeForRates = std::max(p.timeToLive, FLT_EPSILON);

    p.pos = Vec2(_sourcePosition.x + _posVar.x * randomMinus1To1(),
                 _sourcePosition.y + _posVar.y * randomMinus1To1());
    p.startPos = currentEmitterPosition();

    const Color4F start = randomColor(_startColor, _startColorVar);
    const Color4F end = randomColor(_endColor, _endColorVar);
    p.color = start;
    // Rates are per second and reach the end colour as the life runs out: red from 1 to 0 over 2
    // seconds is -0.5.
    p.deltaColor = Color4F((end.r - start.r) / lifeForRates, (end.g - start.g) / lifeForRates,
                           (end.b - start.b) / lifeForRates, (end.a - start.a) / lifeForRates);

    const float startSize = std::max(0.0f, _startSize + _startSizeVar * randomMinus1To1());
    p.size = startSize;
    // The marker value keeps the size constant, and the end size is then not drawn at all, which
    // shifts the random values that follow.
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        p.deltaSize = 0.0f;
    } else {
        const float endSize = std::max(0.0f, _endSize + _endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - startSize) / lifeForRates;
    }

    const float startSpin = _startSpin + _startSpinVar * randomMinus1To1();
    const float endSpin = _endSpin + _endSpinVar * randomMinus1To1();
    p.rotation = startSpin;
    // Degrees per second: from 0 to 90 over 3 seconds is 30.
    p.deltaRotation = (endSpin - startSpin) / lifeForRates;

    // Both modes use this angle, in radians: as the direction of flight in gravity mode and as the
    // starting place on the circle in radius mode.
    const float angle = (_angle + _angleVar * randomMinus1To1()) * kRadiansPerDegree;
    if (_emitterMode == Mode::GRAVITY) {
        const float speed = _modeA.speed + _modeA.speedVar * randomMinus1To1();
        p.dir = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
        p.radialAccel = _modeA.radialAccel + _modeA.radialAccelVar * randomMinus1To1();
        p.tangentialAccel = _modeA.tangentialAccel + _modeA.tangentialAccelVar * randomMinus1To1();
        // Replaces the start spin with the negated heading in degrees, so a heading of 90 gives
        // -90. It is set once at birth; update adds deltaRotation but doesn't follow later turns
        // of dir.
        if (_modeA.rotationIsDir) p.rotation = -p.dir.getAngle() / kRadiansPerDegree;
    } else {
        const float startRadius = _modeB.startRadius + _modeB.startRadiusVar * randomMinus1To1();
        const float endRadius = _modeB.endRadius + _modeB.endRadiusVar * randomMinus1To1();
        p.radius = startRadius;
        // From 300 to 0 over 3 seconds gives -100 per second. The marker value keeps the radius
        // constant, though the end radius has been drawn by then either way.
        p.deltaRadius = _modeB.endRadius == START_RADIUS_EQUAL_TO_END_RADIUS
                            ? 0.0f
                            : (endRadius - startRadius) / lifeForRates;
        p.angle = angle;
        // Despite its name the field holds radians per second, because update adds it straight to
        // p.angle: 180 is stored as about 3.14.
        p.degreesPerSecond =
            (_modeB.rotatePerSecond + _modeB.rotatePerSecondVar * randomMinus1To1()) * kRadiansPerDegree;
    }
}

void ParticleSystem::update(float dt)
{
    // Pausing also stops _elapsed, so the time spent paused doesn't count towards the duration.
    if (_isActive && _emissionRate > 0.0f && !_emissionsPaused) {
        const float secondsPerParticle = 1.0f / _emissionRate;
        // Time is saved up only while a slot is free; otherwise a full system would release a
        // burst as soon as particles died.
        if (_particleCount < _totalParticles) _emitCounter += dt;
        // The negated test also turns NaN into 0.
        if (!(_emitCounter > 0.0f)) _emitCounter = 0.0f;
        const int room = _totalParticles - _particleCount;
        // Written so that an infinite or NaN quotient never reaches an int conversion.
        const float wanted =
            secondsPerParticle > 0.0f ? _emitCounter / secondsPerParticle : static_cast<float>(room);
        // At 50 per second a particle takes 0.02 seconds, so a counter of 0.05 wants 2.5 and emits
        // 2. Comparing with room first caps infinity, and NaN fails both tests and gives 0.
        const int emitCount =
            wanted >= static_cast<float>(room) ? room : (wanted > 0.0f ? static_cast<int>(wanted) : 0);
        for (int i = 0; i < emitCount; ++i)
            addParticle();
        // Only the time used is taken off, leaving 0.01 in that example for the next update, so
        // the rate holds over uneven frames.
        if (emitCount > 0) _emitCounter -= secondsPerParticle * static_cast<float>(emitCount);

        _elapsed += dt;
        if (_elapsed < 0.0f) _elapsed = 0.0f;
        // The limit has to be passed, not just reached. Particles emitted in this call remain and
        // are simulated below with the same dt.
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    }

    for (int i = 0; i < _particleCount;) {
        Particle& p = _particles[static_cast<std::size_t>(i)];
        p.timeToLive -= dt;
        // Written as a negation so that a NaN life counts as dead.
        if (!(p.timeToLive > 0.0f)) {
            // Dead: the last live particle takes its slot.
            p = _particles[static_cast<std::size_t>(_particleCount - 1)];
            // i stays where it is, so the particle just moved into this slot gets its own turn in
            // the next pass. If the dead one was last, it is copied onto itself and the loop ends.
            --_particleCount;
            continue;
        }
        if (_emitterMode == Mode::GRAVITY) {
            Vec2 radial;
            // A particle exactly on the emitter has no outward direction to normalise, so radial
            // keeps its default.
            if (p.pos.x != 0.0f || p.pos.y != 0.0f) radial = p.pos.getNormalized();
            // The outward direction turned a quarter anticlockwise: (1, 0) gives (0, 1).
            Vec2 tangential(-radial.y, radial.x);
            radial = radial * p.radialAccel;
            tangential = tangential * p.tangentialAccel;
            // The velocity changes first and the move below uses the new one. With dir (0, 50),
            // gravity (0, -100) and dt 0.1, dir.y becomes 40 and the particle rises by 4.
            p.dir = p.dir + (radial + tangential + _modeA.gravity) * dt;
            // The flip is applied to the step only; p.dir keeps its sign, so accelerations add up
            // the same way in both cases.
            p.pos = p.pos + Vec2(p.dir.x, p.dir.y * static_cast<float>(_yCoordFlipped)) * dt;
        } else {
            // The position is worked out anew from angle and radius each time, so the random
            // offset from initParticle has no lasting effect in this mode.
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Both signs are negative, so angle 0 lies to the left of the emitter: a radius of 100
            // gives x = -100.
            p.pos = Vec2(-std::cos(p.angle) * p.radius,
                         -std::sin(p.angle) * p.radius * static_cast<float>(_yCoordFlipped));
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // Held at 0 because a last step or rounding can carry a shrinking particle past its end
        // size.
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Stopped alone isn't enough: the node waits for its last particle to die before it leaves its
    // parent.
    if (!_isActive && _particleCount == 0 && _isAutoRemoveOnFinish && getParent()) {
        unscheduleUpdate();
        // Kept alive until the frame ends: the scheduler is still inside this call.
        retain();
        autorelease();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::setTexture(Texture2D* texture)
{
    if (texture == _texture) return;
    // The new texture is retained before the old one is released. Either may be null, which leaves
    // the system without a texture.
    safeRetain(texture);
    safeRelease(_texture);
    _texture = texture;
    updateBlendFunc();
}

void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc)
{
    _blendFunc = blendFunc;
    updateBlendFunc();
}

// Must run after each change of _texture or _blendFunc, since the flag depends on both; without a
// texture it is false.
void ParticleSystem::updateBlendFunc()
{
    // Premultiplied textures drawn with the premultiplied blend need premultiplied colours.
    _opacityModifyRGB =
        _texture && _texture->hasPremultipliedAlpha() && _blendFunc == BlendFunc::ALPHA_PREMULTIPLIED;
}

const Vec2& ParticleSystem::getGravity() const
{
    assert(_emitterMode == Mode::GRAVITY &&
           "ParticleSystem::getGravity: gravity exists in GRAVITY mode only");
    // The reference points into this object, so it must not outlive the system.
    return _modeA.gravity;
}

// Accessors of the settings that belong to one emitter mode; each asserts the mode is right.
#define FW_GRAVITY_PROPERTY(Type, getter, setter, field)                                                     \
    Type ParticleSystem::getter() const                                                                      \
    {                                                                                                        \
        assert(_emitterMode == Mode::GRAVITY && "ParticleSystem::" #getter ": a GRAVITY mode property");     \
        return _modeA.field;                                                                                 \
    }                                                                                                        \
    void ParticleSystem::setter(Type value)                                                                  \
    {                                                                                                        \
        assert(_emitterMode == Mode::GRAVITY && "ParticleSystem::" #setter ": a GRAVITY mode property");     \
        _modeA.field = value;                                                                                \
    }

// All radius settings are floats, so this macro needs no type argument. #getter and #setter put
// the accessor's own name into the assert text.
#define FW_RADIUS_PROPERTY(getter, setter, field)                                                            \
    float ParticleSystem::getter() const                                                                     \
    {                                                                                                        \
        assert(_emitterMode == Mode::RADIUS && "ParticleSystem::" #getter ": a RADIUS mode property");       \
        return _modeB.field;                                                                                 \
    }                                                                                                        \
    void ParticleSystem::setter(float value)                                                                 \
    {                                                                                                        \
        assert(_emitterMode == Mode::RADIUS && "ParticleSystem::" #setter ": a RADIUS mode property");       \
        _modeB.field = value;                                                                                \
    }

void ParticleSystem::setGravity(const Vec2& gravity)
{
    assert(_emitterMode == Mode::GRAVITY &&
           "ParticleSystem::setGravity: gravity exists in GRAVITY mode only");
    // Takes effect on live particles at the next update, which reads gravity from here rather than
    // from each particle.
    _modeA.gravity = gravity;
}

// These settings and the radius ones below are read only in initParticle, so a change reaches
// particles born afterwards and leaves living ones as they are.
FW_GRAVITY_PROPERTY(float, getSpeed, setSpeed, speed)
FW_GRAVITY_PROPERTY(float, getSpeedVar, setSpeedVar, speedVar)
FW_GRAVITY_PROPERTY(float, getTangentialAccel, setTangentialAccel, tangentialAccel)
FW_GRAVITY_PROPERTY(float, getTangentialAccelVar, setTangentialAccelVar, tangentialAccelVar)
FW_GRAVITY_PROPERTY(float, getRadialAccel, setRadialAccel, radialAccel)
FW_GRAVITY_PROPERTY(float, getRadialAccelVar, setRadialAccelVar, radialAccelVar)
FW_GRAVITY_PROPERTY(bool, getRotationIsDir, setRotationIsDir, rotationIsDir)

FW_RADIUS_PROPERTY(getStartRadius, setStartRadius, startRadius)
FW_RADIUS_PROPERTY(getStartRadiusVar, setStartRadiusVar, startRadiusVar)
FW_RADIUS_PROPERTY(getEndRadius, setEndRadius, endRadius)
FW_RADIUS_PROPERTY(getEndRadiusVar, setEndRadiusVar, endRadiusVar)
FW_RADIUS_PROPERTY(getRotatePerSecond, setRotatePerSecond, rotatePerSecond)
FW_RADIUS_PROPERTY(getRotatePerSecondVar, setRotatePerSecondVar, rotatePerSecondVar)

#undef FW_GRAVITY_PROPERTY
#undef FW_RADIUS_PROPERTY

} // namespace fw
