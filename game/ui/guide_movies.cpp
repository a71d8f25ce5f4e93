// The guide buttons' movies.
#include "game/ui/guide_movies.h"

#include "engine/core/scene/movie_scene.h"

// Starts a guide movie once the touch on its button has ended; a press, a drag or a cancelled
// touch does nothing.
void ShowKeyboardGuide(fw::Ref*, fw::ui::Widget::TouchEventType type)
{
    if (type == fw::ui::Widget::TouchEventType::ENDED) vykcom_PlayMovie(kKeyboardGuideMovie);
}

void ShowGamepadGuide(fw::Ref*, fw::ui::Widget::TouchEventType type)
{
    if (type == fw::ui::Widget::TouchEventType::ENDED) vykcom_PlayMovie(kGamepadGuideMovie);
}
