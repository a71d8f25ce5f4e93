// The text source of a scene, as the scene tool reads it.
//
// A source names the scene and holds two value maps: the scene map (the scene file) and the
// adjust map (the adjust file). Lines:
//   # comment                     (also blank lines)
//   name start                    the scene's base name
//   type rlub                     "rlub" (packed value-map data) or "rlu" (value-map file)
//   root r1280x800                the resource folder that holds the adjust file
//   [scene] / [adjust]            the map the following entries go to
//   Key = kind value              kind: text, int, float, double, bool, ints (comma-separated)
//   Key += value                  appends to a text entry (long texts over several lines)
// A key is set once in each map.
// Spaces around "=" and "+=" and at the ends of a line do not count.
#pragma once

#include <string>

#include "framework/base/value.h"

struct SceneSource
{
    std::string name;
    std::string type;
    std::string root;
    fw::ValueMap sceneMap;
    fw::ValueMap adjustMap;
};

// Reads text into source. False with a message naming the line when the text does not follow
// the rules above or leaves out the name, type or root.
bool parseSceneSource(const std::string& text, SceneSource& source, std::string& error);

// Writes outFolder/scenes/<name>.<type> and outFolder/<root>/<name>.adj (".adjb" for "rlub"),
// making the folders. False with a message when a file cannot be made.
bool writeSceneFiles(const SceneSource& source, const std::string& outFolder, std::string& error);
