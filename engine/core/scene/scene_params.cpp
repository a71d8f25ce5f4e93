// The scene parameter handlers: each takes its row's value from the scene's adjust data and
// puts it into effect on the current scene.
#include "engine/core/scene/scene_params.h"

#include <algorithm>
#include <deque>

#include "engine/core/app/application.h"
#include "engine/core/app/resources.h"
#include "engine/core/data/number_readers.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/data/text_parsers.h"
#include "engine/core/data/word_tables.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/params/place_params_common.h"
#include "engine/gameplay/procs/proc_runner.h"
#include "engine/gameplay/procs/proc_text.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/physics/physics_body.h"
#include "framework/physics/physics_shape.h"
#include "framework/physics/physics_world.h"
#include "framework/render/material.h"
#include "framework/runtime/scheduler.h"

namespace {

// Row number that applyBound hands to vykcom_SetParam to have the bounds body rebuilt. It must
// stay equal to the physics bounds row's place in the scene parameter table, or a changed bound
// re-applies some other row.
constexpr int rowPhysicsBounds = 21;
// Codes the bound rows pass when they re-apply the physics bounds.
constexpr int boundTopCode = 2;
constexpr int boundRightCode = 3;
constexpr int boundDownCode = 4;
constexpr int boundLeftCode = 5;
// Counted in bytes of the std::string, not in visible characters.
constexpr std::size_t sceneNameLimit = 60;
// Stands in for an interval of zero or less. A positive interval below it, such as 0.05, is kept
// as it is.
constexpr float shortestFollowInterval = 0.1f;
// Serves as "practically zero" for both the bounds size and the physics speed, so neither is
// compared with exact 0.
constexpr float zeroSize = 0.00001f;
// Every sub-step is a full physics step each frame (and manual stepping runs that many world
// steps), so the count is kept to ten times the default of 3.
constexpr int mostPhysicsSteps = 30;
// The fastest the physics world runs: a hundred times real time already passes through walls.
constexpr float largestPhysicsSpeed = 100.0f;
// Together with the scene as target this key identifies the follower's timer. The three helpers
// below must use the same pair, or a running follower can't be found or stopped.
const char* const followKey = "fw";

// Splits at separator, keeping empty pieces except an empty last one.
std::deque<std::string> splitKeepingEmpty(const std::string& text, const char* separator)
{
    std::deque<std::string> pieces;
    vykutils_SplitString(text, separator, pieces, false);
    return pieces;
}

std::string forwardSlashes(std::string text)
{
    vykcom_ReplaceAll(text, "\\", "/");
    return text;
}

// The interval is read once, when the timer is made. A later change of the scene's follow interval
// therefore needs an unschedule and a new schedule, as the FollowInterval row does. The callback
// holds a bare scene pointer, so the timer must not outlive the scene.
void scheduleFollower(vyk_Scene* scene)
{
    if (fw::Scheduler* scheduler = scene->getScheduler())
        scheduler->schedule([scene](float delta) { scene->UpdateFollower(delta); }, scene,
                            scene->GetFollowInterval(), false, followKey);
}

void unscheduleFollower(vyk_Scene* scene)
{
    if (fw::Scheduler* scheduler = scene->getScheduler()) scheduler->unschedule(followKey, scene);
}

bool isFollowerScheduled(vyk_Scene* scene)
{
    fw::Scheduler* scheduler = scene->getScheduler();
    return scheduler != nullptr && scheduler->isScheduled(followKey, scene);
}

// Common path of the four side bounds: the row supplies the setter and its code. A value that
// can't be read as a number leaves both the bound and the physics walls as they were, and the
// row's value is handed back unchanged in every case.
fw::Value applyBound(const fw::Value& value, fw::ValueMap* map, void (vyk_Scene::*setter)(float), int code)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return value;
    float bound = 0.0f;
    if (!vykcom_ReadFloat(value, bound, "scene bound")) return value;
    (scene->*setter)(bound);
    // Has to follow the setter: the physics bounds row measures the scene again through
    // GetBoundsSizeAndCenter and would otherwise build its walls at the old bound.
    vykcom_SetParam(map, nullptr, rowPhysicsBounds, 0, 0, nullptr, code);
    return value;
}

