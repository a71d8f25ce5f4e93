// Fuzz target of the speech file reader: the input is loaded as a speech file into the
// registry. Every entry loaded must have a name, at least one variant of one to three items
// with a text sound, and counters inside its list; a lookup of each name must find an entry of
// that name. Nothing is left behind for the next input: no pick is made, so no use counter is
// stored under the input's names.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "engine/gameplay/effects/speech_file.h"
#include "engine/gameplay/effects/speech_registry.h"
#include "framework/base/log.h"

namespace {

void checkEntry(vykcom_SpeechEntry& entry)
{
    const vykcom_TermoRandomizerRecord& record = entry.randomizer;
    const int count = static_cast<int>(record.list.size());
    if (record.name.empty() || count == 0) std::abort();
    if (record.memory < 0 || record.cold < 0 || record.cold >= count || record.hot < 0 || record.hot >= count)
        std::abort();
    for (const fw::Value& variant : record.list) {
        if (variant.getType() != fw::Value::Type::VECTOR) std::abort();
        const fw::ValueVector& items = variant.asValueVector();
        if (items.empty() || items.size() > 3 || items[0].getType() != fw::Value::Type::STRING) std::abort();
    }
    const vykcom_SpeechEntry* found = vykcom_FindSpeech(record.name.c_str());
    if (found == nullptr || strcasecmp(found->randomizer.name.c_str(), record.name.c_str()) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fw::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int loaded = vykcom_LoadSpeechText(text, "fuzz");
    int linked = 0;
    for (vykcom_SpeechEntry* entry = vykcom_SpeechListHead(); entry != nullptr; entry = entry->next) {
        checkEntry(*entry);
        ++linked;
    }
    if (linked != loaded) std::abort();
    vykcom_ClearSpeeches();
    if (vykcom_SpeechListHead() != nullptr) std::abort();
    return 0;
}
