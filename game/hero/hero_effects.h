// The heroes' effect particles of a level: for every player character of the scene that is a
// hero, its six effects are made from the level's particle lists and attached to it (the run
// clouds paused, the teleport portal stopped until a respawn point is taken, the fire skin,
// the two defence layers and the electro effect at level 0). A list that cannot be read is
// logged ("<file> for GG") and that effect left out.
#pragma once

// Makes the effects of every hero among the scene's player characters; logs how many were
// found ("found %d GG in scene %s", or "No GG found!!!"). Returns that count.
int CreateHeroEffects(const char* sceneName);
