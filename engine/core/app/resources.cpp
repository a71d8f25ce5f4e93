// Resource folders, resolution table, policy, zoom and screen metrics.
#include "engine/core/app/resources.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <thread>

#include "engine/gameplay/procs/proc_registry.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "framework/base/time_utils.h"
#include "framework/runtime/director.h"
#include "framework/scene/scene.h"
#include "framework/window/glview.h"
#include "platform/message_box.h"

namespace {

// Picks the resource set that suits the window's frame size, lists its folders for file searches
// and keeps design resolution, zoom and screen metrics in step, all in one shared ResourceState.
// vykcom_ProbeResourceFolders must run before vykcom_ChooseResolution, because the rows start as
// unavailable. A choice then flows through vykcom_SelectResolution and vykcom_SetResolutionPolicy
// to vykcom_ScreenResize. Keep the rows sorted from small to large: the search scans upward for
// the smallest fit and downward for the largest. Row 0 has no size and is not probed.
constexpr vykcom_ResolutionRecord kResolutionRows[vykcom_ResolutionCount] = {
    {0, 0, "rSRC", "Source", 1.0f, "", false},
    {480, 320, "r480x320", "HVGA 3:2", 1.5f, "iPhone 2,3", false},
    {960, 640, "r960x640", "DVGA 3:2", 1.5f, "iPhone 4/4S", false},
    {1024, 600, "r1024x600", "WSVGA 4:3", 1.706f, "Tab 7 inch", false},
    {1024, 768, "r1024x768", "XGA 4:3", 1.333f, "XGA Monitors", false},
    {1136, 640, "r1136x640", "WDVGA 16:9", 1.777f, "iPhone 5/5S", false},
    {1280, 800, "r1280x800", "WXGA 16:10", 1.6f, "Tab 8,10(Tab4) inch", false},
    {1334, 750, "r1334x750", "iPh6", 1.778f, "iPhone 6", false},
    {1920, 1080, "r1920x1080", "FullHD 16:9", 1.777f, "FHD, iPhone 6 Plus", false},
    {2048, 1536, "r2048x1536", "QXGA 4:3", 1.333f, "iPad Air,Air2, QXGA", false},
    {2560, 1600, "r2560x1600", "WQXGA 16:10", 1.6f, "Tab 5", false},
    {3200, 1800, "r3200x1800", "WQXGA+,QHD 16:9", 1.777f, "Lenovo Yoga 3 Pro", false},
    {3840, 2160, "r3840x2160", "UHD 4K 16:9", 1.777f, "UHD 4K Monitors", false},
};

// The sub-folders every resource set carries, added after the set's own folder.
const char* const kSetSubFolders[] = {"particles", "ui", "img", "fonts"};

struct ResourceState
{
    vykcom_ResolutionRecord rows[vykcom_ResolutionCount];
    std::vector<std::string> folders;
    vykcom_ScreenMetrics screen;
    vykcom_ScreenSceneServices services;

