// String helpers shared by the engine's text readers.
#include "engine/core/data/string_utils.h"

#include <algorithm>
#include <cctype>

// Cuts texts into parts and cleans the parts up, working only on the strings passed in. The
// splitter here is the base: the tokenizer runs it and trims each piece, and the word list is that
// tokenizer with a comma. Path and file names are instead cut once, at their last separator, with
// the result telling whether there was one. Results go to output parameters, and the splitting
// functions append to their list, so a caller who wants only the new parts must pass an empty one.
void vykutils_SplitString(const std::string& text, const std::string& delimiter, std::deque<std::string>& out,
                          bool skipEmpty)
{
    // An empty delimiter would be found at every position without moving start, and the loop would
    // never end.
    if (delimiter.empty()) {
        if (!text.empty()) out.push_back(text);
        return;
    }
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type found = text.find(delimiter, start);
        if (found == std::string::npos) break;
        // The text "a,,b" gives "a", an empty part and "b", or just "a" and "b" with skipEmpty.
        if (found > start || !skipEmpty) out.push_back(text.substr(start, found - start));
        start = found + delimiter.size();
    }
    if (start < text.size()) out.push_back(text.substr(start));
}

std::deque<std::string> vykutils_SplitWordList(const std::string& text)
{
    std::deque<std::string> words;
    vykcom_ParseDooParams(text, ",", words, true);
    return words;
}

std::deque<std::string> vykutils_MakeStringList(const char* first, const char* second, const char* third,
                                                const char* fourth)
{
    std::deque<std::string> list;
    for (const char* text : {first, second, third, fourth})
        if (text) list.emplace_back(text);
    return list;
}

void vykcom_ParseDooParams(const std::string& text, const std::string& delimiter,
                           std::deque<std::string>& out, bool skipEmpty)
{
    std::deque<std::string> pieces;
    vykutils_SplitString(text, delimiter, pieces, skipEmpty);
    for (std::string& piece : pieces) {
        // Only blanks are trimmed, so tabs and line ends stay. A piece made of blanks gets past
        // skipEmpty and is dropped by the check below.
        vykcom_TrimChar(piece, ' ');
        if (!piece.empty()) out.push_back(std::move(piece));
    }
}

void vykcom_TrimChar(std::string& text, char character)
{
    const std::string::size_type first = text.find_first_not_of(character);
    // Nothing else was found, so the text is empty or made only of the character. Past this point
    // the search from the end must succeed.
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    const std::string::size_type last = text.find_last_not_of(character);
    text = text.substr(first, last - first + 1);
}

void vykcom_ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty()) return;
    std::string::size_type position = 0;
    while ((position = text.find(from, position)) != std::string::npos) {
        text.replace(position, from.size(), to);
        // Steps over the inserted text: replacing "a" by "aa" in "aba" gives "aabaa" and stops.
        position += to.size();
    }
}

bool vykcom_SplitPathName(const std::string& path, std::string& folder, std::string& name)
{
    const std::string::size_type slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        folder.clear();
        name = path;
        return false;
    }
    // Folder must not be the same string as path, since it is assigned before the name is read
    // from path. "maps/a" gives "maps" and "a"; "maps/" gives an empty name.
    folder = path.substr(0, slash);
    name = path.substr(slash + 1);
    return true;
}

bool vykcom_SplitFileExtension(const std::string& fileName, std::string& base, std::string& extension)
{
    // Only the last dot counts: "a.tar.gz" gives "a.tar" and "gz", and ".png" gives an empty base.
    // A folder in front is not treated specially, so pass the name alone.
    const std::string::size_type dot = fileName.rfind('.');
    if (dot == std::string::npos) {
        base = fileName;
        extension.clear();
        return false;
    }
    base = fileName.substr(0, dot);
    extension = fileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return true;
}

void vykcom_NormalizeSlashes(std::string& path)
{
    // An empty path stays empty; adding the slash would turn it into the root folder.
    if (path.empty()) return;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.back() != '/') path.push_back('/');
}
