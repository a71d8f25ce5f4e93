// The registry of speeches: a process-wide list of named lines, each a randomizer over
// variants (sound name, animation name, stop-when-the-sound-ends flag). The system fills
// nothing into it, so every lookup finds nothing until entries are linked in.
#pragma once

#include <string>

#include "engine/core/data/random.h"

struct vykcom_SpeechEntry
{
    // The entry's name, its pick counters and its variants, each a value vector.
    vykcom_TermoRandomizerRecord randomizer;
    vykcom_SpeechEntry* next = nullptr;
};

// The head of the registry's list (null while it is empty).
vykcom_SpeechEntry*& vykcom_SpeechListHead();

// The first entry named name, compared without regard to case; null for a null name, an
// unknown one, and entries without a name.
vykcom_SpeechEntry* vykcom_FindSpeech(const char* name);

// Picks one variant of entry and reads what it holds: item 0 the sound, item 1 the
// animation, item 2 the stop flag; missing items leave the caller's values.
void vykcom_GetSpeechParams(vykcom_SpeechEntry& entry, std::string& sound, std::string& animation, bool& stopAtEnd);
