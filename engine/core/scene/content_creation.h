// Content made from parameter text for scene objects and scenes: sprites and particle
// systems from files, new place nodes, the switch of the running scene, and small helpers on
// value maps and actions. The functions keep no state; missing files and a missing scene give
// null or false with a log line.
//
// Skeletal armatures and 3-D sprites are not made here (no armature support yet).
#pragma once

#include <string>

#include "framework/base/geometry.h"
#include "framework/base/value.h"

namespace fw {
class Node;
class ParticleSystem;
class Scene;
class Sprite;
} // namespace fw
class vyk_Scene;

// A sprite from an image file; ".png" is appended when the name does not contain it. Null
// for an empty name, and for a missing file ("Can't load sprite %s").
fw::Sprite* vykcom_CreateSpriteFromFile(const std::string& name);
fw::Sprite* vykcom_CreateSprite(const char* text);

// A particle system read from a particle property list; the values of overrides (when
// given) replace the file's values of keys with the same name, compared without regard to
// case. Null (logged by the reader) when the file is missing or unreadable.
fw::ParticleSystem* vykcom_MakeParticleSystem(const std::string& file, const fw::ValueMap* overrides);

// How vykcom_CreateParticles places a system: the offset joins the emitter offset of the
// particle list; with follow the system follows node afterwards (position, and what the
// list's follow flags ask); slotNumber is handed to the system.
struct vykcom_ParticlePlacing
{
    fw::Vec2 offset;
    bool follow = true;
    bool autoRemove = false;
    unsigned slotNumber = 0;
};

// A particle system for node: added to node's enclosing slot on top (z 0x7FFFFFFF), its
// emitter at node's position plus the offsets; overrides as for vykcom_MakeParticleSystem.
// Null for a missing file, or when node has no enclosing slot ("Particle error - vyk_Node %s
// slot=0").
fw::ParticleSystem* vykcom_CreateParticles(const std::string& file, fw::Node* node,
                                           const vykcom_ParticlePlacing& placing,
                                           const fw::ValueMap* overrides = nullptr);

// Runs scene: replaces the running scene (logging "Old scene %s not finished!" when the
// replaced scene's name was not reported as finished) or runs it as the first, then draws
// one frame at once.
void vykcom_RunScene(fw::Scene* scene);
// Pushes scene over the running one: the current engine scene's physics stops (whether it
// was running is kept for the matching pop) and the scene stops being current. Answers the
// scene that was current, null when none was.
vyk_Scene* vykcom_PushScene(fw::Scene* scene);
// Pops the running scene and draws once; an engine game scene now running becomes current,
// its place marks are cleared and its physics runs again at its own speed when it was
// running at the last push (else it stays stopped).
void vykcom_PopSceneAndRedraw();

// A new engine node named name under parent (the scene's root layer when null) at z, with a
// new active place of that name (63 characters at most); the place index, or -1.
int vykcom_CreatePlaceNode(const std::string& name, fw::Node* parent, int z);

// Assigns every entry of source into target under its key.
void vykcom_CopyValueMap(fw::ValueMap& target, const fw::ValueMap& source);

// Stops every action of node with tag and tells how many there were.
int vykcom_StopActionsByTag(fw::Node* node, int tag);