    // Works on a copy of the rows, because probing writes their available flags; the constant
    // table stays unchanged as the source for a reset.
    ResourceState() { std::copy(std::begin(kResolutionRows), std::end(kResolutionRows), rows); }
};

ResourceState& state()
{
    static ResourceState instance;
    return instance;
}

fw::GLView* directorView()
{
    return fw::Director::getInstance()->getOpenGLView();
}

void* currentSceneArgument()
{
    const ResourceState& s = state();
    if (s.services.currentScene) return s.services.currentScene();
    return fw::Director::getInstance()->getRunningScene();
}

// The proc of that name when it has a handler, else null.
vyk_ProcHandler handlerOf(const char* procName)
{
    vyk_ActiveProcEntry* entry = vykcom_FindProc(procName);
    return entry ? entry->handler : nullptr;
}

// True when the path is a resource set's folder or lies inside one.
bool isSetFolder(const std::string& path)
{
    // Matches whole folder names: r960x640 and r960x640/ui count, r960x6400 does not, because a
    // slash must follow the name.
    for (const vykcom_ResolutionRecord& row : kResolutionRows) {
        const std::size_t length = std::strlen(row.folderName);
        if (path.compare(0, length, row.folderName) == 0 && (path.size() == length || path[length] == '/'))
            return true;
    }
    return false;
}

// Puts the set's folders ahead of every folder of an earlier set, so that the earlier set's
// images cannot shadow the new ones; a folder already listed moves to its new place.
void placeSetFolders(const std::vector<std::string>& setFolders)
{
    std::vector<std::string>& folders = state().folders;
    // Removing the new folders first prevents duplicates. It must come before the search for
    // insertAt, since erasing would invalidate that iterator.
    for (const std::string& folder : setFolders)
        folders.erase(std::remove(folders.begin(), folders.end(), folder), folders.end());
    // With materials, lang and r960x640 listed, the r1920x1080 folders go in just before r960x640,
    // so the shared folders stay in front. With no earlier set they are appended.
    auto insertAt = std::find_if(folders.begin(), folders.end(), isSetFolder);
    folders.insert(insertAt, setFolders.begin(), setFolders.end());
    vykcom_ApplySearchPaths();
}

bool isAvailable(int row)
{
    return state().rows[row].available;
}

} // namespace

vykcom_ResolutionRecord* vykcom_ResolutionTable()
{
    return state().rows;
}

const vykcom_ScreenMetrics& vykcom_Screen()
{
    return state().screen;
}

void vykcom_SetScreenSceneServices(vykcom_ScreenSceneServices services)
{
    state().services = std::move(services);
}

void vykcom_ResetResources()
{
    state() = ResourceState();
}

const std::vector<std::string>& vykcom_SearchFolders()
{
    return state().folders;
}

// Only fills the list; vykcom_ApplySearchPaths hands it to the file utilities. There is no
// duplicate check, so call this once per reset, and before selecting a set if the shared folders
// are to come first.
void vykcom_InitResourceFolders()
{
    for (const char* shared : {"materials", "shaders", "scenes", "sounds", "lang"})
        state().folders.push_back(shared);
}

void vykcom_ApplySearchPaths()
{
    fw::FileUtils::getInstance()->setSearchPaths(state().folders);
}

// Joins parent/name/child, adding a slash only where the left part lacks one: name ui with parent
// r960x640 gives r960x640/ui. A null name counts as empty, so a child alone becomes /child.
std::string vykcom_BuildSearchPath(const char* name, const char* parent, const char* child)
{
    std::string path = name ? name : "";
    if (child) {
        if (path.empty() || path.back() != '/') path += '/';
        path += child;
    }
    if (parent) {
        std::string withParent = parent;
        if (withParent.empty() || withParent.back() != '/') withParent += '/';
        path = withParent + path;
    }
    return path;
}

void vykcom_AddSearchPath(const char* name, const char* parent, const char* child)
{
    const std::string path = vykcom_BuildSearchPath(name, parent, child);
    std::vector<std::string>& folders = state().folders;
    if (std::find(folders.begin(), folders.end(), path) != folders.end()) return;
    folders.push_back(path);
    vykcom_ApplySearchPaths();
}

// Leaves the folder list alone, so a later vykcom_ApplySearchPaths does not include this path in
// what it hands over.
void vykcom_AddFileUtilsSearchPath(const char* name, const char* parent, const char* child)
{
    const std::string path = vykcom_BuildSearchPath(name, parent, child);
    fw::FileUtils* files = fw::FileUtils::getInstance();
    // The file utilities keep full paths ending in "/"; compare against that form.
    std::string full = path;
    if (!files->isAbsolutePath(full)) full = files->getDefaultResourceRootPath() + full;
    if (full.empty() || full.back() != '/') full += '/';
    const std::vector<std::string>& current = files->getSearchPaths();
    if (std::find(current.begin(), current.end(), full) != current.end()) return;
    files->addSearchPath(path);
}

