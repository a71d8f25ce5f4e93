// Moves and turns of script-driven places that play a sound through the place while they
// run: vyk_ActionMoveTo can also drive a physics body by its velocity and sets the place's
// inner stream for as long as it moves; vyk_RotateBy is a plain relative rotation. What a
// started one set on its place is undone when it stops, and also when it is removed before
// its end, unless the place has since been given another node.
#pragma once

#include <string>

#include "framework/actions/action_motion.h"

class vyk_ActivePlace;

// The sound a place plays while one of its moves or turns runs. Finish ends it once, and only
// while the place still has the base node it had at the start.
class vyk_MotionSound
{
public:
    vyk_MotionSound() = default;
    vyk_MotionSound(vyk_ActivePlace* place, std::string name, float volume, bool pauseAtStop);

    // Remembers the place's base node and starts the sound; false without a place.
    bool Start();
    // Stops the sound, or pauses it for a repeated action, so the next round resumes it; the
    // place when it still has its node from the start, else null (also on later calls).
    vyk_ActivePlace* Finish();
    vyk_ActivePlace* GetPlace() const { return _place; }

private:
    vyk_ActivePlace* _place = nullptr;
    // The place's base node while the action runs; null before its start and after its end.
    fw::Node* _runningOn = nullptr;
    std::string _name;
    float _volume = 0.0f;
    bool _pauseAtStop = false;
};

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

    vyk_MotionSound _sound;
    fw::Vec2 _stream;
    fw::Vec2 _savedStream;
    float _velocityFactor = 2.0f;
    bool _physics = false;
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
    vyk_MotionSound _sound;
};
