// The hero that a key socket's device steers, for the hero's control handlers.
#pragma once

struct vyk_ConkeySocketHandler;
class vyk_TVCharacter;

// The hero bound to the socket's device (vykcom_GetCharacterForKey); null without socket, or
// when the device steers no character or one that is no hero.
vyk_TVCharacter* HeroOfSocket(const vyk_ConkeySocketHandler* socket);
