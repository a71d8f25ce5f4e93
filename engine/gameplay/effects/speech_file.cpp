// Reading the speech file into the registry of speeches.
#include "engine/gameplay/effects/speech_file.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <strings.h>
#include <unordered_set>
#include <vector>

#include "engine/core/data/number_readers.h"
#include "engine/gameplay/effects/speech_registry.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"

namespace {

// Turns the speech text into registry entries. The text is split into lines, readSpeechLine fills
// one entry from each, and the accepted entries are stored in loadedEntries, which owns them, and
// then linked into the registry's list by plain pointers. Because of those pointers an entry must
// be unlinked before it is freed, and each load starts by clearing what the last one left.
constexpr std::size_t MaxVariantItems = 3;
constexpr std::size_t MaxCounters = 3;

// The entries the speech file loaded, in file order; the registry's list links them.
std::vector<std::unique_ptr<vykcom_SpeechEntry>>& loadedEntries()
{
    static std::vector<std::unique_ptr<vykcom_SpeechEntry>> entries;
    return entries;
}

std::string trimmed(const std::string& text)
{
    // The carriage return is in the set so that lines ending in CR LF read like the others.
    const std::size_t first = text.find_first_not_of(" \t\r");
    // Without this return, substr would throw for text that is all blanks.
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Every piece of text between separators, empty ones included, each trimmed.
std::vector<std::string> pieces(const std::string& text, char separator)
{
    // "a||b" gives "a", "" and "b", and an empty text gives one empty piece. The result therefore
    // has at least one element, which readSpeechLine relies on when it reads items[0] and
    // counters[0].
    std::vector<std::string> out;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find(separator, begin);
        out.push_back(
            trimmed(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin)));
        if (end == std::string::npos) return out;
        begin = end + 1;
    }
}

// The stop flag of a variant; false when the word is none of the four.
bool readStopFlag(const std::string& word, bool& stop)
{
    const char* text = word.c_str();
    if (strcasecmp(text, "1") == 0 || strcasecmp(text, "true") == 0) {
        stop = true;
        return true;
    }
    if (strcasecmp(text, "0") == 0 || strcasecmp(text, "false") == 0) {
        stop = false;
        return true;
    }
    return false;
}

// Stores why a line is refused; false, for the reader to return.
bool refuse(std::string& reason, const char* why)
{
    reason = why;
    return false;
}

// Reads one line that is neither blank nor a comment into entry; the reason it is refused
// otherwise.
bool readSpeechLine(const std::string& line, vykcom_SpeechEntry& entry, std::string& reason)
{
    // Names and stop flags are compared as C strings, which end at a NUL, so text after one would
    // be silently ignored.
    if (line.find('\0') != std::string::npos) return refuse(reason, "a NUL byte");
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return refuse(reason, "no \"=\" after the name");
    vykcom_TermoRandomizerRecord& record = entry.randomizer;
    record.name = trimmed(line.substr(0, equals));
    if (record.name.empty()) return refuse(reason, "no name");

    const std::string rest = line.substr(equals + 1);
    // Searched for only after the "=", so a name may itself contain "@".
    const std::size_t at = rest.find('@');
    const std::string variants = rest.substr(0, at);
    // Only a wholly blank list is refused. In "name = a |" the second variant is kept, with an
    // empty sound.
    if (trimmed(variants).empty()) return refuse(reason, "no variant");
    for (const std::string& variant : pieces(variants, '|')) {
        const std::vector<std::string> items = pieces(variant, ',');
        if (items.size() > MaxVariantItems) return refuse(reason, "a variant of more than three items");
        fw::ValueVector values{fw::Value(items[0])};
        // Items that were left out are not stored, which is how vykcom_GetSpeechParams knows to
        // keep the caller's values.
        if (items.size() > 1) values.emplace_back(items[1]);
        bool stop = false;
        if (items.size() > 2) {
            // A blank third item, as in "a, b,", is refused here, whereas a blank second one is
            // kept as an empty animation name.
            if (!readStopFlag(items[2], stop))
                return refuse(reason, "a stop flag that is not 1, 0, true or false");
            values.emplace_back(stop);
        }
        record.list.emplace_back(std::move(values));
    }

    // The counters hold indices, not counts. With three variants last is 2, so "@ 30, 0" gives
    // memory 30, cold 0 and hot 2, the hot default staying because no third counter is given.
    const int last = static_cast<int>(record.list.size()) - 1;
    record.memory = 0;
    record.cold = last;
    record.hot = last;
    if (at == std::string::npos) return true;
    const std::vector<std::string> counters = pieces(rest.substr(at + 1), ',');
    if (counters.size() > MaxCounters) return refuse(reason, "more than three counters");
    // This also catches an "@" with nothing after it, which yields one empty piece.
    for (const std::string& counter : counters)
        if (counter.empty()) return refuse(reason, "an empty counter");
    const vykcom_IntLimits inList{0, last};
    if (!vykcom_ReadInt(counters[0], record.memory, "speech memory", vykcom_NonNegativeInt) ||
        (counters.size() > 1 && !vykcom_ReadInt(counters[1], record.cold, "speech cold", inList)) ||
        (counters.size() > 2 && !vykcom_ReadInt(counters[2], record.hot, "speech hot", inList)))
        return refuse(reason, "a counter that is not a number");
    return true;
}

