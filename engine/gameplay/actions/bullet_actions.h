// The two actions that carry a bullet through its life. vyk_ActionBulletMove (tag 200) runs
// while the bullet flies: it counts the flight time down, keeps the body's contacts off for
// the contact pause after launch, and, when the flight ends by itself, lets the bullet
// explode (or removes it). vyk_ActionBulletExplosion (tag 201) runs while the bullet
// explodes and removes it at the end. Neither stop runs when the action is removed by force
// (the node's cleanup, a scene teardown), so a teardown never explodes a bullet.
#pragma once

#include "framework/actions/action.h"

class vyk_Armature;
class vyk_Bullet;

class vyk_ActionBulletMove : public fw::Action
{
public:
    // Autoreleased.
    static vyk_ActionBulletMove* create(vyk_Bullet* bullet);

    vyk_ActionBulletMove* clone() const override;
    void startWithTarget(fw::Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // The natural end: stops the flight animation, then Explode; a bullet without explosion,
    // or without kind, is removed.
    void stop() override;

    float GetTimeLeft() const { return _timeLeft; }

private:
    vyk_ActionBulletMove() = default;

    vyk_Bullet* _bullet = nullptr;
    vyk_Armature* _armature = nullptr;
    float _timeLeft = 0.0f;
};

class vyk_ActionBulletExplosion : public fw::Action
{
public:
    // Autoreleased.
    static vyk_ActionBulletExplosion* create(vyk_Bullet* bullet);

    vyk_ActionBulletExplosion* clone() const override;
    void startWithTarget(fw::Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // Removes the bullet.
    void stop() override;

    float GetTimeLeft() const { return _timeLeft; }

private:
    vyk_ActionBulletExplosion() = default;

    vyk_Bullet* _bullet = nullptr;
    float _timeLeft = 0.0f;
};
