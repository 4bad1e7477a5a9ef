/*
 * Declares how a monster gets from spawning into a fight and which events can divert it on the
 * way. The fighting states share one base, which answers common events and offers helpers that
 * choose between Attack, Pursue and Return; a state overrides only the answers that differ.
 * Startup, Idle and EmoteBeforePursue stand outside that base and list their own reactions. The
 * enemy and skill ids travel in the state data, while the fields here hold timers, flags and the
 * roaming circle of a single state.
 */
#pragma once
// The monster states that start a monster, hold it idle and bring it into a
// fight: Startup, Idle, Pursue, EmoteBeforePursue, NavigateObstacle, Attack,
// RepositionForAttack and WaitToAttack.
#include "Game/controllers/ControllerMonsterStates.h"

namespace GAME {

// What the fighting states share: they look for enemies, react to the usual
// events by default, and ignore a leader's order to attack the enemy they
// already fight (so the pursuit does not restart).
class ControllerMonsterStateEngaged : public ControllerMonsterStateBase {
public:
    using ControllerMonsterStateBase::ControllerMonsterStateBase;

    // These answers ask for the enemy search. The base handles only the closest-enemy result; each
    // fighting state supplies its own EnemyFound.
    bool ShouldFindEnemy() const override { return true; }
    bool ShouldFindClosestEnemy() const override { return true; }
    void ClosestEnemyFound(uint32_t enemyId, float distance) override {
        DefaultClosestEnemyFoundResponse(enemyId, distance);
    }
    // Attack overrides this one, so that a hit does not break off an attack in progress.
    void Attacked(uint32_t attackerId) override { DefaultAttackedResponse(attackerId); }
    void LowHealth() override { DefaultLowHealthResponse(); }
    void AllyDied(uint32_t allyId) override { DefaultAllyDiedResponse(allyId); }
    void AllyNeedsHelp(uint32_t enemyId, uint32_t allyId) override { DefaultAllyNeedsHelpResponse(enemyId, allyId); }
    void RequestAttack(uint32_t requesterId, uint32_t targetId) override {
        if (targetId != GetCurrentEnemy()) DefaultRequestAttackResponse(requesterId, targetId);
    }
    void RequestMove(uint32_t requesterId, const WorldVec3& point) override {
        DefaultRequestMoveResponse(requesterId, point);
    }
    void QuestCommandMove(uint32_t id, const WorldVec3& point) override { DefaultQuestCommandMoveResponse(id, point); }
    void QuestCommandWalk(uint32_t id, const WorldVec3& point) override { DefaultQuestCommandWalkResponse(id, point); }
    void QuestCommandPlayAnimation(AnimationSet_Type animation, bool loop) override {
        DefaultQuestCommandPlayAnimationResponse(animation, loop);
    }
    void QuestCommandUseSkill(uint32_t skillId, uint32_t targetId) override {
        DefaultQuestCommandUseSkillResponse(skillId, targetId);
    }
    void ProjectileNotification(uint32_t projectileId) override { DefaultProjectileNotificationResponse(projectileId); }
    void Confused(int milliseconds) override { DefaultConfusedResponse(milliseconds); }

protected:
    // A newly found enemy: attack it with the best skill when in reach with a
    // clear path, else pursue it.
    void SwitchToEnemy(uint32_t enemyId);
    // True only if the enemy is in range for this skill and nothing blocks the path, so the answer
    // can differ from one skill to another.
    bool ReadyToAttack(uint32_t enemyId, uint32_t skillId);
    // "Attack" when the path is clear, else `blocked`, with the current data.
    void CloseIn(const char* blocked);
    // The point to move to for attacking the enemy with the skill; no region when unreachable.
    WorldVec3 MoveToPoint(uint32_t enemyId, uint32_t skillId);
    // "Attack" when ready with the current data, else "Return".
    void AttackOrReturn();
};

// Plays the spawn animation if there is one, then goes to Idle. It declares no reaction to enemies
// or hits; Idle is the first state here that does.
class ControllerMonsterStateStartup : public ControllerMonsterStateBase {
public:
    using ControllerMonsterStateBase::ControllerMonsterStateBase;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;

private:
    // Called from both ways out of startup, after Idle has been set.
    void UseInitialSkill();
    // Guards two things: the animation is started once, and the initial skill is used by the end
    // event only if the animation was started.
    bool spawnPlayed_ = false;
};

// The resting state, and the fallback when Pursue, NavigateObstacle or WaitToAttack cannot move
// on. It leaves by itself when the roam countdown runs out, and otherwise through the events
// below.
class ControllerMonsterStateIdle : public ControllerMonsterStateBase {
public:
    using ControllerMonsterStateBase::ControllerMonsterStateBase;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int milliseconds) override;
    bool ShouldFindEnemy() const override { return true; }
    bool ShouldFindClosestEnemy() const override { return true; }
    // There is no current enemy to compare with here, so a find goes to the default response and
    // not to SwitchToEnemy, which belongs to the fighting states.
    void EnemyFound(uint32_t enemyId) override { DefaultEnemyFoundResponse(enemyId); }
    void ClosestEnemyFound(uint32_t enemyId, float distance) override {
        DefaultClosestEnemyFoundResponse(enemyId, distance);
    }
    void Attacked(uint32_t attackerId) override { DefaultAttackedResponse(attackerId); }
    void AllyAttacked(uint32_t allyId, uint32_t attackerId) override { DefaultAllyAttackedResponse(allyId, attackerId); }
    void LowHealth() override { DefaultLowHealthResponse(); }
    void AllyDied(uint32_t allyId) override { DefaultAllyDiedResponse(allyId); }
    void AllyNeedsHelp(uint32_t enemyId, uint32_t allyId) override { DefaultAllyNeedsHelpResponse(enemyId, allyId); }
    void RequestAttack(uint32_t requesterId, uint32_t targetId) override {
        DefaultRequestAttackResponse(requesterId, targetId);
    }
    void RequestMove(uint32_t requesterId, const WorldVec3& point) override {
        DefaultRequestMoveResponse(requesterId, point);
    }
    // Of the states in this file, only Idle answers a request to talk.
    bool RequestConversation(uint32_t requesterId) override { return DefaultRequestConversationResponse(requesterId); }
    void QuestCommandMove(uint32_t id, const WorldVec3& point) override { DefaultQuestCommandMoveResponse(id, point); }
    void QuestCommandWalk(uint32_t id, const WorldVec3& point) override { DefaultQuestCommandWalkResponse(id, point); }
    void QuestCommandPlayAnimation(AnimationSet_Type animation, bool loop) override {
        DefaultQuestCommandPlayAnimationResponse(animation, loop);
    }
    void QuestCommandUseSkill(uint32_t skillId, uint32_t targetId) override {
        DefaultQuestCommandUseSkillResponse(skillId, targetId);
    }
    void ProjectileNotification(uint32_t projectileId) override { DefaultProjectileNotificationResponse(projectileId); }
    void Confused(int milliseconds) override { DefaultConfusedResponse(milliseconds); }

