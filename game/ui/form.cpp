// The modal form.
#include "game/ui/form.h"

#include "framework/runtime/event_dispatcher.h"
#include "framework/runtime/event_listener_touch.h"

// Makes a coloured layer and gives it a touch listener of its own, so that touches stop at the
// form.
vyk_Form* vyk_Form::create(const fw::Color4B& color)
{
    auto* form = new vyk_Form();
    if (!form->initWithColor(color)) {
        delete form;
        return nullptr;
    }
    form->autorelease();
    form->SwallowTouches();
    return form;
}

void vyk_Form::SwallowTouches()
{
    auto* listener = fw::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Swallowing applies only to touches a listener has claimed by returning true; with false they
    // would pass on.
    listener->onTouchBegan = [](fw::Touch*, fw::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}