// The walls of a "land" scene: a floor, a ceiling and two side walls around the bounds.
fw::PhysicsBody* makeLandBody(const fw::Size& size, const fw::Vec2& centre)
{
    // The third number is the friction. Only the floor has grip; the ceiling and side walls have
    // none, so a body pressed against a side wall slides along it.
    const fw::PhysicsMaterial floorMaterial(10.0f, 0.0f, 0.8f);
    const fw::PhysicsMaterial wallMaterial(10.0f, 0.0f, 0.0f);
    const float w = size.width;
    const float h = size.height;
    // Each slab is 100 thick and pushed out by half of that, so its inner face lies exactly on the
    // bound. With h = 600 and centre.y = 300 the floor's centre is at -50 and it reaches from -100
    // to 0.
    fw::PhysicsBody* body = fw::PhysicsBody::createBox(fw::Size(w, 100.0f), floorMaterial,
                                                       fw::Vec2(centre.x, centre.y - h / 2 - 50.0f));
    if (body == nullptr) return nullptr;
    // The walls must stay put: as a dynamic body they would fall with gravity and be pushed by
    // whatever hits them.
    body->setDynamic(false);
    body->addShape(fw::PhysicsShapeBox::create(fw::Size(w, 100.0f), wallMaterial,
                                               fw::Vec2(centre.x, centre.y + h / 2 + 50.0f)));
    // The side walls are 200 taller than the bounds so that they also cover the ends of the floor
    // and ceiling slabs. With h = 600 and centre.y = 300 they reach from -100 to 700, which leaves
    // no gap at the corners.
    body->addShape(fw::PhysicsShapeBox::create(fw::Size(100.0f, h + 200.0f), wallMaterial,
                                               fw::Vec2(centre.x - w / 2 - 50.0f, centre.y)));
    body->addShape(fw::PhysicsShapeBox::create(fw::Size(100.0f, h + 200.0f), wallMaterial,
                                               fw::Vec2(centre.x + w / 2 + 50.0f, centre.y)));
    return body;
}

} // namespace

// The shortened name is both set on the scene and returned, so the kept row value and the scene
// agree.
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamSceneName)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return newValue;
    std::string name = newValue.asString();
    if (name.size() > sceneNameLimit) name.resize(sceneNameLimit);
    scene->SetSceneName(name);
    return fw::Value(name);
}

// Replaces the scene's whole parameter map by the pairs of a "name=value;name=value" text.
// "speed=5;boss;a=b=c" gives speed "5", boss an empty string and a "b", since pieces after the
// second are dropped. A name given twice keeps its last value.
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamSceneParams)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return newValue;
    const std::string text = newValue.asString();
    fw::ValueMap& parameters = scene->GetParameterMap();
    parameters.clear();
    for (const std::string& item : splitKeepingEmpty(text, ";")) {
        if (item.empty()) continue;
        const std::deque<std::string> pieces = splitKeepingEmpty(item, "=");
        if (pieces.empty()) continue;
        parameters[pieces[0]] = fw::Value(pieces.size() >= 2 ? pieces[1] : std::string());
    }
    // Comes after the loop so that the follower parameters are read with the new map in place, not
    // with the one just cleared.
    scene->ReadFollowerParams();
    return fw::Value(text);
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamBoundTop)
{
    return applyBound(newValue, map, &vyk_Scene::SetBoundTop, boundTopCode);
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamBoundRight)
{
    return applyBound(newValue, map, &vyk_Scene::SetBoundRight, boundRightCode);
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamBoundDown)
{
    return applyBound(newValue, map, &vyk_Scene::SetBoundBottom, boundDownCode);
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamBoundLeft)
{
    return applyBound(newValue, map, &vyk_Scene::SetBoundLeft, boundLeftCode);
}

// Writes straight into the scene's default follower parameters. Unlike the four side bounds it
// doesn't touch the physics walls, so nothing is re-applied here.
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamBoundGround)
{
    if (vyk_Scene* scene = vykcom_GetCurrentScene())
        vykcom_ReadFloat(newValue, scene->GetDefaultFollowerParams().groundBound, key);
    return newValue;
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamDistanceHandleScale)
{
    float scale = 0.0f;
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene != nullptr && vykcom_ReadFloat(newValue, scale, key)) scene->SetViewScale(scale);
    return newValue;
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamSoundVolumeCutoff)
{
    float cutoff = 0.0f;
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene != nullptr && vykcom_ReadFloat(newValue, cutoff, key, vykcom_NonNegativeFloat))
        scene->SetSoundVolumeCutoff(cutoff);
    return newValue;
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamResCenter)
{
    if (vyk_Scene* scene = vykcom_GetCurrentScene()) scene->SetResolutionCenter(newValue.asBool());
    return newValue;
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamResWidth)
{
    float width = 0.0f;
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene != nullptr && vykcom_ReadFloat(newValue, width, key)) scene->SetResolutionWidth(width);
    return newValue;
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamResHeight)
{
    float height = 0.0f;
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene != nullptr && vykcom_ReadFloat(newValue, height, key)) scene->SetResolutionHeight(height);
    return newValue;
}

