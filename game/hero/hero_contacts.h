// The hero's contact handler, installed as its contact callback when the hero is made. It plays
// the landing and footstep sounds, raises the landing dust, charges the next hop and keeps the
// hero's three contact slots, which its move step reads as the ground it stands on.
#pragma once

#include "engine/gameplay/characters/vyk_character.h"

// A contact that begins while the hero falls faster than this (points per second) is a hard
// landing: the length of the screen size, read from the screen metrics at every contact, so it
// follows every change of resolution or window size.
float HeroLandingThreshold();

// Handles one contact of the hero (any other character is left alone). Only a contact with a
// node of an active place or character whose bodies collide counts, and only with a contact.
// event 1, a contact begins: a hard landing raises the dust for five visits and plays one of
// "gg_boom_1.mp3" to "gg_boom_3.mp3" at random, a slower fall plays "footsteps_run_01.mp3";
// either way the next sideways step on ground hops higher. Events 1 and 0 (the contact holds):
// a slot that holds the other place is refreshed, else the first free slot takes the contact;
// with all three in use it goes unrecorded. Any other event (it ends) frees the other place's
// slot.
void OnHeroContact(const fw::Vec2& normal, vyk_Character* self, fw::Node* other,
                   const vyk_PlaceContact* contact, int event, bool collide);
