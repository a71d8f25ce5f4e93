// Resource folders and screen resolution: the engine's list of search folders, the table of
// resource sets (one folder per screen resolution), the choice of the set that fits the
// window, the design resolution and its policy, the zoom, and the screen metrics that the
// rest of the engine reads. All of it is process-wide state on the main thread.
//
// The scene code is not reached directly: what a resize or a zoom change must do to the
// running scene (rescale its places and follower edges, run its resize proc, move its world
// layer) goes through vykcom_ScreenSceneServices, which the scene code installs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/base/geometry.h"
#include "framework/base/value.h"

namespace fw {
class GLView;
}

// One resource set: a folder of art made for one screen size.
struct vykcom_ResolutionRecord
{
    int width;
    int height;
    const char* folderName;  // also the row's name, e.g. "r1920x1080"
    const char* description; // e.g. "FullHD 16:9"
    float aspect;
    const char* deviceNote;
    bool available; // the folder was found by vykcom_ProbeResourceFolders
};

constexpr int vykcom_ResolutionCount = 13;
// The policy id that means "none" (the framework's UNKNOWN).
constexpr int vykcom_PolicyNone = 5;

// The 13 rows: row 0 is the source set "rSRC" (0 x 0), rows 1 to 12 ascend by width from
// "r480x320" to "r3840x2160".
vykcom_ResolutionRecord* vykcom_ResolutionTable();

// The screen state, recomputed after every change of resolution, policy, zoom or window size.
struct vykcom_ScreenMetrics
{
    std::string resourceRoot; // the chosen row's folder name; empty until a row is chosen
    fw::Size resourceSize;    // the chosen row's size
    int policy = 2;           // current resolution policy (SHOW_ALL)
    int savedPolicy = vykcom_PolicyNone;
    fw::Vec2 zoom{1.0f, 1.0f};
    fw::Size frameSize;  // the window's frame size in pixels
    fw::Size screenSize; // equals the resource size
    fw::Size screenHalf;
    fw::Size screenQuarter;
    float halfDiagonal = 0.0f;  // length of the half screen size
    fw::Size visibleSize;       // the view's visible size
    fw::Size zoomedVisibleSize; // visible size times the zoom, component by component
    fw::Size zoomedVisibleHalf;
    fw::Size visibleHalf;
    fw::Size visibleQuarter;
    float impulseDivisor = 0.0f; // of the rectangle push; 150000 once metrics were computed
};

const vykcom_ScreenMetrics& vykcom_Screen();

// What the screen code needs of the running scene; each missing function is skipped.
struct vykcom_ScreenSceneServices
{
    // The scene handed to the "screenresize" and "changezoom" procs; without it, the
    // director's running scene.
    std::function<void*()> currentScene;
    // Rescales the active places and the camera follower's screen edges to new metrics.
    std::function<void()> rescaleToScreen;
    // The parameter map of the scene's resize proc, handed to "screenresize" (may be null).
    std::function<fw::ValueMap*()> resizeProcParams;
    // Runs the scene's own resize proc with the address of the frame size.
    std::function<void(fw::Size* frameSize)> runResizeProc;
    // After a zoom change: keeps the world layer in place about the screen centre, clears
    // the camera offset and scales the overlay layers by 1/x and 1/y.
    std::function<void(float zoomX, float zoomY)> zoomChanged;
};

// Replaces the services (a default-made record removes them).
void vykcom_SetScreenSceneServices(vykcom_ScreenSceneServices services);

// Back to the start: empty folder list, no row available, start screen state, no services.
// A program starts from this state; tests call it between cases.
void vykcom_ResetResources();

// ---- Search folders -----------------------------------------------------------------------

// The engine's ordered folder list, handed whole to the file utilities when it changes.
const std::vector<std::string>& vykcom_SearchFolders();
// Appends the shared folders "materials", "shaders", "scenes", "sounds" and "lang".
void vykcom_InitResourceFolders();
// Hands the folder list to the file utilities (FileUtils::setSearchPaths).
void vykcom_ApplySearchPaths();
// The path "parent/name/child" (each part optional but the name; no doubled "/").
std::string vykcom_BuildSearchPath(const char* name, const char* parent, const char* child);
// Appends the built path to the folder list when it is not there yet, and applies the list.
void vykcom_AddSearchPath(const char* name, const char* parent = nullptr, const char* child = nullptr);
// Adds the built path at the end of the file utilities' own search paths when they do not
// hold it yet (the engine's folder list is left alone).
void vykcom_AddFileUtilsSearchPath(const char* name, const char* parent = nullptr,
                                   const char* child = nullptr);

// ---- Resource sets -----------------------------------------------------------------------

// The first row whose folder name equals name over 12 characters without regard to case;
// -1 for none or a null name.
int vykcom_FindResolution(const char* name);
// True when the file utilities find the row's folder ("/" + name); false for a row outside
// 0 to 12.
bool vykcom_ResourceFolderExists(int row);
// Marks rows 1 to 12 available when their folder exists, and logs each row. Row 0 is never
// probed.
void vykcom_ProbeResourceFolders();
// Picks the available row that fits the view's frame size best (exact, same height, same
// width, the smallest larger, the largest smaller) and selects it. Without one: the "Note"
// message box naming the frame size, a wait of two to three seconds and false.
bool vykcom_ChooseResolution();
// Makes a row the resource set: resource size and root, its five folders ahead of the
// folders of an earlier set, and the current policy for its size. False for a row outside
// 0 to 12.
bool vykcom_SelectResolution(int row);

// ---- Policy, metrics and zoom ------------------------------------------------------------

// With a view: current policy := policy and the view's design size := width x height (each
// size of 1e-5 or less replaced by the resource size over the zoom). A policy outside 0 to
// 4 is logged and changes nothing. The metrics are recomputed in every case.
void vykcom_SetResolutionPolicy(int policy, float width, float height);
// Saves the current policy, then sets policy at the resource size.
void vykcom_SetTemporaryResolutionPolicy(int policy);
// Sets the saved policy again, when one was saved.
void vykcom_ReapplyResolutionPolicy();
// "SHOW_ALL" 2, "EXACT_FIT" 0, "NO_BORDER" 1, "FIXED_WIDTH" 4, "FIXED_HEIGHT" 3 (without
// regard to case); anything else, or null, 5.
int vykcom_ResolutionPolicyFromText(const char* text);
// The policy's name for 0 to 4, "UNKNOWN" otherwise.
const char* vykcom_ResolutionPolicyName(int policy);
// Recomputes the screen metrics from the view given (or the director's) and tells the scene.
// Nothing happens without a view or a running scene.
void vykcom_ScreenResize(fw::GLView* view = nullptr);
// Changes the zoom: the design size becomes the resource size over the zoom. A "changezoom"
// proc may refuse the change by answering anything but 1. Nothing happens for a factor below
// 1e-5, with policy 5 or without a view.
void vykcom_ChangeZoom(float zoomX, float zoomY);
// Lets the director's view recompute its design resolution from its frame.
void vykcom_UpdateDesignResolutionLambda();
// Waits until the clock's whole seconds moved on by more than seconds; negative returns at
// once.
void vykcom_WaitSeconds(float seconds);
