#pragma once
// The named states of the monster controller and its two temporary states.
// Each keeps the template's default hooks here; their behaviours grow on
// these classes.
#include "Game/characters/Monster.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/controllers/ControllerMonsterState.h"

namespace GAME {

// Adds the 32 named states to the controller's registry (which owns them).
void RegisterMonsterStates(ControllerMonster& controller);
// Adds "UseSkillOnAlly" and "UseSkillOnPoint".
void RegisterMonsterTemporaryStates(ControllerMonster& controller);

using ControllerMonsterStateBase = ControllerMonsterState<ControllerMonster, Monster>;

#define GAME_MONSTER_STATE(Name, Base)              \
    class Name : public Base {                      \
    public:                                         \
        using Base::Base;                           \
        void OnBegin() override {}                  \
        void OnEnd() override {}                    \
        void OnUpdate(int /*milliseconds*/) override {} \
    };

GAME_MONSTER_STATE(ControllerMonsterStateFlee, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateRoam, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateWander, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateWanderPause, ControllerMonsterStateBase)
// The walking return; only the base of the running one, which "Return" names.
GAME_MONSTER_STATE(ControllerMonsterStateReturn, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateReturnFast, ControllerMonsterStateReturn)
GAME_MONSTER_STATE(ControllerMonsterStateDying, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateDead, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateFollowLeader, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateDefendLeader, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateMove, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateDodgeAttack, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStatePanic, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateParalyze, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateConfused, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateImmobile, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateTrapped, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateTrappedAttack, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateStunned, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateScared, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStatePatrol, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateQuestMove, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateQuestWalk, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateQuestPlayAnimation, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateQuestUseSkill, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateUseSkillOnAlly, ControllerMonsterStateBase)
GAME_MONSTER_STATE(ControllerMonsterStateUseSkillOnPoint, ControllerMonsterStateBase)

#undef GAME_MONSTER_STATE

}  // namespace GAME
