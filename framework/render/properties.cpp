// Properties: reading the text form (comments, pairs, namespaces), resolving parents, picking
// a namespace by path, and the typed getters.
#include "framework/render/properties.h"

#include "framework/base/file_utils.h"
#include "framework/base/geometry.h"
#include "framework/base/log.h"
#include "framework/base/vec3.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace fw {

namespace {

// Most pairs and namespaces that resolving parents may copy, and the longest chain of
// parents, so that a small file cannot ask for unbounded work.
constexpr std::size_t MAX_COPIED_ENTRIES = 200000;
constexpr int MAX_PARENT_CHAIN = 16;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The result is a view into text and lives only as long as the characters behind it. Text of
// blanks alone gives an empty view.
std::string_view trim(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin])) ++begin;
    std::size_t end = text.size();
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Runs of blanks count as one separator, so "pass   glow" gives "pass" and "glow". The views point
// into text, which must outlive them.
std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> result;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isBlank(text[at])) ++at;
        const std::size_t start = at;
        while (at < text.size() && !isBlank(text[at])) ++at;
        if (at > start) result.push_back(text.substr(start, at - start));
    }
    return result;
}

// Reads one number covering the whole (trimmed) text.
bool parseNumber(std::string_view text, float& out)
{
    // strtof needs a terminated string, which a view does not promise, hence the copy.
    const std::string number(trim(text));
    if (number.empty()) return false;
    char* end = nullptr;
    out = std::strtof(number.c_str(), &end);
    // strtof stops at the first character it cannot use, so "1.5x" ends early and is refused.
    return end == number.c_str() + number.size();
}

// The numbers of a comma-separated list; empty when any item is not a number.
std::vector<float> parseNumberList(const std::string& text)
{
    std::vector<float> numbers;
    std::string_view rest(text);
    while (true) {
        const std::size_t comma = rest.find(',');
        float value = 0.0f;
        // One bad item empties the whole list: "1,,2" and "1, 2," both fail on an empty item. For
        // "0.5, 1" the first round takes "0.5", and the second finds no comma, takes " 1" and
        // returns two numbers.
        if (!parseNumber(rest.substr(0, comma), value)) return {};
        numbers.push_back(value);
        if (comma == std::string_view::npos) return numbers;
        rest = rest.substr(comma + 1);
    }
}

} // namespace

// Turns text into a tree of Properties, then resolves the parents named in it.
class PropertiesParser
{
public:
    explicit PropertiesParser(const std::string& sourceName) : _source(sourceName) {}

    // Parents are resolved only once the whole tree is read, so a namespace may name a parent that
    // stands later in the text. Any failure drops the partial tree and gives null.
    std::unique_ptr<Properties> parse(const std::string& text)
    {
        std::vector<std::string> lines;
        if (!stripComments(text, lines)) return nullptr;
        auto root = std::unique_ptr<Properties>(new Properties());
        if (!readLines(lines, *root)) return nullptr;
        if (!resolveTree(*root, *root, 0)) return nullptr;
        return root;
    }

private:
    struct Header
    {
        std::string name;
        std::string id;
        std::string parentId;
    };

    bool fail(int line, const std::string& message)
    {
        if (line > 0)
            log("Properties %s line %d: %s", _source.c_str(), line, message.c_str());
        else
            log("Properties %s: %s", _source.c_str(), message.c_str());
        return false;
    }

    // Splits the text into lines with the comments blanked out (a block comment keeps the
    // line breaks inside it, so line numbers stay right).
    bool stripComments(const std::string& text, std::vector<std::string>& lines)
    {
        std::string line;
        bool inBlock = false;
        int blockLine = 0;
        const std::size_t size = text.size();
        for (std::size_t i = 0; i < size; ++i) {
            const char c = text[i];
            const char next = i + 1 < size ? text[i + 1] : '\0';
            if (c == '\0') {
                // Names and values are handed out as C strings: one holding a NUL could not
                // be asked for by its name.
                return fail(static_cast<int>(lines.size()) + 1, "the text holds a NUL byte");
            }
            if (c == '\n') {
                lines.push_back(std::move(line));
                // A moved-from string has no promised content, so it is cleared before the next
                // line is gathered.
                line.clear();
            } else if (inBlock) {
                if (c == '*' && next == '/') {
                    inBlock = false;
                    line += ' ';
                    ++i;
                }
            } else if (c == '/' && next == '*') {
                inBlock = true;
                blockLine = static_cast<int>(lines.size()) + 1;
                ++i;
            } else if (c == '/' && next == '/' && (line.empty() || isBlank(line.back()))) {
                while (i + 1 < size && text[i + 1] != '\n') ++i;
            } else if (c != '\r') {
                line += c;
            }
        }
        // The last line has no line break to push it. Text that ends in a line break therefore
        // adds one empty line, which readLines passes over.
        lines.push_back(std::move(line));
        if (inBlock) return fail(blockLine, "the comment opened here is not closed");
        return true;
    }

