// The movie scene: a list of skeletal-armature animations played one after another on a scene
// of its own, pushed over the running game scene and popped when the list has played.
//
// vykcom_PlayMovie parses the movie text (movie_text.h), pauses the places and the audio,
// pushes the movie and plays its first item. A timer on the movie moves from item to item
// every 0.3 s; when the last item has ended, the finish step (run at the next event poll)
// pops the movie, puts the game scene back and resumes what was paused. An optional skip
// button ends the item that plays. Movies may stack: each puts back only what it found, and a
// scene loaded while movies play ends them first.
//
// The skip button is the game's confirm button (button_factories.h) with "menu/exit.png" as its
// confirm picture and the picture named by GameSkipImagePath as its own; without that picture
// the movie has no button.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/scene/movie_text.h"
#include "engine/core/scene/vyk_scene.h"

namespace fw {
class Layer;
namespace ui {
class Widget;
}
} // namespace fw
class vyk_Armature;

// The picture of the movie's skip button; empty (no skip button) until the game sets it at
// launch.
extern std::string GameSkipImagePath;

class vyk_MovieScene_Armature : public vyk_SceneBase
{
public:
    static constexpr int32_t KindMovie = 2;
    // Seconds between two timer steps.
    static constexpr float TimerInterval = 0.3f;
    // The first picture of the skip button, and where the button stands.
    static constexpr const char* SkipButtonImage = "menu/exit.png";
    static constexpr float SkipButtonX = 100.0f;
    static constexpr float SkipButtonY = 100.0f;

    // The scene with no items, its top layer, its timer and (with the game's skip picture)
    // its skip button; autoreleased. Null when the framework scene cannot be made.
    static vyk_MovieScene_Armature* create();
    ~vyk_MovieScene_Armature() override;

    void AddItem(vyk_MovieItem item) { _items.push_back(std::move(item)); }
    const std::vector<vyk_MovieItem>& GetItems() const { return _items; }

    // Pauses the places and the audio, pushes the movie over the running scene with SHOW_ALL
    // in force (remembering the policy it replaces) and plays the first item.
    void Show();
    // Shows item index: the previous armature leaves the screen, the item's armature is
    // made and added at the centre of the visible area, and its animations start in order.
    // An armature that cannot be made is logged and ends the playing.
    void PlayItem(int index);
    // Stops the current item's animations, so that the next timer step moves on.
    void SkipItem();
    // Every TimerInterval: moves to the next item once the current one has played; after the
    // last item asks for the finish step at the next event poll.
    void TimerStep(float delta);

    bool IsPlaying() const { return _playing; }
    bool IsFinished() const { return _finished; }
    int GetCurrentItem() const { return _currentItem; }
    vyk_Armature* GetArmature() const { return _armature; }
    fw::ui::Widget* GetSkipButton() const { return _button; }

    // The director's running scene when it is a movie that has not finished; else null.
    static vyk_MovieScene_Armature* RunningMovie();
    // Ends the running movie: pops it, makes the game scene below current again and resumes
    // its places, physics and music. Nothing when no unfinished movie runs. A movie started
    // over another one leaves what it found: the movie below goes on as it was.
    static void FinishRunningMovie();
    // Ends every movie on top of the director's stack for a scene that takes the game scene's
    // place: each is popped without a frame, the resolution policy and the places come back
    // as the first movie found them; the game scene below is left to the caller.
    static void EndMoviesForNewScene();

private:
    vyk_MovieScene_Armature();
    bool init() override;
    void MakeSkipButton();
    void RemoveArmature();
    // Marks the movie finished and takes its armature away; then, unless the movie was started
    // over another one, puts back the resolution policy of before the movies and stops the
    // audio. True when the movie was the first one, over the game scene.
    bool Finish();

    bool _finished = false;
    bool _playing = false;
    // The movie that played when this one started (it stays on the stack below this one), or
    // null over the game scene: the policy and the places are then that movie's to restore.
    vyk_MovieScene_Armature* _movieBelow = nullptr;
    int _currentItem = 0;
    std::vector<vyk_MovieItem> _items;
    fw::Layer* _layer = nullptr;
    vyk_Armature* _armature = nullptr;
    fw::ui::Widget* _button = nullptr;
};

// Plays the movie of text over the running game scene: refused (logged) unless the
// application runs; a text without items leaves everything as it was.
void vykcom_PlayMovie(const std::string& text);
