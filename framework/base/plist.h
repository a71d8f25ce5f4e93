// Property lists: the XML format of value-map files (settings, language files, particle
// files). A dict becomes a ValueMap, an array a ValueVector, string/integer/real/true/false
// become STRING/INTEGER/DOUBLE/BOOLEAN values; date and data elements are skipped.
#pragma once

#include <cstddef>
#include <string>

#include "framework/base/value.h"

namespace fw {
namespace plist {

// Parses property-list XML held in memory. Invalid XML, a root of the wrong kind or nesting
// deeper than maxDepth gives an empty container and a log line; `source` names the input
// in those lines.
ValueMap valueMapFromXml(const char* bytes, std::size_t size, const std::string& source);
ValueVector valueVectorFromXml(const char* bytes, std::size_t size, const std::string& source);

// Property-list XML text for a map whose root is a dict. Values a property list cannot hold
// (BYTE, UNSIGNED, NONE, int-key maps) are left out, key included, with a log line.
// Gives "" (and a log line) when containers nest deeper than maxDepth, because such a file
// could not be read back.
std::string xmlFromValueMap(const ValueMap& dict);

// The deepest nesting of containers (the root dict or array counts as 1) that is read or
// written. It keeps recursion bounded on hostile input and stays below the XML parser's own
// element-depth limit, so that everything written can be read back.
constexpr int maxDepth = 64;

} // namespace plist
} // namespace fw