    // Splits "name id : parent", where the id and the parent are optional. "pass glow : base"
    // gives name "pass", id "glow" and parentId "base"; "pass" alone leaves the other two empty.
    bool parseHeader(std::string_view text, int line, Header& header)
    {
        const std::size_t colon = text.find(':');
        const std::vector<std::string_view> names = words(text.substr(0, colon));
        if (names.empty() || names.size() > 2)
            return fail(line, "a namespace line holds a name and an optional id, not \"" + std::string(text) + "\"");
        header.name = std::string(names[0]);
        header.id = names.size() == 2 ? std::string(names[1]) : std::string();
        header.parentId.clear();
        if (colon != std::string_view::npos) {
            const std::vector<std::string_view> parent = words(text.substr(colon + 1));
            if (parent.size() != 1)
                return fail(line, "\":\" must be followed by one parent id in \"" + std::string(text) + "\"");
            header.parentId = std::string(parent[0]);
        }
        return true;
    }

    // Adds the namespace to the innermost open one and makes it the new innermost. stack and
    // openedAt grow and shrink together, so the line of an unclosed brace can be named.
    bool open(std::vector<Properties*>& stack, std::vector<int>& openedAt, const Header& header, int line)
    {
        // The stack also holds the root, so its size is one more than the number of open
        // namespaces. The test fails when MAX_DEPTH of them are already open.
        if (static_cast<int>(stack.size()) > Properties::MAX_DEPTH)
            return fail(line, "namespaces are nested deeper than " + std::to_string(Properties::MAX_DEPTH));
        auto child = std::unique_ptr<Properties>(new Properties());
        child->_namespace = header.name;
        child->_id = header.id;
        child->_parentId = header.parentId;
        child->_enclosing = stack.back();
        // The raw pointer is taken before the move; the enclosing namespace owns the child and the
        // stack only refers to it.
        Properties* opened = child.get();
        stack.back()->_namespaces.push_back(std::move(child));
        stack.push_back(opened);
        openedAt.push_back(line);
        return true;
    }

    // Tells a namespace line from a pair without "=". Empty lines, and lines that held only
    // comments, are skipped in the search.
    static bool nextLineOpensBrace(const std::vector<std::string>& lines, std::size_t after)
    {
        for (std::size_t i = after + 1; i < lines.size(); ++i) {
            const std::string_view text = trim(lines[i]);
            if (!text.empty()) return text[0] == '{';
        }
        return false;
    }

