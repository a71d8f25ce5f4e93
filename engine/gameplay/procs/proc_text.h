// The text forms of proc calls in scene data:
// - a proc call "name:{key=value}{key=value}..." (keys lower-cased, a key without "=" gets
//   the bare-key marker, an empty name before ":" calls the common-parameters proc ":");
// - a proc reference, the follow-up proc one call names under a prefix ("post", "afteranim",
//   "pass", "fail") with the keys prefix + "proc", "place" and "procparam0" to "procparam9";
// - macros, names written between two "%" that expand to text: the fixed "%RES%" (the chosen
//   resource folder) and "%GG%" (the place of the player's character), then the keys of a
//   macro map the caller gives.
#pragma once

#include <functional>
#include <string>

#include "framework/base/value.h"

// The value of a parameter written without "=": the one-character text 0x01.
extern const char* const vykcom_BareKeyMarker;

// True when the text's first character is the bare-key marker (a null text is false).
bool vykcom_IsTrue(const char* text);
bool vykcom_IsTrue(const std::string& text);

// Longest proc-call text that is parsed.
constexpr std::size_t vykcom_MaxProcCallLength = 65535;

// Splits a proc-call text into its lower-cased name and, when params is given, its
// parameters (params is emptied first). Fails for a missing text or name, a text that is
// empty, blank or longer than vykcom_MaxProcCallLength, and when the name comes out empty.
bool vykcom_ParseProcCall(const char* text, std::string* name, fw::ValueMap* params);

// Reads the proc reference stored under prefix in map into params (emptied first), the proc
// name and the place name. True only when at least one parameter key was present and the
// proc name is not empty; parameters without a proc name name the proc ":".
bool vykcom_ReadProcRef(const std::string& prefix, const fw::ValueMap* map, fw::ValueMap& params,
                        std::string& procName, std::string& placeName);

// Expands the macros of text in place and returns it: first "%RES%" and "%GG%", then each
// key of macros (when given) written between two "%" to the text of its value. Every
// occurrence is replaced, case-sensitively, searching on after the inserted text.
std::string& vykcom_ExpandMacros(std::string& text, const fw::ValueMap* macros);

// Empties target and stores every entry of source in it as text, expanded with macros.
// source and target may be the same map.
void vykcom_CopyValueMapExpanded(const fw::ValueMap& source, fw::ValueMap& target,
                                 const fw::ValueMap* macros);

// The texts of the fixed macros. "%RES%" is "???" until a resource set is chosen; "%GG%" is
// empty while there is no player's character or it has no place.
std::string vykutils_GetResMacro();
std::string vykutils_GetGGMacro();

// Where the fixed macros read their texts: the resource-folder code installs the chosen
// folder's name, the character registry the name of the player's character's place. An
// empty function removes the source.
void vykcom_SetResMacroSource(std::function<std::string()> source);
void vykcom_SetGGMacroSource(std::function<std::string()> source);
