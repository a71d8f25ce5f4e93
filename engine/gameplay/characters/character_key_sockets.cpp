// The key sockets' view of the characters, through the character registry.
#include "engine/gameplay/characters/character_key_sockets.h"

#include "engine/core/input/key_sockets.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"

namespace {

// Adapts the character registry to the interface through which the key sockets reach characters.
// Lookup goes to the registry and the rest straight to the character, without a null check, so
// callers must pass an existing one.
class RegistryCharacters : public vyk_ConkeyCharacters
{
public:
    vyk_Character* GetCharacterAt(int n) override { return vykcom_GetCharacterAt(n); }
    std::string GetName(vyk_Character* character) override { return character->GetName(); }
    bool IsActive(vyk_Character* character) override { return character->IsActive(); }
    void SetActive(vyk_Character* character, bool active) override { character->SetActive(active); }
};

} // namespace

void vykcom_InstallCharacterKeySockets()
{
    // Static because the key sockets get its address; repeated calls install the same object.
    static RegistryCharacters characters;
    vykcom_SetConkeyCharacters(&characters);
}