    // Eats each line from the left, one brace, header or pair at a time, so "a { b {" opens two
    // namespaces. A pair takes the rest of its line.
    bool readLines(const std::vector<std::string>& lines, Properties& root)
    {
        std::vector<Properties*> stack{&root};
        std::vector<int> openedAt{0};
        std::optional<Header> pending; // a namespace line whose "{" is on a following line
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const int line = static_cast<int>(index) + 1;
            std::string_view rest = trim(lines[index]);
            while (!rest.empty()) {
                if (rest[0] == '}') {
                    // Only the root is left on the stack, and the root has no brace of its own to
                    // close.
                    if (stack.size() == 1) return fail(line, "\"}\" closes no namespace");
                    stack.pop_back();
                    openedAt.pop_back();
                    rest = trim(rest.substr(1));
                    continue;
                }
                if (rest[0] == '{') {
                    if (!pending) return fail(line, "\"{\" follows no namespace line");
                    if (!open(stack, openedAt, *pending, line)) return false;
                    pending.reset();
                    rest = trim(rest.substr(1));
                    continue;
                }
                if (pending) return fail(line, "the namespace line before this one is not followed by \"{\"");
                const std::size_t equals = rest.find('=');
                const std::size_t brace = rest.find('{');
                // Whichever of "=" and "{" comes first decides. In "a = {x}" the brace belongs to
                // the value; in "a { b = 1" the namespace opens first and the pair is read on the
                // next round. A closing brace after a value becomes part of it, so it needs its
                // own line.
                if (equals != std::string_view::npos && (brace == std::string_view::npos || equals < brace)) {
                    const std::string_view name = trim(rest.substr(0, equals));
                    if (name.empty()) return fail(line, "a pair has no name");
                    stack.back()->setProperty(std::string(name), std::string(trim(rest.substr(equals + 1))));
                    break;
                }
                if (brace != std::string_view::npos) {
                    Header header;
                    if (!parseHeader(rest.substr(0, brace), line, header)) return false;
                    if (!open(stack, openedAt, header, line)) return false;
                    rest = trim(rest.substr(brace + 1));
                    continue;
                }
                if (nextLineOpensBrace(lines, index)) {
                    Header header;
                    if (!parseHeader(rest, line, header)) return false;
                    pending = header;
                    break;
                }
                // A pair written without "=": the first word is the name.
                const std::vector<std::string_view> parts = words(rest);
                // rest is trimmed and not empty here, so there is at least one word. The value is
                // everything after it, inner blanks included: "path my file.png" gives "my
                // file.png".
                const std::string_view value = trim(rest.substr(parts[0].size()));
                if (value.empty())
                    log("Properties %s line %d: \"%s\" has no value; ignored", _source.c_str(), line,
                        std::string(parts[0]).c_str());
                else
                    stack.back()->setProperty(std::string(parts[0]), std::string(value));
                break;
            }
        }
        if (stack.size() > 1)
            return fail(openedAt.back(), "namespace \"" + stack.back()->_namespace + "\" is not closed");
        return true;
    }

    // Searches depth first in file order, so of several namespaces with the same id the first one
    // in the text is the parent, at whatever depth it stands.
    static Properties* findById(Properties& within, const std::string& id)
    {
        for (auto& child : within._namespaces) {
            if (child->_id == id) return child.get();
            if (Properties* found = findById(*child, id)) return found;
        }
        return nullptr;
    }

    static bool holds(const Properties& outer, const Properties* inner)
    {
        // Begins at inner itself, so a namespace that names its own id as parent is refused too.
        for (const Properties* at = inner; at; at = at->_enclosing)
            if (at == &outer) return true;
        return false;
    }

    // Counts what copying the namespace's contents would create, without the namespace itself: two
    // pairs and one child with three pairs make 2 + 1 + 3 = 6.
    static std::size_t treeSize(const Properties& properties)
    {
        std::size_t total = properties._properties.size() + properties._namespaces.size();
        for (const auto& child : properties._namespaces) total += treeSize(*child);
        return total;
    }

    bool resolveTree(Properties& root, Properties& properties, int chain)
    {
        // The namespace goes before its children, because resolving it may add inherited children
        // and may merge parent ids into them. The loop then resolves the children it ended up
        // with.
        if (!resolve(root, properties, chain)) return false;
        for (std::size_t i = 0; i < properties._namespaces.size(); ++i)
            if (!resolveTree(root, *properties._namespaces[i], chain)) return false;
        return true;
    }

    // Puts the parent's pairs and namespaces under the namespace's own.
    bool resolve(Properties& root, Properties& derived, int chain)
    {
        // An empty parent id means either that none was given or that it is already resolved, so a
        // namespace reached again through another one costs nothing.
        if (derived._parentId.empty()) return true;
        const std::string describe = "namespace \"" + derived._namespace + " " + derived._id + "\"";
        // The mark is set while the parent is being resolved. With a : b and b : a, resolving a
        // leads to b, which leads back to the marked a and fails here instead of recursing without
        // end.
        if (_resolving[&derived]) return fail(0, describe + " is its own ancestor through its parents");
        // The first namespace has chain 0 and each parent adds one, so a run of 16 parents passes
        // and a seventeenth is refused.
        if (chain >= MAX_PARENT_CHAIN)
            return fail(0, describe + " has a chain of parents longer than " + std::to_string(MAX_PARENT_CHAIN));
        Properties* parent = findById(root, derived._parentId);
        if (!parent) return fail(0, "the parent \"" + derived._parentId + "\" of " + describe + " does not exist");
        // Copying a namespace that contains the derived one would put the derived one inside
        // itself.
        if (holds(*parent, &derived))
            return fail(0, describe + " cannot derive from \"" + derived._parentId + "\", which holds it");

        _resolving[&derived] = true;
        // The parent's whole subtree must be finished first, since the copies made below are taken
        // from its final pairs and children.
        const bool parentReady = resolveTree(root, *parent, chain + 1);
        _resolving[&derived] = false;
        if (!parentReady) return false;

        // The sum runs over the whole parse, so many small copies count against the limit as much
        // as one large one. It is checked before anything is copied.
        _copied += treeSize(*parent);
        if (_copied > MAX_COPIED_ENTRIES)
            return fail(0, "resolving the parents copies more than " + std::to_string(MAX_COPIED_ENTRIES) + " entries");

        // Own entries are set aside, the parent's are put in, and the own ones are laid on top so
        // that they win. With parent a=1, b=2 and own b=3, c=4 the result is a=1, b=3, c=4.
        std::vector<Properties::Property> ownPairs = std::move(derived._properties);
        std::vector<std::unique_ptr<Properties>> ownNamespaces = std::move(derived._namespaces);
        derived.setProperties(parent->_properties);
        derived._namespaces.clear();
        for (const auto& child : parent->_namespaces) {
            derived._namespaces.push_back(child->clone());
            // clone links only the children inside the copy; the copy's own link up is set by
            // whoever stores it. holds and the picking of a namespace by path depend on it.
            derived._namespaces.back()->_enclosing = &derived;
        }
        for (const auto& pair : ownPairs) derived.setProperty(pair.name, pair.value);
        derived.mergeNamespaces(std::move(ownNamespaces));
        // Marks the namespace as resolved, so that later visits return at once.
        derived._parentId.clear();
        return true;
    }

    std::string _source;
    std::unordered_map<const Properties*, bool> _resolving;
    std::size_t _copied = 0;
};

