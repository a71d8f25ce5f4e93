// Helpers of the procs that build timed actions from step lists ("action", "actcamera"):
// steps separated by "|", fields by ","; the "tag", "noreset", "reset" and "infinit" keys; and
// running the built steps as one tagged sequence.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "framework/base/value.h"
#include "framework/base/vector.h"

namespace fw {
class FiniteTimeAction;
class Node;
} // namespace fw

// One step: its fields, empty ones dropped.
using vykcom_StepFields = std::deque<std::string>;

// The steps of key in params; none when the key is missing.
std::vector<vykcom_StepFields> vykcom_ReadSteps(const fw::ValueMap& params, const char* key);

// Field index of step as a number, or fallback when the step has fewer fields or the field is
// not a finite number (logged).
float vykcom_StepNumber(const vykcom_StepFields& step, std::size_t index, float fallback);
// Field index of step as text, or the empty text.
std::string vykcom_StepText(const vykcom_StepFields& step, std::size_t index);

// "tag" as an integer, else defaultTag.
int vykcom_StepTag(const fw::ValueMap& params, int defaultTag);

// Unless "noreset" is present, stops node's actions with tag; with "reset", also those with
// its value (defaultTag for 0 or a non-number).
void vykcom_ResetStepActions(fw::Node* node, const fw::ValueMap& params, int tag, int defaultTag);

// Runs steps on node as one sequence (repeated for ever with "infinit"), the outer action
// tagged. False, running nothing, when there are no steps.
bool vykcom_RunStepSequence(fw::Node* node, const fw::Vector<fw::FiniteTimeAction*>& steps,
                            const fw::ValueMap& params, int tag);