    int GetRoamCountdown() const { return roamCountdown_; }

private:
    // Milliseconds until the monster sets off, drawn at random on entry. It is left as it was when
    // a living leader sends the monster to DefendLeader instead.
    int roamCountdown_ = 0;
};

class ControllerMonsterStatePursue : public ControllerMonsterStateEngaged {
public:
    using ControllerMonsterStateEngaged::ControllerMonsterStateEngaged;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int milliseconds) override;
    // A find of the present enemy changes nothing; another one is attacked or pursued with a skill
    // chosen for it.
    void EnemyFound(uint32_t enemyId) override { SwitchToEnemy(enemyId); }
    // The path can end before an update has seen the enemy in range, so the attack test is made
    // here as well.
    void EndOfPathReached() override { AttackOrReturn(); }
    void LostSlot() override;

    int GetPursuitCountdown() const { return pursuitCountdown_; }

private:
    // Milliseconds left before giving up, filled when a move starts. It is not counted down when
    // the pursuit time is 0.
    int pursuitCountdown_ = 0;
    // Milliseconds until the skill is reviewed; the review comes when this drops below 0.
    int recheckCountdown_ = 0;
};

// Not a fighting state, so the shared answers to hits and found enemies do not apply while the
// emote plays. Its normal way out is the animation's end event, which leads back to Pursue.
class ControllerMonsterStateEmoteBeforePursue : public ControllerMonsterStateBase {
public:
    using ControllerMonsterStateBase::ControllerMonsterStateBase;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;
    void QuestCommandMove(uint32_t id, const WorldVec3& point) override { DefaultQuestCommandMoveResponse(id, point); }
    void QuestCommandWalk(uint32_t id, const WorldVec3& point) override { DefaultQuestCommandWalkResponse(id, point); }
    void QuestCommandPlayAnimation(AnimationSet_Type animation, bool loop) override {
        DefaultQuestCommandPlayAnimationResponse(animation, loop);
    }
    void QuestCommandUseSkill(uint32_t skillId, uint32_t targetId) override {
        DefaultQuestCommandUseSkillResponse(skillId, targetId);
    }
    void Confused(int milliseconds) override { DefaultConfusedResponse(milliseconds); }
};