int vykcom_FindResolution(const char* name)
{
    if (!name) return -1;
    for (int row = 0; row < vykcom_ResolutionCount; ++row) {
        // The longest folder name in the table has 10 characters, so a limit of 12 takes in the
        // terminator and only a whole name matches, ignoring case.
        if (strncasecmp(state().rows[row].folderName, name, 12) == 0) return row;
    }
    return -1;
}

bool vykcom_ResourceFolderExists(int row)
{
    if (row < 0 || row >= vykcom_ResolutionCount) return false;
    return fw::FileUtils::getInstance()->isDirectoryExist(std::string("/") + state().rows[row].folderName);
}

void vykcom_ProbeResourceFolders()
{
    for (int row = 1; row < vykcom_ResolutionCount; ++row) {
        vykcom_ResolutionRecord& record = state().rows[row];
        record.available = vykcom_ResourceFolderExists(row);
        fw::log("%s Resource %s (%s)", record.available ? "(X)" : "( )", record.folderName,
                record.deviceNote);
    }
}

// Five rules are tried in turn, and a hit stops the rest through the chosen < 0 tests: same size,
// same height, same width, smallest row covering the frame, last available row. With all sets
// present, a 1366x768 frame takes r1024x768 by its height, although r1920x1080 would cover it.
bool vykcom_ChooseResolution()
{
    fw::GLView* view = directorView();
    const fw::Size frame = view ? view->getFrameSize() : fw::Size();
    const ResourceState& s = state();
    auto widthOf = [&s](int row) { return static_cast<float>(s.rows[row].width); };
    auto heightOf = [&s](int row) { return static_cast<float>(s.rows[row].height); };

    int chosen = -1;
    for (int row = vykcom_ResolutionCount - 1; row >= 0 && chosen < 0; --row)
        if (isAvailable(row) && widthOf(row) == frame.width && heightOf(row) == frame.height) chosen = row;
    for (int row = vykcom_ResolutionCount - 1; row >= 0 && chosen < 0; --row)
        if (isAvailable(row) && heightOf(row) == frame.height) chosen = row;
    for (int row = vykcom_ResolutionCount - 1; row >= 0 && chosen < 0; --row)
        if (isAvailable(row) && widthOf(row) == frame.width) chosen = row;
    if (chosen < 0) {
        // Runs upward so that the first hit is the smallest: with all sets present, 1440x900
        // matches no height or width and takes r1920x1080.
        for (int row = 1; row < vykcom_ResolutionCount && chosen < 0; ++row)
            if (isAvailable(row) && widthOf(row) >= frame.width && heightOf(row) >= frame.height)
                chosen = row;
        if (chosen >= 0) fw::log("Not found exact resolution resources. Use: %s", s.rows[chosen].folderName);
    }
    if (chosen < 0) {
        // When no available row covers the frame, each is smaller in at least one direction and
        // passes this test. The last available row therefore wins, and the message below appears
        // only when nothing is available.
        for (int row = vykcom_ResolutionCount - 1; row >= 0 && chosen < 0; --row)
            if (isAvailable(row) && (frame.width >= widthOf(row) || frame.height >= heightOf(row)))
                chosen = row;
        if (chosen >= 0)
            fw::log("Not found exact resolution resources. Use: %s\n", s.rows[chosen].folderName);
    }
    if (chosen >= 0) return vykcom_SelectResolution(chosen);

    const std::string text =
        "Can't find compability resources. For resolution: " + fw::Value(frame.width).asString() + "x" +
        fw::Value(frame.height).asString();
    platform::showMessageBox(text, "Note");
    fw::log("%s", text.c_str());
    vykcom_WaitSeconds(2.0f);
    return false;
}

