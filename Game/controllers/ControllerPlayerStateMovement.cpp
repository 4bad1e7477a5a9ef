/*
 * Takes a player from standing, through walking, to acting on the thing that was clicked. The
 * default handlers drop null things and pass the rest to the base class, which turns them into the
 * next state. States already busy with a thing override the request for its kind, so that a
 * repeated click does not restart the work. The thing's id travels from state to state as the
 * current ally. Idle's countdown and MoveTo's heading are set in OnBegin, which must therefore run
 * before updates and requests.
 */
#include "Game/controllers/ControllerPlayerStateMovement.h"

#include <cmath>
#include <numbers>

#include "Engine/Name.h"
#include "Engine/Path.h"
#include "Game/characters/Npc.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/items/Item.h"
#include "Game/world/FixedItem.h"
#include "Game/world/StrategicMovement.h"

namespace GAME {

// --- Default handlers ---

void ControllerPlayerStateDefaults::RequestNpcAction(bool, bool, const WorldVec3&, const Npc* npc) {
    // The default handler takes a reference, so a null request has to end here; the state then
    // stays as it is.
    if (npc) DefaultRequestNpcAction(*npc);
}

void ControllerPlayerStateDefaults::RequestItemAction(bool, bool, const WorldVec3& point, const Item* item) {
    if (item) DefaultRequestItemAction(point, *item);
}

void ControllerPlayerStateDefaults::RequestFixedItemAction(bool, bool, const WorldVec3&, const FixedItem* fixedItem) {
    if (fixedItem) DefaultRequestFixedItemAction(*fixedItem);
}

void ControllerPlayerStateDefaults::RequestStrategicMovementAction(bool, bool, const WorldVec3&,
                                                                   const StrategicMovementBase* tile) {
    if (tile) DefaultRequestStrategicMovementAction(*tile);
}

// --- Idle ---

void ControllerPlayerStateIdle::DrawCountdown() {
    countdown_ = gGameEngine ? gGameEngine->GetRandomGen().IGenerate(kMinCountdown, kMaxCountdown) : kMinCountdown;
}

void ControllerPlayerStateIdle::OnBegin() {
    Idle();
    DrawCountdown();
}

void ControllerPlayerStateIdle::OnUpdate(int milliseconds) {
    Player* player = GetCharacter();
    if (player && player->IsUnderAttack()) {
        // Drawn again on every update under attack, so the full wait starts over once the attack
        // ends.
        DrawCountdown();
        return;
    }
    countdown_ -= milliseconds;
    // Zero itself still waits: from 8000 in steps of 16 ms, update 500 reaches 0 and update 501
    // changes the state.
    if (countdown_ < 0) SetState("LongIdle", ControllerAIStateData());
}

// --- MoveTo ---

Vec3 ControllerPlayerStateMoveTo::HeadingTo(const WorldVec3& point) {
    Vec3 heading = point - PlayerPosition();
    // Height is dropped before normalising, so slopes do not affect the angle: an offset of (3, 5,
    // 4) gives (0.6, 0, 0.8).
    heading.y = 0.0f;
    return heading.Unit();
}

void ControllerPlayerStateMoveTo::OnBegin() {
    const WorldVec3 destination = GetPointOfInterest();
    MoveTo(destination, 0, 0);
    // Measured once from the starting position; later clicks are compared with this heading even
    // if the path bends.
    direction_ = HeadingTo(destination);
    pending_ = WorldVec3();
}

void ControllerPlayerStateMoveTo::RequestMoveAction(bool, bool, const WorldVec3& point) {
    static const float kSameHeading = std::cos(kSameHeadingDegrees * std::numbers::pi_v<float> / 180.0f);
    // Both vectors have unit length, so the dot product is the cosine of the angle between them.
    // The limit is cos 3° ≈ 0.9986: a click 2° off (0.9994) waits, one 5° off (0.9962) goes to the
    // default handler. A zero heading gives 0 and does not wait.
    if (Dot(HeadingTo(point), direction_) > kSameHeading) {
        pending_ = point;
        return;
    }
    DefaultRequestMoveAction(point);
}

void ControllerPlayerStateMoveTo::OnUpdate(int) {
    Player* player = GetCharacter();
    const Path* path = player ? player->GetPath() : nullptr;
    // Without a path there is nothing left to follow, so the state ends even if a click is still
    // waiting.
    if (!path) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    if (IsValidPoint(pending_) && path->GetLength() < kPendingTakeLength) {
        const WorldVec3 next = pending_;
        // Copied out and cleared before the request, so a request that leaves this state in place
        // is not repeated on the next update.
        pending_ = WorldVec3();
        DefaultRequestMoveAction(next);
    }
}

// --- Walks to a thing ---

template <class T>
void ControllerPlayerStateMoveToThing<T>::OnUpdate(int) {
    // Looked up by id on each update, because the thing can disappear during the walk.
    if (!Objects().GetObject<T>(GetCurrentAlly())) SetState("Idle", ControllerAIStateData());
}

// The header declares these instantiations extern and the body of OnUpdate is only here, so a new
// thing type needs a line in both places.
template class ControllerPlayerStateMoveToThing<Npc>;
template class ControllerPlayerStateMoveToThing<Item>;
template class ControllerPlayerStateMoveToThing<FixedItem>;
template class ControllerPlayerStateMoveToThing<StrategicMovementBase>;

void ControllerPlayerStateMoveToNpc::RequestNpcAction(bool a, bool b, const WorldVec3& point, const Npc* npc) {
    // A null NPC is not current either; it passes on to the default handler, which drops it.
    if (!IsCurrent(npc)) ControllerPlayerStateDefaults::RequestNpcAction(a, b, point, npc);
}

void ControllerPlayerStateMoveToItem::RequestItemAction(bool a, bool b, const WorldVec3& point, const Item* item) {
    if (!IsCurrent(item)) ControllerPlayerStateDefaults::RequestItemAction(a, b, point, item);
}

void ControllerPlayerStateMoveToFixedItem::RequestFixedItemAction(bool a, bool b, const WorldVec3& point,
                                                                  const FixedItem* fixedItem) {
    if (!IsCurrent(fixedItem)) ControllerPlayerStateDefaults::RequestFixedItemAction(a, b, point, fixedItem);
}

void ControllerPlayerStateMoveToStrategicMovement::RequestStrategicMovementAction(bool a, bool b,
                                                                                  const WorldVec3& point,
                                                                                  const StrategicMovementBase* tile) {
    if (!IsCurrent(tile)) ControllerPlayerStateDefaults::RequestStrategicMovementAction(a, b, point, tile);
}

// --- Being there ---

void ControllerPlayerStateTalkToNpc::RequestNpcAction(bool a, bool b, const WorldVec3& point, const Npc* npc) {
    // Only a repeated command is swallowed; a fresh click on the same NPC goes through and can
    // start the talk again.
    if (IsCurrent(npc) && GetController()->IsCommandRepeated()) return;
    ControllerPlayerStateDefaults::RequestNpcAction(a, b, point, npc);
}

void ControllerPlayerStatePickupItem::HandleEvent(const Name& event) {
    // OnUpdate does nothing in this state, so without this event the player would stay in it until
    // another request or condition.
    if (event == Name("End")) SetState("Idle", ControllerAIStateData());
}

void ControllerPlayerStatePickupItem::RequestItemAction(bool a, bool b, const WorldVec3& point, const Item* item) {
    if (!IsCurrent(item)) ControllerPlayerStateDefaults::RequestItemAction(a, b, point, item);
}

void ControllerPlayerStateUseFixedItem::HandleEvent(const Name& event) {
    if (event == Name("End")) SetState("Idle", ControllerAIStateData());
}

void ControllerPlayerStateUseFixedItem::RequestFixedItemAction(bool a, bool b, const WorldVec3& point,
                                                               const FixedItem* fixedItem) {
    if (!IsCurrent(fixedItem)) ControllerPlayerStateDefaults::RequestFixedItemAction(a, b, point, fixedItem);
}

void ControllerPlayerStateDoStrategicMovement::RequestStrategicMovementAction(bool a, bool b, const WorldVec3& point,
                                                                              const StrategicMovementBase* tile) {
    // Clicking the tile in use changes nothing, while a different tile replaces it through the
    // default handler.
    if (!IsCurrent(tile)) ControllerPlayerStateDefaults::RequestStrategicMovementAction(a, b, point, tile);
}

}  // namespace GAME
