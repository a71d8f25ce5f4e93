// Lookup and variant picks of the speech registry.
#include "engine/gameplay/effects/speech_registry.h"

#include <strings.h>

// Keeps the speeches in one linked list, finds them by name and unpacks a picked variant. The head
// is returned by reference so that callers can link and unlink entries through it.
vykcom_SpeechEntry*& vykcom_SpeechListHead()
{
    static vykcom_SpeechEntry* head = nullptr;
    return head;
}

vykcom_SpeechEntry* vykcom_FindSpeech(const char* name)
{
    if (name == nullptr) return nullptr;
    for (vykcom_SpeechEntry* entry = vykcom_SpeechListHead(); entry != nullptr; entry = entry->next) {
        const std::string& entryName = entry->randomizer.name;
        if (!entryName.empty() && strcasecmp(entryName.c_str(), name) == 0) return entry;
    }
    return nullptr;
}

void vykcom_GetSpeechParams(vykcom_SpeechEntry& entry, std::string& sound, std::string& animation, bool& stopAtEnd)
{
    const fw::Value picked = vykcom_TermoRandomizer(entry.randomizer);
    // A pick that is not a list leaves all three of the caller's values unchanged.
    if (picked.getType() != fw::Value::Type::VECTOR) return;
    const fw::ValueVector& items = picked.asValueVector();
    if (items.size() > 0) sound = items[0].asString();
    // A variant of two items sets sound and animation and leaves stopAtEnd alone.
    if (items.size() > 1) animation = items[1].asString();
    if (items.size() > 2) stopAtEnd = items[2].asBool();
}
