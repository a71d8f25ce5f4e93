// vyk_Particles: the engine's particle system. A quad particle system read from a particle
// list that can follow a node: its emitter sits on the node's position plus an emitter
// offset, and, each switched by a follow flag, it hides and shows with the node, turns with
// the node (the offset turns along, live particles keep their world places), and sends new
// particles in a direction and pulls them by a gravity that turn with the node, or else keep
// their world directions.
//
// Extra keys of the particle list: "emitterx", "emittery" (the emitter offset) and the
// follow flags "flwvis", "flwrot", "flwrot!ang", "flwrot!grav" (true sets, false clears;
// all set when absent). The angle and gravity flags act only while rotation is followed.
// A followed node that leaves the running scene ends the following and the emission.
#pragma once

#include <cstdint>
#include <string>

#include "framework/base/value.h"
#include "framework/particles/particle_system_quad.h"

class vyk_Particles : public fw::ParticleSystemQuad
{
public:
    enum FollowFlag : std::uint32_t {
        FollowVisibility = 1,
        FollowRotation = 2,
        FollowAngle = 4,
        FollowGravity = 8,
        FollowAll = 15,
    };

    // A system from the particle list file (the values of overrides, when given, replace the
    // file's values of keys with the same name, compared without regard to case), numbered
    // slotNumber by its creator and following followed (null: it follows nothing). The
    // position type is grouped. Null (logged) when the file is missing or unreadable.
    static vyk_Particles* create(const std::string& file, std::uint32_t slotNumber, fw::Node* followed,
                                 const fw::ValueMap* overrides = nullptr);

    bool initWithDictionary(fw::ValueMap& dictionary, const std::string& dirname) override;
    void update(float dt) override;

    // Moves the emitter onto node's position (seen through node's parent) in this system's
    // parent space, plus the emitter offset.
    void PlaceAtNode(fw::Node* node);

    // The gravity in gravity mode, zero in radius mode; setting it is ignored in radius mode.
    fw::Vec2 GetGravity() const;
    void SetGravity(const fw::Vec2& gravity);

    ~vyk_Particles() override;

    fw::Node* GetFollowedNode() const { return _followed; }
    // Follows node (retained while followed; null follows nothing).
    void SetFollowedNode(fw::Node* node);
    std::uint32_t GetFollowFlags() const { return _followFlags; }
    std::uint32_t GetSlotNumber() const { return _slotNumber; }
    const fw::Vec2& GetEmitterOffset() const { return _emitterOffset; }
    // Adds offset to the emitter offset; it turns with the node like the file's own offset.
    void AddEmitterOffset(const fw::Vec2& offset);

private:
    void UpdateFollow();
    void FollowVisibilityOf(fw::Node* node);
    void FollowRotationOf(float degrees);

    // Retained, so a node taken out of the scene (a released place) is never read after it
    // was freed: a running system whose followed node left the running scene lets go of it
    // and stops emitting (and, when auto-removed, goes away once its particles died).
    fw::Node* _followed = nullptr;
    fw::Vec2 _emitterOffset;
    std::uint32_t _followFlags = FollowAll;
    std::uint32_t _slotNumber = 0;
    fw::Vec2 _fileOffset;
    float _fileAngle = 0.0f;
    fw::Vec2 _fileGravity;
};
