// Drives the game's state file reader with arbitrary bytes: the file is read by
// LoadGameState and its keys by GetGameState into a hero (a character of one place) and two
// chests, for a level and for the level after it. The running values must stay in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place_table.h"
#include "engine/core/nodes/vyk_node.h"
#include "framework/base/file_utils.h"
#include "framework/base/log.h"
#include "game/state/chest_state.h"
#include "game/state/game_state_shell.h"
#include "game/state/game_values.h"
#include "platform/message_box.h"

namespace {

void check(bool promise)
{
    if (!promise) std::abort();
}

class FuzzChest : public ChestState
{
public:
    explicit FuzzChest(const char* name) : _name(name) {}
    const std::string& GetChestName() const override { return _name; }
    std::vector<ChestItemState>& Items() override { return _items; }
    int GetCurrentIndex() const override { return _current; }
    void SetCurrentIndex(int index) override { _current = index; }
    void Refresh() override {}
    void Reset()
    {
        _items = {{"black_gun", "bomb3", 1, 0}, {"firstaid30", "", 2, 0}};
        _current = -1;
    }

private:
    std::string _name;
    std::vector<ChestItemState> _items;
    int _current = -1;
};

struct Setup
{
    GameStateShellClass* shell;
    vyk_Character* hero;
    FuzzChest left{"ChestLeft"};
    FuzzChest right{"ChestRight"};
};

// The shell, a hero registered as the current character and the chests, made once.
Setup* prepare()
{
    fw::setLogSink([](const std::string&) {});
    platform::setMessageBoxesEnabled(false);
    const std::string folder = "/tmp/tarvel_state_fuzz_" + std::to_string(::getpid()) + "/";
    ::mkdir(folder.c_str(), 0700);
    fw::FileUtils::getInstance()->setWritablePath(folder);
    auto* setup = new Setup();
    setup->shell = EnsureGameStateShell();
    vyk_Node* node = vyk_Node::create();
    node->retain();
    const int index = vykcom_AttachActivePlace(node, nullptr, -1, 0xffffffffu, true);
    vyk_ActivePlace* place = vykcom_GetActivePlace(index);
    check(place != nullptr);
    setup->hero = vyk_Character::create(node, node, place);
    check(setup->hero != nullptr);
    setup->hero->retain();
    place->character = setup->hero;
    vykcom_SetCurrentCharacter(setup->hero);
    g_LeftChest = &setup->left;
    g_RightChest = &setup->right;
    return setup;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static Setup* setup = prepare();
    {
        std::FILE* file = std::fopen(setup->shell->GetStateFilePath().c_str(), "wb");
        check(file != nullptr);
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    setup->shell->GetStateMap().clear();
    setup->left.Reset();
    setup->right.Reset();
    setup->shell->LoadGameState();
    // A damaged file was moved aside; the copies of a run must not fill the folder.
    if (!setup->shell->GetKeptAsidePath().empty()) std::remove(setup->shell->GetKeptAsidePath().c_str());
    for (const char* scene : {"A1", "A2", "A200", "start"}) {
        setup->shell->GetGameState(scene, -1);
        setup->shell->GetGameState(scene, 0);
    }
    std::string current;
    setup->shell->GetCurrentScene(current);
    check(g_Money >= 0);
    check(std::isfinite(g_Energy) && g_Energy >= 0.0f);
    check(setup->shell->GetArtefactRecord().count >= 0);
    const vyk_CharacterLife& life = setup->hero->Life();
    check(life.count >= 0 && std::isfinite(life.health) && life.health >= 0.0f && life.health <= life.capacity);
    for (FuzzChest* chest : {&setup->left, &setup->right}) {
        check(chest->GetCurrentIndex() >= -1 && chest->GetCurrentIndex() < static_cast<int>(chest->Items().size()));
        for (const ChestItemState& item : chest->Items())
            check(item.count >= 0);
    }
    return 0;
}
