// Opponents by team, the nearest character and the character's target.
#include "engine/gameplay/characters/character_targets.h"

#include <strings.h>

#include "engine/core/nodes/scene_coordinates.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"

namespace {

// Finds whom a character should go after: opponents are gathered by team, reduced to the living
// ones, and the nearest in scene coordinates is taken. GetTarget holds on to its choice and, once
// that is dropped, asks FindNearestOpponent, which passes the result of vykcom_CollectOpponents to
// vykcom_FindNearestCharacter. Teams and characters come from the character registry, so it has to
// be filled before a target can be found.
bool listed(const std::vector<std::string>& teams, const std::string& name)
{
    for (const std::string& team : teams)
        if (strcasecmp(team.c_str(), name.c_str()) == 0) return true;
    return false;
}

fw::Vec2 scenePositionOf(const vyk_Character* character)
{
    return vykcom_NodeToScenePosition(character, false, fw::Vec2::ZERO);
}

} // namespace

int vykcom_CollectOpponents(std::vector<vyk_Character*>& out, bool allExceptListed,
                            const std::vector<std::string>& teams, const vyk_Character* self,
                            vykcom_CharacterFilter filter)
{
    // The list may already hold entries and only new ones are counted: 3 before and 5 after gives
    // 2.
    const std::size_t before = out.size();
    const auto take = [&](const std::vector<vyk_Character*>& members) {
        for (vyk_Character* member : members)
            if (member != self && (filter == nullptr || filter(member))) out.push_back(member);
    };
    // Listed teams are looked up by exact name, while the exclusion ignores case. With a team
    // "Red", listing "red" selects nobody in this mode but does exclude the team in the other.
    if (!allExceptListed) {
        for (const std::string& team : teams)
            take(vykcom_GetTeamCharacters(team));
    } else {
        for (const auto& team : vykcom_GetTeamMap())
            if (!listed(teams, team.first)) take(team.second);
    }
    return static_cast<int>(out.size() - before);
}

vyk_Character* vykcom_FindNearestCharacter(const fw::Vec2& point, const std::vector<vyk_Character*>* list)
{
    std::vector<vyk_Character*> everyone;
    if (list == nullptr) {
        for (int n = 1; n <= vykcom_GetCharacterCount(); ++n)
            everyone.push_back(vykcom_GetCharacterByNumber(n));
        list = &everyone;
    }
    vyk_Character* nearest = nullptr;
    // Squared distances are compared, which gives the same order without a square root. The start
    // value is also a limit: a character about 46341 units away or farther is not chosen.
    double best = 2147483648.0;
    for (vyk_Character* character : *list) {
        if (character == nullptr) continue;
        const fw::Vec2 position = scenePositionOf(character);
        const double dx = double(position.x) - point.x;
        const double dy = double(position.y) - point.y;
        const double distance = dx * dx + dy * dy;
        if (distance < best) {
            best = distance;
            nearest = character;
        }
    }
    return nearest;
}

vyk_Character* vyk_Character::FindNearestOpponent(const fw::Vec2* point)
{
    std::vector<vyk_Character*> opponents;
    if (vykcom_CollectOpponents(opponents, _opposesAllTeams, _opposerTeams, this, vykcom_IsCharacterAlive) ==
        0)
        return nullptr;
    return vykcom_FindNearestCharacter(point ? *point : scenePositionOf(this), &opponents);
}

vyk_Character* vyk_Character::GetTarget(bool force)
{
    // A removed character is unregistered first; its life is not read any more.
    if (_target && (force || !vykcom_IsCharacterRegistered(_target) || !vykcom_IsCharacterAlive(_target)))
        SetTarget(nullptr);
    // A forced call may end with the same character again if it is still the nearest living
    // opponent. Without opponents the search is repeated at the next call.
    if (_target == nullptr) SetTarget(FindNearestOpponent(nullptr));
    return _target;
}
