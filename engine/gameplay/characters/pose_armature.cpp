// The factory through which characters make their pose armatures.
#include "engine/gameplay/characters/pose_armature.h"

#include <utility>

namespace {

vyk_PoseArmatureFactory& installedFactory()
{
    // Built on first use and empty until a factory is installed, whatever the order of static
    // initialisation.
    static vyk_PoseArmatureFactory factory;
    return factory;
}

} // namespace

vyk_PoseArmatureFactory vykcom_SetPoseArmatureFactory(vyk_PoseArmatureFactory factory)
{
    return std::exchange(installedFactory(), std::move(factory));
}

std::unique_ptr<vyk_PoseArmature> vykcom_MakePoseArmature(vyk_ActivePlace* place, const std::string& skeleton)
{
    const vyk_PoseArmatureFactory& factory = installedFactory();
    // Calling an empty std::function throws, so a missing factory is turned into a null armature
    // here.
    return factory ? factory(place, skeleton) : nullptr;
}