// Answers the name of the policy really in force, so a misspelt word is replaced in the kept value
// too. The fallback goes from the given text to the row's default and, if that is unknown as well,
// to SHOW_ALL.
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamResolutionPolicy)
{
    const std::string text = newValue.asString();
    int policy = vykcom_ResolutionPolicyFromText(text.c_str());
    if (policy == vykcom_PolicyNone) {
        // Policy "none" would refuse every later zoom change; the scene gets the default.
        policy = vykcom_ResolutionPolicyFromText(defaultValue.asString().c_str());
        if (policy == vykcom_PolicyNone) policy = vykcom_ResolutionPolicyFromText("SHOW_ALL");
        fw::log("Unknown resolution policy '%s', %s used", text.c_str(), vykcom_ResolutionPolicyName(policy));
    }
    vykcom_SetResolutionPolicy(policy, 0.0f, 0.0f);
    // The present zoom is asked for again so that it is applied under the new policy. The policy
    // must already be set by then.
    const fw::Vec2 zoom = vykcom_Screen().zoom;
    vykcom_ChangeZoom(zoom.x, zoom.y);
    return fw::Value(vykcom_ResolutionPolicyName(policy));
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamRotate)
{
    float rotation = 0.0f;
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene != nullptr && vykcom_ReadFloat(newValue, rotation, key)) scene->SetWorldLayerRotation(rotation);
    return newValue;
}

// Touch modes share the word table of the update rates. The answer is the table's name for the
// parsed mode, not the text as it was written.
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamTouchMode)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return newValue;
    const std::string text = newValue.asString();
    const int mode = vykcom_UpdateRateFromText(text.c_str());
    scene->SetTouchMode(mode);
    return fw::Value(vykcom_UpdateRateName(mode));
}

// The row's index i picks the slot, and an index outside the scene's touch procs is refused before
// it reaches GetTouchProc. Empty text goes in with KeepsSlot, whereas the follow, init and resize
// rows pass ClearsSlot.
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamTouchProc)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr || i < 0 || i >= vyk_Scene::TouchProcCount) return newValue;
    vyk_PlaceProc& slot = scene->GetTouchProc(i);
    return vykcom_StoreProcText(slot.handler, slot.params, newValue, vykcom_EmptyProcText::KeepsSlot, true);
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamFollowInterval)
{
    // Unreadable text becomes 0 here and so ends up as the shortest interval, just like "0" or
    // "-2". The correction comes before the scene check, so the kept value is valid even without a
    // scene.
    float interval = vykcom_FloatOr(newValue, 0.0f, key);
    fw::Value kept = newValue;
    if (interval <= 0.0f) {
        interval = shortestFollowInterval;
        kept = fw::Value(interval);
    }
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return kept;
    scene->SetFollowInterval(interval);
    // Only a follower that is already running is restarted, with the interval stored just above.
    // Otherwise the new interval waits until the FollowProc row schedules the timer.
    if (isFollowerScheduled(scene) && scene->GetFollowProc().handler) {
        unscheduleFollower(scene);
        scheduleFollower(scene);
    }
    return kept;
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamFollowProc)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return newValue;
    // Empty text stops the timer but leaves the handler in its slot. That is why FollowInterval
    // must look at the timer as well as the handler: going by the handler alone, it would revive a
    // stopped follower.
    if (newValue.asString().empty()) {
        unscheduleFollower(scene);
        return newValue;
    }
    vyk_PlaceProc& follow = scene->GetFollowProc();
    bool found = false;
    fw::Value kept = vykcom_StoreProcText(follow.handler, follow.params, newValue,
                                          vykcom_EmptyProcText::ClearsSlot, true, &found);
    // The timer follows the outcome of the lookup: a proc that isn't found also stops a follower
    // left running by an earlier value.
    if (found)
        scheduleFollower(scene);
    else
        unscheduleFollower(scene);
    return kept;
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamAccelerometerProc)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return newValue;
    vyk_PlaceProc& slot = scene->GetAccelerometerProc();
    return vykcom_StoreProcText(slot.handler, slot.params, newValue, vykcom_EmptyProcText::KeepsSlot, true);
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamPhysicsSpeed)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return newValue;
    float factor = 0.0f;
    if (vykcom_ReadFloat(newValue, factor, key, vykcom_FloatLimits{0.0f, largestPhysicsSpeed}))
        scene->SetPhysicsSpeedFactor(factor);
    // Reports the speed the scene has now instead of echoing the text, so a value that was not
    // accepted doesn't stay in the row.
    return fw::Value(scene->GetPhysicsSpeed());
}

