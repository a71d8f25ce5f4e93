// Step lists of the action-building procs.
#include "engine/gameplay/procs/step_lists.h"

#include "engine/core/data/number_readers.h"
#include "engine/core/data/string_utils.h"
#include "engine/core/scene/content_creation.h"
#include "engine/gameplay/procs/proc_helpers.h"
#include "framework/actions/action_composition.h"
#include "framework/scene/node.h"

// Turns text parameters into tagged actions on a node. Parameter text is first cut into steps of
// fields, which the number and text readers then fetch by index with a fallback for short steps.
// The tag links stopping and starting: old actions are stopped by it before the new sequence runs
// under it, as the reverse order would stop the new sequence too.
std::vector<vykcom_StepFields> vykcom_ReadSteps(const fw::ValueMap& params, const char* key)
{
    std::vector<vykcom_StepFields> steps;
    const fw::Value* found = vykcom_FindParam(params, key);
    if (found == nullptr) return steps;
    std::deque<std::string> texts;
    vykutils_SplitString(found->asString(), "|", texts, true);
    for (const std::string& text : texts) {
        vykcom_StepFields fields;
        // Dropped empty fields shift the later ones down: "a,,b" gives a at index 0 and b at index
        // 1. A step of commas alone has no fields and is skipped.
        vykutils_SplitString(text, ",", fields, true);
        if (!fields.empty()) steps.push_back(std::move(fields));
    }
    return steps;
}

float vykcom_StepNumber(const vykcom_StepFields& step, std::size_t index, float fallback)
{
    return index < step.size() ? vykcom_FloatOr(step[index], fallback, "step field") : fallback;
}

std::string vykcom_StepText(const vykcom_StepFields& step, std::size_t index)
{
    return index < step.size() ? step[index] : std::string();
}

int vykcom_StepTag(const fw::ValueMap& params, int defaultTag)
{
    const fw::Value* found = vykcom_FindParam(params, "tag");
    return found == nullptr ? defaultTag : vykcom_IntOr(*found, defaultTag, "tag");
}

void vykcom_ResetStepActions(fw::Node* node, const fw::ValueMap& params, int tag, int defaultTag)
{
    if (node == nullptr) return;
    if (vykcom_FindParam(params, "noreset") == nullptr) vykcom_StopActionsByTag(node, tag);
    const fw::Value* reset = vykcom_FindParam(params, "reset");
    if (reset == nullptr) return;
    // Independent of "noreset". With tag 5, "reset" 7 stops 5 and then 7, while 0 or unreadable
    // text stops defaultTag.
    const int resetTag = vykcom_IntOr(*reset, 0, "reset");
    vykcom_StopActionsByTag(node, resetTag != 0 ? resetTag : defaultTag);
}

bool vykcom_RunStepSequence(fw::Node* node, const fw::Vector<fw::FiniteTimeAction*>& steps,
                            const fw::ValueMap& params, int tag)
{
    fw::Sequence* sequence = fw::Sequence::create(steps);
    if (node == nullptr || sequence == nullptr) return false;
    fw::Action* outer = sequence;
    if (vykcom_FindParam(params, "infinit") != nullptr) outer = fw::RepeatForever::create(sequence);
    if (outer == nullptr) return false;
    // The tag goes on the outermost action because that is the one the node runs, so stopping by
    // tag also ends a repeated sequence.
    outer->setTag(tag);
    node->runAction(outer);
    return true;
}
