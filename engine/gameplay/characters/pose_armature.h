// vyk_PoseArmature: what a character needs of a skeletal armature that it shows as a pose,
// an attached armature or a weapon's armature. The character never talks to the skeleton
// node directly: the armature component provides an implementation over its node, and the
// pose factory (installed by that component) makes one from a pose text. Keeping the
// character to this small surface lets it run against any armature that answers it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/base/geometry.h"

namespace fw {
class Node;
}
class vyk_ActivePlace;

class vyk_PoseArmature
{
public:
    virtual ~vyk_PoseArmature() = default;

    // The node that is shown in the character's slot; never null.
    virtual fw::Node* GetNode() const = 0;
    // Plays name on track 0 (looping for loop mode 1), as the content functions play an
    // armature animation: idle set plays only when the armature is not playing, makeVisible
    // shows the node, lockLevel is the priority against the armature's own lock. True when
    // the animation was started or deliberately left alone.
    virtual bool PlayAnimation(const std::string& name, int loopMode, float timeScale, bool idle,
                               bool makeVisible, int lockLevel) = 0;
    // True while the track holds an animation (a completed loop still counts).
    virtual bool IsPlaying() const = 0;
    // True when the last track event was a completion.
    virtual bool IsAnimationComplete() const = 0;
    // Clears every track.
    virtual void ClearTracks() = 0;
    // Mixes every ordered pair of different animations over 0.3 s.
    virtual void MixAllAnimations() = 0;
    // Sets the skin by name (empty: the remembered default); not temporary remembers it.
    virtual bool SetSkin(const std::string& name, bool temporary) = 0;
    // Anchor of the armature's node from its bounding box.
    virtual void ApplyAnchorPoint(const fw::Vec2& anchor) = 0;
    // Drops the callbacks that the armature's track events call.
    virtual void ClearEventCallbacks() = 0;
    // Plays name once and keeps the scene running (whole frames drawn from inside the call)
    // until it has ended; false when it could not start. An armature that cannot be waited
    // for returns true at once.
    virtual bool PlayAndWait(const std::string& name)
    {
        (void)name;
        return true;
    }
};

// Makes the armature of a pose for a place from a skeleton name; null (logged by the
// factory) when it cannot be made.
using vyk_PoseArmatureFactory =
    std::function<std::unique_ptr<vyk_PoseArmature>(vyk_ActivePlace* place, const std::string& skeleton)>;

// Installs the factory (the armature component does so at start-up) and returns the one
// installed before; without one no pose can be loaded.
vyk_PoseArmatureFactory vykcom_SetPoseArmatureFactory(vyk_PoseArmatureFactory factory);
// Makes a pose armature through the installed factory; null without one.
std::unique_ptr<vyk_PoseArmature> vykcom_MakePoseArmature(vyk_ActivePlace* place,
                                                          const std::string& skeleton);
