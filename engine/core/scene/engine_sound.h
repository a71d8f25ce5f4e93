// Sound effects of the engine: playing a file and setting a playing sound's volume against
// the current scene's sound volume and cut-off, and the factor by which a positional sound
// fades with its distance from the scene's camera target.
#pragma once

#include <string>

#include "framework/base/geometry.h"

// Stops the sound *audioId refers to (and marks it invalid), then plays file at the scene's
// sound volume times volume: false for a null id pointer or an empty name, true without
// playing when that volume is not above the scene's cut-off, else whether play2d gave a
// valid id (stored in *audioId). Without a scene the volume is 1.0 and the cut-off 0.
bool vykcom_PlaySound(int* audioId, const std::string& file, bool loop, float volume);
// With a current scene and a valid *audioId: the sound plays on at the scene's sound volume
// times volume when that is above the scene's cut-off, else it is stopped and *audioId made
// invalid. Answers whether *audioId was valid on entry.
bool vykcom_SetSoundVolume(int& audioId, float volume);
// Plays file once at volume 1.0, keeping no id.
void vykcom_PlaySoundOnce(const std::string& file);

// With a current scene: 0 when point (scene coordinates) lies farther than maxDistance from
// the camera target, else min(1, referenceDistance / distance) (1 at distance 0). 0 without
// a scene.
float vykcom_DistanceVolumeFactor(const fw::Vec2& point, float referenceDistance, float maxDistance);
