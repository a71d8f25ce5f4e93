// Director: the process-wide owner of the run loop. It holds the Scheduler, ActionManager,
// EventDispatcher, Renderer and the GLView, keeps the scene stack (run, push, pop, replace;
// switches happen at the next frame) and draws frames. drawScene() may be re-entered from a
// callback to draw whole nested frames; it refuses (with a log line) while a scene is being
// visited or rendered.
#pragma once

#include "framework/base/geometry.h"
#include "framework/base/mat4.h"
#include "framework/base/ref.h"
#include "framework/base/vector.h"

#include <functional>
#include <memory>

namespace fw {

class ActionManager;
class EventDispatcher;
class GLView;
class Label;
class Renderer;
class Scene;
class Scheduler;

class Director : public Ref
{
public:
    // The director, made on first use. Inline: every node and many per-frame steps ask for it.
    static Director* getInstance() { return s_director ? s_director : makeInstance(); }
    // Ends the director at once (scenes exited and cleaned up, view ended, end callback run)
    // and deletes it; the next getInstance() makes a fresh one. Tests reset with it.
    static void destroyInstance();

    ~Director() override;

    // ---- Owned services ---------------------------------------------------------------------
    Scheduler* getScheduler() const { return _scheduler; }
    // Replaces the scheduler (retained); the action manager stays scheduled on the old one.
    void setScheduler(Scheduler* scheduler);
    ActionManager* getActionManager() const { return _actionManager; }
    void setActionManager(ActionManager* actionManager);
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    Renderer* getRenderer() const { return _renderer.get(); }

    // The view (retained). Setting one sizes the window from its design resolution.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _openGLView; }

    // ---- Sizes (points unless said otherwise) -----------------------------------------------
    const Size& getWinSize() const { return _winSizeInPoints; }
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    void setContentScaleFactor(float scaleFactor);
    float getContentScaleFactor() const { return _contentScaleFactor; }
    // Re-reads the design size from the view (called when the design resolution changes).
    void updateWinSizeFromView();

    // ---- Timing -----------------------------------------------------------------------------
    // Seconds per frame wanted by the run loop; 0 draws as fast as possible.
    void setAnimationInterval(float interval);
    float getAnimationInterval() const { return _animationInterval; }
    // stopAnimation() stops drawing in mainLoop(); input is still polled by the run loop.
    void startAnimation();
    void stopAnimation();
    bool isAnimationRunning() const { return !_invalid; }
    // Pausing stops the scheduler (timers, actions); physics and drawing go on.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    // Seconds between the last two frames.
    float getDeltaTime() const { return _deltaTime; }
    // Makes the next frame's delta 0.
    void setNextDeltaTimeZero(bool value) { _nextDeltaTimeZero = value; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    // The clock frames are timed with (seconds); tests install a scripted one. Empty restores
    // the framework clock.
    void setFrameClock(std::function<double()> clock);
    // The frame clock's reading now (seconds).
    double getFrameClockTime() const;

    // While on, every frame ends with its statistics drawn in the lower left corner of the
    // visible area: the draw calls of the scene, the milliseconds a frame's work took and the
    // frame rate, the last two averaged over half a second.
    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    bool isDisplayStats() const { return _displayStats; }
    void setDepthTest(bool on) { _depthTest = on; }
    bool isDepthTest() const { return _depthTest; }

    // ---- Scenes -----------------------------------------------------------------------------
    // Starts the first scene (there must be no running scene yet).
    void runWithScene(Scene* scene);
    // Puts scene on top of the stack; the current one is kept (exited, not cleaned up).
    void pushScene(Scene* scene);
    // Drops the top scene (exited and cleaned up); popping the last one ends the director.
    void popScene();
    // Replaces the top scene (the old one is exited and cleaned up).
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }
    std::size_t getSceneCount() const { return _scenesStack.size(); }

    // ---- Loop -------------------------------------------------------------------------------
    // One frame: time step, scheduler (unless paused), pending scene switch, physics step
    // (even while paused), visit and render of the running scene, buffer swap.
    void drawScene();
    // drawScene(), then the autorelease pool is drained; an ended director purges instead.
    void mainLoop();
    // Ends the run: at the next mainLoop() turn scenes are purged, the view is ended and the
    // end callback runs.
    void end();
    // Called once, when the director purges (after end(), or when the run loop finishes).
    void setEndCallback(std::function<void()> callback) { _endCallback = std::move(callback); }
    // Purges now if it has not happened yet (used when the run loop ends).
    void purgeDirector();
    bool isPurged() const { return _purged; }
    // True while drawScene() runs (at any depth).
    bool isInFrame() const { return _frameDepth > 0; }

private:
    inline static Director* s_director = nullptr;
    static Director* makeInstance();

    Director();
    void setNextScene();
    void calculateDeltaTime();
    void setProjectionFromWinSize();
    void dropPendingScene();
    // Draws the statistics over the frame; workSeconds is the time the frame took so far.
    void showStats(double workSeconds);

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    std::unique_ptr<Renderer> _renderer;
    GLView* _openGLView = nullptr;

    Size _winSizeInPoints;
    float _contentScaleFactor = 1.0f;

    float _animationInterval = 1.0f / 60.0f;
    bool _invalid = true;
    bool _paused = false;
    float _deltaTime = 0.0f;
    bool _nextDeltaTimeZero = true;
    double _lastFrameTime = 0.0;
    unsigned int _totalFrames = 0;
    std::function<double()> _frameClock;
    bool _displayStats = false;
    Label* _statsLabel = nullptr;
    unsigned int _statsFrames = 0;
    float _statsSeconds = 0.0f;
    double _statsWorkSeconds = 0.0;
    bool _depthTest = false;

    Vector<Scene*> _scenesStack;
    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;

    int _frameDepth = 0;
    bool _rendering = false;
    bool _steppingPhysics = false;
    bool _purgeDirectorInNextLoop = false;
    bool _purged = false;
    std::function<void()> _endCallback;
    Mat4 _projection;
};

} // namespace fw
