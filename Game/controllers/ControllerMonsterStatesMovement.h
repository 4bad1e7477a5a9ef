#pragma once
// The monster states that move a monster outside a fight or away from one:
// flight, roaming, wandering round a leader, going home, patrols, following
// and guarding a leader, ordered moves and dodges.
#include "Game/controllers/ControllerMonsterStates.h"

namespace GAME {

// A state that obeys quest commands and confusion with the standard reactions.
class ControllerMonsterStateObedient : public ControllerMonsterStateBase {
public:
    using ControllerMonsterStateBase::ControllerMonsterStateBase;
    void QuestCommandMove(uint32_t id, const WorldVec3& point) override { DefaultQuestCommandMoveResponse(id, point); }
    void QuestCommandWalk(uint32_t id, const WorldVec3& point) override { DefaultQuestCommandWalkResponse(id, point); }
    void QuestCommandPlayAnimation(AnimationSet_Type type, bool loop) override {
        DefaultQuestCommandPlayAnimationResponse(type, loop);
    }
    void QuestCommandUseSkill(uint32_t skill, uint32_t target) override {
        DefaultQuestCommandUseSkillResponse(skill, target);
    }
    void Confused(int milliseconds) override { DefaultConfusedResponse(milliseconds); }
};

// A peaceful moving state: every sight, attack and request gets the standard reaction.
class ControllerMonsterStateAlert : public ControllerMonsterStateObedient {
public:
    using ControllerMonsterStateObedient::ControllerMonsterStateObedient;
    void OnBegin() override {}
    void OnEnd() override {}
    void OnUpdate(int) override {}
    bool ShouldFindEnemy() const override { return true; }
    bool ShouldFindClosestEnemy() const override { return true; }
    void EnemyFound(uint32_t enemy) override { DefaultEnemyFoundResponse(enemy); }
    void ClosestEnemyFound(uint32_t enemy, float distance) override { DefaultClosestEnemyFoundResponse(enemy, distance); }
    void Attacked(uint32_t attacker) override { DefaultAttackedResponse(attacker); }
    void LowHealth() override { DefaultLowHealthResponse(); }
    void AllyNeedsHelp(uint32_t enemy, uint32_t ally) override { DefaultAllyNeedsHelpResponse(enemy, ally); }
    void AllyAttacked(uint32_t ally, uint32_t attacker) override { DefaultAllyAttackedResponse(ally, attacker); }
    void AllyDied(uint32_t ally) override { DefaultAllyDiedResponse(ally); }
    void RequestAttack(uint32_t requester, uint32_t target) override { DefaultRequestAttackResponse(requester, target); }
    void RequestMove(uint32_t requester, const WorldVec3& point) override {
        DefaultRequestMoveResponse(requester, point);
    }
    void ProjectileNotification(uint32_t projectile) override { DefaultProjectileNotificationResponse(projectile); }
};

// A state that only moves: it still looks for enemies but reacts to nothing
// but a leader's move order.
class ControllerMonsterStateErrand : public ControllerMonsterStateObedient {
public:
    using ControllerMonsterStateObedient::ControllerMonsterStateObedient;
    void OnUpdate(int) override {}
    void OnEnd() override {}
    bool ShouldFindEnemy() const override { return true; }
    void RequestMove(uint32_t requester, const WorldVec3& point) override {
        DefaultRequestMoveResponse(requester, point);
    }
};

class ControllerMonsterStateFlee : public ControllerMonsterStateObedient {
public:
    using ControllerMonsterStateObedient::ControllerMonsterStateObedient;
    void OnBegin() override;
    void OnEnd() override;
    void OnUpdate(int milliseconds) override;
    void EndOfPathReached() override;

private:
    bool FindFleePoint(WorldVec3& out);

    int fleeCountdown_ = 0;
    bool fled_ = false;
};

class ControllerMonsterStateRoam : public ControllerMonsterStateAlert {
public:
    using ControllerMonsterStateAlert::ControllerMonsterStateAlert;
    void OnBegin() override;
    void EndOfPathReached() override;

private:
    bool StartRoaming();
};

class ControllerMonsterStateWander : public ControllerMonsterStateAlert {
public:
    using ControllerMonsterStateAlert::ControllerMonsterStateAlert;
    void OnBegin() override;
    void OnUpdate(int milliseconds) override;
    void EndOfPathReached() override;

protected:
    // True when it changed the state (leader gone, or too far from it).
    bool CheckLeaderAndWanderDistance();
};

class ControllerMonsterStateWanderPause : public ControllerMonsterStateWander {
public:
    using ControllerMonsterStateWander::ControllerMonsterStateWander;
    void OnBegin() override;
    void OnUpdate(int milliseconds) override;
    int GetPause() const { return pause_; }

private:
    int pause_ = 0;
};

// Walks home; the base of the running return that "Return" names.
class ControllerMonsterStateReturn : public ControllerMonsterStateAlert {
public:
    using ControllerMonsterStateAlert::ControllerMonsterStateAlert;
    void OnBegin() override;
    void EndOfPathReached() override;
    virtual bool ShouldWalk() const { return true; }
};

class ControllerMonsterStateReturnFast : public ControllerMonsterStateReturn {
public:
    using ControllerMonsterStateReturn::ControllerMonsterStateReturn;
    bool ShouldWalk() const override { return false; }
};

class ControllerMonsterStatePatrol : public ControllerMonsterStateAlert {
public:
    using ControllerMonsterStateAlert::ControllerMonsterStateAlert;
    void OnBegin() override;
    void OnUpdate(int milliseconds) override;
    void EndOfPathReached() override;
    bool UsePathPositionAsHome() const override { return true; }

private:
    bool MoveToCurrentPatrolPoint();
    void MoveToNextPatrolPoint();

    int idleCountdown_ = 0;
    // Set while a walk starts: a walk that ends inside that call (a monster
    // that cannot walk) must not chain to the next point without end.
    bool walking_ = false;
    bool endedAtOnce_ = false;
};

class ControllerMonsterStateFollowLeader : public ControllerMonsterStateAlert {
public:
    using ControllerMonsterStateAlert::ControllerMonsterStateAlert;
    void OnBegin() override;
    void OnUpdate(int milliseconds) override;
    void EndOfPathReached() override;
    void LostSlot() override { EndOfPathReached(); }
    void AllyAttacked(uint32_t, uint32_t) override {}
    void AllyDied(uint32_t ally) override;
};

class ControllerMonsterStateDefendLeader : public ControllerMonsterStateAlert {
public:
    using ControllerMonsterStateAlert::ControllerMonsterStateAlert;
    void OnBegin() override;
    void OnUpdate(int milliseconds) override;
    void EndOfPathReached() override {}
    void AllyAttacked(uint32_t, uint32_t) override {}
    void AllyDied(uint32_t ally) override;

private:
    int testCountdown_ = 0;
    int wanderCountdown_ = 0;
};

class ControllerMonsterStateMove : public ControllerMonsterStateErrand {
public:
    using ControllerMonsterStateErrand::ControllerMonsterStateErrand;
    void OnBegin() override;
    void EndOfPathReached() override;
};

class ControllerMonsterStateDodgeAttack : public ControllerMonsterStateErrand {
public:
    using ControllerMonsterStateErrand::ControllerMonsterStateErrand;
    void OnBegin() override;
    void EndOfPathReached() override;
};

}  // namespace GAME
