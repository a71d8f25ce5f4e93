// The language file and the language text lookup.
#include "engine/core/app/language.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "framework/base/file_utils.h"
#include "framework/base/log.h"

namespace {

// The size includes the terminating null, which leaves 19 characters for the name.
constexpr std::size_t kLanguageFileNameField = 20;

fw::ValueMap& languageMap()
{
    static fw::ValueMap map;
    return map;
}

char* languageFileNameField()
{
    static char field[kLanguageFileNameField] = {};
    return field;
}

} // namespace

fw::ValueMap& vykcom_LanguageMap()
{
    return languageMap();
}

const char* vykcom_LanguageFileName()
{
    return languageFileNameField();
}

void vykcom_LoadLanguageFile(const char* name)
{
    assert(name != nullptr && "vykcom_LoadLanguageFile: pass a language name such as \"eng\"");
    const std::string fileName = std::string(name) + ".lng";
    char* field = languageFileNameField();
    // "eng" becomes "eng.lng", 7 characters, and fits whole. The extension is added before the
    // cut, so a long name loses its extension first, and the shortened name is the one loaded.
    const std::size_t kept = std::min(fileName.size(), kLanguageFileNameField - 1);
    std::memcpy(field, fileName.data(), kept);
    field[kept] = '\0';

    // Assigning the whole map drops the texts of the previous language, also when the load fails.
    languageMap() = fw::FileUtils::getInstance()->getValueMapFromFile(field);
    if (languageMap().empty()) fw::log("Can't load language file:%s", field);
}

std::string vykcom_GetStringParam(const std::string& key)
{
    const fw::ValueMap& map = languageMap();
    const auto found = map.find(key);
    // An untranslated key shows up on screen as itself. The lookup uses find, so asking for a key
    // does not add it to the map.
    if (found == map.end() || found->second.isNull()) return key;
    return found->second.asString();
}
