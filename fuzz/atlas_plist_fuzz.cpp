// Feeds arbitrary bytes to the atlas reader: property-list XML into sprite frames on a small
// texture, then a sprite shown with each frame. Every frame kept must have a positive size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/base/autorelease_pool.h"
#include "framework/base/log.h"
#include "framework/base/plist.h"
#include "framework/render/texture2d.h"
#include "framework/scene/sprite.h"
#include "framework/scene/sprite_frame.h"
#include "framework/scene/sprite_frame_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The comma expression installs the empty log sink and yields true, so the static's
    // initialiser does it once per process, not once per input.
    static const bool quiet = (fw::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    // Made on the first input and shared by all later ones; it is never released here.
    static fw::Texture2D* texture = [] {
        static const unsigned char pixels[4 * 4 * 4] = {};
        auto* t = new fw::Texture2D();
        t->initWithData(pixels, 4, 4);
        return t;
    }();

    const fw::ValueMap dictionary =
        fw::plist::valueMapFromXml(reinterpret_cast<const char*>(data), size, "fuzz");
    fw::SpriteFrameCache* cache = fw::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithDictionary(dictionary, texture);

    auto frames = dictionary.find("frames");
    // The input may lack "frames" or give it another type, so the type is checked before the map
    // is read.
    if (frames != dictionary.end() && frames->second.getType() == fw::Value::Type::MAP) {
        for (const auto& entry : frames->second.asValueMap()) {
            fw::SpriteFrame* frame = cache->getSpriteFrameByName(entry.first);
            // An entry the reader did not keep is a valid outcome, not a failure.
            if (!frame) continue;
            // Written as a negated comparison so that NaN aborts too: NaN > 0 is false, whereas a
            // "<= 0" test would let it pass.
            if (!(frame->getRect().size.width > 0.0f) || !(frame->getRect().size.height > 0.0f)) std::abort();
            fw::Sprite* sprite = fw::Sprite::createWithSpriteFrame(frame);
            if (!sprite) std::abort();
            sprite->setFlippedX(true);
        }
    }
    // The cache is a singleton that outlives this call; frames left in it could answer a later
    // input's lookup by the same name.
    cache->removeSpriteFrames();
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
