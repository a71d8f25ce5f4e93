// Feeds arbitrary bytes to the property-list reader. Whatever it reads must write back and
// read again to the same top-level entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/base/log.h"
#include "framework/base/plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fw::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    const char* bytes = reinterpret_cast<const char*>(data);

    fw::plist::valueVectorFromXml(bytes, size, "fuzz");
    const fw::ValueMap map = fw::plist::valueMapFromXml(bytes, size, "fuzz");
    if (map.empty()) return 0;

    const std::string xml = fw::plist::xmlFromValueMap(map);
    if (xml.empty()) std::abort();
    const fw::ValueMap again = fw::plist::valueMapFromXml(xml.data(), xml.size(), "fuzz rewrite");
    if (again.size() != map.size()) std::abort();
    for (const auto& entry : map) {
        const auto found = again.find(entry.first);
        if (found == again.end() || found->second.getType() != entry.second.getType()) std::abort();
    }
    return 0;
}
