// The "action" proc.
#include "engine/gameplay/procs/action_proc.h"

#include <strings.h>

#include "engine/core/data/number_readers.h"
#include "engine/gameplay/actions/look_for_time_actions.h"
#include "engine/gameplay/actions/sound_motion_actions.h"
#include "engine/gameplay/characters/vyk_character.h"
#include "engine/gameplay/places/active_place.h"
#include "engine/gameplay/procs/common_params.h"
#include "engine/gameplay/procs/step_lists.h"
#include "framework/actions/action_catmull_rom.h"
#include "framework/actions/action_motion.h"
#include "framework/actions/point_array.h"
#include "framework/base/log.h"

namespace {

// Turns the step lists of one parameter map into framework actions and runs them on a place's
// character or, without one, its base node. vykcom_ProcAction picks the node, base point and tag,
// clears the way with vykcom_ResetStepActions and gives up if an action with that tag is still
// there. StepBuilder then reads each key's steps into one tagged list, which
// vykcom_RunStepSequence starts.
constexpr float DefaultTintTime = 1.0f;
constexpr float DefaultStepTime = 5.0f;
constexpr float DefaultSoundVolume = 0.5f;

// Presence alone counts: a key such as "infinit" switches its option on whatever value it carries.
bool hasKey(const fw::ValueMap& params, const char* key)
{
    return params.find(key) != params.end();
}

// A missing channel counts as full, so a tint step with the single field 80 becomes 80, 255, 255.
uint8_t colourField(const vykcom_StepFields& step, std::size_t index)
{
    return index < step.size() ? vykcom_ByteOr(step[index], 255, "action tint") : 255;
}

// The steps of one call, appended in key order.
class StepBuilder
{
public:
    // The map is held by reference and must outlive the builder.
    StepBuilder(vyk_ActivePlace* place, const fw::ValueMap& params, const fw::Vec2& basePoint, int tag)
        : _place(place), _params(params), _basePoint(basePoint), _tag(tag),
          _infinit(hasKey(params, "infinit"))
    {
    }

    // The order of the blocks fixes the order of the list: all tints come before all materials,
    // and so on, however the map orders its keys. The field holding the duration differs by kind:
    // 3 for tint, 1 for material, rotate and trajectory, 2 for scale, skew and moves.
    void BuildAll()
    {
        for (const auto& step : vykcom_ReadSteps(_params, "tint"))
            add(vyk_TintForTime::create(vykcom_StepNumber(step, 3, DefaultTintTime), colourField(step, 0),
                                        colourField(step, 1), colourField(step, 2)));
        for (const auto& step : vykcom_ReadSteps(_params, "mat"))
            add(vyk_MaterialForTime::create(vykcom_StepNumber(step, 1, DefaultTintTime),
                                            vykcom_StepText(step, 0)));
        for (const auto& step : vykcom_ReadSteps(_params, "rotate"))
            add(vyk_RotateBy::create(vykcom_StepNumber(step, 1, DefaultStepTime),
                                     vykcom_StepNumber(step, 0, 0.0f), _place, vykcom_StepText(step, 2),
                                     vykcom_StepNumber(step, 3, DefaultSoundVolume), _infinit));
        // The two move keys exclude each other: when "movepercent" is there, "pmovepercent" is not
        // read at all.
        const bool physics = !hasKey(_params, "movepercent");
        for (const auto& step : vykcom_ReadSteps(_params, physics ? "pmovepercent" : "movepercent"))
            addMove(step, physics);
        for (const auto& step : vykcom_ReadSteps(_params, "trajectory"))
            addTrajectory(step);
        // One scale factor scales both axes alike; one skew angle leans along x only.
        for (const auto& step : vykcom_ReadSteps(_params, "scale")) {
            const float x = vykcom_StepNumber(step, 0, 1.0f);
            add(fw::ScaleBy::create(vykcom_StepNumber(step, 2, DefaultStepTime), x,
                                    vykcom_StepNumber(step, 1, x)));
        }
        for (const auto& step : vykcom_ReadSteps(_params, "skew"))
            add(fw::SkewBy::create(vykcom_StepNumber(step, 2, DefaultStepTime),
                                   vykcom_StepNumber(step, 0, 0.0f), vykcom_StepNumber(step, 1, 0.0f)));
    }

