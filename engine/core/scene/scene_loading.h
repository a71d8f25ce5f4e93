// Scene loading: replaces the running scene by one read from a scene file ("name.rlub",
// packed value-map data, or "name.rlu", a framework value-map file) with its adjust file, or
// by a new empty scene. The loader runs the game's scene hooks ("beforecene",
// "scenebeforeload", "sceneloaded"), tears the old scene and its active places down, builds
// the node tree, applies the parameter tables in two passes, starts the scene on the director
// and, at the next event poll, runs the scene's own init proc.
//
// A load asked for while a proc list, a contact callback or an init proc runs must not clear
// the places under the running code: such code runs inside a vykcom_SceneLoadDeferScope, and
// vykcom_LoadScene called inside one hands the load to the poll queue instead.
#pragma once

#include <string>

#include "framework/base/value.h"

class vyk_Scene;
class vyk_MLayer;

// Loads a scene. name and type ("rlub" or "rlu", without regard to case) give the file
// name.type, searched through the framework's search paths; newEmpty makes an empty scene
// instead of reading a file. parameters (may be null) are copied into the new scene's
// parameter map. expectedName (may be null) must equal the scene's name and the adjust
// file's "SceneName", else the director is ended after a log line. Returns the new scene,
// or null when nothing was loaded (also when the load was deferred to the next poll, and
// always after the application has shut down).
vyk_Scene* vykcom_LoadScene(const char* name, const char* type, bool newEmpty, const fw::ValueMap* parameters,
                            const char* expectedName);

// Reserves the places named by the adjust map's "Index", runs both parameter passes (scene
// rows, then place rows on every node), re-parents places after pass 1, installs the
// no-place touch handler and writes the index keys back. False only for a null scene; the
// layer is not used.
bool vykcom_PrepareScene(vyk_Scene* scene, vyk_MLayer* layer, const std::string& imageFolder);

// The path of the scene's adjust file (without the "b" of a packed one): the scene's folder,
// lower-cased and cut before its last "scenes", then the resource root folder, "/", the base
// name and ".adj". False (logged) for a null scene or one without folder.
bool vykcom_SceneAdjFile(vyk_Scene* scene, std::string& outPath);

// Writes the tags, parent place indexes and parent tags of the active places into the
// scene's adjust map under "Index", "ParentAPIndex" and "ParentTagIndex". Nothing for null.
void vykcom_UpdateSceneIndexKeys(vyk_Scene* scene);

// Makes ready for the next scene: the old scene's index keys are written back, every place
// is stopped, marked places are hidden, every slot is cleared releasing its nodes, and the
// old scene's actions are stopped. oldScene may be null.
void vykcom_TeardownScene(vyk_Scene* oldScene);

// Makes the scene's "Root" slot (tag 0) in its world layer and stores the base name and the
// folder in the scene. Returns the scene, or null when it or its world layer is missing.
vyk_Scene* vykcom_CreateSceneRoot(vyk_Scene* scene, const std::string& folder, const std::string& baseName);

// Hands the engine's search paths to the framework and adds the resource root, root/base
// and root/base/img (each once). outText receives the last; empty without a resource root.
void vykcom_AddSceneSearchPaths(std::string& outText, const std::string& baseName);

// Gives the option string what it needs of the running scene: its file name and type (for
// the reload after a language change) and the stop of its physics.
void vykcom_InstallSceneLoadServices();

// Marks a stretch of code during which a scene load must wait for the next event poll: a
// proc list, a contact callback, an init proc. Scopes nest.
class vykcom_SceneLoadDeferScope
{
public:
    vykcom_SceneLoadDeferScope();
    ~vykcom_SceneLoadDeferScope();
    vykcom_SceneLoadDeferScope(const vykcom_SceneLoadDeferScope&) = delete;
    vykcom_SceneLoadDeferScope& operator=(const vykcom_SceneLoadDeferScope&) = delete;
};

// True while at least one vykcom_SceneLoadDeferScope is open.
bool vykcom_IsSceneLoadDeferred();

// True when a load asked for now would be handed to the next event poll: inside a defer
// scope, another load, a frame or a physics step.
bool vykcom_SceneLoadMustWait();
