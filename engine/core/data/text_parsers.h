// Readers and writers of the engine's text values: 2-D vectors and colours written as
// ","-separated numbers, ";"-separated point lists and key=value lists, a proc name with
// its parameters, and the lower-casing of value maps. Numbers go through the checked number
// readers (number_readers.h): they convert as the framework's Value converts a string (text
// that is not a number gives 0), and a number that is not finite is refused and logged.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/data/string_utils.h"
#include "framework/base/color.h"
#include "framework/base/geometry.h"
#include "framework/base/value.h"

// "x,y" as a vector; a single number sets both x and y, empty parts are dropped, and no
// number at all gives (0, 0). Parts after the second are ignored. A point with a number that
// is not finite (nan, inf, 1e39) is refused as a whole: (0, 0), logged.
fw::Vec2 vykutils_ParseVec2(const std::string& text);
// The value's text read as by vykutils_ParseVec2.
fw::Vec2 vykutils_ValueToVec2(const fw::Value& value);

// "r,g,b,a" as a colour that starts white and opaque; the parts present (empty ones
// dropped) set red, green, blue and alpha in that order; a channel that is not finite keeps
// its start value, logged.
fw::Color4F vykcom_ParseColor(const std::string& text);

// "x,y;x,y;..." as points (empty items dropped, each item read as a vector). Replaces the
// content of points and returns how many there are.
std::size_t vykcom_ParsePointList(const std::string& text, std::vector<fw::Vec2>& points);
// Writes points as "x,y;" each, the numbers rounded to whole ones.
std::string vykcom_FloatPairsToText(const fw::Vec2* pairs, std::size_t count);

// "key=value;key=value;..." into map; a key without "=" gets the empty text and later items
// overwrite earlier ones. The value is the part after the first "=" up to the next "=", so
// "a=b=c" gives "b". Unless keepExisting is set the map is emptied first; with lowerCaseKeys
// the keys are lower-cased.
void vykcom_ParseKeyValueList(const std::string& text, fw::ValueMap& map, bool keepExisting,
                              bool lowerCaseKeys);

// Splits "name<sep>key=value;..." at the first of the separator characters: the name before
// it, the rest read as a key=value list added to map with lower-cased keys. Without a
// separator the whole text is the name and is also read as the list.
void vykcom_SplitNameAndParams(const std::string& text, std::string& name, fw::ValueMap& map,
                               const std::string& separators);

// Lower-cases every key of the map, and its string values unless keepStringCase is set.
// When two keys become equal, the one that was already lower-case is kept.
void vykcom_LowerCaseValueMap(fw::ValueMap& map, bool keepStringCase);

// Writes a vector parameter as text: x alone when compareEqual is set and x and y differ by
// no more than 0.00001, else "x,y". Numbers are written as Value writes a float.
void vykcom_GetVec2Param(float x, float y, std::string& text, bool compareEqual);
