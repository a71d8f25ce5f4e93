// The movie text: the list of armatures a movie plays and the animations each one plays, in
// the form "armature,animation,animation;armature,animation". Both splits drop empty pieces:
// the first piece of an item names its armature, the rest are its animations in order, and
// an item without pieces is left out.
#pragma once

#include <string>
#include <vector>

// One armature of a movie and the animations it plays one after another.
struct vyk_MovieItem
{
    std::string armature;
    std::vector<std::string> animations;
};

// The items of text in order; empty when it names no armature.
std::vector<vyk_MovieItem> vykcom_ParseMovieText(const std::string& text);