// Empty text leaves the gravity alone. Any other text is answered with the gravity in force,
// written with two decimals: "0,-98" comes back as "0.00,-98.00", and unreadable text as the
// unchanged old gravity.
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamPhysicsGravity)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    const std::string text = newValue.asString();
    if (scene == nullptr || text.empty()) return newValue;
    fw::Vec2 gravity;
    if (vykcom_ReadVec2(text, gravity, key)) scene->SetGravity(gravity);
    const fw::Vec2 inForce = scene->GetGravity();
    return fw::Value(fw::StringUtils::format("%0.2f%s%0.2f", inForce.x, ",", inForce.y));
}

// Rebuilds the wall body on the root layer from the scene's present bounds. The word before the
// first ":" picks the kind: "land" gives four box walls with a gripping floor, "space" a
// frictionless edge box, and other words an edge box with friction 0.8. The side bound rows come
// back here after each change.
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamPhysicsBounds)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return newValue;
    // The world is stopped while its bounds body is replaced. Whether it ran is read from the
    // world itself: a pause mark (a negative override) counts as stopped, so a stopped world
    // stays stopped, and the override in force comes back unchanged either way.
    const float overrideBefore = scene->GetSpeedOverride();
    const bool wasRunning = scene->GetPhysicsSpeed() > zeroSize;
    // Overwrites the override, so both readings above have to be taken before this call.
    scene->SetPhysicsSpeed(false, 0.0f);

    fw::Node* root = scene->GetRootLayer();
    if (root) {
        // The old walls go first and unconditionally. Empty text, or bounds without width or
        // height, therefore leaves the scene with no walls at all.
        root->setPhysicsBody(nullptr);
        const std::deque<std::string> pieces = splitKeepingEmpty(newValue.asString(), ":");
        fw::Size size;
        fw::Vec2 centre;
        scene->GetBoundsSizeAndCenter(&size, &centre);
        if (!pieces.empty() && size.width > zeroSize && size.height > zeroSize) {
            fw::PhysicsBody* body = nullptr;
            if (pieces[0] == "land") {
                body = makeLandBody(size, centre);
                if (body == nullptr) fw::log("Error create physic bounds");
            } else {
                const float friction = pieces[0] == "space" ? 0.0f : 0.8f;
                // The edge box is larger than the bounds and shifted by -1 on both axes. For a
                // width of 800 it is 1006 wide, so its left side lies 104 outside the bounds and
                // its right side 102.
                body = fw::PhysicsBody::createEdgeBox(fw::Size(size.width + 206.0f, size.height + 206.0f),
                                                      fw::PhysicsMaterial(10.0f, 0.0f, friction), 100.0f,
                                                      fw::Vec2(centre.x - 1.0f, centre.y - 1.0f));
            }
            if (body) root->setPhysicsBody(body);
        }
    }

    // A running world is restarted with its former override. A paused one is not started, but its
    // negative override has to be put back, because the stop above replaced it by 0 and the pause
    // mark would be lost.
    if (wasRunning)
        scene->SetPhysicsSpeed(true, overrideBefore);
    else if (overrideBefore < 0.0f)
        scene->SetPhysicsSpeed(false, overrideBefore);
    return newValue;
}

// Switches between the world stepping itself and the scene stepping it. Both settings must change
// together, or the world would be stepped twice or not at all. The kept value is reduced to 0 or
// 1: "5" becomes 1, unreadable text 0.
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamPhysicsRate)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return newValue;
    const bool manual = vykcom_IntOr(newValue, 0, key) > 0;
    if (fw::PhysicsWorld* world = scene->getPhysicsWorld()) world->setAutoStep(!manual);
    scene->SetManualStepping(manual ? 1 : 0);
    return fw::Value(manual ? 1 : 0);
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamPhysicsSteps)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    fw::PhysicsWorld* world = scene ? scene->getPhysicsWorld() : nullptr;
    if (world == nullptr) return newValue;
    // Unreadable text falls back to the world's present count, so nothing changes. A count of 50
    // is logged and cut to 30, and the answer is read back from the world, not taken from the
    // text.
    int steps = vykcom_IntOr(newValue, world->getSubsteps(), key);
    if (steps > mostPhysicsSteps) {
        fw::log("PhysicsSteps %d is more than %d: %d sub-steps are used", steps, mostPhysicsSteps,
                mostPhysicsSteps);
        steps = mostPhysicsSteps;
    }
    world->setSubsteps(steps);
    return fw::Value(world->getSubsteps());
}

