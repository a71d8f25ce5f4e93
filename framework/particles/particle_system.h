// ParticleSystem: the emitter and simulation of a particle effect, read from a particle
// property list (the standard keys: gravity or radius mode, emission, life, angle, speed,
// sizes, colours and spins with their variances, source position and variance, blend
// function, and a texture named by file or embedded as base64 text).
//
// Use ParticleSystemQuad (the drawing subclass): create(plist) gives an autoreleased system,
// or null with a log line when the list is missing or malformed. Once the node runs, the
// scheduler steps update(dt): particles are emitted at getEmissionRate() per second
// (maxParticles / particleLifespan from the file) while the system is active and emissions
// are not paused; each lives particleLifespan +- variance seconds, held at 0 (a list with a
// zero particleLifespan is taken when its variance is not 0, and emits every free particle at
// once). A list with "yCoordFlipped" -1 was made for a y-down screen: its particles move
// mirrored in y. A finite duration stops
// emission when it runs out; with auto-remove the node then leaves its parent once the last
// particle has died. Position types say how live particles follow later moves of the node:
// FREE particles stay where they were emitted in the world, RELATIVE ones follow the parent
// but not the node's own moves, GROUPED ones move with the node.
//
// Variances draw from one seedable generator shared by all systems (setRandomSeed), so runs
// repeat exactly.
#pragma once

#include "framework/base/color.h"
#include "framework/base/value.h"
#include "framework/scene/node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

class Texture2D;

// One live particle. pos is relative to the emitter; startPos is where the emitter was
// (in the position type's space) when the particle was born.
struct Particle
{
    Vec2 pos;
    Vec2 startPos;
    Color4F color;
    Color4F deltaColor;
    float size = 0.0f;
    float deltaSize = 0.0f;
    float rotation = 0.0f; // degrees, clockwise
    float deltaRotation = 0.0f;
    float timeToLive = 0.0f;

    // Gravity mode.
    Vec2 dir;
    float radialAccel = 0.0f;
    float tangentialAccel = 0.0f;

    // Radius mode (angle in radians).
    float angle = 0.0f;
    float degreesPerSecond = 0.0f; // radians per second despite the historical name
    float radius = 0.0f;
    float deltaRadius = 0.0f;
};

class ParticleSystem : public Node
{
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };

    // duration: emit forever. Sizes and radius: the end value equals the start value.
    static constexpr float DURATION_INFINITY = -1.0f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;
    // Most particles one system holds (one quad command draws them all).
    static constexpr int MAX_PARTICLES = 16384;

    // Reseeds the generator every system draws its variances from.
    static void setRandomSeed(std::uint32_t seed);

    ParticleSystem();
    ~ParticleSystem() override;

    // Reads the property list file; false (and a log line) when it is missing or malformed.
    virtual bool initWithFile(const std::string& plistFile);
    // Reads the keys of a property list; dirname (ending with '/', or empty) is where
    // textures named by the list are looked for.
    virtual bool initWithDictionary(ValueMap& dictionary, const std::string& dirname);
    // An empty system holding up to numberOfParticles particles (no texture yet).
    virtual bool initWithTotalParticles(int numberOfParticles);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Starts emitting from scratch; live particles die on the next step.
    void resetSystem();
    void start() { resetSystem(); }
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    void pauseEmissions() { _emissionsPaused = true; }
    void resumeEmissions() { _emissionsPaused = false; }
    bool isEmissionsPaused() const { return _emissionsPaused; }
    bool isActive() const { return _isActive; }
    bool isFull() const { return _particleCount >= _totalParticles; }
    int getParticleCount() const { return _particleCount; }

    bool isAutoRemoveOnFinish() const { return _isAutoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool autoRemove) { _isAutoRemoveOnFinish = autoRemove; }

    int getTotalParticles() const { return _totalParticles; }
    // Resizes the particle storage (1 .. MAX_PARTICLES); particles beyond the new size go.
    virtual void setTotalParticles(int totalParticles);

    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }

    Mode getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(Mode mode) { _emitterMode = mode; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }

    // Gravity mode only (asserts otherwise).
    const Vec2& getGravity() const;
    void setGravity(const Vec2& gravity);
    float getSpeed() const;
    void setSpeed(float speed);
    float getSpeedVar() const;
    void setSpeedVar(float speedVar);
    float getTangentialAccel() const;
    void setTangentialAccel(float accel);
    float getTangentialAccelVar() const;
    void setTangentialAccelVar(float accelVar);
    float getRadialAccel() const;
    void setRadialAccel(float accel);
    float getRadialAccelVar() const;
    void setRadialAccelVar(float accelVar);
    bool getRotationIsDir() const;
    void setRotationIsDir(bool rotationIsDir);

    // Radius mode only (asserts otherwise).
    float getStartRadius() const;
    void setStartRadius(float radius);
    float getStartRadiusVar() const;
    void setStartRadiusVar(float radiusVar);
    float getEndRadius() const;
    void setEndRadius(float radius);
    float getEndRadiusVar() const;
    void setEndRadiusVar(float radiusVar);
    float getRotatePerSecond() const;
    void setRotatePerSecond(float degrees);
    float getRotatePerSecondVar() const;
    void setRotatePerSecondVar(float degrees);

    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& position) { _sourcePosition = position; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& posVar) { _posVar = posVar; }
    float getLife() const { return _life; }
    void setLife(float life) { _life = life; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float lifeVar) { _lifeVar = lifeVar; }
    float getAngle() const { return _angle; }
    void setAngle(float angle) { _angle = angle; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float angleVar) { _angleVar = angleVar; }
    float getStartSize() const { return _startSize; }
    void setStartSize(float size) { _startSize = size; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float sizeVar) { _startSizeVar = sizeVar; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float size) { _endSize = size; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float sizeVar) { _endSizeVar = sizeVar; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& color) { _startColorVar = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& color) { _endColorVar = color; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float spin) { _startSpin = spin; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float spinVar) { _startSpinVar = spinVar; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float spin) { _endSpin = spin; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float spinVar) { _endSpinVar = spinVar; }

    Texture2D* getTexture() const { return _texture; }
    virtual void setTexture(Texture2D* texture);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc);

    // The live particles (the first getParticleCount() entries).
    const Particle* getParticles() const { return _particles.data(); }

