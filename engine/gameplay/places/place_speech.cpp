// A place says a registered speech on its speech player.
#include "engine/gameplay/effects/speech_registry.h"
#include "engine/gameplay/places/active_place.h"
#include "framework/base/log.h"

// Finds the registered speech and passes its sound, animation and stop flag to the place's speech
// player; an unknown name gives false. With scaled set, volume 0.8 and volumeFactor 0.5 play at
// 0.4.
bool vyk_ActivePlace::Speech(const char* name, float volume, bool scaled)
{
    vykcom_SpeechEntry* entry = vykcom_FindSpeech(name);
    if (entry == nullptr) {
        fw::log("Not find speech %s (ActivePlace.Speech)", name != nullptr ? name : "");
        return false;
    }
    std::string sound;
    std::string animation;
    bool stopAtEnd = false;
    vykcom_GetSpeechParams(*entry, sound, animation, stopAtEnd);
    return speech.Play(sound, scaled ? volume * volumeFactor : volume, animation, stopAtEnd);
}
