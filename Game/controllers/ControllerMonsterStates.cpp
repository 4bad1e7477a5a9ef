/*
 * Fills a monster controller's registry with its named states and its two temporary ones. Every
 * state is built with a pointer to the controller it will steer, so a controller needs its own
 * set. The names are the link to the rest of the monster code: SetState and AddTemporaryState pick
 * a state by the same string, so a name changed here must be changed at its callers too.
 */
#include "Game/controllers/ControllerMonsterStates.h"

#include "Game/controllers/ControllerMonsterStatesCondition.h"
#include "Game/controllers/ControllerMonsterStatesEngagement.h"
#include "Game/controllers/ControllerMonsterStatesMovement.h"
#include "Game/controllers/ControllerMonsterStatesQuest.h"

namespace GAME {

namespace {
// S needs a constructor that takes the controller's pointer. The new object is handed straight to
// the registry, so nothing here may delete it.
template <class S>
void Add(ControllerMonster& controller, const char* name) {
    controller.AddState(name, new S(&controller));
}
}  // namespace

void RegisterMonsterStates(ControllerMonster& c) {
    Add<ControllerMonsterStateStartup>(c, "Startup");
    Add<ControllerMonsterStateIdle>(c, "Idle");
    Add<ControllerMonsterStatePursue>(c, "Pursue");
    Add<ControllerMonsterStateEmoteBeforePursue>(c, "EmoteBeforePursue");
    Add<ControllerMonsterStateAttack>(c, "Attack");
    Add<ControllerMonsterStateRepositionForAttack>(c, "RepositionForAttack");
    Add<ControllerMonsterStateFlee>(c, "Flee");
    Add<ControllerMonsterStateRoam>(c, "Roam");
    Add<ControllerMonsterStateWander>(c, "Wander");
    Add<ControllerMonsterStateWanderPause>(c, "WanderPause");
    // The class has a different name from its state: callers ask for "Return", which is how
    // confusion, fear and a sprung trap end.
    Add<ControllerMonsterStateReturnFast>(c, "Return");
    Add<ControllerMonsterStateDying>(c, "Dying");
    Add<ControllerMonsterStateDead>(c, "Dead");
    Add<ControllerMonsterStateFollowLeader>(c, "FollowLeader");
    Add<ControllerMonsterStateDefendLeader>(c, "DefendLeader");
    Add<ControllerMonsterStateNavigateObstacle>(c, "NavigateObstacle");
    Add<ControllerMonsterStateMove>(c, "Move");
    Add<ControllerMonsterStateDodgeAttack>(c, "DodgeAttack");
    Add<ControllerMonsterStatePanic>(c, "Panic");
    Add<ControllerMonsterStateParalyze>(c, "Paralyze");
    Add<ControllerMonsterStateConfused>(c, "Confused");
    Add<ControllerMonsterStateImmobile>(c, "Immobile");
    Add<ControllerMonsterStateTrapped>(c, "Trapped");
    Add<ControllerMonsterStateTrappedAttack>(c, "TrappedAttack");
    Add<ControllerMonsterStateStunned>(c, "Stunned");
    Add<ControllerMonsterStateScared>(c, "Scared");
    Add<ControllerMonsterStatePatrol>(c, "Patrol");
    Add<ControllerMonsterStateWaitToAttack>(c, "WaitToAttack");
    Add<ControllerMonsterStateQuestMove>(c, "QuestMove");
    Add<ControllerMonsterStateQuestWalk>(c, "QuestWalk");
    Add<ControllerMonsterStateQuestPlayAnimation>(c, "QuestPlayAnimation");
    Add<ControllerMonsterStateQuestUseSkill>(c, "QuestUseSkill");
}

void RegisterMonsterTemporaryStates(ControllerMonster& c) {
    // AddTemporaryState with a state object registers it under the name; the reactions call it
    // with ControllerAIStateData instead, to put the registered state to use.
    c.AddTemporaryState("UseSkillOnAlly", new ControllerMonsterStateUseSkillOnAlly(&c));
    c.AddTemporaryState("UseSkillOnPoint", new ControllerMonsterStateUseSkillOnPoint(&c));
}

}  // namespace GAME
