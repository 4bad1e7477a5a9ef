/*
 * Each state overrides just the handlers it reacts to, on top of one of two bases. The condition
 * base hands quest commands to the shared default responses. The final base does not, and it also
 * empties the handlers that begin another condition. The immobile and stunned states take effect
 * in OnBegin and last until the matching End call, which moves the monster to Return. States with
 * timers keep their countdowns as members, so those values belong to one state object and do not
 * travel in the state data.
 */
#pragma once
// The monster states a condition forces on a monster (panic, paralysis,
// confusion, immobility, traps, stuns, fear) and its death.
#include "Game/controllers/ControllerMonsterStatesMovement.h"

namespace GAME {

// A forced state: deaf to every event; quest commands and fear still reach it.
class ControllerMonsterStateCondition : public ControllerMonsterStateBase {
public:
    using ControllerMonsterStateBase::ControllerMonsterStateBase;
    // Empty steps let a derived state supply only what it needs: Stunned overrides OnBegin and
    // EndStun, and does nothing on update or on leaving.
    void OnBegin() override {}
    void OnEnd() override {}
    void OnUpdate(int) override {}
    // A condition is not broken by a new panic.
    void Panic(uint32_t) override {}
    // A derived state that must ignore quest commands has to override all four of these handlers
    // again.
    void QuestCommandMove(uint32_t id, const WorldVec3& point) override { DefaultQuestCommandMoveResponse(id, point); }
    void QuestCommandWalk(uint32_t id, const WorldVec3& point) override { DefaultQuestCommandWalkResponse(id, point); }
    void QuestCommandPlayAnimation(AnimationSet_Type type, bool loop) override {
        DefaultQuestCommandPlayAnimationResponse(type, loop);
    }
    void QuestCommandUseSkill(uint32_t skill, uint32_t target) override {
        DefaultQuestCommandUseSkillResponse(skill, target);
    }
};

// Death: nothing reaches it, not even quests, fear or new conditions.
class ControllerMonsterStateFinal : public ControllerMonsterStateBase {
public:
    using ControllerMonsterStateBase::ControllerMonsterStateBase;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    bool RespondsToFear() const override { return false; }
    void Panic(uint32_t) override {}
    // The condition base does not empty these three Begin handlers, so a living monster under one
    // condition keeps the inherited handling of the next one.
    void BeginImmobilize() override {}
    void BeginTrap() override {}
    void BeginStun() override {}
};

class ControllerMonsterStatePanic : public ControllerMonsterStateCondition {
public:
    using ControllerMonsterStateCondition::ControllerMonsterStateCondition;
    void OnBegin() override;
    // Of the condition states in this file, only panic passes confusion on to the default
    // response.
    void Confused(int milliseconds) override { DefaultConfusedResponse(milliseconds); }

private:
    bool RunAway();
};

class ControllerMonsterStateParalyze : public ControllerMonsterStateCondition {
public:
    using ControllerMonsterStateCondition::ControllerMonsterStateCondition;
    void OnBegin() override;
    void OnUpdate(int milliseconds) override;
    int GetCountdown() const { return countdown_; }

private:
    int countdown_ = 0;
};

class ControllerMonsterStateConfused : public ControllerMonsterStateCondition {
public:
    using ControllerMonsterStateCondition::ControllerMonsterStateCondition;
    void OnBegin() override;
    // Confusion is the one condition state here with work to do on leaving, so the effect has to
    // end through OnEnd, whichever state comes next.
    void OnEnd() override;
    void OnUpdate(int milliseconds) override;
    void EndOfPathReached() override;

private:
    void WalkRandomly();
    void ShowConfusion(bool start);

    int attackCountdown_ = 0;
    // A walk that ends inside the call that starts it does not start another.
    bool walking_ = false;
};

class ControllerMonsterStateImmobile : public ControllerMonsterStateCondition {
public:
    using ControllerMonsterStateCondition::ControllerMonsterStateCondition;
    void OnBegin() override { GetController()->Immobilize(); }
    // The next state gets default data, so the enemy and skill from before the condition are not
    // carried over.
    void EndImmobilize() override { SetState("Return", ControllerAIStateData()); }
};

class ControllerMonsterStateTrapped : public ControllerMonsterStateCondition {
public:
    using ControllerMonsterStateCondition::ControllerMonsterStateCondition;
    void OnBegin() override { GetController()->TakeTrap(); }
    // The monster is held in place but still asks for enemies; a find arrives in EnemyFound.
    bool ShouldFindEnemy() const override { return true; }
    void EnemyFound(uint32_t enemy) override;
    void EndTrap() override;
};

class ControllerMonsterStateTrappedAttack : public ControllerMonsterStateCondition {
public:
    using ControllerMonsterStateCondition::ControllerMonsterStateCondition;
    void OnBegin() override;
    void HandleEvent(const Name& event) override;
    // Both trapped states handle EndTrap, because a trap can end during the attack as well as
    // between attacks.
    void EndTrap() override;
};

class ControllerMonsterStateStunned : public ControllerMonsterStateCondition {
public:
    using ControllerMonsterStateCondition::ControllerMonsterStateCondition;
    void OnBegin() override { TakeStun(); }
    void EndStun() override { SetState("Return", ControllerAIStateData()); }
};

class ControllerMonsterStateScared : public ControllerMonsterStateCondition {
public:
    using ControllerMonsterStateCondition::ControllerMonsterStateCondition;
    void OnBegin() override;
    void OnUpdate(int milliseconds) override;
    // The end of one run leads to a fresh choice instead of leaving the state.
    void EndOfPathReached() override { RunOrHide(); }

private:
    bool FindRunToPoint(WorldVec3& out);
    void RunOrHide();
    void Hide();

    int runCountdown_ = 0;
    int hideCountdown_ = 0;
    bool choosing_ = false;
};

class ControllerMonsterStateDying : public ControllerMonsterStateFinal {
public:
    using ControllerMonsterStateFinal::ControllerMonsterStateFinal;
    // Entry is the only step with work; the final base leaves update and end empty.
    void OnBegin() override;
};

class ControllerMonsterStateDead : public ControllerMonsterStateFinal {
public:
    using ControllerMonsterStateFinal::ControllerMonsterStateFinal;
    void OnBegin() override;
};

}  // namespace GAME