// The target is close enough but the straight path to it is blocked.
class ControllerMonsterStateNavigateObstacle : public ControllerMonsterStateEngaged {
public:
    using ControllerMonsterStateEngaged::ControllerMonsterStateEngaged;
    void OnBegin() override;
    void OnEnd() override {}
    // Tests the path on each update, so the monster can turn to Attack or Pursue before it reaches
    // the end of its walk.
    void OnUpdate(int milliseconds) override;
    void EnemyFound(uint32_t enemyId) override { SwitchToEnemy(enemyId); }
    void EndOfPathReached() override { AttackOrReturn(); }
    void LostSlot() override;
};

// One stay in this state is one use of a skill. A repeated attack enters the state again, which
// aims anew and clears the reposition flag.
class ControllerMonsterStateAttack : public ControllerMonsterStateEngaged {
public:
    using ControllerMonsterStateEngaged::ControllerMonsterStateEngaged;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int milliseconds) override;
    void EnemyFound(uint32_t enemyId) override { SwitchToEnemy(enemyId); }
    void Attacked(uint32_t attackerId) override;
    // Helps the ally instead of turning on its attacker, which is why the attacker's id is not
    // used.
    void AllyAttacked(uint32_t allyId, uint32_t /*attackerId*/) override { HealAllyWhenAttacked(allyId); }
    void HandleEvent(const Name& event) override;
    void LostSlot() override;
    // Decides by chance whether this attack is followed by a sidestep; the move itself waits for
    // the end of the attack.
    void ProjectileCollisionCallback(const ProjectileInfo& info, const CollisionData& data) override;

    bool GetRepositionFlag() const { return reposition_; }

private:
    void AfterAttack();
    // Valid for the current attack only: cleared in OnBegin and read once the attack has ended.
    bool reposition_ = false;
};

// Steps aside between two ranged attacks.
class ControllerMonsterStateRepositionForAttack : public ControllerMonsterStateEngaged {
public:
    using ControllerMonsterStateEngaged::ControllerMonsterStateEngaged;
    void OnBegin() override;
    void OnEnd() override;
    // Nothing is tested on the way; AttackOrReturn judges range and path on arrival.
    void OnUpdate(int) override {}
    void EnemyFound(uint32_t enemyId) override { SwitchToEnemy(enemyId); }
    void EndOfPathReached() override { AttackOrReturn(); }
};

// The enemy cannot be reached: emote or roam near it until it can.
class ControllerMonsterStateWaitToAttack : public ControllerMonsterStateEngaged {
public:
    using ControllerMonsterStateEngaged::ControllerMonsterStateEngaged;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int milliseconds) override;
    // Uses the default response and not SwitchToEnemy, so a find of the enemy already waited for
    // is not filtered out here.
    void EnemyFound(uint32_t enemyId) override { DefaultEnemyFoundResponse(enemyId); }
    void AllyAttacked(uint32_t allyId, uint32_t attackerId) override { DefaultAllyAttackedResponse(allyId, attackerId); }
    void HandleEvent(const Name& event) override;
    void EndOfPathReached() override;

    int GetEmoteCountdown() const { return emoteCountdown_; }
    bool IsWaiting() const { return waiting_; }
    const WorldVec3& GetRoamCentre() const { return roamCentre_; }
    float GetRoamRadius() const { return roamRadius_; }

private:
    // Returns false when neither an emote nor a walk could be started; both callers then go to
    // Idle.
    bool EmoteOrRoam();
    // Returns false without a monster or an enemy, or when no point is found. It clears waiting_
    // before trying, so the flag is down even on failure.
    bool StartRoaming();

    // Read every frame of the wait: first, in the line the object starts with.
    int recheckCountdown_ = 0;
    // Counts down only while waiting_ is set, and is filled only when the monster stands idle, not
    // when it fidgets.
    int emoteCountdown_ = 0;
    // True while the monster stands or fidgets, false while it walks.
    bool waiting_ = false;
    float roamRadius_ = 0.0f;
    // Without a region the circle has not been chosen yet; centre and radius are then set together
    // on the first walk of a wait.
    WorldVec3 roamCentre_;
};

}  // namespace GAME