// A name as lookups compare it: without regard to case.
std::string lookupKey(const std::string& name)
{
    std::string key = name;
    // Taken as unsigned char because std::tolower is undefined for negative values, which plain
    // char can give for bytes above 127.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

} // namespace

void vykcom_ClearSpeeches()
{
    // The set tells the file's entries from those linked in by other code, which stay in the list.
    std::unordered_set<const vykcom_SpeechEntry*> loaded;
    for (const auto& entry : loadedEntries())
        loaded.insert(entry.get());
    // link is the address of the pointer that leads to the current entry, either the head or some
    // next field, so removing the first entry needs no special case. After a removal link stays
    // put, since it already leads to the following entry.
    for (vykcom_SpeechEntry** link = &vykcom_SpeechListHead(); *link != nullptr;) {
        if (loaded.count(*link) != 0)
            *link = (*link)->next;
        else
            link = &(*link)->next;
    }
    loadedEntries().clear();
}

int vykcom_LoadSpeechText(const std::string& text, const std::string& source)
{
    vykcom_ClearSpeeches();
    std::vector<std::unique_ptr<vykcom_SpeechEntry>>& entries = loadedEntries();
    std::unordered_set<std::string> names;
    int lineNumber = 0;
    for (const std::string& raw : pieces(text, '\n')) {
        // Counted before blank and comment lines are skipped, so the logged number matches the
        // text.
        ++lineNumber;
        if (raw.empty() || raw[0] == '#') continue;
        auto entry = std::make_unique<vykcom_SpeechEntry>();
        std::string reason;
        // The name is claimed only once the line has been read in full: a refused "Hello" line
        // does not block a later "hello", but after a good one the second is refused.
        if (readSpeechLine(raw, *entry, reason) && !names.insert(lookupKey(entry->randomizer.name)).second)
            reason = "the speech " + entry->randomizer.name + " is named twice";
        if (!reason.empty()) {
            fw::log("Speech file %s line %d: %s, line skipped", source.c_str(), lineNumber, reason.c_str());
            continue;
        }
        entries.push_back(std::move(entry));
    }
    // Linked in file order, ahead of anything the list held.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        (*entry)->next = vykcom_SpeechListHead();
        // Each entry goes in at the head, which reverses the order, hence the backward walk: c, b,
        // a ends as a, b, c.
        vykcom_SpeechListHead() = entry->get();
    }
    return static_cast<int>(entries.size());
}

bool vykcom_LoadSpeechFile(const char* fileName)
{
    // A null name leaves the loaded speeches alone, unlike a missing file, which clears them.
    if (fileName == nullptr) return false;
    fw::FileUtils* files = fw::FileUtils::getInstance();
    if (files->fullPathForFilename(fileName).empty()) {
        vykcom_ClearSpeeches();
        return false;
    }
    return vykcom_LoadSpeechText(files->getStringFromFile(fileName), fileName) > 0;
}