// Checks only the index, not the available flag. The size must be stored before
// vykcom_SetResolutionPolicy runs, because the metrics refresh at its end copies it into
// screenSize.
bool vykcom_SelectResolution(int row)
{
    if (row < 0 || row >= vykcom_ResolutionCount) return false;
    ResourceState& s = state();
    const vykcom_ResolutionRecord& record = s.rows[row];
    s.screen.resourceSize = fw::Size(static_cast<float>(record.width), static_cast<float>(record.height));
    s.screen.resourceRoot = record.folderName;

    std::vector<std::string> setFolders{vykcom_BuildSearchPath(record.folderName, nullptr, nullptr)};
    for (const char* sub : kSetSubFolders)
        setFolders.push_back(vykcom_BuildSearchPath(sub, record.folderName, nullptr));
    placeSetFolders(setFolders);

    vykcom_SetResolutionPolicy(s.screen.policy, s.screen.resourceSize.width, s.screen.resourceSize.height);
    return true;
}

// A width or height of about 0 stands for the resource size divided by the zoom: 1920x1080 at zoom
// 2 gives 960x540. The policy is recorded only when a view exists and the value is in range, but
// the metrics refresh is attempted in every case.
void vykcom_SetResolutionPolicy(int policy, float width, float height)
{
    vykcom_ScreenMetrics& screen = state().screen;
    fw::GLView* view = directorView();
    if (view) {
        if (policy < 0 || policy >= vykcom_PolicyNone) {
            fw::log("Resolution policy %d unknown, design resolution left as it was", policy);
        } else {
            screen.policy = policy;
            if (width <= 1e-5f) width = screen.resourceSize.width / screen.zoom.x;
            if (height <= 1e-5f) height = screen.resourceSize.height / screen.zoom.y;
            view->setDesignResolutionSize(width, height, static_cast<fw::ResolutionPolicy>(policy));
        }
    }
    vykcom_ScreenResize(nullptr);
}

// Only one policy is saved: a second temporary change before vykcom_ReapplyResolutionPolicy
// overwrites it with the first temporary one.
void vykcom_SetTemporaryResolutionPolicy(int policy)
{
    state().screen.savedPolicy = state().screen.policy;
    vykcom_SetResolutionPolicy(policy, 0.0f, 0.0f);
}

void vykcom_ReapplyResolutionPolicy()
{
    const int saved = state().screen.savedPolicy;
    if (saved != vykcom_PolicyNone) vykcom_SetResolutionPolicy(saved, 0.0f, 0.0f);
}

int vykcom_ResolutionPolicyFromText(const char* text)
{
    if (!text) return vykcom_PolicyNone;
    for (int policy = 0; policy < vykcom_PolicyNone; ++policy)
        if (strcasecmp(text, vykcom_ResolutionPolicyName(policy)) == 0) return policy;
    return vykcom_PolicyNone;
}

const char* vykcom_ResolutionPolicyName(int policy)
{
    // The order matters: vykcom_SetResolutionPolicy casts the same index to fw::ResolutionPolicy,
    // so the names must follow that enum and cover each value below vykcom_PolicyNone.
    static const char* const names[] = {"EXACT_FIT", "NO_BORDER", "SHOW_ALL", "FIXED_HEIGHT", "FIXED_WIDTH"};
    if (policy < 0 || policy >= vykcom_PolicyNone) return "UNKNOWN";
    return names[policy];
}

