// SpriteFrameCache: reading atlas property lists into sprite frames.
#include "framework/scene/sprite_frame_cache.h"

#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/render/texture2d.h"
#include "framework/render/texture_cache.h"
#include "framework/scene/sprite_frame.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace fw {

namespace {

SpriteFrameCache* instance = nullptr;

// Reads the numbers of "{a,b}" or "{{a,b},{c,d}}" in order; false unless exactly count finite
// numbers are found.
bool readNumbers(const std::string& text, float* out, int count)
{
    int found = 0;
    const char* p = text.c_str();
    while (*p) {
        // Braces, commas and blanks are all plain separators, so nesting is not checked:
        // "{{2,3},{40,50}}" gives 2, 3, 40, 50, and so would "2 3 40 50".
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        char* end = nullptr;
        const double value = std::strtod(p, &end);
        // When strtod converts nothing, end stays at p, and going on would loop forever. The
        // finite test is needed because strtod accepts "nan" and "inf". The count test stops a
        // surplus number from being written past the end of out.
        if (end == p || !std::isfinite(value) || found == count) return false;
        out[found++] = static_cast<float>(value);
        p = end;
    }
    return found == count;
}

bool rectFromString(const std::string& text, Rect* rect)
{
    float v[4];
    // Parsing into a local array leaves the caller's rectangle untouched on failure.
    if (!readNumbers(text, v, 4)) return false;
    *rect = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

bool pairFromString(const std::string& text, float* a, float* b)
{
    float v[2];
    if (!readNumbers(text, v, 2)) return false;
    *a = v[0];
    *b = v[1];
    return true;
}

const Value* find(const ValueMap& map, const char* key)
{
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

// A missing key reads as 0, so an absent width or height in format 0 is caught by the size check
// at the end of readFrame.
float number(const ValueMap& map, const char* key)
{
    const Value* value = find(map, key);
    return value ? value->asFloat() : 0.0f;
}

// A missing or non-string entry becomes empty text, in which readNumbers finds no numbers, so a
// required field then fails the frame.
std::string text(const ValueMap& map, const char* key)
{
    const Value* value = find(map, key);
    return value && value->getType() == Value::Type::STRING ? value->asString() : std::string();
}

struct FrameFacts
{
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

// One frame entry in the layout of the given format; false when it is malformed.
bool readFrame(const ValueMap& entry, int format, FrameFacts* facts)
{
    switch (format) {
    case 0: {
        facts->rect =
            Rect(number(entry, "x"), number(entry, "y"), number(entry, "width"), number(entry, "height"));
        facts->offset = Vec2(number(entry, "offsetX"), number(entry, "offsetY"));
        // Negative original sizes are accepted by magnitude: -64 becomes 64.
        facts->originalSize =
            Size(std::fabs(number(entry, "originalWidth")), std::fabs(number(entry, "originalHeight")));
        break;
    }
    case 1:
    case 2: {
        if (!rectFromString(text(entry, "frame"), &facts->rect)) return false;
        // Formats 1 and 2 share their keys here, except that rotation is read for format 2 alone;
        // format 1 keeps the default of false.
        if (format == 2) {
            const Value* rotated = find(entry, "rotated");
            facts->rotated = rotated && rotated->asBool();
        }
        if (!pairFromString(text(entry, "offset"), &facts->offset.x, &facts->offset.y)) return false;
        if (!pairFromString(text(entry, "sourceSize"), &facts->originalSize.width,
                            &facts->originalSize.height)) {
            return false;
        }
        break;
    }
    case 3: {
        if (!rectFromString(text(entry, "textureRect"), &facts->rect)) return false;
        Size spriteSize;
        // The size is optional. When it parses it replaces the size from textureRect while the
        // origin stays; otherwise the textureRect size stands.
        if (pairFromString(text(entry, "spriteSize"), &spriteSize.width, &spriteSize.height)) {
            facts->rect.size = spriteSize;
        }
        const Value* rotated = find(entry, "textureRotated");
        facts->rotated = rotated && rotated->asBool();
        if (!pairFromString(text(entry, "spriteOffset"), &facts->offset.x, &facts->offset.y)) return false;
        if (!pairFromString(text(entry, "spriteSourceSize"), &facts->originalSize.width,
                            &facts->originalSize.height)) {
            return false;
        }
        break;
    }
    default:
        return false;
    }
    const Rect& r = facts->rect;
    // Writing the test as "not greater than zero" also rejects NaN, which a plain "<= 0" would let
    // through.
    if (!(r.size.width > 0.0f) || !(r.size.height > 0.0f) || r.origin.x < 0.0f || r.origin.y < 0.0f)
        return false;
    // One unusable side replaces the whole original size with the rectangle's, so the frame is
    // then treated as untrimmed in size.
    if (!(facts->originalSize.width > 0.0f) || !(facts->originalSize.height > 0.0f))
        facts->originalSize = r.size;
    return true;
}

// Keeps the trailing slash so a file name can be appended directly: "atlas/ui.plist" gives
// "atlas/", and "ui.plist" gives an empty string.
std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    if (!instance) instance = new SpriteFrameCache();
    return instance;
}

void SpriteFrameCache::destroyInstance()
{
    // The destructor releases the cached frames. Resetting the pointer lets the next getInstance
    // build a fresh, empty cache.
    delete instance;
    instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache()
{
    removeSpriteFrames();
}

namespace {

// The atlas layout number, or -1 (and a log line) when the dictionary is not a usable atlas.
int atlasFormat(const ValueMap& dictionary)
{
    const Value* frames = find(dictionary, "frames");
    if (!frames || frames->getType() != Value::Type::MAP) {
        log("SpriteFrameCache: the atlas has no frames dictionary");
        return -1;
    }
    // A dictionary without metadata, or without a format in it, is read as format 0.
    int format = 0;
    const Value* metadata = find(dictionary, "metadata");
    if (metadata && metadata->getType() == Value::Type::MAP) {
        const Value* formatValue = find(metadata->asValueMap(), "format");
        if (formatValue) format = formatValue->asInt();
    }
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: atlas format %d is not supported", format);
        return -1;
    }
    return format;
}

// Separates a file that needs no work from a failure: both file loaders return true for
// AlreadyLoaded and false for Failed.
enum class AtlasFile { Failed, AlreadyLoaded, Read };

// Finds the plist and, unless it is among the loaded files, reads it into *dictionary. Failed
// (and a log line) when the file is missing or not a usable atlas.
AtlasFile readAtlasFile(const std::string& plist, const std::unordered_set<std::string>& loadedFiles,
                        std::string* fullPath, ValueMap* dictionary)
{
    *fullPath = FileUtils::getInstance()->fullPathForFilename(plist);
    if (fullPath->empty()) {
        log("SpriteFrameCache: atlas %s not found", plist.c_str());
        return AtlasFile::Failed;
    }
    // The resolved path is the key, so different spellings that resolve to the same path count as
    // one file and it is not parsed again.
    if (loadedFiles.count(*fullPath)) return AtlasFile::AlreadyLoaded;
    *dictionary = FileUtils::getInstance()->getValueMapFromFile(*fullPath);
    if (atlasFormat(*dictionary) < 0) {
        log("SpriteFrameCache: atlas %s is empty or unreadable", plist.c_str());
        return AtlasFile::Failed;
    }
    return AtlasFile::Read;
}

} // namespace

std::size_t SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture)
{
    if (!texture) {
        log("SpriteFrameCache: frames need a texture");
        return 0;
    }
    const int format = atlasFormat(dictionary);
    if (format < 0) return 0;
    // atlasFormat has already checked that this entry exists and is a map, which is why it is used
    // below without a test.
    const Value* framesValue = find(dictionary, "frames");

    std::size_t added = 0;
    for (const auto& entry : framesValue->asValueMap()) {
        const std::string& name = entry.first;
        // The first frame under a name wins, and its repeat is skipped together with its aliases.
        // Replacing a frame takes addSpriteFrame directly.
        if (_frames.count(name)) continue;
        if (entry.second.getType() != Value::Type::MAP) {
            log("SpriteFrameCache: frame %s is not a dictionary; skipped", name.c_str());
            continue;
        }
        const ValueMap& frameDict = entry.second.asValueMap();
        FrameFacts facts;
        if (!readFrame(frameDict, format, &facts)) {
            log("SpriteFrameCache: frame %s is malformed; skipped", name.c_str());
            // A bad entry costs just itself; the rest of the atlas still loads.
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, facts.rect, facts.rotated, facts.offset,
                                                            facts.originalSize);
        if (!frame) continue;
        // The frame arrives autoreleased; addSpriteFrame takes the reference that keeps it alive
        // in the cache.
        addSpriteFrame(frame, name);
        ++added;
        if (format == 3) {
            const Value* aliases = find(frameDict, "aliases");
            if (aliases && aliases->getType() == Value::Type::VECTOR) {
                for (const Value& alias : aliases->asValueVector()) {
                    // An alias maps to the frame's name, not to the frame, so a lookup follows
                    // whatever is stored under that name at the time. A later alias with the same
                    // text overwrites the earlier one.
                    if (alias.getType() == Value::Type::STRING) _aliases[alias.asString()] = name;
                }
            }
        }
    }
    return added;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName)
{
    std::string fullPath;
    ValueMap dictionary;
    const AtlasFile read = readAtlasFile(plist, _loadedFiles, &fullPath, &dictionary);
    if (read != AtlasFile::Read) return read == AtlasFile::AlreadyLoaded;

    std::string texturePath = textureFileName;
    // The texture name is chosen in order: the caller's argument as given, textureFileName,
    // realTextureFileName, then the plist's own name. Names from metadata are relative to the
    // plist's directory. Without any, "atlas/ui.plist" leads to "atlas/ui.png".
    if (texturePath.empty()) {
        const Value* metadata = find(dictionary, "metadata");
        if (metadata && metadata->getType() == Value::Type::MAP) {
            texturePath = text(metadata->asValueMap(), "textureFileName");
            if (texturePath.empty()) texturePath = text(metadata->asValueMap(), "realTextureFileName");
        }
        if (!texturePath.empty()) {
            texturePath = directoryOf(fullPath) + texturePath;
        } else {
            const std::size_t dot = fullPath.find_last_of('.');
            texturePath = (dot == std::string::npos ? fullPath : fullPath.substr(0, dot)) + ".png";
        }
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        log("SpriteFrameCache: atlas %s: texture %s cannot be loaded", plist.c_str(), texturePath.c_str());
        return false;
    }
    addSpriteFramesWithDictionary(dictionary, texture);
    // Recorded after the texture has loaded, so a call that failed on the texture can be repeated.
    // The number of frames added is not looked at: an atlas whose names were all present still
    // counts as loaded.
    _loadedFiles.insert(fullPath);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture)
{
    std::string fullPath;
    ValueMap dictionary;
    const AtlasFile read = readAtlasFile(plist, _loadedFiles, &fullPath, &dictionary);
    if (read != AtlasFile::Read) return read == AtlasFile::AlreadyLoaded;
    addSpriteFramesWithDictionary(dictionary, texture);
    _loadedFiles.insert(fullPath);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName)
{
    if (!frame) return;
    // Retaining before the release below keeps the frame alive when the same one is stored again
    // under its name.
    frame->retain();
    auto found = _frames.find(frameName);
    if (found != _frames.end()) {
        found->second->release();
        found->second = frame;
    } else {
        _frames.emplace(frameName, frame);
    }
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const
{
    return _loadedFiles.count(FileUtils::getInstance()->fullPathForFilename(plist)) != 0;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    auto found = _frames.find(name);
    // Real names take precedence over aliases, and an alias is followed one step. If its target
    // has been removed, the second find fails too and the result is null.
    if (found == _frames.end()) {
        auto alias = _aliases.find(name);
        if (alias != _aliases.end()) found = _frames.find(alias->second);
    }
    if (found == _frames.end()) {
        log("SpriteFrameCache: no frame named %s", name.c_str());
        return nullptr;
    }
    // The cache keeps its own reference and adds none for the caller, who must retain the frame to
    // hold it beyond its removal from the cache.
    return found->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    // Looks at real names alone, so passing an alias removes nothing.
    auto found = _frames.find(name);
    if (found == _frames.end()) return;
    found->second->release();
    _frames.erase(found);
}

void SpriteFrameCache::removeSpriteFrames()
{
    for (auto& entry : _frames)
        entry.second->release();
    _frames.clear();
    _aliases.clear();
    // Forgetting the files is what allows the same plists to be read again. Frames retained
    // elsewhere outlive the cache's release.
    _loadedFiles.clear();
}

} // namespace fw
