// Moves and turns of script-driven places that play a sound through the place while they
// run: vyk_ActionMoveTo can also drive a physics body by its velocity and sets the place's
// inner stream for as long as it moves; vyk_RotateBy is a plain relative rotation. What a
// started one set on its place is undone when it stops, and also when it is removed before
// its end, unless the place has since been given another node.
#pragma once

#include <string>

#include "framework/actions/action_motion.h"

class vyk_ActivePlace;
namespace fw {
class PhysicsBody;
}

class vyk_ActionMoveTo : public fw::MoveTo
{
public:
    // Null when the move cannot be set up. A velocity factor of 0 or less becomes 2.0.
    // With the physics flag a node that has a body is moved by the body's velocity.
    static vyk_ActionMoveTo* create(float duration, const fw::Vec2& position, vyk_ActivePlace* place,
                                    const std::string& soundName, float soundVolume, const fw::Vec2& stream,
                                    bool physics, float velocityFactor, bool pauseSoundAtStop);

    ~vyk_ActionMoveTo() override;

    void startWithTarget(fw::Node* target) override;
    void stop() override;
    void update(float time) override;

    bool UsesPhysics() const { return _physics; }
    float GetVelocityFactor() const { return _velocityFactor; }
    const fw::Vec2& GetEndPosition() const { return _endPosition; }

protected:
    vyk_ActionMoveTo() = default;

private:
    void finish();

    vyk_ActivePlace* _place = nullptr;
    // The place's base node while the move runs; null before its start and after its end.
    fw::Node* _runningOn = nullptr;
    std::string _soundName;
    float _soundVolume = 0.0f;
    fw::Vec2 _stream;
    fw::Vec2 _savedStream;
    float _velocityFactor = 2.0f;
    bool _physics = false;
    fw::PhysicsBody* _body = nullptr;
    bool _pauseSoundAtStop = false;
};

class vyk_RotateBy : public fw::RotateBy
{
public:
    static vyk_RotateBy* create(float duration, float angle, vyk_ActivePlace* place,
                                const std::string& soundName, float soundVolume, bool pauseSoundAtStop);

    ~vyk_RotateBy() override;

    void startWithTarget(fw::Node* target) override;
    void stop() override;

protected:
    vyk_RotateBy() = default;

private:
    void finish();

    vyk_ActivePlace* _place = nullptr;
    // The place's base node while the turn runs; null before its start and after its end.
    fw::Node* _runningOn = nullptr;
    std::string _soundName;
    float _soundVolume = 0.0f;
    bool _pauseSoundAtStop = false;
};
