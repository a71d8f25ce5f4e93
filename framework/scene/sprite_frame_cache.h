// SpriteFrameCache: sprite frames by name, loaded from atlas property lists. An atlas plist
// holds a "frames" dictionary (frame name -> rectangle, offset, rotation and original size,
// in any of the four layouts the packing tools write: format 0 to 3) and a "metadata"
// dictionary naming the texture file, which is looked for beside the plist (the plist's own
// name with ".png" when none is given). Malformed entries are skipped with a log line.
#pragma once

#include "framework/base/value.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace fw {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache
{
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Loads every frame of an atlas plist; false (and a log line) when the file, its frames
    // or its texture are missing or unreadable. Frames already cached under a name are kept.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with the texture given (or loaded from textureFileName).
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    // Adds the frames of an already parsed atlas dictionary on texture; returns how many were
    // added.
    std::size_t addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    // Null (and a log line) for an unknown name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    std::size_t getSpriteFrameCount() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();

    std::unordered_map<std::string, SpriteFrame*> _frames; // retained
    std::unordered_map<std::string, std::string> _aliases; // alias -> frame name
    std::unordered_set<std::string> _loadedFiles;
};

} // namespace fw