// Moving the camera right means moving the world layer left, hence the sign: a start position of
// 300 puts the layer at -300. The other coordinate is read and written back, so the X and Y rows
// don't undo each other.
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamCameraStartPosX)
{
    if (vyk_Scene* scene = vykcom_GetCurrentScene()) {
        const fw::Vec2 position = scene->GetWorldLayerPosition();
        float x = 0.0f;
        if (vykcom_ReadFloat(newValue, x, key)) scene->SetWorldLayerPosition(fw::Vec2(-x, position.y));
    }
    return newValue;
}

// Same as the X row for the vertical axis: the layer's x is kept and y is negated.
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamCameraStartPosY)
{
    if (vyk_Scene* scene = vykcom_GetCurrentScene()) {
        const fw::Vec2 position = scene->GetWorldLayerPosition();
        float y = 0.0f;
        if (vykcom_ReadFloat(newValue, y, key)) scene->SetWorldLayerPosition(fw::Vec2(position.x, -y));
    }
    return newValue;
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamZoom)
{
    if (vykcom_GetCurrentScene() == nullptr) return newValue;
    fw::Vec2 zoom;
    if (vykcom_ReadVec2(newValue.asString(), zoom, key)) vykcom_ChangeZoom(zoom.x, zoom.y);
    std::string text;
    // The text is built from the screen's zoom after the change, so a change that was unreadable
    // or refused shows the zoom still in force.
    vykcom_GetVec2Param(vykcom_Screen().zoom.x, vykcom_Screen().zoom.y, text, true);
    return fw::Value(text);
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamFilePaths)
{
    const std::string text = forwardSlashes(newValue.asString());
    if (text.empty() || i < 0 || i > 5) return newValue;
    // Macros are expanded in a copy that goes only to the search paths. The kept value still has
    // its macros, with backslashes turned into forward slashes.
    std::string expanded = text;
    vykcom_ExpandMacros(expanded, nullptr);
    vykcom_AddFileUtilsSearchPath(expanded.c_str());
    return fw::Value(text);
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamMaterials)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return newValue;
    // The old material is dropped before anything is checked, so every failing path below ends
    // with no material and an empty row value, never with a stale material.
    scene->SetMaterialProperties(nullptr);
    const std::string text = forwardSlashes(newValue.asString());
    if (text.empty()) return fw::Value("");
    // Only the part before "#" is a file path and can be tested for existence; the loader gets the
    // whole text. For "mats/a.material#wet" the test is made on "mats/a.material".
    const std::deque<std::string> pieces = splitKeepingEmpty(text, "#");
    if (pieces.empty() || !fw::FileUtils::getInstance()->isFileExist(pieces[0])) return fw::Value("");
    fw::Material* material = fw::Material::createWithFilename(text);
    if (material == nullptr) return fw::Value("");
    scene->SetMaterialProperties(material);
    return fw::Value(text);
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamMusic)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return newValue;
    const std::string file = newValue.asString();
    // A negative id means that no music was started, and the row is then emptied.
    const int id = scene->PlayMusic(&file, false, 0.0f);
    // While the application is still loading, the music is started and paused at once. The pause
    // must come second, since before PlayMusic there is no new music to pause.
    if (vykcom_AppState == vykAppState_Loading) scene->PauseMusic();
    return id < 0 ? fw::Value("") : newValue;
}

// Only stores the proc. It isn't called here: the scene loader runs it at the event poll after the
// scene has started.
VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamInitProc)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return newValue;
    vyk_PlaceProc& slot = scene->GetInitProc();
    return vykcom_StoreProcText(slot.handler, slot.params, newValue, vykcom_EmptyProcText::ClearsSlot, true);
}

VYK_SCENE_PARAM_HANDLER(vykcom_SceneParamResizeProc)
{
    vyk_Scene* scene = vykcom_GetCurrentScene();
    if (scene == nullptr) return newValue;
    vyk_PlaceProc& slot = scene->GetResizeProc();
    fw::Value kept =
        vykcom_StoreProcText(slot.handler, slot.params, newValue, vykcom_EmptyProcText::ClearsSlot, true);
    // The proc also runs as soon as it is set, so it can adapt to the present screen size without
    // waiting for a resize. The slot must be filled first, because handler and parameters are
    // taken from it; a slot left empty means no call.
    if (slot.handler)
        vykcom_CallProcFunction(vykEvent_ScreenResize, slot.handler, scene, nullptr, &slot.params, 0, 0, 0, 0,
                                0, 0);
    return kept;
}
