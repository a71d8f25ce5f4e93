// Director: services, scene stack and the frame.
#include "framework/runtime/director.h"

#include "framework/actions/action_manager.h"
#include "framework/base/autorelease_pool.h"
#include "framework/base/log.h"
#include "framework/base/time_utils.h"
#include "framework/render/renderer.h"
#include "framework/runtime/application.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/scheduler.h"
#include "framework/scene/camera.h"
#include "framework/scene/label.h"
#include "framework/scene/scene.h"
#include "framework/window/glview.h"

#include <algorithm>
#include <cassert>

namespace fw {

namespace {

// The statistics' text size, its distance from the corner, and how often it is renewed.
constexpr float kStatsFontSize = 14.0f;
constexpr float kStatsMargin = 4.0f;
constexpr float kStatsInterval = 0.5f;

// Sets a flag for the lifetime of a scope, also when the scope is left by an exception.
class FlagScope
{
public:
    // The destructor writes false rather than the earlier value, so scopes on the same flag must
    // not nest; drawScene() tests each flag before it opens one.
    explicit FlagScope(bool& flag) : _flag(flag) { _flag = true; }
    ~FlagScope() { _flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& _flag;
};

// Counts how many drawScene() calls are active, since a frame can be drawn from inside another;
// mainLoop() reads the count before it clears the autorelease pool.
class DepthScope
{
public:
    explicit DepthScope(int& depth) : _depth(depth) { ++_depth; }
    ~DepthScope() { --_depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int& _depth;
};
} // namespace

Director* Director::makeInstance()
{
    s_director = new Director();
    return s_director;
}

void Director::destroyInstance()
{
    if (!s_director) return;
    Director* director = s_director;
    // Purging comes first, while s_director is still set, so scene exit handlers and the end
    // callback can reach the Director.
    director->purgeDirector();
    s_director = nullptr;
    director->release();
}

Director::Director()
    : _scheduler(new Scheduler()), _actionManager(new ActionManager()),
      _eventDispatcher(new EventDispatcher()), _renderer(std::make_unique<Renderer>())
{
    // This scheduled update is what advances the actions, so an action manager that is not
    // scheduled stands still.
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);
}

Director::~Director()
{
    if (s_director == this) s_director = nullptr;
    safeRelease(_nextScene);
    safeRelease(_runningScene);
    _scenesStack.clear();
    safeRelease(_openGLView);
    safeRelease(_statsLabel);
    // The scheduler has the action manager as an update target, so its entries go before the
    // manager is released.
    _scheduler->unscheduleAll();
    safeRelease(_actionManager);
    safeRelease(_eventDispatcher);
    safeRelease(_scheduler);
}

// ---- Services -----------------------------------------------------------------------------------

void Director::setScheduler(Scheduler* scheduler)
{
    assert(scheduler && "Director::setScheduler: pass a scheduler");
    if (scheduler == _scheduler) return;
    scheduler->retain();
    _scheduler->release();
    _scheduler = scheduler;
}

void Director::setActionManager(ActionManager* actionManager)
{
    assert(actionManager && "Director::setActionManager: pass an action manager");
    if (actionManager == _actionManager) return;
    actionManager->retain();
    // The old manager leaves the scheduler before its reference is dropped; otherwise the
    // scheduler could go on updating a deleted object.
    _scheduler->unscheduleUpdate(_actionManager);
    _actionManager->release();
    _actionManager = actionManager;
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);
}

void Director::setOpenGLView(GLView* view)
{
    if (view == _openGLView) return;
    // Null is accepted and detaches the view; the last window size then stays in force.
    safeRetain(view);
    safeRelease(_openGLView);
    _openGLView = view;
    if (!_openGLView) return;
    // Renderer setup needs a live GL context, so it is skipped for a view that has none yet.
    if (_openGLView->isOpenGLReady()) _renderer->initGLView();
    updateWinSizeFromView();
}

// ---- Sizes --------------------------------------------------------------------------------------

Size Director::getWinSizeInPixels() const
{
    // A design size of 960 x 640 points with a scale factor of 2 gives 1920 x 1280 pixels.
    return Size(_winSizeInPoints.width * _contentScaleFactor, _winSizeInPoints.height * _contentScaleFactor);
}

Size Director::getVisibleSize() const
{
    return _openGLView ? _openGLView->getVisibleSize() : _winSizeInPoints;
}

Vec2 Director::getVisibleOrigin() const
{
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

void Director::setContentScaleFactor(float scaleFactor)
{
    assert(scaleFactor > 0.0f && "Director::setContentScaleFactor: pass a positive factor");
    _contentScaleFactor = scaleFactor;
}

void Director::updateWinSizeFromView()
{
    if (!_openGLView) return;
    _winSizeInPoints = _openGLView->getDesignResolutionSize();
    setProjectionFromWinSize();
    // The default camera was set up for the old size, so it is initialised again after the size
    // and projection have changed.
    if (_runningScene && _runningScene->getDefaultCamera()) _runningScene->getDefaultCamera()->initDefault();
}

void Director::setProjectionFromWinSize()
{
    // Maps one unit to one point with the origin at the bottom left: at a width of 960, x = 480
    // lands in the middle. A zero width or height would divide by zero in the matrix, hence the
    // identity fallback.
    if (_winSizeInPoints.width > 0.0f && _winSizeInPoints.height > 0.0f)
        Mat4::createOrthographicOffCenter(0.0f, _winSizeInPoints.width, 0.0f, _winSizeInPoints.height,
                                          -1024.0f, 1024.0f, &_projection);
    else
        _projection.setIdentity();
    _renderer->setProjection(_projection);
}

// ---- Timing -------------------------------------------------------------------------------------

void Director::setAnimationInterval(float interval)
{
    _animationInterval = interval;
    // While running, a restart passes the interval on to the Application and makes the next frame
    // step zero. While stopped, the value is only stored, and startAnimation() hands it over
    // later.
    if (!_invalid) {
        stopAnimation();
        startAnimation();
    }
}

void Director::startAnimation()
{
    _invalid = false;
    _nextDeltaTimeZero = true;
    if (Application* application = Application::getInstance())
        application->setAnimationInterval(_animationInterval);
}

void Director::stopAnimation()
{
    // mainLoop() returns early while this is set, so neither timers nor drawing advance.
    _invalid = true;
}

void Director::pause()
{
    _paused = true;
}

void Director::resume()
{
    if (!_paused) return;
    _paused = false;
    // The time spent paused is not a frame step.
    _nextDeltaTimeZero = true;
}

void Director::setFrameClock(std::function<double()> clock)
{
    _frameClock = std::move(clock);
}

double Director::getFrameClockTime() const
{
    // Setting an empty function as the clock brings back the system time.
    return _frameClock ? _frameClock() : utils::gettime();
}

void Director::calculateDeltaTime()
{
    const double now = getFrameClockTime();
    if (_nextDeltaTimeZero) {
        _deltaTime = 0.0f;
        _nextDeltaTimeZero = false;
    } else {
        // A clock that steps back gives 0 instead of a negative step: 10.0 then 10.02 yields 0.02,
        // while 10.0 then 9.9 yields 0.
        _deltaTime = static_cast<float>(std::max(0.0, now - _lastFrameTime));
    }
    _lastFrameTime = now;
}

// ---- Scenes -------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene)
{
    assert(scene && "Director::runWithScene: pass a scene");
    assert(!_runningScene && _scenesStack.empty() &&
           "Director::runWithScene: a scene runs already; use replaceScene");
    // This only makes the scene pending; it enters during the next drawScene(). Starting the
    // animation clears _invalid, without which mainLoop() would not get that far.
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene)
{
    assert(scene && "Director::pushScene: pass a scene");
    _scenesStack.pushBack(scene);
    // This reference belongs to _nextScene. It is taken before the old pending scene is released,
    // because both may be the same object.
    scene->retain();
    safeRelease(_nextScene);
    _nextScene = scene;
}

void Director::popScene()
{
    assert(!_scenesStack.empty() && "Director::popScene: there is no scene to pop");
    if (_scenesStack.empty()) return;
    _scenesStack.popBack();
    if (_scenesStack.empty()) {
        // Popping the last scene ends the program, but the running scene stays up until the next
        // mainLoop() purges.
        end();
        return;
    }
    Scene* top = _scenesStack.back();
    top->retain();
    safeRelease(_nextScene);
    _nextScene = top;
}

void Director::replaceScene(Scene* scene)
{
    assert(scene && "Director::replaceScene: pass a scene");
    if (_scenesStack.empty()) {
        runWithScene(scene);
        return;
    }
    if (scene == _nextScene) return;
    // With two replacements in one frame, the first scene is cleaned up without ever having
    // entered, and the second takes its place on top of the stack.
    if (_nextScene) dropPendingScene();
    _scenesStack.replace(_scenesStack.size() - 1, scene);
    scene->retain();
    _nextScene = scene;
}

void Director::dropPendingScene()
{
    Scene* pending = _nextScene;
    // Cleared before the callbacks below, so that a scene they request is not overwritten here.
    _nextScene = nullptr;
    // A pending return to the running scene drops nothing: it goes on running.
    if (pending != _runningScene) {
        if (pending->isRunning()) pending->onExit();
        pending->cleanup();
    }
    pending->release();
}

void Director::setNextScene()
{
    Scene* next = _nextScene;
    _nextScene = nullptr;
    // Happens when a scene is pushed and popped again within one frame: the running scene never
    // left, so only the extra reference goes.
    if (next == _runningScene) {
        next->release();
        return;
    }
    if (Scene* old = _runningScene) {
        old->onExitTransitionDidStart();
        old->onExit();
        // A scene still on the stack (pushed over) keeps its actions and timers.
        if (!_scenesStack.contains(old)) old->cleanup();
        _runningScene = nullptr;
        old->release();
    }
    // The reference held by _nextScene passes to _runningScene, so there is no retain here. The
    // old scene has fully exited by now, so the two are not active together.
    _runningScene = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

// ---- Loop ---------------------------------------------------------------------------------------

void Director::drawScene()
{
    // A draw started from a visit or render callback would re-enter the renderer halfway through
    // its work.
    if (_rendering) {
        log("Director::drawScene: refused while the scene is being visited or rendered");
        return;
    }
    DepthScope frame(_frameDepth);
    const double frameStart = utils::gettime();
    calculateDeltaTime();

    // Pausing skips only the scheduler at this point; scene changes and drawing go on.
    if (!_paused) _scheduler->update(_deltaTime);

    // Runs after the update, so a scene requested by a timer or action is shown in this same frame
    // and the switch does not happen in the middle of the scheduler's pass.
    if (_nextScene) setNextScene();

    Scene* scene = _runningScene;
    if (scene) {
        // A physics callback may purge the Director and drop its reference; this one keeps the
        // scene alive until the frame is done with it.
        scene->retain();
        // A frame drawn from inside a physics callback must not step the locked world again.
        if (!_steppingPhysics) {
            FlagScope stepping(_steppingPhysics);
            scene->stepPhysics(_deltaTime);
        }
    }
    // Asked last before the first GL call of the frame: a window that vanished is never drawn to.
    const bool windowAlive = !_openGLView || _openGLView->isWindowAlive();
    if (scene) {
        // Tests the member again rather than the local pointer, because the physics step may have
        // cleared it.
        if (_runningScene && windowAlive) {
            FlagScope rendering(_rendering);
            _renderer->clear();
            _runningScene->render(_renderer.get(), &Mat4::IDENTITY, nullptr, 1);
        }
        scene->release();
    }

    // The work time is taken before swapBuffers(), so waiting for the display is not counted.
    if (_displayStats && _runningScene && windowAlive) showStats(utils::gettime() - frameStart);
    if (_openGLView && windowAlive) _openGLView->swapBuffers();
    ++_totalFrames;
    flushLog();
}

void Director::showStats(double workSeconds)
{
    // Read before the label is drawn, so the statistics do not count their own batches.
    const std::size_t drawCalls = _renderer->getDrawnBatches();
    ++_statsFrames;
    _statsSeconds += _deltaTime;
    _statsWorkSeconds += workSeconds;
    if (!_statsLabel) {
        _statsLabel = Label::createWithSystemFont("", "", kStatsFontSize);
        if (!_statsLabel) return;
        _statsLabel->retain();
        _statsLabel->setAnchorPoint(Vec2::ZERO);
    }
    // The totals are averaged and reset together: 30 frames over 0.5 s with 0.12 s of work show
    // 60.0 FPS and 4.00 ms. _statsFrames was raised above, so it is at least 1 in the division;
    // _statsSeconds can still be 0 after a zero step and is guarded.
    if (_statsSeconds >= kStatsInterval || _statsLabel->getString().empty()) {
        const float frameRate =
            _statsSeconds > 0.0f ? static_cast<float>(_statsFrames) / _statsSeconds : 0.0f;
        const double workMilliseconds = _statsWorkSeconds / _statsFrames * 1000.0;
        _statsLabel->setString(StringUtils::format("GL calls: %zu\nms/frame: %.2f\nFPS: %.1f", drawCalls,
                                                   workMilliseconds, frameRate));
        _statsFrames = 0;
        _statsSeconds = 0.0f;
        _statsWorkSeconds = 0.0;
    }
    _statsLabel->setPosition(getVisibleOrigin() + Vec2(kStatsMargin, kStatsMargin));
    FlagScope rendering(_rendering);
    // Drawing the scene may have left another projection in the renderer; the label is placed in
    // window points and needs this one.
    _renderer->setProjection(_projection);
    _statsLabel->visit(_renderer.get(), Mat4::IDENTITY, 0);
    _renderer->render();
}

void Director::mainLoop()
{
    // end() only sets the flag, so the teardown happens here between frames and not under a
    // running scene callback.
    if (_purgeDirectorInNextLoop) {
        purgeDirector();
        return;
    }
    if (_purged || _invalid) return;
    drawScene();
    // Objects autoreleased during the frame go now, but never in the middle of an outer frame.
    if (_frameDepth == 0) PoolManager::getInstance()->getCurrentPool()->clear();
}

void Director::end()
{
    _purgeDirectorInNextLoop = true;
}

void Director::purgeDirector()
{
    if (_purged) return;
    // Set before anything else, so a nested call, for example from the end callback, returns at
    // once.
    _purged = true;
    _purgeDirectorInNextLoop = false;

    // The end callback runs first, while the scene is still there to be looked at.
    if (_endCallback) {
        // Moved to a local first, so the function object stays intact while it runs even if the
        // callback assigns a new one.
        std::function<void()> callback = std::move(_endCallback);
        _endCallback = nullptr;
        callback();
    }

    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
    }
    if (_nextScene) dropPendingScene();
    // Clean up every scene so that actions and timers let go of their nodes.
    const Vector<Scene*> scenes = _scenesStack;
    // Walks a copy, so a cleanup that alters the stack does not disturb the iteration.
    for (Scene* scene : scenes)
        scene->cleanup();
    // The running scene may already be off the stack, when it was popped or replaced and the
    // switch had not happened yet, so it is cleaned up separately.
    if (_runningScene) {
        _runningScene->cleanup();
        safeRelease(_runningScene);
    }
    _scenesStack.clear();
    stopAnimation();

    _scheduler->unscheduleAll();
    _actionManager->removeAllActions();
    // unscheduleAll() also removed the action manager's own update, so it is registered again.
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);

    if (_openGLView) {
        _openGLView->end();
        safeRelease(_openGLView);
    }
}

} // namespace fw
