// Parsing of scene text sources and writing of the scene and adjust files.
#include "tools/scene_tool/scene_source.h"

#include <sstream>

#include "engine/core/data/packed_data.h"
#include "framework/base/data.h"
#include "framework/base/file_utils.h"

namespace {

// Turns the text of a scene source into two value maps and writes them as a pair of files.
// parseSceneSource hands each trimmed line to parseLine, which switches the current map at a
// bracketed heading and stores entries in it, with parseTypedValue converting what follows the
// equals sign. These two report errors without a position, and parseSceneSource puts the line
// number in front. writeSceneFiles builds its paths from the name, root and type, so it should get
// a source that parsed successfully.
std::string trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The number must use up the whole text: for "1.5" the stream reads 1 and stops at the point,
// short of the end, so the result is false. Empty text and numbers outside the range of int set
// the fail state and are refused too.
bool parseInt(const std::string& text, int& out)
{
    std::istringstream stream(text);
    stream >> out;
    return !stream.fail() && stream.eof();
}

bool parseDouble(const std::string& text, double& out)
{
    std::istringstream stream(text);
    // The classic locale keeps the point as the decimal sign, so "0.5" reads the same under any
    // global locale.
    stream.imbue(std::locale::classic());
    stream >> out;
    return !stream.fail() && stream.eof();
}

// Turns "kind value" into a value.
bool parseTypedValue(const std::string& typed, fw::Value& out, std::string& error)
{
    const std::size_t space = typed.find(' ');
    const std::string kind = typed.substr(0, space);
    // A kind standing alone has an empty value: "text" then gives an empty text, while "int" fails
    // in parseInt.
    const std::string value = space == std::string::npos ? std::string() : trim(typed.substr(space + 1));
    if (kind == "text") {
        out = fw::Value(value);
        return true;
    }
    if (kind == "int") {
        int number = 0;
        if (!parseInt(value, number)) return error = "not an integer: " + value, false;
        out = fw::Value(number);
        return true;
    }
    if (kind == "float" || kind == "double") {
        double number = 0.0;
        if (!parseDouble(value, number)) return error = "not a number: " + value, false;
        out = kind == "float" ? fw::Value(static_cast<float>(number)) : fw::Value(number);
        return true;
    }
    if (kind == "bool") {
        if (value != "true" && value != "false") return error = "not true or false: " + value, false;
        out = fw::Value(value == "true");
        return true;
    }
    if (kind == "ints") {
        fw::ValueVector list;
        std::istringstream items(value);
        std::string item;
        // An empty value gives an empty list and a comma at the end adds no item, but "200,,201"
        // is refused because its middle item is empty.
        while (std::getline(items, item, ',')) {
            int number = 0;
            if (!parseInt(trim(item), number)) return error = "not an integer: " + item, false;
            list.emplace_back(number);
        }
        out = fw::Value(std::move(list));
        return true;
    }
    error = "unknown kind: " + kind;
    return false;
}

// section belongs to the caller and is passed by reference, so a heading on one line stays in
// force for the lines after it.
bool parseLine(const std::string& line, SceneSource& source, fw::ValueMap*& section, std::string& error)
{
    if (line.empty() || line[0] == '#') return true;
    if (line == "[scene]") return section = &source.sceneMap, true;
    if (line == "[adjust]") return section = &source.adjustMap, true;
    // The first "=" splits the line, so a text value may hold further ones.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
        const std::size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : trim(line.substr(space + 1));
        if (word == "name") return source.name = value, true;
        if (word == "type") return source.type = value, true;
        if (word == "root") return source.root = value, true;
        error = "unknown line";
        return false;
    }
    if (!section) return error = "entry before [scene] or [adjust]", false;
    // The check on equals keeps the index in range when a line starts with "=".
    const bool append = equals > 0 && line[equals - 1] == '+';
    const std::string key = trim(line.substr(0, append ? equals - 1 : equals));
    const std::string rest = trim(line.substr(equals + 1));
    if (key.empty()) return error = "entry without key", false;
    if (append) {
        const auto found = section->find(key);
        if (found == section->end() || found->second.getType() != fw::Value::Type::STRING)
            return error = "+= on " + key + ", which holds no text", false;
        // The added part carries no kind word and is joined with nothing between: "Floor:0,200;"
        // and "Crate:1,201;" become "Floor:0,200;Crate:1,201;".
        found->second = fw::Value(found->second.asString() + rest);
        return true;
    }
    // A second entry of a key would silently replace the first: two places given one tag
    // mix their rows into one place.
    if (section->count(key) != 0) return error = key + " is set twice", false;
    fw::Value value;
    if (!parseTypedValue(rest, value, error)) return false;
    (*section)[key] = std::move(value);
    return true;
}

} // namespace

// Fills source as it reads, so after a failure it can still hold the entries that came before the
// bad line.
bool parseSceneSource(const std::string& text, SceneSource& source, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    fw::ValueMap* section = nullptr;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::string lineError;
        if (!parseLine(trim(line), source, section, lineError)) {
            error = "line " + std::to_string(number) + ": " + lineError;
            return false;
        }
    }
    if (source.name.empty() || source.root.empty()) return error = "the source needs a name and a root", false;
    // This also catches a source without a type line, whose type is still empty.
    if (source.type != "rlub" && source.type != "rlu") return error = "the type must be rlub or rlu", false;
    return true;
}

bool writeSceneFiles(const SceneSource& source, const std::string& outFolder, std::string& error)
{
    fw::FileUtils* files = fw::FileUtils::getInstance();
    const std::string sceneFolder = outFolder + "/scenes/";
    const std::string adjustFolder = outFolder + "/" + source.root + "/";
    if (!files->createDirectory(sceneFolder) || !files->createDirectory(adjustFolder))
        return error = "cannot make the folders in " + outFolder, false;
    const std::string scenePath = sceneFolder + source.name + "." + source.type;
    const std::string adjustPath = adjustFolder + source.name + (source.type == "rlub" ? ".adjb" : ".adj");
    if (source.type == "rlu") {
        if (!files->writeValueMapToFile(source.sceneMap, scenePath)) return error = "cannot write " + scenePath, false;
        if (!files->writeValueMapToFile(source.adjustMap, adjustPath))
            return error = "cannot write " + adjustPath, false;
        return true;
    }
    // Both maps are packed before either file is written, so a packing failure leaves the files on
    // disk as they were.
    fw::Data sceneData;
    fw::Data adjustData;
    if (!vykutils_ValueMapToData(&source.sceneMap, sceneData, true, false) ||
        !vykutils_ValueMapToData(&source.adjustMap, adjustData, true, false))
        return error = "cannot pack " + source.name, false;
    if (!files->writeDataToFile(sceneData, scenePath)) return error = "cannot write " + scenePath, false;
    if (!files->writeDataToFile(adjustData, adjustPath)) return error = "cannot write " + adjustPath, false;
    return true;
}
