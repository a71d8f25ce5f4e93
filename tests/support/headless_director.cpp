// HeadlessDirector: per-test Director with a headless view and a scripted clock.
#include "support/headless_director.h"

#include "framework/base/autorelease_pool.h"
#include "framework/runtime/event_dispatcher.h"
#include "framework/window/glview_sdl.h"

namespace fwtest {

HeadlessDirector::HeadlessDirector(float width, float height, fw::ResolutionPolicy policy)
{
    // A Director left over from code outside any fixture is replaced by a fresh one.
    fw::Director::destroyInstance();
    // Drains what the old Director left in the pool before the new one is built.
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
    fw::Director* d = fw::Director::getInstance();
    _view = fw::GLViewHeadless::createWithRect("headless", fw::Rect(0.0f, 0.0f, width, height));
    // Holds a reference of its own, so the view outlives the Director; the destructor gives it
    // back.
    _view->retain();
    _view->setDesignResolutionSize(width, height, policy);
    d->setOpenGLView(_view);
    // The clock function reads this object's _clock, so the Director must end before this object
    // does.
    d->setFrameClock([this]() { return _clock; });
}

HeadlessDirector::~HeadlessDirector()
{
    // The Director goes first, while its view and clock still exist; the pool is drained last.
    fw::Director::destroyInstance();
    _view->release();
    fw::PoolManager::getInstance()->getCurrentPool()->clear();
}

void HeadlessDirector::frame(float dt)
{
    // The clock moves before the main loop runs, so this turn already sees the step.
    _clock += dt;
    fw::Director* d = director();
    d->mainLoop();
    // The main loop may have ended the Director, and then no events are delivered.
    if (!d->isPurged()) _view->pollEvents();
}

void HeadlessDirector::typeText(const char* text)
{
    // Captures the pointer, not the characters, so text must stay valid until the callback has
    // run.
    _view->queueCallback([text] {
        fw::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(fw::GLViewSDL::EVENT_TEXT_INPUT,
                                                                               const_cast<char*>(text));
    });
    frame();
}

void HeadlessDirector::pressKey(fw::EventKeyboard::KeyCode key)
{
    // Press and release are queued together and polled after the drawing, so their effect shows in
    // the next frame drawn.
    _view->queueKey(key, true);
    _view->queueKey(key, false);
    frame();
}

void HeadlessDirector::frames(int count, float dt)
{
    for (int i = 0; i < count; ++i)
        frame(dt);
}

} // namespace fwtest
