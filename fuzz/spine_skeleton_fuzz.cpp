// Feeds arbitrary bytes to the skeleton JSON reader over an atlas that has a region for every
// name the input could ask for (each string the input holds), so reading goes past the first
// attachment of any file. Whatever it reads is shown in a skeleton node that plays each
// animation, looping and once, through a few updates and draws, with no skin and then with
// every skin applied in turn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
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

constexpr std::size_t kMaxNames = 512;

// Writes a small page image to a temporary folder once, so that drawing finds a texture.
const std::string& pageFolder()
{
    static const std::string folder = [] {
        const std::filesystem::path path = std::filesystem::temp_directory_path() / "spine_skeleton_fuzz";
        std::filesystem::create_directories(path);
        const std::vector<unsigned char> pixels(32 * 32 * 4, 200);
        if (!fw::Image::savePixelsToPNG((path / "fuzz.png").string(), pixels.data(), 32, 32)) std::abort();
        return path.string();
    }();
    return folder;
}

// Every quoted string of the input that can stand as an atlas region name line.
std::set<std::string_view> quotedNames(std::string_view json)
{
    std::set<std::string_view> names;
    std::size_t start = json.find('"');
    while (start != std::string_view::npos && names.size() < kMaxNames) {
        const std::size_t end = json.find('"', start + 1);
        if (end == std::string_view::npos) break;
        const std::string_view name = json.substr(start + 1, end - start - 1);
        const bool fits = !name.empty() && name.size() < 128 && name.front() > ' ' && name.back() > ' ' &&
                          name.find_first_of(":\r\n") == std::string_view::npos;
        if (fits) names.insert(name);
        start = json.find('"', end + 1);
    }
    return names;
}

// An atlas whose every region is one 8 x 8 square of the page, rotated every other name.
std::shared_ptr<fw::spine::Atlas> atlasFor(std::string_view json)
{
    std::string text = "\nfuzz.png\nsize: 32,32\n";
    bool rotate = false;
    for (std::string_view name : quotedNames(json)) {
        text.append(name.data(), name.size());
        text += rotate ? "\n rotate: true\n xy: 8, 8\n size: 8, 8\n orig: 10, 12\n offset: 1, 2\n"
                       : "\n xy: 0, 0\n size: 8, 8\n";
        rotate = !rotate;
    }
    return fw::spine::Atlas::createFromText(text, pageFolder(), "fuzz.atlas");
}

void play(fw::spine::SkeletonAnimation& node, const fw::spine::SkeletonData& data, fw::Renderer& renderer)
{
    const float steps[] = {0.0f, 0.1f, 0.5f, 2.0f};
    for (const fw::spine::Animation& animation : data.animations) {
        for (bool loop : {true, false}) {
            node.setAnimation(0, animation.name, loop);
            for (float step : steps) {
                node.update(step);
                node.draw(&renderer, fw::Mat4::IDENTITY, 0);
                renderer.clean();
                // The box walks every attachment's vertices once more.
                node.getBoundingBox();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fw::setLogSink([](const std::string&) {}), true);
    (void)quiet;

    const std::string json(reinterpret_cast<const char*>(data), size);
    const auto atlas = atlasFor(json);
    if (!atlas) return 0;
    const auto skeletonData = fw::spine::readSkeletonJson(json, atlas, 1.0f, "fuzz.json");
    if (!skeletonData) return 0;

    fw::spine::SkeletonAnimation* node = fw::spine::SkeletonAnimation::createWithData(skeletonData);
    if (!node) std::abort();
    fw::Renderer renderer;
    play(*node, *skeletonData, renderer);
    for (const auto& skin : skeletonData->skins) {
        node->setSkin(skin->name);
        play(*node, *skeletonData, renderer);
    }
    node->clearTracks();
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
