#include "Game/controllers/ControllerStationaryMonster.h"

#include "Engine/ObjectManager.h"
#include "Game/controllers/ControllerMonsterStates.h"
#include "Game/controllers/ControllerMonsterStatesCondition.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerStationaryMonster, ControllerMonster)

void ControllerStationaryMonster::RegisterStates() {
    AddState("Startup", new ControllerMonsterStateStartup(this));
    AddState("Idle", new ControllerStationaryMonsterStateIdle(this));
    AddState("Pursue", new ControllerStationaryMonsterStatePursue(this));
    AddState("Attack", new ControllerMonsterStateAttack(this));
    AddState("Flee", new ControllerStationaryMonsterStateToIdle(this));
    AddState("Return", new ControllerStationaryMonsterStateToIdle(this));
    AddState("Dying", new ControllerMonsterStateDying(this));
    AddState("Dead", new ControllerMonsterStateDead(this));
    AddState("Stunned", new ControllerMonsterStateStunned(this));
    AddState("FollowLeader", new ControllerStationaryMonsterStateToIdle(this));
    AddState("DefendLeader", new ControllerStationaryMonsterStateToIdle(this));
    AddState("Move", new ControllerStationaryMonsterStateToIdle(this));
    AddState("Paralyze", new ControllerMonsterStateParalyze(this));
    AddState("Confused", new ControllerMonsterStateConfused(this));
}

void ControllerStationaryMonsterStatePursue::OnBegin() {
    const uint32_t enemyId = GetCurrentEnemy();
    const uint32_t skill = GetCurrentSkillID();
    const Character* enemy = enemyId ? Objects().GetObject<Character>(enemyId) : nullptr;
    Entity* blocker = nullptr;
    if (enemy && enemy->IsAlive() && CloseEnoughToUseSkill(enemyId, skill) && IsPathClear(enemyId, blocker))
        SetState("Attack", ControllerAIStateData(enemyId, 0, skill, WorldVec3()));
    else
        SetState("Idle", ControllerAIStateData());
}

}  // namespace GAME