    const fw::Vector<fw::FiniteTimeAction*>& Steps() const { return _steps; }

private:
    void add(fw::FiniteTimeAction* action)
    {
        // A step whose action could not be created is left out, and the others still go into the
        // list.
        if (action == nullptr) return;
        action->setTag(_tag);
        _steps.pushBack(action);
    }

    // Moves are measured from the base point in shares of the place's touch area.
    void addMove(const vykcom_StepFields& step, bool physics)
    {
        // For a touch area of 200 by 100, the fields 50 and -25 give the offset (100, -25).
        // Missing fields count as 0, which sends the node to the base point itself.
        const fw::Vec2 offset(vykcom_StepNumber(step, 0, 0.0f) / 100.0f * _place->touchSize.width,
                              vykcom_StepNumber(step, 1, 0.0f) / 100.0f * _place->touchSize.height);
        const fw::Vec2 stream(vykcom_StepNumber(step, 5, 0.0f), vykcom_StepNumber(step, 6, 0.0f));
        // Targets are absolute, so several moves in one call do not add up: with a width of 200,
        // steps of 50 and then 100 percent aim at 100 and then 200 beyond the base point, not 300.
        add(vyk_ActionMoveTo::create(vykcom_StepNumber(step, 2, DefaultStepTime), _basePoint + offset, _place,
                                     vykcom_StepText(step, 3), vykcom_StepNumber(step, 4, DefaultSoundVolume),
                                     stream, physics, vykcom_StepNumber(step, 7, 0.0f), _infinit));
    }

    void addTrajectory(const vykcom_StepFields& step)
    {
        // A spline needs two points at least.
        if (_place->trajectory == nullptr || _place->trajectory->count() < 2) {
            fw::log("Action trajectory of %s needs two points at least", _place->name);
            return;
        }
        fw::CardinalSplineTo* spline = fw::CardinalSplineTo::create(
            vykcom_StepNumber(step, 1, DefaultStepTime), _place->trajectory, _place->trajectoryTension);
        if (spline == nullptr) return;
        // The comparison ignores case, and other text, including none, runs the path forward.
        if (strcasecmp(vykcom_StepText(step, 0).c_str(), "backward") == 0)
            add(spline->reverse());
        else
            add(spline);
    }

    vyk_ActivePlace* _place;
    const fw::ValueMap& _params;
    fw::Vec2 _basePoint;
    int _tag;
    bool _infinit;
    fw::Vector<fw::FiniteTimeAction*> _steps;
};

} // namespace

int32_t vykcom_ProcAction(uint32_t, void*, vyk_ActivePlace* place, fw::ValueMap* params, intptr_t, intptr_t,
                          intptr_t, intptr_t)
{
    if (params == nullptr || place == nullptr) return 0;
    fw::Node* subject = place->character ? static_cast<fw::Node*>(place->character) : place->baseNode;
    // A character's moves start from where it stands now, so repeated calls carry it onward. A
    // plain place measures from its stored nodePlace, so repeated calls aim at the same spot
    // unless "fromcurpos" is given.
    fw::Vec2 basePoint = place->character ? place->character->getPosition() : place->nodePlace;
    const int tag = vykcom_StepTag(*params, vykcom_ActionProcTag);

    vykcom_ResetStepActions(subject, *params, tag, vykcom_ActionProcTag);
    if (subject == nullptr) return 0;
    // Read after the reset, so the position is the one the new steps really start from.
    if (hasKey(*params, "fromcurpos")) basePoint = subject->getPosition();
    // An action still present under this tag wins: the new call adds nothing and returns 0, so two
    // sequences with one tag do not run side by side.
    if (subject->getActionByTag(tag) != nullptr) return 0;

    StepBuilder builder(place, *params, basePoint, tag);
    builder.BuildAll();
    if (!vykcom_RunStepSequence(subject, builder.Steps(), *params, tag)) {
        // An empty map has no first element to read, hence the check before begin() is used.
        const std::string firstKey = params->empty() ? std::string() : params->begin()->first;
        fw::log("Can't handle Action:{%s... for %s", firstKey.c_str(), subject->getName().c_str());
        return 0;
    }
    return 1;
}