Properties* Properties::createNonRefCounted(const std::string& url)
{
    const std::size_t hash = url.find('#');
    const std::string file = url.substr(0, hash);
    // Everything after the first '#' is the path of ids: "a.material#x/y" picks the child with id
    // "y" in the child with id "x". Without '#' the path is empty and the whole file is returned.
    const std::string path = hash == std::string::npos ? std::string() : url.substr(hash + 1);
    if (file.empty() || !FileUtils::getInstance()->isFileExist(file)) {
        log("Properties: file \"%s\" not found", file.c_str());
        return nullptr;
    }
    return createNonRefCountedFromText(FileUtils::getInstance()->getStringFromFile(file), path, file);
}

// The caller owns the result and must delete it. Parents are resolved before the path is followed,
// so the chosen namespace no longer needs the rest of the tree.
Properties* Properties::createNonRefCountedFromText(const std::string& text, const std::string& namespacePath,
                                                    const std::string& sourceName)
{
    std::unique_ptr<Properties> root = PropertiesParser(sourceName).parse(text);
    if (!root) return nullptr;
    if (namespacePath.empty()) return root.release();

    Properties* at = root.get();
    std::size_t start = 0;
    // The limit is inclusive, so a path ending in '/' has one more, empty id to match. For "a/b",
    // start goes from 0 to 2 and then to 4, which ends the loop.
    while (start <= namespacePath.size()) {
        std::size_t slash = namespacePath.find('/', start);
        if (slash == std::string::npos) slash = namespacePath.size();
        const std::string id = namespacePath.substr(start, slash - start);
        Properties* next = nullptr;
        // Looks only at direct children and takes the first with that id, so every level has to be
        // named in the path.
        for (auto& child : at->_namespaces)
            if (child->_id == id) {
                next = child.get();
                break;
            }
        if (!next) {
            log("Properties %s: no namespace with the id \"%s\" on the path \"%s\"", sourceName.c_str(), id.c_str(),
                namespacePath.c_str());
            return nullptr;
        }
        at = next;
        start = slash + 1;
    }

    // Detach the chosen namespace from the tree before the rest of the tree goes.
    auto& siblings = at->_enclosing->_namespaces;
    for (auto& slot : siblings)
        if (slot.get() == at) {
            // Gives up ownership without deleting, leaving an empty slot that goes with the rest
            // of the tree when root is destroyed on return.
            slot.release();
            break;
        }
    // The former enclosing namespace is destroyed on return, so the link would dangle.
    at->_enclosing = nullptr;
    return at;
}

