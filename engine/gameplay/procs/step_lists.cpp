// Step lists of the action-building procs.
#include "engine/gameplay/procs/step_lists.h"

#include "engine/core/data/string_utils.h"
#include "engine/core/scene/content_creation.h"
#include "framework/actions/action_composition.h"
#include "framework/scene/node.h"

std::vector<vykcom_StepFields> vykcom_ReadSteps(const fw::ValueMap& params, const char* key)
{
    std::vector<vykcom_StepFields> steps;
    const auto found = params.find(key);
    if (found == params.end()) return steps;
    std::deque<std::string> texts;
    vykutils_SplitString(found->second.asString(), "|", texts, true);
    for (const std::string& text : texts) {
        vykcom_StepFields fields;
        vykutils_SplitString(text, ",", fields, true);
        if (!fields.empty()) steps.push_back(std::move(fields));
    }
    return steps;
}

float vykcom_StepNumber(const vykcom_StepFields& step, std::size_t index, float fallback)
{
    return index < step.size() ? fw::Value(step[index]).asFloat() : fallback;
}

std::string vykcom_StepText(const vykcom_StepFields& step, std::size_t index)
{
    return index < step.size() ? step[index] : std::string();
}

int vykcom_StepTag(const fw::ValueMap& params, int defaultTag)
{
    const auto found = params.find("tag");
    return found == params.end() ? defaultTag : found->second.asInt();
}

void vykcom_ResetStepActions(fw::Node* node, const fw::ValueMap& params, int tag, int defaultTag)
{
    if (node == nullptr) return;
    if (params.find("noreset") == params.end()) vykcom_StopActionsByTag(node, tag);
    const auto reset = params.find("reset");
    if (reset == params.end()) return;
    const int resetTag = reset->second.asInt();
    vykcom_StopActionsByTag(node, resetTag != 0 ? resetTag : defaultTag);
}

bool vykcom_RunStepSequence(fw::Node* node, const fw::Vector<fw::FiniteTimeAction*>& steps,
                            const fw::ValueMap& params, int tag)
{
    fw::Sequence* sequence = fw::Sequence::create(steps);
    if (node == nullptr || sequence == nullptr) return false;
    fw::Action* outer = sequence;
    if (params.find("infinit") != params.end()) outer = fw::RepeatForever::create(sequence);
    if (outer == nullptr) return false;
    outer->setTag(tag);
    node->runAction(outer);
    return true;
}
