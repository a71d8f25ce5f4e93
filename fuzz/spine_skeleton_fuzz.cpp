// Feeds arbitrary bytes to the skeleton JSON reader over a fixed atlas. Whatever it reads is
// then shown in a skeleton node that plays each animation, looping and once, through a few
// updates and draws, with every skin applied in turn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/base/autorelease_pool.h"
#include "framework/base/log.h"
#include "framework/base/mat4.h"
#include "framework/render/image.h"
#include "framework/render/renderer.h"
#include "framework/spine/skeleton_animation.h"
#include "framework/spine/skeleton_data.h"
#include "framework/spine/skeleton_json.h"

namespace {

// Regions of the figure used by the seed skeletons.
const char* const atlasText = "\nfuzz.png\nsize: 32,32\n"
                              "body\n xy: 0, 0\n size: 8, 12\n orig: 10, 16\n offset: 1, 2\n"
                              "arm\n rotate: true\n xy: 16, 0\n size: 4, 12\n"
                              "skin-a/head\n xy: 0, 16\n size: 8, 8\n"
                              "skin-b/head\n xy: 8, 16\n size: 8, 8\n"
                              "cloth\n xy: 16, 16\n size: 16, 16\n";

// Writes a small page image to a temporary folder, so that drawing finds a texture, and reads
// the atlas over it.
std::shared_ptr<fw::spine::Atlas> makeAtlas()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "spine_skeleton_fuzz";
    std::filesystem::create_directories(folder);
    const std::vector<unsigned char> pixels(32 * 32 * 4, 200);
    if (!fw::Image::savePixelsToPNG((folder / "fuzz.png").string(), pixels.data(), 32, 32)) std::abort();
    return fw::spine::Atlas::createFromText(atlasText, folder.string(), "fuzz.atlas");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fw::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    static const auto atlas = makeAtlas();
    if (!atlas || !atlas->getPages()[0]->getTexture()) std::abort();

    const std::string json(reinterpret_cast<const char*>(data), size);
    const auto skeletonData = fw::spine::readSkeletonJson(json, atlas, 1.0f, "fuzz.json");
    if (!skeletonData) return 0;

    fw::spine::SkeletonAnimation* node = fw::spine::SkeletonAnimation::createWithData(skeletonData);
    if (!node) std::abort();
    fw::Renderer renderer;
    const float steps[] = {0.0f, 0.1f, 0.5f, 2.0f};
    for (const auto& skin : skeletonData->skins) {
        node->setSkin(skin->name);
        for (const fw::spine::Animation& animation : skeletonData->animations) {
            for (bool loop : {true, false}) {
                node->setAnimation(0, animation.name, loop);
                for (float step : steps) {
                    node->update(step);
                    node->draw(&renderer, fw::Mat4::IDENTITY, 0);
                    renderer.clean();
                    // The box walks every attachment's vertices once more.
                    node->getBoundingBox();
                }
            }
        }
    }
    node->clearTracks();
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
