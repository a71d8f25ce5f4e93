// Properties: the parsed form of the framework's text property files, such as ".material"
// files. A file holds namespaces and name/value pairs:
//
//     name [id] [: parentId]
//     {
//         key = value
//         key value              (a pair may also be written without "=")
//         nested [id] { ... }
//     }
//
// "//" starts a comment that runs to the end of the line (at the start of a line or after a
// blank), "/* ... */" a comment that may span lines. A namespace that names a parent id gets
// the pairs and namespaces of the namespace with that id, with its own written on top
// (nested namespaces of the same name and id are merged the same way).
//
// A file that does not follow this form (an unclosed or unopened brace, a bad namespace
// line, an unknown or circular parent, an unterminated comment, a NUL byte, nesting deeper than
// MAX_DEPTH, a chain of more than 16 parents, parents that copy more than 200000 entries)
// gives a logged message and no Properties at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace fw {

struct Vec2;
struct Vec3;
struct Vec4;

class Properties
{
public:
    enum class Type { NONE, STRING, NUMBER, VECTOR2, VECTOR3, VECTOR4, MATRIX };

    // Deepest nesting of namespaces a file may have.
    static constexpr int MAX_DEPTH = 64;

    // Loads "file" or "file#id/id/...": the part after "#" picks a namespace by the ids of
    // the namespaces on the way down from the top of the file. The caller owns the result
    // and deletes it. Null (logged) when the file is missing or malformed or the path names
    // no namespace.
    static Properties* createNonRefCounted(const std::string& url);
    // The same for text already in memory; sourceName names it in log lines.
    static Properties* createNonRefCountedFromText(const std::string& text,
                                                   const std::string& namespacePath = "",
                                                   const std::string& sourceName = "<text>");

    ~Properties();
    Properties(const Properties&) = delete;
    Properties& operator=(const Properties&) = delete;

    // The namespace's name ("" for the top of a file) and id ("" when it has none).
    const char* getNamespace() const { return _namespace.c_str(); }
    const char* getId() const { return _id.c_str(); }

    // The nested namespaces in file order, one per call; null after the last.
    Properties* getNextNamespace();
    // The pair names in file order, one per call; null after the last. The pair returned
    // last is the one the getters read when given no name.
    const char* getNextProperty();
    // Restarts both walks.
    void rewind();

    // The first nested namespace (depth first when recurse) with the id, or with the name
    // when searchNames is set; null when there is none.
    Properties* getNamespace(const char* id, bool searchNames = false, bool recurse = true) const;

    bool exists(const char* name) const;
    // What the value reads as: one to four comma-separated numbers, sixteen (a matrix), or
    // any other text. NONE when the pair does not exist.
    Type getType(const char* name = nullptr) const;

    // A null name means the pair getNextProperty returned last.
    const char* getString(const char* name = nullptr, const char* defaultValue = nullptr) const;
    // True when the value is "true"; defaultValue when the pair does not exist.
    bool getBool(const char* name = nullptr, bool defaultValue = false) const;
    // The leading number of the value; 0 (logged) when it does not start with one, 0 without
    // a log line when the pair does not exist.
    int getInt(const char* name = nullptr) const;
    float getFloat(const char* name = nullptr) const;
    // Exactly two, three or four comma-separated numbers; otherwise false (logged when the
    // pair exists) and out is set to zero.
    bool getVec2(const char* name, Vec2* out) const;
    bool getVec3(const char* name, Vec3* out) const;
    bool getVec4(const char* name, Vec4* out) const;

private:
    friend class PropertiesParser;

    struct Property
    {
        std::string name;
        std::string value;
    };

    Properties() = default;
    const Property* find(const char* name) const;
    // Adds the pair, or replaces the value of the pair of that name.
    void setProperty(const std::string& name, const std::string& value);
    // Replaces every pair, in order.
    void setProperties(const std::vector<Property>& properties);
    // Puts source's pairs and namespaces on top of this namespace's own; source's nested
    // namespaces move here.
    void mergeFrom(Properties& source);
    // Takes the namespaces: one with the name and id of a nested namespace this one has is
    // merged into it (the last such one), any other is added.
    void mergeNamespaces(std::vector<std::unique_ptr<Properties>> namespaces);
    std::unique_ptr<Properties> clone() const;
    bool readNumbers(const char* name, float* out, int count) const;

    std::string _namespace;
    std::string _id;
    std::string _parentId;
    Properties* _enclosing = nullptr; // the namespace this one is written in
    std::vector<Property> _properties;
    std::unordered_map<std::string, std::size_t> _propertyIndex; // pair name to its place
    std::vector<std::unique_ptr<Properties>> _namespaces;
    std::size_t _nextProperty = 0;
    std::size_t _nextNamespace = 0;
    std::size_t _current = SIZE_MAX; // index of the pair getNextProperty returned last
};

} // namespace fw
