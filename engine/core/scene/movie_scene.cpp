// The movie scene and vykcom_PlayMovie.
#include "engine/core/scene/movie_scene.h"

#include "engine/core/app/application.h"
#include "engine/core/app/game_window.h"
#include "engine/core/app/resources.h"
#include "engine/core/scene/content_creation.h"
#include "engine/core/scene/content_creation_armature.h"
#include "engine/gameplay/effects/button_factories.h"
#include "engine/gameplay/effects/vyk_armature.h"
#include "engine/gameplay/places/active_place_table.h"
#include "framework/audio/audio_engine.h"
#include "framework/base/log.h"
#include "framework/runtime/director.h"
#include "framework/runtime/scheduler.h"
#include "framework/scene/layer.h"
#include "framework/ui/widget.h"

std::string GameSkipImagePath;

namespace {

constexpr int onTop = 0x7FFFFFFF;
constexpr const char* timerKey = "vyk_MovieScene_Armature.timer";
// Resolution policy SHOW_ALL, in force while a movie plays.
constexpr int showAllPolicy = 2;
// The texture type of the skip button's pictures: files.
constexpr int localTexture = 0;

fw::Scheduler* directorScheduler()
{
    return fw::Director::getInstance()->getScheduler();
}

} // namespace

vyk_MovieScene_Armature::vyk_MovieScene_Armature()
{
    _sceneKind = KindMovie;
}

vyk_MovieScene_Armature::~vyk_MovieScene_Armature() = default;

