// Property-list XML reading and writing on top of tinyxml2.
#include "framework/base/plist.h"

#include <tinyxml2.h>

#include <climits>
#include <cstdlib>

#include "framework/base/log.h"

namespace fw {
namespace plist {

namespace {

// Reads one property-list document; each reader carries the failure state of one parse.
class Reader
{
public:
    // Keeps a reference to source, not a copy, so the string must outlive the reader.
    explicit Reader(const std::string& source) : _source(source) {}

    // Parses the bytes and returns the element that holds the data: the first element inside
    // <plist>, or the root element itself for documents without the <plist> wrapper.
    const tinyxml2::XMLElement* parse(tinyxml2::XMLDocument& doc, const char* bytes, std::size_t size)
    {
        if (bytes == nullptr || size == 0) {
            log("Property list %s is empty", _source.c_str());
            return nullptr;
        }
        if (doc.Parse(bytes, size) != tinyxml2::XML_SUCCESS) {
            log("Property list %s is not valid XML: %s (line %d)", _source.c_str(), doc.ErrorName(),
                doc.ErrorLineNum());
            return nullptr;
        }
        // The returned element belongs to doc, so doc has to live as long as the tree is being
        // read. An empty <plist/> has no first child and ends as null with the log line below.
        const tinyxml2::XMLElement* root = doc.RootElement();
        if (root != nullptr && isNamed(root, "plist")) root = root->FirstChildElement();
        if (root == nullptr) log("Property list %s holds no data", _source.c_str());
        return root;
    }

    // Walks the children as a flat run of key and value elements, with haveKey telling whether a
    // key still waits for its value. Containers recurse through readValue. After a depth failure
    // dict may be partly filled, so the caller must check failed() before using it.
    void readDict(const tinyxml2::XMLElement* dictElement, ValueMap& dict, int depth)
    {
        if (!enter(depth)) return;
        std::string key;
        bool haveKey = false;
        for (const tinyxml2::XMLElement* child = dictElement->FirstChildElement(); child && !_failed;
             child = child->NextSiblingElement()) {
            if (isNamed(child, "key")) {
                // A key directly after another key had no value; the earlier one is dropped.
                key = textOf(child);
                haveKey = true;
                continue;
            }
            // A value without a key in front of it is skipped.
            if (!haveKey) continue;
            Value value;
            // A key that occurs twice keeps its last value, as the assignment replaces the earlier
            // one.
            if (readValue(child, value, depth)) dict[key] = std::move(value);
            // The key is used up even when the value was not kept. After a key, a date and a
            // string, the string is skipped rather than stored under the date's key.
            haveKey = false;
        }
    }

    // Elements that readValue rejects leave no gap: an integer, a date and a string give an array
    // of two.
    void readArray(const tinyxml2::XMLElement* arrayElement, ValueVector& array, int depth)
    {
        if (!enter(depth)) return;
        for (const tinyxml2::XMLElement* child = arrayElement->FirstChildElement(); child && !_failed;
             child = child->NextSiblingElement()) {
            Value value;
            if (readValue(child, value, depth)) array.push_back(std::move(value));
        }
    }

    bool failed() const { return _failed; }

private:
    static bool isNamed(const tinyxml2::XMLElement* element, const char* name)
    {
        return std::string(element->Name()) == name;
    }

    static std::string textOf(const tinyxml2::XMLElement* element)
    {
        const char* text = element->GetText();
        // GetText gives null for an element without text, such as <string/>, and a std::string
        // must not be built from null.
        return text ? text : "";
    }

    // atoi for numbers that fit; out-of-range numbers are clamped instead of overflowing.
    static int integerOf(const std::string& text)
    {
        // Text that does not start with a number gives 0, and reading stops at the first character
        // that does not fit, so "12px" gives 12. strtol itself clamps to the range of long, which
        // leaves the two tests below to narrow the result to int.
        const long number = std::strtol(text.c_str(), nullptr, 10);
        if (number > INT_MAX) return INT_MAX;
        if (number < INT_MIN) return INT_MIN;
        return static_cast<int>(number);
    }

    // Called on entry to each container, before its children are read. Depth 64 is accepted and 65
    // fails the whole document. _failed also stops the loops of all enclosing containers, so the
    // recursion unwinds without reading further.
    bool enter(int depth)
    {
        if (depth <= maxDepth) return true;
        if (!_failed) log("Property list %s nests deeper than %d levels", _source.c_str(), maxDepth);
        _failed = true;
        return false;
    }

    // Converts one value element; false for elements that carry no value we keep (date,
    // data and unknown elements).
    bool readValue(const tinyxml2::XMLElement* element, Value& value, int depth)
    {
        const std::string name = element->Name();
        if (name == "dict") {
            // The nested container is filled in place inside value. This returns true even if the
            // nested read failed; that failure travels through _failed instead.
            readDict(element, value.asValueMap(), depth + 1);
        } else if (name == "array") {
            readArray(element, value.asValueVector(), depth + 1);
        } else if (name == "string") {
            value = textOf(element);
        } else if (name == "integer") {
            value = integerOf(textOf(element));
        } else if (name == "real") {
            value = utils::atof(textOf(element).c_str());
        } else if (name == "true") {
            value = true;
        } else if (name == "false") {
            value = false;
        } else {
            return false;
        }
        return true;
    }

    const std::string& _source;
    // Set by enter and never cleared, so a reader serves one document only.
    bool _failed = false;
};

// Builds the XML tree of a value map.
class Writer
{
public:
    explicit Writer(tinyxml2::XMLDocument& doc) : _doc(doc) {}

