// state_dump: prints the keys of a game-state file (packed value-map data) as sorted text, one
// line per key: the key, a blank and the value's type ("0_money int"); with --values also a
// blank and the value ("0_money int 10"; a list or map shows its entry count in brackets).
// Used to look into a saved game and by the program test that follows the state file
// through a game.
//
//   state_dump [--values] <state file>   exit status 0, or 1 when the file cannot be read or
//                                        unpacked
#include <cstdio>
#include <cstring>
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

std::string valueText(const fw::Value& value)
{
    switch (value.getType()) {
    case fw::Value::Type::VECTOR: return "[" + std::to_string(value.asValueVector().size()) + "]";
    case fw::Value::Type::MAP: return "[" + std::to_string(value.asValueMap().size()) + "]";
    case fw::Value::Type::INT_KEY_MAP: return "[" + std::to_string(value.asIntKeyMap().size()) + "]";
    default: return value.asString();
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool withValues = argc == 3 && std::strcmp(argv[1], "--values") == 0;
    if (argc != 2 && !withValues) {
        std::fprintf(stderr, "usage: state_dump [--values] <state file>\n");
        return 1;
    }
    fw::FileUtils* files = fw::FileUtils::getInstance();
    const std::string path = argv[argc - 1];
    if (!files->isFileExist(path)) {
        std::fprintf(stderr, "state_dump: %s not found\n", path.c_str());
        return 1;
    }
    fw::ValueMap map;
    if (!vykutils_DataToValueMap(files->getDataFromFile(path), map)) {
        std::fprintf(stderr, "state_dump: %s is no packed value-map data\n", path.c_str());
        return 1;
    }
    std::map<std::string, const fw::Value*> sorted;
    for (const auto& entry : map)
        sorted[entry.first] = &entry.second;
    for (const auto& entry : sorted) {
        if (withValues)
            std::printf("%s %s %s\n", entry.first.c_str(), typeName(entry.second->getType()),
                        valueText(*entry.second).c_str());
        else
            std::printf("%s %s\n", entry.first.c_str(), typeName(entry.second->getType()));
    }
    return 0;
}
