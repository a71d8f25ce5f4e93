// Artefacts: everything the hero can pick up or be given, by kind, and the one artefact
// counter the game keeps (the bomb count, saved as "Art0").
#pragma once

#include <string>

enum ArtefactKind : int {
    ArtefactKind_Bomb = 0,
    ArtefactKind_Life = 1,
    ArtefactKind_Money = 2,
    ArtefactKind_Weapon = 3,
    ArtefactKind_Respawn = 4,
    ArtefactKind_ChestItem = 5,
    ArtefactKind_Energy = 50,
    ArtefactKind_Health = 101,
};

// The counter of one artefact kind, never below 0.
struct ArtefactRecord
{
    int kind = ArtefactKind_Bomb;
    int count = 0;
    std::string iconFile = "ui/ArtB.png";
};
