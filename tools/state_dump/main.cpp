// state_dump: prints the keys of a game-state file (packed value-map data) as sorted text, one
// line per key: the key, a blank and the value's type ("0_money int"). Used to look into a
// saved game and by the program test that follows the state file through a game.
//
//   state_dump <state file>     exit status 0, or 1 when the file cannot be read or unpacked
#include <cstdio>
#include <map>
#include <string>

#include "engine/core/data/packed_data.h"
#include "framework/base/file_utils.h"

namespace {

const char* typeName(fw::Value::Type type)
{
    switch (type) {
    case fw::Value::Type::NONE: return "none";
    case fw::Value::Type::BYTE: return "byte";
    case fw::Value::Type::INTEGER: return "int";
    case fw::Value::Type::UNSIGNED: return "unsigned";
    case fw::Value::Type::FLOAT: return "float";
    case fw::Value::Type::DOUBLE: return "double";
    case fw::Value::Type::BOOLEAN: return "bool";
    case fw::Value::Type::STRING: return "text";
    case fw::Value::Type::VECTOR: return "list";
    case fw::Value::Type::MAP: return "map";
    case fw::Value::Type::INT_KEY_MAP: return "intmap";
    }
    return "unknown";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: state_dump <state file>\n");
        return 1;
    }
    fw::FileUtils* files = fw::FileUtils::getInstance();
    const std::string path = argv[1];
    if (!files->isFileExist(path)) {
        std::fprintf(stderr, "state_dump: %s not found\n", path.c_str());
        return 1;
    }
    fw::ValueMap map;
    if (!vykutils_DataToValueMap(files->getDataFromFile(path), map)) {
        std::fprintf(stderr, "state_dump: %s is no packed value-map data\n", path.c_str());
        return 1;
    }
    std::map<std::string, fw::Value::Type> sorted;
    for (const auto& entry : map)
        sorted[entry.first] = entry.second.getType();
    for (const auto& entry : sorted)
        std::printf("%s %s\n", entry.first.c_str(), typeName(entry.second));
    return 0;
}
