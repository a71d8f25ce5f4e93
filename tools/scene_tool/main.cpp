// scene_tool: turns scene text sources into the scene and adjust files the engine loads.
// Usage: scene_tool <output folder> <source>...
#include <cstdio>

#include "framework/base/file_utils.h"
#include "tools/scene_tool/scene_source.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: scene_tool <output folder> <source>...\n");
        return 2;
    }
    const std::string outFolder = argv[1];
    for (int index = 2; index < argc; ++index) {
        const std::string path = argv[index];
        const std::string text = fw::FileUtils::getInstance()->getStringFromFile(path);
        if (text.empty()) {
            std::fprintf(stderr, "%s: cannot read the source\n", path.c_str());
            return 1;
        }
        SceneSource source;
        std::string error;
        if (!parseSceneSource(text, source, error) || !writeSceneFiles(source, outFolder, error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
