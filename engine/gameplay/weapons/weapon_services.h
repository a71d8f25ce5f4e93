// What the rest of the engine needs of weapons and bullets, installed once by the
// application: the factory through which characters load weapons from ".wpn" files, the
// scene's bullet contact hook and the explosion push's handling of bullets.
#pragma once

void vykcom_InstallWeaponServices();
