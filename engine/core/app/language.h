// The language file: one value-map file per language ("eng.lng") that maps the text keys
// written in scene data to the texts shown on screen. One language is loaded at a time.
#pragma once

#include <string>

#include "framework/base/value.h"

// The texts of the language loaded last, by key; empty at start.
fw::ValueMap& vykcom_LanguageMap();

// The file name of the language loaded last, as kept in its 20-byte field: at most 19
// characters, a longer name cut to its first 19.
const char* vykcom_LanguageFileName();

// Loads "<name>.lng" through the search folders and replaces the language map with it. A
// missing, unreadable or empty file leaves the map empty and logs
// "Can't load language file:<file name>".
void vykcom_LoadLanguageFile(const char* name);

// The text of key in the loaded language, or key itself when the language has no value
// for it.
std::string vykcom_GetStringParam(const std::string& key);
