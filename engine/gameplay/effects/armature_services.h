// What the rest of the engine reaches of armatures through seams: the sleep-till wait on an
// armature animation. The application installs these at start-up.
#pragma once

// Installs the armature operations of the armature wait.
void vykcom_InstallArmatureServices();