Properties::~Properties() = default;

// Hands out the children in order and null at the end, which stays so until rewind. The tree keeps
// ownership, and this cursor is separate from the one for pairs.
Properties* Properties::getNextNamespace()
{
    if (_nextNamespace >= _namespaces.size()) return nullptr;
    return _namespaces[_nextNamespace++].get();
}

const char* Properties::getNextProperty()
{
    if (_nextProperty >= _properties.size()) {
        // After the last pair there is no current one, so getters called without a name find
        // nothing.
        _current = SIZE_MAX;
        return nullptr;
    }
    _current = _nextProperty++;
    return _properties[_current].name.c_str();
}

void Properties::rewind()
{
    _nextProperty = 0;
    _nextNamespace = 0;
    _current = SIZE_MAX;
}

// Returns the first match in file order, looking through a child's own subtree before its next
// sibling. A null id finds nothing.
Properties* Properties::getNamespace(const char* id, bool searchNames, bool recurse) const
{
    if (!id) return nullptr;
    for (const auto& child : _namespaces) {
        if ((searchNames ? child->_namespace : child->_id) == id) return child.get();
        if (recurse)
            if (Properties* found = child->getNamespace(id, searchNames, true)) return found;
    }
    return nullptr;
}

const Properties::Property* Properties::find(const char* name) const
{
    // No name means the pair last returned by getNextProperty. SIZE_MAX, set by rewind and at the
    // end of a walk, is beyond any index and gives null.
    if (!name) return _current < _properties.size() ? &_properties[_current] : nullptr;
    const auto found = _propertyIndex.find(name);
    return found == _propertyIndex.end() ? nullptr : &_properties[found->second];
}

// A null name is refused first, because find would take it as the current pair.
bool Properties::exists(const char* name) const { return name && find(name); }

Properties::Type Properties::getType(const char* name) const
{
    const Property* property = find(name);
    if (!property) return Type::NONE;
    // Only commas separate numbers: "1, 2" is a VECTOR2 while "1 2" is a STRING. Counts without a
    // case, such as 5, and a value with any item that is not a number also come out as STRING.
    switch (parseNumberList(property->value).size()) {
    case 1:
        return Type::NUMBER;
    case 2:
        return Type::VECTOR2;
    case 3:
        return Type::VECTOR3;
    case 4:
        return Type::VECTOR4;
    case 16:
        return Type::MATRIX;
    default:
        return Type::STRING;
    }
}

const char* Properties::getString(const char* name, const char* defaultValue) const
{
    const Property* property = find(name);
    return property ? property->value.c_str() : defaultValue;
}

bool Properties::getBool(const char* name, bool defaultValue) const
{
    const Property* property = find(name);
    // Only the exact text "true" counts; "True" and "1" read as false. The default is for a
    // missing pair, not for an odd value.
    return property ? property->value == "true" : defaultValue;
}

int Properties::getInt(const char* name) const
{
    const Property* property = find(name);
    if (!property) return 0;
    const char* text = property->value.c_str();
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Nothing was read. Trailing text is accepted, so "12px" gives 12 and "0.9" gives 0.
    if (end == text) {
        log("Properties: \"%s\" of \"%s\" is not an integer", text, property->name.c_str());
        return 0;
    }
    // long may be wider than int, so larger values are held at the limits instead of being cut:
    // 3000000000 becomes 2147483647.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int>(value);
}

float Properties::getFloat(const char* name) const
{
    const Property* property = find(name);
    if (!property) return 0.0f;
    const char* text = property->value.c_str();
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // Only a value with no number at its start is refused. "0.5 px" gives 0.5 here, though getType
    // calls it a STRING.
    if (end == text) {
        log("Properties: \"%s\" of \"%s\" is not a number", text, property->name.c_str());
        return 0.0f;
    }
    return value;
}

