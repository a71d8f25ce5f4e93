// The game's console words.
#include "game/app/console_words.h"

#include <climits>
#include <deque>
#include <string>

#include "engine/core/app/engine_log.h"
#include "engine/core/data/string_utils.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "framework/base/file_utils.h"
#include "game/state/checked_numbers.h"
#include "game/state/game_state_shell.h"
#include "game/state/game_values.h"
#include "game/state/hero_state.h"
#include "game/state/money.h"
#include "platform/message_box.h"

namespace {

constexpr int kDefaultAmount = 100;

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The second piece of the word split at "=" as the engine splits text (an empty last piece is
// no piece), when there is one.
bool valueAfterEquals(const std::string& word, std::string& value)
{
    std::deque<std::string> pieces;
    vykutils_SplitString(word, "=", pieces, false);
    if (pieces.size() < 2) return false;
    value = pieces[1];
    return true;
}

int amountOf(const std::string& word)
{
    std::string value;
    return valueAfterEquals(word, value) ? GameTextToInt(value) : kDefaultAmount;
}

void giveAll(int amount)
{
    if (vyk_Character* hero = vykcom_GetCharacterAt(-1)) {
        hero->SetLife(GameClampInt(amount, 0, INT_MAX), static_cast<float>(amount), 0.0f, false);
        SetEnergy(static_cast<float>(amount));
    }
    // Without a hero only the bomb count changes.
    GameStateShellClass* shell = EnsureGameStateShell();
    ArtefactRecord& bombs = shell->GetArtefactRecord();
    bombs.count = GameClampInt(GameSaturatingAdd(bombs.count, amount), 0, INT_MAX);
    shell->UpdateHud();
}

void giveMoney(int amount)
{
    EnsureGameStateShell();
    AnimateMoneyChange(amount, 0.0f);
    g_GameStateShell->UpdateHud();
}

// A state file name must name a file inside the writable folder: no path, no "." or "..",
// and no folder that stands there under that name.
bool isStateFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return false;
    return !fw::FileUtils::getInstance()->isDirectoryExist(fw::FileUtils::getInstance()->getWritablePath() + name);
}

void setStateFileName(const std::string& word)
{
    std::string name;
    // A word without "=" names nothing; one with nothing after it names the empty file.
    if (!valueAfterEquals(word, name) && word.find('=') == std::string::npos) return;
    if (!isStateFileName(name)) {
        vykutils_Log("Tarvel: STATESETFILE refused %s: the name must stay in the writable folder", name.c_str());
        return;
    }
    StateFileName = name;
}

} // namespace

int32_t GameProcExCommand(uint32_t, void*, vyk_ActivePlace*, fw::ValueMap* options, intptr_t, intptr_t, intptr_t,
                          intptr_t)
{
    if (!options) return vykProcResult_False;
    // The state file's name first: a shell the gifts make copies it.
    const auto s = options->find("S");
    if (s != options->end()) {
        const std::string word = s->second.asString();
        if (startsWith(word, "TATEPATH"))
            platform::showMessageBox(fw::FileUtils::getInstance()->getWritablePath(), "State path:");
        if (startsWith(word, "TATESETFILE")) setStateFileName(word);
    }
    const auto g = options->find("G");
    if (g != options->end()) {
        const std::string word = g->second.asString();
        const int amount = amountOf(word);
        if (startsWith(word, "IVEALL"))
            giveAll(amount);
        else if (startsWith(word, "IVEMONEY"))
            giveMoney(amount);
        else if (startsWith(word, "IVEDEFENSE"))
            SetHeroDefence(vykcom_GetCharacterAt(-1), static_cast<float>(amount) / 50.0f);
    }
    const auto t = options->find("T");
    if (t != options->end()) {
        const std::string word = t->second.asString();
        if (startsWith(word, "OUTCHCTRL") || startsWith(word, "OUCHCTRL")) g_TouchControls = true;
    }
    return vykProcResult_False;
}
