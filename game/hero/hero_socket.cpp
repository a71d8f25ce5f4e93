// The hero that a key socket's device steers.
#include "game/hero/hero_socket.h"

#include "engine/core/input/key_sockets.h"
#include "game/hero/tv_character.h"

vyk_TVCharacter* HeroOfSocket(const vyk_ConkeySocketHandler* socket)
{
    return socket ? vyk_TVCharacter::Of(vykcom_GetCharacterForKey(socket->device)) : nullptr;
}