bool Properties::readNumbers(const char* name, float* out, int count) const
{
    // Zeroed first, so that on every failure the caller sees zeros and not leftover memory. out
    // must have room for count floats.
    std::fill(out, out + count, 0.0f);
    const Property* property = find(name);
    if (!property) return false;
    const std::vector<float> numbers = parseNumberList(property->value);
    if (static_cast<int>(numbers.size()) != count) {
        log("Properties: \"%s\" of \"%s\" is not %d comma-separated numbers", property->value.c_str(),
            property->name.c_str(), count);
        return false;
    }
    std::copy(numbers.begin(), numbers.end(), out);
    return true;
}

bool Properties::getVec2(const char* name, Vec2* out) const
{
    float values[2];
    const bool ok = readNumbers(name, values, 2);
    // Written even on failure, as zeros, so a caller that ignores the result still gets a defined
    // value. out may be null when only the check is wanted.
    if (out) *out = Vec2(values[0], values[1]);
    return ok;
}

bool Properties::getVec3(const char* name, Vec3* out) const
{
    float values[3];
    const bool ok = readNumbers(name, values, 3);
    if (out) *out = Vec3(values[0], values[1], values[2]);
    return ok;
}

bool Properties::getVec4(const char* name, Vec4* out) const
{
    float values[4];
    const bool ok = readNumbers(name, values, 4);
    if (out) *out = Vec4(values[0], values[1], values[2], values[3]);
    return ok;
}

void Properties::setProperty(const std::string& name, const std::string& value)
{
    // The index maps a name to its position in _properties. emplace leaves an existing entry
    // alone, so a repeated name keeps its first position and takes the last value.
    const auto [found, added] = _propertyIndex.emplace(name, _properties.size());
    if (added)
        _properties.push_back(Property{name, value});
    else
        _properties[found->second].value = value;
}

void Properties::setProperties(const std::vector<Property>& properties)
{
    _properties.clear();
    // The index must be emptied along with the pairs, or setProperty would find old names and
    // write to positions that no longer exist.
    _propertyIndex.clear();
    for (const Property& property : properties) setProperty(property.name, property.value);
}

// Lays source over this namespace: its pairs win and its children are moved in, which leaves
// source without any.
void Properties::mergeFrom(Properties& source)
{
    // A parent id not yet resolved is carried over, so that resolveTree still resolves it when it
    // visits this child after the merge.
    if (!source._parentId.empty()) _parentId = source._parentId;
    for (const Property& property : source._properties) setProperty(property.name, property.value);
    mergeNamespaces(std::move(source._namespaces));
    source._namespaces.clear();
}

void Properties::mergeNamespaces(std::vector<std::unique_ptr<Properties>> namespaces)
{
    std::map<std::pair<std::string, std::string>, Properties*> byNameAndId;
    // Name and id must both match. Two namespaces without an id match on the name alone, so an own
    // "renderState" adds to the inherited one instead of standing beside it.
    for (auto& mine : _namespaces) byNameAndId[{mine->_namespace, mine->_id}] = mine.get();
    for (auto& theirs : namespaces) {
        // For a new key the map creates a null entry, and the reference lets the code below fill
        // that entry without a second lookup.
        Properties*& match = byNameAndId[{theirs->_namespace, theirs->_id}];
        if (match) {
            match->mergeFrom(*theirs);
            continue;
        }
        theirs->_enclosing = this;
        // Has to come before the move, which leaves theirs empty. The object itself stays where it
        // is, so the pointer remains good in its new owner.
        match = theirs.get();
        _namespaces.push_back(std::move(theirs));
    }
}

// Copies the whole subtree, so changes to the copy never reach the original. The walk cursors are
// not carried over, and the link to an enclosing namespace is left for the caller to set.
std::unique_ptr<Properties> Properties::clone() const
{
    auto copy = std::unique_ptr<Properties>(new Properties());
    copy->_namespace = _namespace;
    copy->_id = _id;
    copy->_parentId = _parentId;
    copy->_properties = _properties;
    // The index holds positions and not pointers, so it fits the copied pairs as it is.
    copy->_propertyIndex = _propertyIndex;
    for (const auto& child : _namespaces) {
        copy->_namespaces.push_back(child->clone());
        copy->_namespaces.back()->_enclosing = copy.get();
    }
    return copy;
}

} // namespace fw
