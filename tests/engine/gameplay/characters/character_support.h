// CharacterSceneTest: the characters fixture scene loaded, with helpers to read the probe's
// calls as "label@place" texts. "plain" is a child place of heroa, so the load hangs it in
// the "Base" slot of heroa's character and the life procs that run for children reach it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene/param_tables.h"
#include "engine/gameplay/characters/character_registry.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/loaded_scene_fixture.h"

namespace vyktest {

class CharacterSceneTest : public LoadedSceneTest
{
protected:
    void SetUp() override
    {
        LoadedSceneTest::SetUp();
        ASSERT_NE(load("characters"), nullptr);
        heroPlace = placeNamed("heroa");
        ASSERT_NE(heroPlace, nullptr);
        hero = heroPlace->character;
        ASSERT_NE(hero, nullptr);
        // The node list hangs plain under heroa; the load moves it into the character.
        ASSERT_EQ(placeNamed("plain")->baseNode->getParent(), hero->GetSlot(vyk_Node::SlotBase));
        probeCalls().clear();
    }

    // The probe's calls since the last clear, as "label@place".
    static std::vector<std::string> events()
    {
        std::vector<std::string> out;
        for (const ProbeCall& call : probeCalls())
            out.push_back(call.label + "@" + call.place);
        return out;
    }

    // Applies row (index i) of the place table to place with value and answers the value the
    // row keeps.
    static fw::Value setRow(vyk_ActivePlace* place, int row, int i, const char* value)
    {
        fw::Value kept(value);
        vykcom_CallParamHandler(place->baseNode, kept, nullptr, &vykcom_GetCurrentScene()->GetAdjustMap(),
                                row, i, 0, -1);
        return kept;
    }

    static vyk_Character* characterOf(const char* name)
    {
        vyk_ActivePlace* place = placeNamed(name);
        return place ? place->character : nullptr;
    }

    vyk_ActivePlace* heroPlace = nullptr;
    vyk_Character* hero = nullptr;
};

} // namespace vyktest
