#pragma once
// The registration of the monster controller's named and temporary states,
// and the base their classes share (the classes live in their families'
// headers: engagement, movement, condition, quest).
#include "Game/characters/Monster.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/controllers/ControllerMonsterState.h"

namespace GAME {

// Adds the 32 named states to the controller's registry (which owns them).
void RegisterMonsterStates(ControllerMonster& controller);
// Adds "UseSkillOnAlly" and "UseSkillOnPoint".
void RegisterMonsterTemporaryStates(ControllerMonster& controller);

using ControllerMonsterStateBase = ControllerMonsterState<ControllerMonster, Monster>;

}  // namespace GAME
