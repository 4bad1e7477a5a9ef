/*
 * Takes a monster from its spawn animation through idling into a fight and keeps the fight going.
 * SetState names the next state and hands it the enemy, ally and skill ids, which that state reads
 * back through GetCurrentEnemy and GetCurrentSkillID. Pursue closes the distance, then gives way
 * to Attack, to NavigateObstacle when the path is blocked, or to WaitToAttack when there is no
 * point to move to. Attack uses one skill, and its end event chooses what follows. In the fighting
 * states, an enemy found to be no longer valid sends the monster to Return.
 */
#include "Game/controllers/ControllerMonsterStatesEngagement.h"

#include "Engine/Engine.h"
#include "Engine/Rand.h"
#include "Engine/World.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/DynamicBarrier.h"
#include "Game/core/MathUtility.h"
#include "Game/skills/SkillActivated.h"
#include "Game/skills/TargetLeadingData.h"

namespace GAME {

namespace {
constexpr int kSkillRecheckMs = 200;
constexpr int kPursueRecheckMs = 333;
constexpr float kRepositionMin = 3.0f;
constexpr float kRepositionMax = 5.0f;
// Waiting near an enemy closer than this roams round a point just past it.
constexpr float kMinWaitRoamDistance = 4.0f;
constexpr float kWaitCentrePush = 1.0f;
constexpr int kWaitRoamTries = 3;
// 30 degrees in radians, compared with an unnormalised dot product.
constexpr float kFacingThreshold = 0.5235988f;
constexpr float kFireDelayFactor = 0.3f;

// Fighting states name an enemy and leave the ally at 0; OnAlly below does the reverse.
ControllerAIStateData Data(uint32_t enemyId, uint32_t skillId) {
    return ControllerAIStateData(enemyId, 0, skillId, WorldVec3());
}
ControllerAIStateData OnAlly(uint32_t allyId, uint32_t skillId) {
    return ControllerAIStateData(0, allyId, skillId, WorldVec3());
}
// Id 0 means nobody and is not looked up. The result can be null, and the callers here test for
// that.
Character* CharacterOf(uint32_t id) { return id ? Objects().GetObject<Character>(id) : nullptr; }
}  // namespace

// --- shared by the fighting states ---

bool ControllerMonsterStateEngaged::ReadyToAttack(uint32_t enemyId, uint32_t skillId) {
    Entity* blocker = nullptr;
    // Range is tested first, so the path is not examined for an enemy out of reach. The blocker is
    // an output the call needs and is not used here.
    return CloseEnoughToUseSkill(enemyId, skillId) && IsPathClear(enemyId, blocker);
}

void ControllerMonsterStateEngaged::SwitchToEnemy(uint32_t enemyId) {
    // Setting the state again for the same enemy would run OnBegin anew and, in Pursue, refill the
    // pursuit countdown.
    if (enemyId == GetCurrentEnemy()) return;
    // The skill is chosen before the reach test, because reach depends on the skill.
    const uint32_t skill = GetController()->ChooseBestSkill(enemyId, false);
    SetState(ReadyToAttack(enemyId, skill) ? "Attack" : "Pursue", Data(enemyId, skill));
}

// Tests the path only; both callers have already found the skill to be in range.
void ControllerMonsterStateEngaged::CloseIn(const char* blocked) {
    Entity* blocker = nullptr;
    SetState(IsPathClear(GetCurrentEnemy(), blocker) ? "Attack" : blocked, Data(GetCurrentEnemy(), GetCurrentSkillID()));
}

WorldVec3 ControllerMonsterStateEngaged::MoveToPoint(uint32_t enemyId, uint32_t skillId) {
    Monster* self = GetCharacter();
    Character* enemy = CharacterOf(enemyId);
    // A default point has no region, so a missing monster or enemy looks the same to the callers
    // as an unreachable one.
    if (!self || !enemy) return WorldVec3();
    return self->GetMoveToPoint(enemyId, skillId, enemy->GetPathPosition());
}

// Runs when a path ends in Pursue, NavigateObstacle or RepositionForAttack. The enemy may have
// moved out of range by then, and the monster returns instead of starting another chase.
void ControllerMonsterStateEngaged::AttackOrReturn() {
    const uint32_t enemy = GetCurrentEnemy();
    const uint32_t skill = GetCurrentSkillID();
    if (ReadyToAttack(enemy, skill))
        SetState("Attack", Data(enemy, skill));
    else
        SetState("Return", ControllerAIStateData());
}

// --- Startup ---

void ControllerMonsterStateStartup::OnBegin() {
    Monster* self = GetCharacter();
    const AnimationSet* set = self ? self->GetAnimationSet() : nullptr;
    // Without a spawn animation there is no end event to wait for, so startup finishes here at
    // once.
    if (!set || !set->DoesAnimationExist(AnimationSet_Spawn)) {
        SetState("Idle", ControllerAIStateData());
        UseInitialSkill();
        return;
    }
    // The flag is never cleared, so entering this state again does not replay the animation.
    if (spawnPlayed_) return;
    spawnPlayed_ = true;
    PlayAnimation(AnimationSet_Spawn, Name(), 1.0f, false, 0);
}

void ControllerMonsterStateStartup::HandleEvent(const Name& event) {
    if (!(event == kEnd)) return;
    SetState("Idle", ControllerAIStateData());
    // When OnBegin took the path without an animation, the initial skill was already used there.
    // The flag keeps a later end event from using it twice.
    if (spawnPlayed_) UseInitialSkill();
}

void ControllerMonsterStateStartup::UseInitialSkill() {
    // A skill id of 0 means there is no initial skill. The parent id stands for the monster
    // itself, as in the UseOnSelf chain case below.
    if (const uint32_t skill = GetController()->GetInitialSkillId())
        AddTemporaryState("UseSkillOnAlly", OnAlly(GetController()->GetParentId(), skill));
}

// --- Idle ---

void ControllerMonsterStateIdle::OnBegin() {
    const Monster* self = GetCharacter();
    const uint32_t leaderId = self ? self->GetLeader() : 0;
    // A living leader comes before idling. A leader that is dead or not found falls through, and
    // the monster idles on its own.
    if (const Character* leader = CharacterOf(leaderId); leader && leader->IsAlive()) {
        SetState("DefendLeader", OnAlly(leaderId, 0));
        return;
    }
    Idle();
    const ControllerMonster& c = *GetController();
    roamCountdown_ = static_cast<int>(RandomFloatRange(static_cast<float>(c.GetMinTimeBeforeRoam()),
                                                       static_cast<float>(c.GetMaxTimeBeforeRoam())));
}

void ControllerMonsterStateIdle::OnUpdate(int milliseconds) {
    ControllerMonster& c = *GetController();
    // The countdown stands still while the monster cannot move or is not set to roam; it resumes
    // where it stopped.
    if (!c.CanMove() || c.GetRoamBehavior() != RoamBehavior_Roam) return;
    roamCountdown_ -= milliseconds;
    if (roamCountdown_ >= 0) return;
    const Monster* self = GetCharacter();
    // A leader id is enough for Wander, even if OnBegin found that leader dead. Patrol points
    // count only for a monster without a leader.
    if (self && self->GetLeader())
        SetState("Wander", ControllerAIStateData());
    else if (c.GetPatrolPoints().empty())
        SetState("Roam", ControllerAIStateData());
    else
        SetState("Patrol", ControllerAIStateData());
}

// --- Pursue ---

void ControllerMonsterStatePursue::OnBegin() {
    ControllerMonster& c = *GetController();
    const uint32_t enemy = GetCurrentEnemy();
    const uint32_t skill = GetCurrentSkillID();
    if (!c.CanMove()) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    if (!c.IsEnemyValid(enemy)) {
        SetState("Return", ControllerAIStateData());
        return;
    }
    if (c.ShouldEmoteBeforePursuing()) {
        // The emote must be recorded before leaving, because EmoteBeforePursue ends by entering
        // Pursue again and the check above is then repeated. Skill 0 is passed on since that state
        // picks a skill when it ends.
        c.SetEmoted();
        SetState("EmoteBeforePursue", Data(enemy, 0));
        return;
    }
    const WorldVec3 point = MoveToPoint(enemy, skill);
    // No region means there is no point from which to attack, so the monster waits near the enemy.
    if (!point.GetRegion()) {
        SetState("WaitToAttack", Data(enemy, skill));
        return;
    }
    if (CloseEnoughToUseSkill(enemy, skill)) {
        CloseIn("NavigateObstacle");
        return;
    }
    Monster* self = GetCharacter();
    // Reaching this test means the skill is out of range. If the monster already stands at the
    // point, or cannot get there within the tolerance, moving would not help and it goes to Idle.
    if (self && !self->AlreadyThere(point) && self->CanMoveTo(point, GetSkillUseTolerance(enemy))) {
        MoveTo(point, enemy, skill);
        // Both countdowns start only once a move is under way; the exits above leave them
        // untouched.
        pursuitCountdown_ = c.GetPursuitTime();
        recheckCountdown_ = kSkillRecheckMs;
    } else {
        SetState("Idle", ControllerAIStateData());
    }
}

void ControllerMonsterStatePursue::OnUpdate(int milliseconds) {
    ControllerMonster& c = *GetController();
    const uint32_t enemy = GetCurrentEnemy();
    const uint32_t skill = GetCurrentSkillID();
    Monster* self = GetCharacter();
    // This block only logs a mismatch and does not change the pursuit. The target and point are
    // outputs that are not used.
    if (self && !gEngine->IsNetworkEnabled()) {
        uint32_t target = 0;
        uint32_t attackSkill = 0;
        WorldVec3 point;
        self->GetCurrentAttackTarget(target, point, attackSkill);
        if (attackSkill != skill)
            gEngine->Log(2, "Pursue - controller skill (%d) doesn't match character skill (%d) in monster %s",
                         static_cast<int>(skill), static_cast<int>(attackSkill), self->GetObjectName().c_str());
    }
    // A pursuit time of 0 pursues for ever.
    if (c.GetPursuitTime() != 0) {
        // The limit is passed only below 0. With a pursuit time of 1000 and updates of 100 ms, the
        // tenth update reaches 0 and the eleventh gives up.
        pursuitCountdown_ -= milliseconds;
        if (pursuitCountdown_ < 0) {
            SetState("Return", ControllerAIStateData());
            return;
        }
    }
    if (!c.IsEnemyValid(enemy)) {
        SetState("Return", ControllerAIStateData());
        return;
    }
    recheckCountdown_ -= milliseconds;
    // With updates of 50 ms the count goes 150, 100, 50, 0, -50, so the skill is reviewed on the
    // fifth update.
    if (recheckCountdown_ < 0) {
        const Skill* current = skill ? Objects().GetObject<Skill>(skill) : nullptr;
        // Only a skill that permits it is given up for a better one. With no skill, or one that no
        // longer exists, the pursuit goes on as it is.
        if (current && current->ShouldMonsterSkillBeInterruptedWhilePursuing()) {
            const uint32_t better = c.ChooseBestSkill(enemy, false);
            if (better != skill) {
                // Entering Pursue again finds a new move point for the new skill and, once the
                // move starts, refills the pursuit countdown.
                SetState("Pursue", Data(enemy, better));
                return;
            }
        }
        recheckCountdown_ = kSkillRecheckMs;
    }
    // A barrier in the way becomes the enemy to pursue. Comparing the ids stops the switch from
    // repeating on each update once the barrier is the target.
    if (const DynamicBarrier* barrier = IsBarrierBlocking(enemy); barrier && barrier->GetObjectId() != enemy) {
        const uint32_t id = barrier->GetObjectId();
        c.SetMostHatedEnemy(id);
        SetState("Pursue", Data(id, c.ChooseBestSkill(id, false)));
        return;
    }
    if (CloseEnoughToUseSkill(enemy, skill)) CloseIn("NavigateObstacle");
}

void ControllerMonsterStatePursue::LostSlot() {
    // A lost slot matters only if no other point can be found; otherwise the pursuit continues.
    // WaitToAttack chooses its own skill at each recheck, so 0 is enough.
    if (!MoveToPoint(GetCurrentEnemy(), GetCurrentSkillID()).GetRegion())
        SetState("WaitToAttack", Data(GetCurrentEnemy(), 0));
}

// --- EmoteBeforePursue ---

void ControllerMonsterStateEmoteBeforePursue::OnBegin() {
    if (!GetController()->IsEnemyValid(GetCurrentEnemy())) {
        SetState("Return", ControllerAIStateData());
        return;
    }
    PlayAnimation(AnimationSet_Special, Name("Emote"), 1.0f, false, 0);
}

void ControllerMonsterStateEmoteBeforePursue::HandleEvent(const Name& event) {
    if (!(event == kEnd)) return;
    const uint32_t enemy = GetCurrentEnemy();
    // Pursue handed over skill 0, so the skill is chosen now, for the situation after the emote.
    SetState("Pursue", Data(enemy, GetController()->ChooseBestSkill(enemy, false)));
}

// --- NavigateObstacle ---

void ControllerMonsterStateNavigateObstacle::OnBegin() {
    Character* enemy = ValidateObjectId(GetCurrentEnemy(), "NavigateObstacle");
    if (!enemy || !enemy->IsAlive()) {
        SetState("Return", ControllerAIStateData());
        return;
    }
    const WorldVec3 point = enemy->GetPathPosition();
    Monster* self = GetCharacter();
    if (self && self->CanMoveTo(point, 0.5f) && !self->AlreadyThere(point))
        MoveTo(point, 0, 0);
    else
        SetState("Idle", ControllerAIStateData());
}

void ControllerMonsterStateNavigateObstacle::OnUpdate(int /*milliseconds*/) {
    const uint32_t enemy = GetCurrentEnemy();
    const uint32_t skill = GetCurrentSkillID();
    Entity* blocker = nullptr;
    // The monster keeps walking while the path is blocked. Once it is clear, range decides between
    // Attack and Pursue, with the skill unchanged.
    if (!IsPathClear(enemy, blocker)) return;
    SetState(CloseEnoughToUseSkill(enemy, skill) ? "Attack" : "Pursue", Data(enemy, skill));
}

void ControllerMonsterStateNavigateObstacle::LostSlot() {
    if (!MoveToPoint(GetCurrentEnemy(), GetCurrentSkillID()).GetRegion())
        SetState("WaitToAttack", Data(GetCurrentEnemy(), 0));
}

// --- Attack ---

void ControllerMonsterStateAttack::OnBegin() {
    // The flag belongs to one attack: a projectile collision sets it and AfterAttack reads it.
    // Without this reset an old collision would cause a sidestep.
    reposition_ = false;
    ControllerMonster& c = *GetController();
    const uint32_t enemyId = GetCurrentEnemy();
    const uint32_t skill = GetCurrentSkillID();
    if (!c.IsEnemyValid(enemyId)) {
        SetState("Return", ControllerAIStateData());
        return;
    }
    Monster* self = GetCharacter();
    Character* enemy = CharacterOf(enemyId);
    if (!self || !enemy) return;
    // The enemy's present position is the fallback aim, used with default leading data unless an
    // intercept point is found below.
    WorldVec3 aim = enemy->GetPathPosition();
    TargetLeadingData leading;
    if (c.LeadTarget() && self->GetSkillManager().IsRangedWeapon()) {
        // The probe projectile of the left-hand weapon gives the shot's speed.
        ProjectileLeadInputs inputs;
        GatherProjectileLeadInputs(self->GetObjectId(), enemyId, inputs);
        float delay = 0.0f;
        const Skill* used = skill ? Objects().GetObject<Skill>(skill) : nullptr;
        const AnimationSet* set = self->GetAnimationSet();
        const float attackSpeed = self->GetAttackSpeed();
        // The delay covers the part of the attack animation before the shot. An animation speed of
        // 1.0 and an attack speed of 2.0 give 1.0 / 2.0 * 0.3 = 0.15. The tests also keep the
        // division away from an attack speed of 0.
        if (inputs.projectileSpeed != 0.0f && dynamic_cast<const SkillActivated*>(used) && set && attackSpeed != 0.0f)
            delay = set->GetAnimSpeed(AnimationSet_Attack) / attackSpeed * kFireDelayFactor;
        Vec3 velocity;
        if (inputs.targetPathTarget.GetRegion()) {
            // Velocity is the direction to the end of the target's path times its speed: a path
            // straight along x at speed 3 gives (3, 0, 0). A target already at that end has no
            // direction, so a result that is not finite is dropped.
            const Vec3 walked = (inputs.targetPathTarget - inputs.targetPosition).Unit() * inputs.targetSpeed;
            if (IsFiniteVec3(walked)) velocity = walked;
        }
        const WorldVec3 intercept =
            CalculateInterceptPoint(inputs.targetPosition, velocity, inputs.attackerPosition, inputs.projectileSpeed, delay);
        if (intercept.GetRegion()) {
            aim = intercept;
            leading = TargetLeadingData{1, self->GetObjectId(), enemyId};
        }
    }
    UseSkill(enemyId, aim, skill, 0, leading);
}

void ControllerMonsterStateAttack::OnUpdate(int /*milliseconds*/) {
    if (!GetController()->IsEnemyValid(GetCurrentEnemy())) SetState("Return", ControllerAIStateData());
}

void ControllerMonsterStateAttack::HandleEvent(const Name& event) {
    if (event == kEnd) AfterAttack();
}

// Chooses what follows an attack; the first case that applies wins: teleport to a distant leader,
// buff itself, continue a skill chain, or choose the best skill again.
void ControllerMonsterStateAttack::AfterAttack() {
    ControllerMonster& c = *GetController();
    Monster* self = GetCharacter();
    const uint32_t enemy = GetCurrentEnemy();
    const uint32_t skill = GetCurrentSkillID();
    const uint32_t leaderId = self ? self->GetLeader() : 0;
    Character* leader = CharacterOf(leaderId);
    // A teleport distance of 0 turns this off. A leader that is not null implies a monster, since
    // the leader id is 0 without one.
    if (leader && c.CanMove() && c.GetTeleportToLeaderDistance() != 0.0f &&
        gEngine->GetWorld()->GetDistance(self->GetCoords(), leader->GetCoords()) > c.GetTeleportToLeaderDistance()) {
        c.TeleportToLeader(leader);
        return;
    }
    if (ShouldBuffSelf()) {
        if (const uint32_t buff = c.ChooseBestBuffSelfSkill()) {
            AddTemporaryState("UseSkillOnAlly", OnAlly(c.GetParentId(), buff));
            SetState("Return", ControllerAIStateData());
            return;
        }
    }
    // Testing for 0 first keeps an unset chain, whose initial skill is 0, from matching an attack
    // without a skill.
    if (skill != 0 && skill == c.GetChainInitialSkill() && c.GetChainNextSkill() != 0) {
        const uint32_t next = c.GetChainNextSkill();
        switch (c.GetChainBehavior()) {
            case ChainedSkillBehavior_UseOnLeader:
                AddTemporaryState("UseSkillOnAlly", OnAlly(leaderId, next));
                break;
            case ChainedSkillBehavior_UseOnSelf:
                AddTemporaryState("UseSkillOnAlly", OnAlly(c.GetParentId(), next));
                break;
            default:
                SetState("Attack", Data(enemy, next));
                break;
        }
        return;
    }
    const uint32_t best = c.ChooseBestSkill(enemy, false);
    if (ReadyToAttack(enemy, best))
        SetState(reposition_ && best == skill ? "RepositionForAttack" : "Attack", Data(enemy, best));
    else
        SetState("Pursue", Data(enemy, best));
}

void ControllerMonsterStateAttack::Attacked(uint32_t attackerId) {
    ControllerMonster& c = *GetController();
    // This replaces the shared response to a hit: the attack goes on unless the monster flees on
    // damage. It flees from the attacker, who need not be its current enemy.
    if (c.GetFleeBehavior() == FleeBehavior_FleeOnDamage && c.CanFlee()) SetState("Flee", Data(attackerId, 0));
}

void ControllerMonsterStateAttack::LostSlot() {
    // Unlike Pursue, this does not look for another point first; Pursue does so when it begins.
    const uint32_t enemy = GetCurrentEnemy();
    SetState("Pursue", Data(enemy, GetController()->ChooseBestSkill(enemy, false)));
}

void ControllerMonsterStateAttack::ProjectileCollisionCallback(const ProjectileInfo& /*info*/,
                                                                const CollisionData& /*data*/) {
    // For rolls from 0 to 99, a chance of 25 passes on 0 to 24 and a chance of 0 never passes.
    // With several collisions in one attack, the last one decides.
    const bool roll = static_cast<uint32_t>(GAME::rand() % 100) < GetController()->GetRepositionChance();
    reposition_ = roll && GetController()->CanMove();
}

// --- RepositionForAttack ---

void ControllerMonsterStateRepositionForAttack::OnBegin() {
    ControllerMonster& c = *GetController();
    Monster* self = GetCharacter();
    WorldVec3 point;
    if (self && c.IsEnemyValid(GetCurrentEnemy()) &&
        PickRandomPointInVicinity(point, *self, self->GetPathPosition(), kRepositionMin, kRepositionMax,
                                  kRepositionMin, c.GetMaxYViewDistance())) {
        MoveTo(c.GetClosestMovePoint(point), 0, 0);
        return;
    }
    SetState("Return", ControllerAIStateData());
}

// Runs on whichever exit is taken, so the goal is also released when a new enemy cuts the move
// short.
void ControllerMonsterStateRepositionForAttack::OnEnd() { GetController()->ReleaseMoveGoal(); }

// --- WaitToAttack ---

void ControllerMonsterStateWaitToAttack::OnBegin() {
    // A centre without a region makes StartRoaming compute centre and radius from the positions of
    // this wait, not an earlier one.
    roamCentre_ = WorldVec3();
    roamRadius_ = 0.0f;
    emoteCountdown_ = 0;
    waiting_ = false;
    recheckCountdown_ = kPursueRecheckMs;
    if (!EmoteOrRoam()) SetState("Idle", ControllerAIStateData());
}

bool ControllerMonsterStateWaitToAttack::EmoteOrRoam() {
    ControllerMonster& c = *GetController();
    // With a chance of 30, rolls 0 to 29 stay and emote while the others roam.
    if (static_cast<uint32_t>(GAME::rand() % 100) >= c.GetEmoteWhenWaitingChance()) return StartRoaming();
    Monster* self = GetCharacter();
    const Character* enemy = CharacterOf(GetCurrentEnemy());
    if (self && enemy) {
        // Deliberately not normalised: a far enemy passes more easily.
        const Vec3 offset = enemy->GetCoords().GetPosition() - self->GetCoords().GetPosition();
        // With an axis of unit length, an enemy 10 away and 85 degrees off gives about 0.87 and
        // passes; one 0.5 away straight ahead gives 0.5 and does not.
        if (Dot(offset, self->GetCoords().GetZAxis()) > kFacingThreshold &&
            self->CanPlayAnimation(AnimationSet_Fidget) && GAME::rand() % 2 == 0) {
            // The end event finishes the fidget in HandleEvent; emoteCountdown_ is filled only for
            // the plain idle below.
            PlayAnimation(AnimationSet_Fidget, Name(), 1.0f, false, 0);
            waiting_ = true;
            return true;
        }
    }
    Idle();
    emoteCountdown_ = RandomInt(c.GetMinEmoteTime(), c.GetMaxEmoteTime());
    waiting_ = true;
    return true;
}

bool ControllerMonsterStateWaitToAttack::StartRoaming() {
    waiting_ = false;
    Monster* self = GetCharacter();
    const Character* enemy = CharacterOf(GetCurrentEnemy());
    if (!self || !enemy) return false;
    // Computed once per wait, so later walks keep to the same circle even if the enemy moves.
    if (!roamCentre_.GetRegion()) {
        const WorldVec3 from = self->GetPathPosition();
        const WorldVec3 to = enemy->GetCoords().GetPosition();
        float length = gEngine->GetWorld()->GetDistance(from, to);
        // At distance 2 the centre lies 1 past the enemy and the radius is 4 * 0.5 = 2. At
        // distance 10 the centre is the monster's own position and the radius is 5.
        if (length < kMinWaitRoamDistance) {
            roamCentre_ = to;
            roamCentre_.Translate((to - from).Unit() * kWaitCentrePush);
            length = kMinWaitRoamDistance;
        } else {
            roamCentre_ = from;
        }
        roamRadius_ = length * 0.5f;
    }
    const float maxHeight = GetController()->GetMaxYViewDistance();
    WorldVec3 point;
    for (int attempt = 0; attempt < kWaitRoamTries; ++attempt) {
        if (PickRandomPointInVicinity(point, *self, roamCentre_, roamRadius_, roamRadius_, 0.0f, maxHeight)) {
            WalkTo(point, 0);
            return true;
        }
    }
    return false;
}

void ControllerMonsterStateWaitToAttack::OnUpdate(int milliseconds) {
    ControllerMonster& c = *GetController();
    recheckCountdown_ -= milliseconds;
    if (recheckCountdown_ < 0) {
        const uint32_t enemy = GetCurrentEnemy();
        if (!c.IsEnemyValid(enemy)) {
            SetState("Return", ControllerAIStateData());
            return;
        }
        const uint32_t skill = c.ChooseBestSkill(enemy, false);
        // A region means the enemy can be reached again, so the wait ends with the skill just
        // chosen.
        if (MoveToPoint(enemy, skill).GetRegion()) {
            SetState("Pursue", Data(enemy, skill));
            return;
        }
        recheckCountdown_ = kPursueRecheckMs;
    }
    if (emoteCountdown_ >= 1 && waiting_) {
        emoteCountdown_ -= milliseconds;
        // The emote time is over: walk, or go to Idle if no point was found in three tries.
        if (emoteCountdown_ <= 0 && !StartRoaming()) SetState("Idle", ControllerAIStateData());
    }
}

void ControllerMonsterStateWaitToAttack::EndOfPathReached() {
    if (!EmoteOrRoam()) SetState("Idle", ControllerAIStateData());
}

void ControllerMonsterStateWaitToAttack::HandleEvent(const Name& event) {
    if (!(event == kEnd)) return;
    Monster* self = GetCharacter();
    // waiting_ tells the end of an emote from an event that arrives during a walk, which must not
    // stop the walk.
    if (waiting_ && self && self->CanPlayAnimation(AnimationSet_AttackIdle)) SetState("Idle", ControllerAIStateData());
}

}  // namespace GAME
