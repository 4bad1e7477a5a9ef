/*
 * Implements what an NPC does from moment to moment, as states that replace one another through
 * SetState. Idle is the hub: it leads to chatting, wandering or a long idle, and the others fall
 * back to it when they finish or cannot start. Whom to chat with or watch travels in the state
 * data as the ally, while quest points and animations are stored on the controller before the
 * switch, because the quest states read them when they begin. Quest states report completion as
 * they end, so the report does not depend on how they ended.
 */
#include "Game/controllers/ControllerNpc2States.h"

#include <string>
#include <vector>

#include "Engine/Entity.h"
#include "Engine/Name.h"
#include "Engine/Rand.h"
#include "Engine/UniqueIdMap.h"
#include "Engine/World.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/core/MathUtility.h"
#include "Game/world/NpcWanderPoint.h"

namespace GAME {

namespace {

// Fills only the ally field; Chat and WatchAttraction read it back with GetCurrentAlly.
ControllerAIStateData WithNpcAlly(uint32_t allyId) { return ControllerAIStateData(0, allyId, 0, WorldVec3()); }
}  // namespace

// --- Shared responses ---

void ControllerNpcStateBase::DefaultQuestCommandMoveResponse(uint32_t, const WorldVec3& to) {
    // Stored before the switch, since QuestMove reads the point in OnBegin.
    GetController()->SetMoveTerrainPoint(to);
    SetState("QuestMove", ControllerAIStateData());
}

void ControllerNpcStateBase::DefaultQuestCommandWalkResponse(uint32_t, const WorldVec3& to) {
    Npc* npc = GetCharacter();
    // Unlike a move order, a walk to a point that can't be reached is dropped here and the current
    // state carries on.
    if (!npc || !npc->CanMoveTo(to, kMoveTolerance)) return;
    GetController()->SetMoveTerrainPoint(to);
    SetState("QuestWalk", ControllerAIStateData());
}

void ControllerNpcStateBase::DefaultQuestCommandPlayAnimationResponse(AnimationSet_Type animation, bool looping) {
    GetController()->SetQuestAnimation(animation, looping);
    SetState("QuestPlayAnimation", ControllerAIStateData());
}

uint32_t ControllerNpcStateBase::GetSocialTarget() {
    const Npc* npc = GetCharacter();
    return npc ? npc->GetSocialTarget() : 0;
}

// True means the state has already been switched to Chat, so a caller must not go on to change it
// again.
bool ControllerNpcStateBase::ChatWhenEngaged() {
    const uint32_t target = GetSocialTarget();
    if (!target) return false;
    SetState("Chat", WithNpcAlly(target));
    return true;
}

// --- Idle and LongIdle ---

void ControllerNpcStateIdle::OnBegin() {
    Idle();
    waitTime_ = RandomInt(GetController()->GetIdleTimeMin(), GetController()->GetIdleTimeMax());
}

void ControllerNpcStateIdle::OnUpdate(int milliseconds) {
    // Engagement comes before the timer, so a player nearby interrupts the wait at any moment.
    if (ChatWhenEngaged()) return;
    waitTime_ -= milliseconds;
    if (waitTime_ > 0) return;
    const Npc* npc = GetCharacter();
    // An NPC that can't walk swaps between Idle and LongIdle, drawing a new wait each time.
    SetState(npc && npc->CanWalk() ? "Wander" : "LongIdle", ControllerAIStateData());
}

void ControllerNpcStateIdle::DebugRender() {
    GetController()->PushDebugRenderText("Wait Time: " + std::to_string(waitTime_));
}

void ControllerNpcStateLongIdle::OnBegin() {
    LongIdle();
    waitTime_ = RandomInt(GetController()->GetIdleTimeMin(), GetController()->GetIdleTimeMax());
}

void ControllerNpcStateLongIdle::OnUpdate(int milliseconds) {
    if (ChatWhenEngaged()) return;
    waitTime_ -= milliseconds;
    if (waitTime_ <= 0) SetState("Idle", ControllerAIStateData());
}

// --- Wander ---

void ControllerNpcStateWander::OnBegin() {
    const Npc* npc = GetCharacter();
    ControllerNpc2& c = *GetController();
    if (npc && npc->CanWalk() && !c.GetWanderPoints().empty()) {
        // -1 (no point left in the world) is never stored as an index.
        const int closest = GetClosest(c.GetWanderPoints());
        if (closest >= 0) {
            c.SetCurrentWanderPoint(static_cast<uint32_t>(closest));
            // The attraction search is reset only once a walk has been started. Any failure before
            // that, be it no points, none left in the world or no way there, ends in Idle.
            if (MoveToCurrentWanderPoint()) {
                attraction_ = 0;
                attractionCountdown_ = kFirstAttractionSearch;
                return;
            }
        }
    }
    SetState("Idle", ControllerAIStateData());
}

void ControllerNpcStateWander::OnUpdate(int milliseconds) {
    // One attraction per stroll: once one is chosen, the search rests until the state begins anew.
    if (attraction_) return;
    attractionCountdown_ -= milliseconds;
    if (attractionCountdown_ >= 0) return;
    if (const uint32_t found = FindAttraction()) {
        attraction_ = found;
        Npc* npc = GetCharacter();
        WorldVec3 spot;
        if (auto* attraction = Objects().GetObject<Npc>(found); attraction && npc) {
            attraction->RequestDefenseSlot(spot, npc->GetObjectId(), false);
            // The slot stays without a region when the attraction has no place to give. Only a
            // slot that can be reached turns the walk away from the wander point.
            if (spot.GetRegion() && npc->CanMoveTo(spot, kMoveTolerance)) WalkTo(spot, found);
        }
    }
    // The next search follows in 1000 to 5000 ms.
    attractionCountdown_ = GAME::rand() % 4001 + 1000;
}

void ControllerNpcStateWander::EndOfPathReached() {
    // Already at every point (or unable to walk after all): rest rather than
    // walk on from inside the walk, which would recurse without bound.
    if (startingWalk_) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    if (attraction_)
        SetState("WatchAttraction", WithNpcAlly(attraction_));
    else
        MoveToNextWanderPoint();
}

void ControllerNpcStateWander::LostSlot() { SetState("Idle", ControllerAIStateData()); }

void ControllerNpcStateWander::MoveToNextWanderPoint() {
    ControllerNpc2& c = *GetController();
    const size_t count = c.GetWanderPoints().size();
    // Wraps round the list: with three points, index 2 is followed by 0. The count is tested first
    // because it is the divisor.
    if (count != 0) c.SetCurrentWanderPoint(static_cast<uint32_t>((c.GetCurrentWanderPoint() + 1) % count));
    if (count == 0 || !MoveToCurrentWanderPoint()) SetState("Idle", ControllerAIStateData());
}

bool ControllerNpcStateWander::MoveToCurrentWanderPoint() {
    Npc* npc = GetCharacter();
    const ControllerNpc2& c = *GetController();
    const std::vector<UniqueId>& points = c.GetWanderPoints();
    if (!npc || points.empty()) return false;
    const NpcWanderPoint* point = nullptr;
    // Tries the current point first and then those after it, wrapping round, until one is in the
    // world and really is a wander point. With index 1 of three the order is 1, 2, 0.
    for (size_t i = 0; i < points.size() && !point; ++i) {
        Entity* entity = UniqueIdMap::Get()->GetEntity(points[(c.GetCurrentWanderPoint() + i) % points.size()]);
        if (entity && entity->GetClassInfo().IsA(NpcWanderPoint::classInfo)) point = static_cast<NpcWanderPoint*>(entity);
    }
    if (!point || !point->GetCoords().GetRegion()) return false;
    const float radius = point->GetRadius();
    // The order of the draws is part of the behaviour: z first, then x.
    const float z = RandomFloatRange(-radius, radius);
    const float x = RandomFloatRange(-radius, radius);
    WorldVec3 position = point->GetCoords().GetPosition();
    // The target lies anywhere in a square reaching one radius to each side of the point. Its
    // height is then taken from the floor, so the reachability test sees the final position.
    position.Translate(Vec3(x, 0.0f, z));
    position.TranslateToFloor();
    if (!npc->CanMoveTo(position, kMoveTolerance)) return false;
    // Set only while WalkTo runs. If the path ends inside that call, EndOfPathReached sees the
    // flag and rests, and true is still returned so that the caller doesn't switch states again.
    startingWalk_ = true;
    WalkTo(position, 0);
    startingWalk_ = false;
    return true;
}

uint32_t ControllerNpcStateWander::FindAttraction() {
    const Npc* npc = GetCharacter();
    if (!npc || !npc->CanBeAttracted()) return 0;
    const WorldCoords& spawn = npc->GetSpawnPoint();
    Region* region = spawn.GetRegion() ? spawn.GetRegion() : npc->GetCoords().GetRegion();
    std::vector<Npc*> near;
    // Centred on the spawn point and not on where the NPC is now, so attractions can't lead it
    // farther and farther from its place. The first attractor found is taken, not the nearest.
    GetObjectsInSphere(near, region, Sphere(spawn.GetRegionCoords().origin, kAttractionRadius));
    for (const Npc* other : near)
        // An attractor is not drawn to itself.
        if (other != npc && other->IsNpcAttractor()) return other->GetObjectId();
    return 0;
}

// --- Chat ---

void ControllerNpcStateChat::OnBegin() { Chat(GetCurrentAlly()); }

void ControllerNpcStateChat::OnUpdate(int) {
    // Chat lasts as long as there is any social target, even if it is no longer the player it
    // began with.
    if (!GetSocialTarget()) SetState("Idle", ControllerAIStateData());
}

// --- WatchAttraction ---

void ControllerNpcStateWatchAttraction::OnBegin() {
    const Npc* attraction = Objects().GetObject<Npc>(GetCurrentAlly());
    if (!attraction) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    watchTime_ = attraction->GetAttractionTime();
    // An attraction time of 0 means none was set: the NPC then watches for 10000 to 20000 ms.
    if (watchTime_ == 0) watchTime_ = GAME::rand() % 10001 + 10000;
}

void ControllerNpcStateWatchAttraction::OnUpdate(int milliseconds) {
    watchTime_ -= milliseconds;
    if (watchTime_ < 0) SetState("Idle", ControllerAIStateData());
}

void ControllerNpcStateWatchAttraction::OnEnd() {
    // Gives back the place requested in Wander, so that another NPC can take it. An attraction
    // that has gone needs no release.
    if (Npc* attraction = Objects().GetObject<Npc>(GetCurrentAlly()))
        attraction->ReleaseDefenseSlot(GetController()->GetParentId());
}

void ControllerNpcStateWatchAttraction::LostSlot() { SetState("Idle", ControllerAIStateData()); }

// --- Quest states ---

namespace {
// The NPC goes to the point by the move, or is put there when it cannot; false then.
template <class Move>
bool GoToQuestPoint(Npc* npc, const WorldVec3& point, Move move) {
    if (npc && npc->CanMoveTo(point, kMoveTolerance)) {
        move();
        return true;
    }
    // Putting the NPC on the point means it is there in either case when the quest hears of
    // completion. The false sends the caller to Idle, as no path end will follow.
    if (npc) npc->SetPathPosition(point);
    return false;
}

void ReportMoveCompleted(Npc* npc) {
    if (npc) npc->Enqueue(new QuestMoveCompletedConfigCmd(npc->GetObjectId()));
}
}  // namespace

void ControllerNpcStateQuestMove::OnBegin() {
    const WorldVec3 point = GetController()->GetMoveTerrainPoint();
    if (!GoToQuestPoint(GetCharacter(), point, [&] { MoveTo(point, 0, 0); })) SetState("Idle", ControllerAIStateData());
}

// Reported on leaving the state, so the quest also gets its answer when the move is cut short or
// never started.
void ControllerNpcStateQuestMove::OnEnd() { ReportMoveCompleted(GetCharacter()); }

void ControllerNpcStateQuestMove::EndOfPathReached() { SetState("Idle", ControllerAIStateData()); }

void ControllerNpcStateQuestWalk::OnBegin() {
    const WorldVec3 point = GetController()->GetMoveTerrainPoint();
    if (!GoToQuestPoint(GetCharacter(), point, [&] { WalkTo(point, 0); })) SetState("Idle", ControllerAIStateData());
}

void ControllerNpcStateQuestWalk::OnEnd() { ReportMoveCompleted(GetCharacter()); }

void ControllerNpcStateQuestWalk::EndOfPathReached() { SetState("Idle", ControllerAIStateData()); }

void ControllerNpcStateQuestPlayAnimation::OnBegin() {
    const ControllerNpc2& c = *GetController();
    PlayAnimation(c.GetQuestAnimation(), Name(), 1.0f, c.GetQuestAnimationLooping(), 0);
}

// A player who comes near ends the animation, a looping one included.
void ControllerNpcStateQuestPlayAnimation::OnUpdate(int) { ChatWhenEngaged(); }

void ControllerNpcStateQuestPlayAnimation::HandleEvent(const Name& event) {
    // A looping animation ignores its end event; otherwise it would stop after the first round.
    if (!GetController()->GetQuestAnimationLooping() && event == kEnd) SetState("Idle", ControllerAIStateData());
}

void ControllerNpcStateQuestPlayAnimation::OnEnd() {
    if (Npc* npc = GetCharacter()) npc->Enqueue(new QuestAnimationCompletedConfigCmd(npc->GetObjectId()));
}

}  // namespace GAME