    // Adds a dict element under parent and fills it, recursing through writeValue. False means the
    // nesting limit was hit, and the half-built tree must then be discarded.
    bool writeDict(const ValueMap& dict, tinyxml2::XMLElement* parent, int depth)
    {
        if (!enter(depth)) return false;
        tinyxml2::XMLElement* dictElement = _doc.NewElement("dict");
        parent->InsertEndChild(dictElement);
        for (const auto& entry : dict) {
            // Tested before the key element is made, so that no key is written without a value
            // after it.
            if (!canWrite(entry.second)) {
                log("Value of type %d for key %s cannot appear in property list",
                    static_cast<int>(entry.second.getType()), entry.first.c_str());
                continue;
            }
            tinyxml2::XMLElement* key = _doc.NewElement("key");
            key->SetText(entry.first.c_str());
            dictElement->InsertEndChild(key);
            if (!writeValue(entry.second, dictElement, depth)) return false;
        }
        return true;
    }

private:
    // Must list the same types as writeValue. A type accepted here but not handled there would
    // make writeValue return false and abandon the whole document, without a log line.
    static bool canWrite(const Value& value)
    {
        switch (value.getType()) {
        case Value::Type::INTEGER:
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE:
        case Value::Type::BOOLEAN:
        case Value::Type::STRING:
        case Value::Type::VECTOR:
        case Value::Type::MAP:
            return true;
        default:
            return false;
        }
    }

    bool enter(int depth)
    {
        if (depth <= maxDepth) return true;
        // Needs no guard against repeated lines, unlike the reader: the first false is passed up
        // through each caller and ends the writing.
        log("Value map nests deeper than %d levels and cannot be written as a property list", maxDepth);
        return false;
    }

    void addText(tinyxml2::XMLElement* parent, const char* name, const std::string& text)
    {
        tinyxml2::XMLElement* element = _doc.NewElement(name);
        element->SetText(text.c_str());
        parent->InsertEndChild(element);
    }

    bool writeArray(const ValueVector& array, tinyxml2::XMLElement* parent, int depth)
    {
        if (!enter(depth)) return false;
        tinyxml2::XMLElement* arrayElement = _doc.NewElement("array");
        parent->InsertEndChild(arrayElement);
        // Skipped items close up, so later ones move to lower indices: if the second of three
        // cannot be written, the third is read back as the second.
        for (const Value& item : array) {
            if (!canWrite(item)) {
                log("Value of type %d in an array cannot appear in property list",
                    static_cast<int>(item.getType()));
                continue;
            }
            if (!writeValue(item, arrayElement, depth)) return false;
        }
        return true;
    }

    bool writeValue(const Value& value, tinyxml2::XMLElement* parent, int depth)
    {
        switch (value.getType()) {
        case Value::Type::MAP:
            return writeDict(value.asValueMap(), parent, depth + 1);
        case Value::Type::VECTOR:
            return writeArray(value.asValueVector(), parent, depth + 1);
        case Value::Type::STRING:
            addText(parent, "string", value.asString());
            return true;
        case Value::Type::INTEGER:
            addText(parent, "integer", value.asString());
            return true;
        case Value::Type::FLOAT:
        // Both types share one element name, so the file does not record which of the two a number
        // was.
        case Value::Type::DOUBLE:
            addText(parent, "real", value.asString());
            return true;
        case Value::Type::BOOLEAN:
            // A boolean is carried by the element's name alone, with no text inside.
            parent->InsertEndChild(_doc.NewElement(value.asBool() ? "true" : "false"));
            return true;
        default:
            return false;
        }
    }

    // Creates and owns the nodes; the writer only links them together, so the document must
    // outlive it.
    tinyxml2::XMLDocument& _doc;
};

} // namespace

ValueMap valueMapFromXml(const char* bytes, std::size_t size, const std::string& source)
{
    tinyxml2::XMLDocument doc;
    Reader reader(source);
    const tinyxml2::XMLElement* root = reader.parse(doc, bytes, size);
    if (root == nullptr) return ValueMap();
    if (std::string(root->Name()) != "dict") {
        log("Property list %s does not hold a dict at its root", source.c_str());
        return ValueMap();
    }
    ValueMap dict;
    reader.readDict(root, dict, 1);
    // A document that nests too deeply yields nothing at all, not the part read before the limit.
    return reader.failed() ? ValueMap() : dict;
}

ValueVector valueVectorFromXml(const char* bytes, std::size_t size, const std::string& source)
{
    tinyxml2::XMLDocument doc;
    Reader reader(source);
    const tinyxml2::XMLElement* root = reader.parse(doc, bytes, size);
    if (root == nullptr) return ValueVector();
    if (std::string(root->Name()) != "array") {
        log("Property list %s does not hold an array at its root", source.c_str());
        return ValueVector();
    }
    ValueVector array;
    // The root counts as depth 1, as in xmlFromValueMap, so both directions share one limit.
    reader.readArray(root, array, 1);
    return reader.failed() ? ValueVector() : array;
}

std::string xmlFromValueMap(const ValueMap& dict)
{
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
    // tinyxml2 puts <! and > around an unknown node when printing, so the text here leaves them
    // out.
    doc.InsertEndChild(doc.NewUnknown("DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\""));
    tinyxml2::XMLElement* plistElement = doc.NewElement("plist");
    plistElement->SetAttribute("version", "1.0");
    doc.InsertEndChild(plistElement);
    Writer writer(doc);
    if (!writer.writeDict(dict, plistElement, 1)) return std::string();
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // CStrSize counts the terminating null character, which must not become part of the string.
    return std::string(printer.CStr(), printer.CStrSize() - 1);
}

} // namespace plist
} // namespace fw
