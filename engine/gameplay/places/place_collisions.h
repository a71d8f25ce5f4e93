// The collision side of the active places as the scene's contact listener reaches it: the
// place's collision procs, a character's contact damage, the collision filter and the one-way
// direction of a static body (see vyk_ActivePlace::OnCollision and its neighbours).
#pragma once

// Installs the places' collision handling as the scene's contact services, keeping the
// services that another part of the engine installed (the bullets' contact, the state).
void vykcom_InstallPlaceContactServices();
