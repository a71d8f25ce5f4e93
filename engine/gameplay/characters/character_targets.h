// Opponents and targets: which characters a character opposes (by team) and which of them is
// nearest. A character's target (vyk_Character::GetTarget) is kept while it is registered and
// alive, and is otherwise replaced by the nearest living opponent.
#pragma once

#include <string>
#include <vector>

#include "framework/base/geometry.h"

class vyk_Character;

// A test a character must pass to count (null: every character counts).
using vykcom_CharacterFilter = bool (*)(const vyk_Character* character);

// Appends to out the characters that oppose-mode and teams select, without self and without
// those the filter refuses, and answers how many it appended. allExceptListed false: the
// characters of each listed team; true: those of every team whose name is not listed
// (compared without regard to case).
int vykcom_CollectOpponents(std::vector<vyk_Character*>& out, bool allExceptListed,
                            const std::vector<std::string>& teams, const vyk_Character* self,
                            vykcom_CharacterFilter filter);
// The character of list (null: every registered character) whose scene position is nearest
// to point; the earlier one of equal distances; null for an empty list.
vyk_Character* vykcom_FindNearestCharacter(const fw::Vec2& point, const std::vector<vyk_Character*>* list);
