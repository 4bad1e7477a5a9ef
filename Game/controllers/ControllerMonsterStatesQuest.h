#pragma once
// The monster states that carry out the quest system's commands, and the two
// temporary states that use one skill and hand control back.
#include "Game/controllers/ControllerMonsterStatesMovement.h"

namespace GAME {

// Runs to the quest's point. Its event hooks serve all four quest states:
// events get the standard reactions only while the quest lets the monster react.
class ControllerMonsterStateQuestMove : public ControllerMonsterStateObedient {
public:
    using ControllerMonsterStateObedient::ControllerMonsterStateObedient;
    void OnBegin() override { Go(false); }
    void OnEnd() override;
    void OnUpdate(int) override {}
    void EndOfPathReached() override;
    bool RespondsToFear() const override { return false; }
    bool ShouldFindEnemy() const override { return MayReact(); }
    bool ShouldFindClosestEnemy() const override { return MayReact(); }
    void EnemyFound(uint32_t enemy) override {
        if (MayReact()) DefaultEnemyFoundResponse(enemy);
    }
    void ClosestEnemyFound(uint32_t enemy, float distance) override {
        if (MayReact()) DefaultClosestEnemyFoundResponse(enemy, distance);
    }
    void Attacked(uint32_t attacker) override {
        if (MayReact()) DefaultAttackedResponse(attacker);
    }
    void AllyAttacked(uint32_t ally, uint32_t attacker) override {
        if (MayReact()) DefaultAllyAttackedResponse(ally, attacker);
    }
    void LowHealth() override {
        if (MayReact()) DefaultLowHealthResponse();
    }
    void AllyDied(uint32_t ally) override {
        if (MayReact()) DefaultAllyDiedResponse(ally);
    }
    void AllyNeedsHelp(uint32_t enemy, uint32_t ally) override {
        if (MayReact()) DefaultAllyNeedsHelpResponse(enemy, ally);
    }
    void RequestAttack(uint32_t requester, uint32_t target) override {
        if (MayReact()) DefaultRequestAttackResponse(requester, target);
    }
    void RequestMove(uint32_t requester, const WorldVec3& point) override {
        if (MayReact()) DefaultRequestMoveResponse(requester, point);
    }
    void ProjectileNotification(uint32_t projectile) override {
        if (MayReact()) DefaultProjectileNotificationResponse(projectile);
    }
    void Confused(int milliseconds) override {
        if (MayReact()) DefaultConfusedResponse(milliseconds);
    }

protected:
    bool MayReact() const { return GetController()->GetAllowQuestInterruptions(); }
    // Tells the quest system an animation or skill command is over.
    void ReportAnimationCompleted();
    // Runs, or walks, to the quest's point.
    void Go(bool walk);
};

class ControllerMonsterStateQuestWalk : public ControllerMonsterStateQuestMove {
public:
    using ControllerMonsterStateQuestMove::ControllerMonsterStateQuestMove;
    void OnBegin() override { Go(true); }
};

class ControllerMonsterStateQuestPlayAnimation : public ControllerMonsterStateQuestMove {
public:
    using ControllerMonsterStateQuestMove::ControllerMonsterStateQuestMove;
    void OnBegin() override;
    void OnEnd() override { ReportAnimationCompleted(); }
    void HandleEvent(const Name& event) override;
};

class ControllerMonsterStateQuestUseSkill : public ControllerMonsterStateQuestMove {
public:
    using ControllerMonsterStateQuestMove::ControllerMonsterStateQuestMove;
    void OnBegin() override;
    void OnEnd() override { ReportAnimationCompleted(); }
    void HandleEvent(const Name& event) override;
};

// A temporary state that uses one skill; deaf to events but quests, panic and conditions.
class ControllerMonsterStateTemporarySkill : public ControllerMonsterStateBase {
public:
    using ControllerMonsterStateBase::ControllerMonsterStateBase;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;
    void QuestCommandMove(uint32_t id, const WorldVec3& point) override { DefaultQuestCommandMoveResponse(id, point); }
    void QuestCommandWalk(uint32_t id, const WorldVec3& point) override { DefaultQuestCommandWalkResponse(id, point); }
    void QuestCommandPlayAnimation(AnimationSet_Type type, bool loop) override {
        DefaultQuestCommandPlayAnimationResponse(type, loop);
    }
    void QuestCommandUseSkill(uint32_t skill, uint32_t target) override {
        DefaultQuestCommandUseSkillResponse(skill, target);
    }

protected:
    // The skill exists and cannot be used now.
    static bool NotReady(uint32_t skillId);
};

class ControllerMonsterStateUseSkillOnAlly : public ControllerMonsterStateTemporarySkill {
public:
    using ControllerMonsterStateTemporarySkill::ControllerMonsterStateTemporarySkill;
    void OnBegin() override;
};

class ControllerMonsterStateUseSkillOnPoint : public ControllerMonsterStateTemporarySkill {
public:
    using ControllerMonsterStateTemporarySkill::ControllerMonsterStateTemporarySkill;
    void OnBegin() override;
};

}  // namespace GAME
