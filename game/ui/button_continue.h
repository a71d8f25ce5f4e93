// vyk_ButtonContinue: a game button that repeats while it is held. The press gives the began
// event and the press sound as any game button does; then, every repeat interval until the
// touch ends, the button's touch listener gets the began event again. Releasing gives ENDED
// and the release sound; a cancelled touch gives CANCELED and no sound.
#pragma once

#include <string>

#include "game/ui/game_buttons.h"

class vyk_ButtonContinue : public vyk_Button
{
public:
    // Images are local files. Autoreleased; null when the normal image cannot be loaded.
    static vyk_ButtonContinue* create(const std::string& normal, const std::string& selected,
                                      const std::string& disabled, float repeatInterval);

    void onExit() override;

protected:
    void pushDownEvent() override;
    void releaseUpEvent() override;
    void cancelUpEvent() override;

private:
    vyk_ButtonContinue() = default;
    void Repeat();
    void StopRepeats();

    std::string _scheduleKey;
    float _repeatInterval = 0.0f;
    TouchEventType _repeatedType = TouchEventType::BEGAN;
};