protected:
    // Emits one particle into the next free slot.
    void addParticle();
    void initParticle(Particle& particle);
    // Where the emitter is in the space the position type measures particles in.
    Vec2 currentEmitterPosition() const;
    // Chooses colour premultiplication to fit the texture and blend function.
    void updateBlendFunc();
    // Loads the list's texture (file first, then embedded data); false when neither loads.
    bool loadTexture(const ValueMap& dictionary, const std::string& dirname);

    std::vector<Particle> _particles;
    int _particleCount = 0;
    int _totalParticles = 0;

    float _elapsed = 0.0f;
    float _emitCounter = 0.0f;
    bool _isActive = true;
    bool _emissionsPaused = false;
    bool _isAutoRemoveOnFinish = false;
    std::string _configName;

    float _duration = DURATION_INFINITY;
    Mode _emitterMode = Mode::GRAVITY;
    PositionType _positionType = PositionType::FREE;

    struct GravityMode
    {
        Vec2 gravity;
        float speed = 0.0f;
        float speedVar = 0.0f;
        float tangentialAccel = 0.0f;
        float tangentialAccelVar = 0.0f;
        float radialAccel = 0.0f;
        float radialAccelVar = 0.0f;
        bool rotationIsDir = false;
    } _modeA;

    struct RadiusMode
    {
        float startRadius = 0.0f;
        float startRadiusVar = 0.0f;
        float endRadius = 0.0f;
        float endRadiusVar = 0.0f;
        float rotatePerSecond = 0.0f;
        float rotatePerSecondVar = 0.0f;
    } _modeB;

    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _life = 0.0f;
    float _lifeVar = 0.0f;
    // -1 when the list says "yCoordFlipped" -1: particle motion is mirrored in y.
    int _yCoordFlipped = 1;
    float _angle = 0.0f;
    float _angleVar = 0.0f;
    float _startSize = 0.0f;
    float _startSizeVar = 0.0f;
    float _endSize = 0.0f;
    float _endSizeVar = 0.0f;
    Color4F _startColor;
    Color4F _startColorVar;
    Color4F _endColor;
    Color4F _endColorVar;
    float _startSpin = 0.0f;
    float _startSpinVar = 0.0f;
    float _endSpin = 0.0f;
    float _endSpinVar = 0.0f;
    float _emissionRate = 0.0f;

    Texture2D* _texture = nullptr; // retained
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

} // namespace fw