vyk_MovieScene_Armature* vyk_MovieScene_Armature::create()
{
    auto* scene = new vyk_MovieScene_Armature();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool vyk_MovieScene_Armature::init()
{
    if (!vyk_SceneBase::init()) return false;
    setAnchorPoint(fw::Vec2(0.5f, 0.5f));
    _layer = fw::Layer::create();
    addChild(_layer, onTop);
    _layer->setPosition(fw::Vec2());
    directorScheduler()->schedule([this](float delta) { TimerStep(delta); }, this, TimerInterval, false,
                                  timerKey);
    scheduleUpdate();
    if (!GameSkipImagePath.empty()) MakeSkipButton();
    return true;
}

void vyk_MovieScene_Armature::MakeSkipButton()
{
    _button = vykcom_CreateConfirmButton(SkipButtonImage, GameSkipImagePath, "", "", localTexture);
    if (_button == nullptr) {
        fw::log("Can't make movie skip button %s", GameSkipImagePath.c_str());
        return;
    }
    _button->setPosition(fw::Vec2(SkipButtonX, SkipButtonY));
    _layer->addChild(_button, onTop);
    _button->addTouchEventListener([](fw::Ref*, fw::ui::Widget::TouchEventType type) {
        if (type != fw::ui::Widget::TouchEventType::ENDED) return;
        if (vyk_MovieScene_Armature* movie = RunningMovie()) movie->SkipItem();
    });
}

void vyk_MovieScene_Armature::RemoveArmature()
{
    if (_armature == nullptr) return;
    // The armature may be in the middle of its own update: it lives to the end of the frame.
    _armature->retain();
    _armature->removeFromParent();
    _armature->autorelease();
    _armature = nullptr;
}

void vyk_MovieScene_Armature::PlayItem(int index)
{
    fw::Director* director = fw::Director::getInstance();
    if (director->getOpenGLView() == nullptr || _items.empty()) return;
    if (index < 0 || index >= static_cast<int>(_items.size())) return;
    fw::experimental::AudioEngine::stopAll();
    _currentItem = index;
    RemoveArmature();
    const vyk_MovieItem& item = _items[static_cast<std::size_t>(index)];
    vyk_Armature* armature = vykcom_CreateArmature(nullptr, nullptr, item.armature);
    if (armature == nullptr) {
        director->drawScene();
        fw::log("Can't load armature %s", item.armature.c_str());
        _playing = false;
        return;
    }
    _armature = armature;
    for (std::size_t k = 0; k < item.animations.size(); ++k) {
        if (k == 0)
            armature->SetAnimation(item.animations[k], 0, 1.0f, 0, 0);
        else
            armature->AddAnimation(item.animations[k], 0, 0.0f, 1.0f);
    }
    const fw::Size visible = director->getVisibleSize();
    armature->setPosition(director->getVisibleOrigin() + fw::Vec2(visible.width / 2, visible.height / 2));
    addChild(armature, 0);
    _playing = true;
}

void vyk_MovieScene_Armature::SkipItem()
{
    if (_armature != nullptr) _armature->ClearTracks();
}

void vyk_MovieScene_Armature::TimerStep(float)
{
    if (_playing) {
        if (_armature != nullptr && _armature->IsPlaying()) return;
        const int next = _currentItem + 1;
        if (next < static_cast<int>(_items.size()))
            PlayItem(next);
        else
            _playing = false;
        return;
    }
    vykcom_SetPollCallback(FinishRunningMovie);
}

vyk_MovieScene_Armature* vyk_MovieScene_Armature::RunningMovie()
{
    auto* movie = dynamic_cast<vyk_MovieScene_Armature*>(fw::Director::getInstance()->getRunningScene());
    if (movie == nullptr || movie->GetSceneKind() != KindMovie || movie->_finished) return nullptr;
    return movie;
}

bool vyk_MovieScene_Armature::Finish()
{
    RemoveArmature();
    _finished = true;
    _playing = false;
    directorScheduler()->unschedule(timerKey, this);
    if (_movieBelow == nullptr) vykcom_ReapplyResolutionPolicy();
    fw::experimental::AudioEngine::stopAll();
    return _movieBelow == nullptr;
}

void vyk_MovieScene_Armature::FinishRunningMovie()
{
    vyk_MovieScene_Armature* movie = RunningMovie();
    if (movie == nullptr) return;
    const bool overGame = movie->Finish();
    // The pop releases the movie: it is not touched after this.
    vykcom_PopSceneAndRedraw();
    if (!overGame) return;
    if (vyk_Scene* scene = vykcom_GetCurrentScene()) {
        scene->ResumeMusic();
        // A game paused under the movie keeps its music paused until the game resumes.
        if (scene->IsPaused()) fw::experimental::AudioEngine::pause(scene->GetMusicId());
    }
    vykcom_ResumeActivePlaces();
}

void vyk_MovieScene_Armature::Show()
{
    // Over another movie the places are paused and SHOW_ALL is in force already; the policy
    // saved then is the one to put back at the end.
    _movieBelow = RunningMovie();
    vykcom_PauseActivePlaces();
    fw::experimental::AudioEngine::stopAll();
    vykcom_PushScene(this);
    if (_movieBelow == nullptr) vykcom_SetTemporaryResolutionPolicy(showAllPolicy);
    PlayItem(0);
}

void vyk_MovieScene_Armature::EndMoviesForNewScene()
{
    fw::Director* director = fw::Director::getInstance();
    vyk_MovieScene_Armature* movie = RunningMovie();
    while (movie != nullptr) {
        vyk_MovieScene_Armature* below = movie->_movieBelow;
        const bool overGame = movie->Finish();
        // The pop only names the scene below as the next one; the new scene replaces it, and
        // no frame is drawn meanwhile. The popped movie is not touched after this.
        director->popScene();
        if (overGame) vykcom_ResumeActivePlaces();
        movie = below;
    }
}

void vykcom_PlayMovie(const std::string& text)
{
    if (vykcom_AppState != vykAppState_Running) {
        fw::log("Play movie %s possible only within running state.", text.c_str());
        return;
    }
    vyk_MovieScene_Armature* movie = vyk_MovieScene_Armature::create();
    if (movie == nullptr) return;
    for (vyk_MovieItem& item : vykcom_ParseMovieText(text))
        movie->AddItem(std::move(item));
    if (movie->GetItems().empty()) {
        // The scene goes with the autorelease pool: its timer must not outlive it.
        directorScheduler()->unschedule(timerKey, movie);
        return;
    }
    movie->Show();
}