// Fills the metrics before calling out, so that the rescale service, the screenresize proc and the
// resize service, called in that order, see one consistent set. Without a view or a running scene
// it returns early and the old metrics stay.
void vykcom_ScreenResize(fw::GLView* view)
{
    if (!view) view = directorView();
    if (!view || !fw::Director::getInstance()->getRunningScene()) return;

    ResourceState& s = state();
    vykcom_ScreenMetrics& screen = s.screen;
    screen.frameSize = view->getFrameSize();
    screen.screenSize = screen.resourceSize;
    screen.halfDiagonal = fw::Vec2(screen.screenSize.width / 2.0f, screen.screenSize.height / 2.0f).length();
    screen.screenHalf = fw::Size(screen.screenSize.width / 2.0f, screen.screenSize.height / 2.0f);
    screen.screenQuarter = fw::Size(screen.screenSize.width / 4.0f, screen.screenSize.height / 4.0f);

    screen.visibleSize = view->getVisibleSize();
    // Multiplying by the zoom undoes the division made for the design size: a visible width of 960
    // at zoom 2 counts as 1920.
    screen.zoomedVisibleSize =
        fw::Size(screen.visibleSize.width * screen.zoom.x, screen.visibleSize.height * screen.zoom.y);
    screen.zoomedVisibleHalf =
        fw::Size(screen.zoomedVisibleSize.width / 2.0f, screen.zoomedVisibleSize.height / 2.0f);
    screen.visibleHalf = fw::Size(screen.visibleSize.width / 2.0f, screen.visibleSize.height / 2.0f);
    screen.visibleQuarter = fw::Size(screen.visibleSize.width / 4.0f, screen.visibleSize.height / 4.0f);
    screen.impulseDivisor = 150000.0f;

    if (s.services.rescaleToScreen) s.services.rescaleToScreen();
    fw::ValueMap* resizeParams = s.services.resizeProcParams ? s.services.resizeProcParams() : nullptr;
    if (vyk_ProcHandler handler = handlerOf("screenresize"))
        handler(vykEvent_ScreenResize, currentSceneArgument(), nullptr, resizeParams,
                reinterpret_cast<intptr_t>(&screen.frameSize), 0, 0, 0);
    if (s.services.runResizeProc) s.services.runResizeProc(&screen.frameSize);
}

// Tries the zoom on the view first and makes it current only if the changezoom proc agrees or has
// no handler. Zoom 2 on 1920x1080 resources sets a 960x540 design size. Zooms below 1e-5 are
// refused because they are divisors here.
void vykcom_ChangeZoom(float zoomX, float zoomY)
{
    ResourceState& s = state();
    vykcom_ScreenMetrics& screen = s.screen;
    fw::GLView* view = directorView();
    if (zoomX < 1e-5f || zoomY < 1e-5f || screen.policy == vykcom_PolicyNone || !view) return;

    const auto policy = static_cast<fw::ResolutionPolicy>(screen.policy);
    view->setDesignResolutionSize(screen.resourceSize.width / zoomX, screen.resourceSize.height / zoomY,
                                  policy);
    if (vyk_ProcHandler handler = handlerOf("changezoom")) {
        fw::Vec2 newZoom(zoomX, zoomY);
        const int32_t answer = handler(vykEvent_ChangeZoom, currentSceneArgument(), nullptr, nullptr,
                                       reinterpret_cast<intptr_t>(&newZoom), 0, 0, 0);
        // Any answer but vykProcResult_True is a veto. screen.zoom still holds the old value here,
        // so the view can be put back from it.
        if (answer != vykProcResult_True) {
            view->setDesignResolutionSize(screen.resourceSize.width / screen.zoom.x,
                                          screen.resourceSize.height / screen.zoom.y, policy);
            return;
        }
    }
    // Must be stored before vykcom_ScreenResize, which scales the visible size by it.
    screen.zoom = fw::Vec2(zoomX, zoomY);
    vykcom_ScreenResize(nullptr);
    if (s.services.zoomChanged) s.services.zoomChanged(zoomX, zoomY);
}

void vykcom_UpdateDesignResolutionLambda()
{
    if (fw::GLView* view = directorView()) view->updateDesignResolutionSize();
}

void vykcom_WaitSeconds(float seconds)
{
    if (seconds < 0.0f) return;
    const double start = std::floor(fw::utils::gettime());
    while (std::floor(fw::utils::gettime()) - start <= seconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
