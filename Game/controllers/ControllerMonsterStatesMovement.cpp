/*
 * Moves monsters that are fleeing, idling about, patrolling, attending a leader or obeying a move
 * order. Apart from WanderPause and DefendLeader, which stand still, a state looks for a
 * destination in OnBegin, starts a walk or run there, and hands over with SetState when the path
 * ends, a countdown runs out or the goal is lost. What passes between states travels in
 * ControllerAIStateData, while the spawn point, patrol index and anger live on the monster or its
 * controller and outlast a state. Return is the junction: it sends a monster on to its leader, its
 * enemy, its home or Idle. FollowLeader and DefendLeader alternate as the place beside the leader
 * shifts, and Wander alternates with WanderPause.
 */
#include "Game/controllers/ControllerMonsterStatesMovement.h"

#include "Engine/Engine.h"
#include "Engine/Math.h"
#include "Engine/ObjectManager.h"
#include "Engine/Rand.h"
#include "Engine/UniqueIdMap.h"
#include "Game/core/MathUtility.h"

namespace GAME {

namespace {
// A friend must be farther off than this to be worth fleeing to; a nearer one would give hardly
// any flight.
constexpr float kTowardsAllyMinGap = 3.0f;
// A patrol point no farther than this counts as already visited, so the search passes over it
// instead of starting a walk of no length.
constexpr float kPatrolPointMinDistance = 1.0f;

// Fills only the ally slot of the state data; enemy, skill and point stay empty. The next state
// reads the id back with GetCurrentAlly.
ControllerAIStateData WithMovementAlly(uint32_t allyId) { return ControllerAIStateData(0, allyId, 0, WorldVec3()); }

// The point the ally should take round the leader, when one can be gone to.
bool LeaderSlotReachable(Character& self, uint32_t allyId, const Character& leader, WorldVec3& point) {
    // The point is written even when the result is false, so callers may use it only after a true
    // result. False covers two cases: a point without a region, and a monster that already stands
    // there.
    point = self.GetMoveToPoint(allyId, 0, leader.GetPathPosition());
    return point.GetRegion() && !self.AlreadyThere(point);
}
}  // namespace

// --- Flee ---

void ControllerMonsterStateFlee::OnBegin() {
    ControllerMonster& controller = *GetController();
    // Counted before a point is sought, so an attempt that finds nowhere to run counts too.
    controller.IncrementFleeCount();
    WorldVec3 point;
    Monster* self = GetCharacter();
    if (self && FindFleePoint(point)) {
        self->PlayNetSound(self->GetFleeSound());
        MoveTo(point, 0, 0);
        fleeCountdown_ = controller.GetFleeTime();
        fled_ = true;
        return;
    }
    // Cleared before the state change so that OnEnd does not treat a failed start as a flight and
    // wipe anger or move the spawn point.
    fled_ = false;
    SetState("Idle", ControllerAIStateData());
}

// Chooses where to run according to the controller's flee target. Without a living lookup of both
// monster and enemy there is no point. Fleeing towards allies falls back to running straight away
// from the enemy when no friend qualifies.
bool ControllerMonsterStateFlee::FindFleePoint(WorldVec3& out) {
    ControllerMonster& controller = *GetController();
    Monster* self = GetCharacter();
    const Character* enemy = FindObject<Character>(GetCurrentEnemy());
    if (!self || !enemy) return false;
    const WorldVec3 own = self->GetPathPosition();
    // Unit vector from the enemy to the monster. With both on one spot it has no valid direction,
    // which the fallback branch checks before reporting success.
    const Vec3 away = (own - enemy->GetPathPosition()).Unit();
    switch (controller.GetFleeTarget()) {
    case FleeTarget_TowardsHome:
        out = controller.GetHomePosition();
        return true;
    case FleeTarget_TowardsAllies: {
        const WorldVec3 home = controller.GetHomePosition();
        std::vector<Character*> friends;
        // The search is centred on home, not on the monster, so only friends within roaming
        // distance of home can draw it.
        controller.GetFriendsInSphere(friends, home.GetRegion(),
                                      Sphere(home.GetRegionPosition(), controller.GetRoamDistance()));
        for (Character* other : friends) {
            // Looked up again by id as a Monster; a friend that yields none is passed over.
            const Monster* ally = FindObject<Monster>(other->GetObjectId());
            if (!ally) continue;
            const Vec3 offset = ally->GetPathPosition() - own;
            // The friend must lie on the far side from the enemy, hence the positive dot product,
            // and beyond the minimum gap. Written as negated comparisons, the tests also reject a
            // direction that is not a number.
            if (!(Dot(offset, away) > 0.0f) || !(offset.Length() > kTowardsAllyMinGap)) continue;
            // Just behind the friend, as seen from the enemy.
            const float gap = self->GetExtents() + ally->GetExtents();
            // Overshoots the friend by one to two times the summed extents. With a friend 10 away
            // and extents adding up to 2, the goal lies 12 to 14 from the monster, on the line
            // through the friend.
            const float beyond = RandomFloatRange(gap, gap * 2.0f);
            out = own;
            out.Translate(offset + offset.Unit() * beyond);
            return true;
        }
        [[fallthrough]];
    }
    case FleeTarget_AwayFromEnemy:
    default: {
        const float distance = controller.GetFleeDistance();
        // Up to one unit of scatter on x and z keeps repeated flights from following one exact
        // line. With a distance of 10 and a direction of (1, 0, 0), the offset has x from 9 to 11,
        // y 0 and z from -1 to 1.
        const float r1 = RandomFloatRange(-1.0f, 1.0f);
        const float r2 = RandomFloatRange(-1.0f, 1.0f);
        out = own;
        out.Translate(Vec3(away.x * distance + r1, away.y * distance, away.z * distance + r2));
        // An enemy on the monster's very spot gives no direction to run in.
        return IsFiniteVec3(away);
    }
    }
}

void ControllerMonsterStateFlee::OnUpdate(int milliseconds) {
    fleeCountdown_ -= milliseconds;
    // Ends the flight on time even if the path is not finished. Zero does not end it yet: 200 left
    // with steps of 100 goes 100, 0, -100 and stops on the third update.
    if (fleeCountdown_ < 0) SetState("Idle", ControllerAIStateData());
}

void ControllerMonsterStateFlee::EndOfPathReached() { SetState("Idle", ControllerAIStateData()); }

void ControllerMonsterStateFlee::OnEnd() {
    ControllerMonster& controller = *GetController();
    // Reset even when no flight took place, unlike the steps below, which need a real one.
    controller.ResetFleeTimer();
    if (!fled_) return;
    if (controller.GetClearAngerWhenFleeing()) controller.ClearAnger();
    // Makes the place where the flight ended the new spawn point, so later roaming and returning
    // centre on it.
    if (controller.GetResetOriginAfterFleeing())
        if (Monster* self = GetCharacter()) self->SetSpawnPoint(self->GetCoords());
}

// --- Roam ---

bool ControllerMonsterStateRoam::StartRoaming() {
    // Centres the search on the spawn point rather than the present position, so that one roam
    // after another does not drift away. False means no walk was started, and the caller must then
    // choose another state.
    ControllerMonster& controller = *GetController();
    Monster* self = GetCharacter();
    if (!self) return false;
    WorldVec3 point;
    if (!PickRandomPointInVicinity(point, *self, self->GetSpawnPoint().GetPosition(), 2.0f * self->GetExtents(),
                                   controller.GetRoamDistance(), controller.GetMinRoamDistance(),
                                   controller.GetMaxYViewDistance()))
        return false;
    WalkTo(controller.GetClosestMovePoint(point), 0);
    return true;
}

void ControllerMonsterStateRoam::OnBegin() {
    if (!StartRoaming()) SetState("Idle", ControllerAIStateData());
}

void ControllerMonsterStateRoam::EndOfPathReached() {
    // About one time in five the monster roams on without a rest. The draw comes first, so no
    // point is sought in the other cases.
    if (GAME::rand() % 100 < 20 && StartRoaming()) return;
    SetState("Idle", ControllerAIStateData());
}

// --- Wander ---

void ControllerMonsterStateWander::OnBegin() {
    ControllerMonster& controller = *GetController();
    Monster* self = GetCharacter();
    const Character* leader = self ? ValidateObjectId(self->GetLeader(), "FollowLeader") : nullptr;
    if (!leader) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    WorldVec3 point;
    // The inner radius holds both extents, so the chosen point is not inside the leader's own
    // space.
    if (PickRandomPointInVicinity(point, *self, leader->GetPathPosition(), self->GetExtents() + leader->GetExtents(),
                                  controller.GetWanderDistance(), controller.GetMinWanderDistance(),
                                  controller.GetMaxYViewDistance()))
        WalkTo(controller.GetClosestMovePoint(point), 0);
}

void ControllerMonsterStateWander::OnUpdate(int) { CheckLeaderAndWanderDistance(); }

void ControllerMonsterStateWander::EndOfPathReached() { SetState("WanderPause", ControllerAIStateData()); }

// Shared by Wander and WanderPause. A caller that gets true must stop at once, since a further
// SetState would override the one made here.
bool ControllerMonsterStateWander::CheckLeaderAndWanderDistance() {
    Monster* self = GetCharacter();
    const Character* leader = self ? ValidateObjectId(self->GetLeader(), "Wander") : nullptr;
    if (!leader) {
        SetState("Idle", ControllerAIStateData());
        return true;
    }
    // Too far from the leader means Return, which passes a monster that has a leader straight on
    // to FollowLeader.
    if (!((leader->GetPathPosition() - self->GetPathPosition()).Length() > GetController()->GetWanderDistance()))
        return false;
    SetState("Return", WithMovementAlly(leader->GetObjectId()));
    return true;
}

void ControllerMonsterStateWanderPause::OnBegin() {
    Idle();
    // Gives a pause of 3 to 9999 milliseconds for a draw of zero or more, so monsters round one
    // leader do not set off together.
    pause_ = GAME::rand() % 9997 + 3;
}

void ControllerMonsterStateWanderPause::OnUpdate(int milliseconds) {
    // Checked before the countdown, so a leader who walks off ends the pause early.
    if (CheckLeaderAndWanderDistance()) return;
    pause_ -= milliseconds;
    if (pause_ < 0) SetState("Wander", ControllerAIStateData());
}

// --- Return ---

void ControllerMonsterStateReturn::OnBegin() {
    ControllerMonster& controller = *GetController();
    Monster* self = GetCharacter();
    if (!self) return;
    // The order of the tests below is the order of priority: leader, leash, enemy, then home. A
    // monster with a leader never goes home from here.
    if (self->GetLeader()) {
        SetState("FollowLeader", WithMovementAlly(self->GetLeader()));
        return;
    }
    const WorldVec3 home = controller.GetHomePosition();
    const float leash = controller.GetMaxPursuitDistance();
    // A leash of 0 means no limit. Beyond it the monster drops its anger first, so that the old
    // enemy does not draw it out again, and runs home even in the walking variant of this state.
    if (leash != 0.0f && (self->GetPathPosition() - home).Length() > leash && self->CanMoveTo(home, kMoveTolerance)) {
        controller.ClearAnger();
        MoveTo(home, 0, 0);
        return;
    }
    // Within the leash, or with home out of reach, a valid enemy is taken up again, with a skill
    // chosen for it now.
    const uint32_t enemy = controller.GetMostHatedEnemy();
    if (controller.IsEnemyValid(enemy)) {
        SetState("Pursue", ControllerAIStateData(enemy, 0, controller.ChooseBestSkill(enemy, false), WorldVec3()));
        return;
    }
    if (self->AlreadyThere(home)) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    const WorldVec3 spawn = self->GetSpawnPoint().GetPosition();
    // When the spawn point cannot be reached, the present place becomes the spawn point, and the
    // state ends as if the walk were done. Otherwise each later return would fail the same way.
    if (!self->CanMoveTo(spawn, kMoveTolerance)) {
        gEngine->Log(2, "Monster %s can't return home.", self->GetObjectName().c_str());
        self->SetSpawnPoint(self->GetCoords());
        EndOfPathReached();
    } else if (ShouldWalk()) {
        WalkTo(spawn, 0);
    } else {
        MoveTo(spawn, 0, 0);
    }
}

void ControllerMonsterStateReturn::EndOfPathReached() { SetState("Idle", ControllerAIStateData()); }

// --- Patrol ---

void ControllerMonsterStatePatrol::OnBegin() {
    ControllerMonster& controller = *GetController();
    idleCountdown_ = 0;
    // Starts from the nearest point rather than the stored one, since the monster may have been
    // drawn far off its route. An empty list and a negative result both lead to Return.
    const int closest = controller.GetPatrolPoints().empty() ? -1 : GetClosest(controller.GetPatrolPoints());
    if (closest >= 0) {
        controller.SetCurrentPatrolPoint(static_cast<uint32_t>(closest));
        if (MoveToCurrentPatrolPoint()) {
            // Followers are called only once a walk has really begun.
            if (controller.GetLeaderBehavior() == LeaderBehavior_LeadOnPatrol) CallForFollowers();
            return;
        }
    }
    SetState("Return", ControllerAIStateData());
}

// Walks to the first usable point, counting from the current index and wrapping round. Points that
// are gone, too near or out of reach are skipped. False means no walk is under way.
bool ControllerMonsterStatePatrol::MoveToCurrentPatrolPoint() {
    const ControllerMonster& controller = *GetController();
    const std::vector<UniqueId>& points = controller.GetPatrolPoints();
    Monster* self = GetCharacter();
    if (!self || points.empty()) return false;
    const size_t count = points.size();
    const WorldVec3 own = self->GetCoords().GetPosition();
    for (size_t i = 0; i < count; ++i) {
        // With 4 points and index 3 the tries are 3, 0, 1, 2. The stored index is not moved past
        // skipped points: if 1 is skipped and the monster walks to 2, the next step sets the index
        // to 2, finds it too near and goes on to 3.
        Entity* point = UniqueIdMap::Get()->GetEntity(points[(controller.GetCurrentPatrolPoint() + i) % count]);
        if (!point) continue;
        const WorldVec3 there = point->GetCoords().GetPosition();
        if (!((there - own).Length() > kPatrolPointMinDistance) || !self->CanMoveTo(there, kMoveTolerance)) continue;
        // Both flags must be set before WalkTo, because EndOfPathReached can be called from inside
        // it and reads them.
        walking_ = true;
        endedAtOnce_ = false;
        WalkTo(there, point->GetObjectId());
        walking_ = false;
        // A walk that could not even start reaches no patrol point.
        return !endedAtOnce_;
    }
    return false;
}

void ControllerMonsterStatePatrol::MoveToNextPatrolPoint() {
    ControllerMonster& controller = *GetController();
    const size_t count = controller.GetPatrolPoints().size();
    // The count is tested first because a remainder by zero is undefined. With 4 points, index 3
    // is followed by 0.
    if (count) controller.SetCurrentPatrolPoint(static_cast<uint32_t>((controller.GetCurrentPatrolPoint() + 1) % count));
    if (!MoveToCurrentPatrolPoint()) SetState("Return", ControllerAIStateData());
}

void ControllerMonsterStatePatrol::EndOfPathReached() {
    // Only notes the early end; moving on from here would call WalkTo again inside the first call.
    if (walking_) {
        endedAtOnce_ = true;
        return;
    }
    const ControllerMonster& controller = *GetController();
    idleCountdown_ = 0;
    // A chance of 25 idles on draws 0 to 24; a chance of 0 never does. An idle time drawn as 0
    // also moves on at once.
    if (static_cast<uint32_t>(GAME::rand() % 100) < controller.GetChanceToIdleOnPatrol())
        idleCountdown_ = RandomInt(controller.GetMinPatrolIdleTime(), controller.GetMaxPatrolIdleTime());
    if (idleCountdown_ != 0)
        Idle();
    else
        MoveToNextPatrolPoint();
}

void ControllerMonsterStatePatrol::OnUpdate(int milliseconds) {
    // Zero means the monster is walking, not idling, so only a running countdown can start the
    // next leg.
    if (idleCountdown_ <= 0) return;
    idleCountdown_ -= milliseconds;
    if (idleCountdown_ < 1) {
        idleCountdown_ = 0;
        MoveToNextPatrolPoint();
    }
}

// --- FollowLeader ---

void ControllerMonsterStateFollowLeader::OnBegin() {
    Monster* self = GetCharacter();
    const Character* leader = self ? ValidateObjectId(self->GetLeader(), "FollowLeader") : nullptr;
    if (!leader || !leader->IsAlive()) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    const uint32_t ally = GetCurrentAlly();
    WorldVec3 point;
    // Having no place to go to, or already standing in it, both lead to DefendLeader, where the
    // monster waits beside its leader.
    if (LeaderSlotReachable(*self, ally, *leader, point) && self->CanMoveTo(point, kMoveTolerance)) {
        MoveTo(point, ally, 0);
        return;
    }
    SetState("DefendLeader", WithMovementAlly(ally));
}

void ControllerMonsterStateFollowLeader::OnUpdate(int) {
    if (!IsAlive(GetCurrentAlly())) {
        SetState("Return", ControllerAIStateData());
        return;
    }
    ControllerMonster& controller = *GetController();
    Monster* self = GetCharacter();
    Character* leader = self ? FindObject<Character>(self->GetLeader()) : nullptr;
    const float teleport = controller.GetTeleportToLeaderDistance();
    // A teleport distance of 0 turns the jump off. The jump does not change the state.
    if (controller.CanMove() && leader && teleport != 0.0f &&
        (leader->GetPathPosition() - self->GetPathPosition()).Length() > teleport)
        controller.TeleportToLeader(leader);
}

void ControllerMonsterStateFollowLeader::EndOfPathReached() { SetState("DefendLeader", WithMovementAlly(GetCurrentAlly())); }

void ControllerMonsterStateFollowLeader::AllyDied(uint32_t ally) {
    // Read before the default response, so the comparison uses the ally held when the news came,
    // whatever that response does to the state.
    const uint32_t followed = GetCurrentAlly();
    DefaultAllyDiedResponse(ally);
    if (ally == followed) SetState("Return", ControllerAIStateData());
}

// --- DefendLeader ---

void ControllerMonsterStateDefendLeader::OnBegin() {
    const Character* ally = ValidateObjectId(GetCurrentAlly(), "DefendLeader");
    if (!ally || !ally->IsAlive()) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    // Draws of zero or more give 300 to 699 milliseconds between looks for a new place, and below
    // 3000 to 9999 before wandering off.
    testCountdown_ = GAME::rand() % 400 + 300;
    Idle();
    wanderCountdown_ = GAME::rand() % 7000 + 3000;
}

void ControllerMonsterStateDefendLeader::OnUpdate(int milliseconds) {
    ControllerMonster& controller = *GetController();
    Monster* self = GetCharacter();
    Character* leader = self ? FindObject<Character>(self->GetLeader()) : nullptr;
    // Checked on every update, before the leader is used for distances.
    if (!leader || !leader->IsAlive()) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    const float teleport = controller.GetTeleportToLeaderDistance();
    if (controller.CanMove() && teleport != 0.0f &&
        (leader->GetPathPosition() - self->GetPathPosition()).Length() > teleport)
        controller.TeleportToLeader(leader);
    testCountdown_ -= milliseconds;
    if (testCountdown_ < 0) {
        WorldVec3 point;
        // FollowLeader also asks CanMoveTo and comes back here when that fails, so the countdown
        // keeps the two states from swapping on each update.
        if (LeaderSlotReachable(*self, GetCurrentAlly(), *leader, point)) {
            SetState("FollowLeader", WithMovementAlly(leader->GetObjectId()));
            return;
        }
        testCountdown_ = GAME::rand() % 400 + 300;
    }
    wanderCountdown_ -= milliseconds;
    if (wanderCountdown_ < 0) SetState("Wander", ControllerAIStateData());
}

void ControllerMonsterStateDefendLeader::AllyDied(uint32_t ally) {
    // Saved first for the same reason as in FollowLeader: the default response may touch the state
    // data.
    const uint32_t defended = GetCurrentAlly();
    DefaultAllyDiedResponse(ally);
    if (ally == defended) SetState("Return", ControllerAIStateData());
}

// --- Move and DodgeAttack ---

void ControllerMonsterStateMove::OnBegin() {
    Monster* self = GetCharacter();
    const WorldVec3 point = GetController()->GetMoveTerrainPoint();
    if (self && self->CanMoveTo(point, kMoveTolerance)) {
        // The acknowledging sound plays only when the order can be carried out.
        self->PlayNetSound(self->GetPetAcknowledgeSound());
        MoveTo(point, 0, 0);
        return;
    }
    SetState("Idle", ControllerAIStateData());
}

void ControllerMonsterStateMove::EndOfPathReached() { SetState("Idle", ControllerAIStateData()); }

void ControllerMonsterStateDodgeAttack::OnBegin() {
    Monster* self = GetCharacter();
    const WorldVec3 point = GetPointOfInterest();
    if (self && self->CanMoveTo(point, kMoveTolerance)) {
        MoveTo(point, 0, 0);
        return;
    }
    // Return, not Idle, both here and after the dodge, so that a monster with a valid enemy can go
    // back to pursuing it.
    SetState("Return", ControllerAIStateData());
}

void ControllerMonsterStateDodgeAttack::EndOfPathReached() { SetState("Return", ControllerAIStateData()); }

}  // namespace GAME
