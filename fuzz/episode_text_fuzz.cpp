// Fuzz target of the way texts. The first byte picks the test, the rest is the text:
//  - 0: the episode parser, whose items must keep to their fields;
//  - 1 to 6: a way row of a scene whose hero stands on p0 (Way_0, MoveType_0, Speed_0,
//    Height_0, MaxLen_0, WayEpisode_0 of p0, and of p1 back to p0), after which the hero is
//    sent to p2 and back, frames run and everything is torn down. Any text must be applied
//    and walked without a fault, and the walk must end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/gameplay/ways/doo_records.h"
#include "framework/runtime/director.h"
#include "framework/runtime/scheduler.h"
#include "scene_fuzz_support.h"

namespace {

constexpr const char* kNodes = "Hero:0,100,1,-1,,0;P0:1,101,0,-1,,0;P1:2,102,0,-1,,0;P2:3,103,0,-1,,0";
constexpr const char* kRows[] = {"Way_0", "MoveType_0", "Speed_0", "Height_0", "MaxLen_0", "WayEpisode_0"};

void check(bool promise)
{
    if (!promise) std::abort();
}

void fuzzParser(const std::string& text)
{
    vykcom_DooEpisode episode;
    vykcom_ParseEpisodeText(episode, text);
    std::size_t items = 0;
    for (int i = 0; i < vykcom_DooEpisode::ListCount; ++i)
        for (const vykcom_DooItm& item : *episode.GetList(i)) {
            ++items;
            check(std::strlen(item.GetName()) < vykcom_DooItm::NameSize);
            check(std::strpbrk(item.GetName(), "&;,") == nullptr);
            check(item.GetPayload() == nullptr);
        }
    check(items <= text.size());
    vykcom_DooEpisode again;
    vykcom_ParseEpisodeText(again, text);
    vykcom_ParseEpisodeText(again, text);
    for (int i = 0; i < vykcom_DooEpisode::ListCount; ++i)
        check(again.GetList(i)->size() == 2 * episode.GetList(i)->size());
}

// Frames are long, so that even the slowest walk ends within the frame budget: a leg gives
// up after twice the time its distance takes plus a second, the slowest way Speed is 1 point
// a second, no leg is longer than 200 points, and the two walks take at most four legs.
constexpr float kFrameTime = 0.25f;
constexpr int kFrameBudget = static_cast<int>(4 * (2 * 200 / 1 + 1) / kFrameTime) + 100;

// One frame of the scene: its actions and timers, then its visit.
void frame(vyk_Scene* scene)
{
    fw::Director* director = fw::Director::getInstance();
    director->getScheduler()->update(kFrameTime);
    scene->visit(director->getRenderer(), fw::Mat4::IDENTITY, 0);
}

void walk(vyk_Scene* scene)
{
    vyk_ActivePlace* place = vykcom_GetActivePlace(vykcom_FindActivePlaceByName("hero"));
    vyk_Character* hero = place ? place->character : nullptr;
    if (hero == nullptr) std::abort();
    const bool entered = !scene->isRunning();
    if (entered) scene->onEnter();
    for (const char* target : {"p2", "p0"}) {
        hero->GoToPlace(vykcom_GetActivePlace(vykcom_FindActivePlaceByName(target)));
        for (int count = 0; count < kFrameBudget && hero->GetStateWord() != 0; ++count)
            frame(scene);
        check(hero->GetStateWord() == 0);
    }
    hero->StopAll();
    check(hero->GetWalkVelocity() == fw::Vec2::ZERO);
    if (entered) scene->onExit();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(bytes + 1), size - 1);
    const int choice = bytes[0] % (std::size(kRows) + 1);
    if (choice == 0) {
        fuzzParser(text);
        return 0;
    }
    fw::ValueMap adjust;
    adjust["100_Name"] = fw::Value("hero");
    adjust["100_GG"] = fw::Value("hero1");
    adjust["100_Character"] = fw::Value(true);
    adjust["100_DefSpeed"] = fw::Value("400");
    const char* names[] = {"p0", "p1", "p2"};
    for (int i = 0; i < 3; ++i) {
        const std::string id = std::to_string(101 + i) + "_";
        adjust[id + "Name"] = fw::Value(names[i]);
        adjust[id + "NodePlace_X"] = fw::Value(100 * i);
        adjust[id + "Touch_W"] = fw::Value(10);
        adjust[id + "Touch_H"] = fw::Value(10);
    }
    adjust["101_Way_0"] = fw::Value(102);
    adjust["101_WayEpisode_0"] = fw::Value("1,a&,b&,c");
    adjust["102_Way_0"] = fw::Value(103);
    adjust["102_Way_1"] = fw::Value(101);
    adjust["103_Way_0"] = fw::Value(102);
    const std::string row = kRows[choice - 1];
    adjust["101_" + row] = fw::Value(text);
    adjust["102_" + row] = fw::Value(text);
    static scenefuzz::PlaceStage* stage = new scenefuzz::PlaceStage(fw::ValueMap());
    stage->run(kNodes, adjust, walk);
    return 0;
}
