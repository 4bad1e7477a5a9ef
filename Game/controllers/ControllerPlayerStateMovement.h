#pragma once
// The player states that stand, walk and interact: Startup, Idle, LongIdle,
// MoveTo, the walks to an NPC, an item, a fixed item or a strategic movement
// tile, and talking, picking up and using when there.
#include <cstdint>
#include <string>

#include "Engine/Math.h"
#include "Game/controllers/ControllerPlayerState.h"

namespace GAME {

// Every request goes to the default handler, and the three conditions begin.
class ControllerPlayerStateDefaults : public ControllerPlayerState {
public:
    using ControllerPlayerState::ControllerPlayerState;

    bool RequestSkillAction(bool stayInPlace, bool, uint32_t skillId, const WorldVec3& point,
                            uint32_t& targetId) override {
        return DefaultRequestSkillAction(stayInPlace, skillId, point, targetId);
    }
    void RequestNpcAction(bool, bool, const WorldVec3&, const Npc* npc) override;
    void RequestItemAction(bool, bool, const WorldVec3& point, const Item* item) override;
    void RequestFixedItemAction(bool, bool, const WorldVec3&, const FixedItem* fixedItem) override;
    void RequestStrategicMovementAction(bool, bool, const WorldVec3&, const StrategicMovementBase* tile) override;
    void RequestMoveAction(bool, bool, const WorldVec3& point) override { DefaultRequestMoveAction(point); }
    bool RequestUseItem(uint32_t itemId, bool flag) override { return DefaultRequestUseItemAction(itemId, flag); }
    bool RequestReleasePet(uint32_t petId) override { return DefaultRequestReleasePetAction(petId); }
    bool RequestUseRelic(uint32_t relicId, uint32_t itemId) override {
        return DefaultRequestUseRelicAction(relicId, itemId);
    }
    void BeginImmobilize() override { DefaultBeginImmobilizeAction(); }
    void BeginTrap() override { DefaultBeginTrapAction(); }
    void BeginStun() override { DefaultBeginStunAction(); }

protected:
    // A request on the thing the state already works on.
    bool IsCurrent(const Object* thing) const { return thing && thing->GetObjectId() == GetCurrentAlly(); }
};

// Refuses skills, ignores things and moves, and (unless a state says
// otherwise) refuses use-item, release-pet and use-relic.
class ControllerPlayerStateInert : public ControllerPlayerState {
public:
    using ControllerPlayerState::ControllerPlayerState;
    void OnBegin() override {}
    void OnEnd() override {}
    void OnUpdate(int) override {}
    bool RequestSkillAction(bool, bool, uint32_t, const WorldVec3&, uint32_t&) override { return false; }
    void RequestNpcAction(bool, bool, const WorldVec3&, const Npc*) override {}
    void RequestItemAction(bool, bool, const WorldVec3&, const Item*) override {}
    void RequestFixedItemAction(bool, bool, const WorldVec3&, const FixedItem*) override {}
    void RequestStrategicMovementAction(bool, bool, const WorldVec3&, const StrategicMovementBase*) override {}
    void RequestMoveAction(bool, bool, const WorldVec3&) override {}
};

// Ignores every request until it hands over to LongIdle at its begin.
class ControllerPlayerStateStartup : public ControllerPlayerStateInert {
public:
    using ControllerPlayerStateInert::ControllerPlayerStateInert;
    void OnBegin() override { SetState("LongIdle", ControllerAIStateData()); }
};

// Stands; after 8 to 12 quiet seconds the player turns to the long idle.
class ControllerPlayerStateIdle : public ControllerPlayerStateDefaults {
public:
    static constexpr int kMinCountdown = 8000;
    static constexpr int kMaxCountdown = 12000;

    using ControllerPlayerStateDefaults::ControllerPlayerStateDefaults;
    void OnBegin() override;
    void OnEnd() override {}
    // The countdown is drawn again while the player is under attack.
    void OnUpdate(int milliseconds) override;
    int GetCountdown() const { return countdown_; }

private:
    void DrawCountdown();

    int32_t countdown_ = 0;
};

class ControllerPlayerStateLongIdle : public ControllerPlayerStateDefaults {
public:
    using ControllerPlayerStateDefaults::ControllerPlayerStateDefaults;
    void OnBegin() override { LongIdle(); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void Attacked(uint32_t) override { SetState("Idle", ControllerAIStateData()); }
};

// Runs to the point; a new click along the same heading waits until the
// walk nearly ends instead of finding a new path.
class ControllerPlayerStateMoveTo : public ControllerPlayerStateDefaults {
public:
    static constexpr float kSameHeadingDegrees = 3.0f;
    static constexpr float kPendingTakeLength = 2.5f;

    using ControllerPlayerStateDefaults::ControllerPlayerStateDefaults;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int milliseconds) override;
    void EndOfPathReached() override { SetState("Idle", ControllerAIStateData()); }
    void RequestMoveAction(bool, bool, const WorldVec3& point) override;
    const WorldVec3& GetPendingDestination() const { return pending_; }

private:
    // Across the ground, unit length (zero for a point straight above or below).
    Vec3 HeadingTo(const WorldVec3& point);

    Vec3 direction_{};
    WorldVec3 pending_;
};

// Walks to the state's point toward the current ally (and skill).
class ControllerPlayerStateMoveToActorBase : public ControllerPlayerStateDefaults {
public:
    using ControllerPlayerStateDefaults::ControllerPlayerStateDefaults;
    void OnBegin() override { MoveTo(GetPointOfInterest(), GetCurrentAlly(), GetCurrentSkillID()); }
    void OnEnd() override {}
};

// Walks to a thing of class T; at the end of the path the next state acts on it.
template <class T>
class ControllerPlayerStateMoveToThing : public ControllerPlayerStateMoveToActorBase {
public:
    ControllerPlayerStateMoveToThing(ControllerPlayer* controller, const char* next)
        : ControllerPlayerStateMoveToActorBase(controller), next_(next) {}
    // Idle once the thing is gone.
    void OnUpdate(int milliseconds) override;
    void EndOfPathReached() override { SetState(next_, ControllerAIStateData(0, GetCurrentAlly(), 0, WorldVec3())); }

private:
    const char* next_;
};

extern template class ControllerPlayerStateMoveToThing<Npc>;
extern template class ControllerPlayerStateMoveToThing<Item>;
extern template class ControllerPlayerStateMoveToThing<FixedItem>;
extern template class ControllerPlayerStateMoveToThing<StrategicMovementBase>;

class ControllerPlayerStateMoveToNpc : public ControllerPlayerStateMoveToThing<Npc> {
public:
    explicit ControllerPlayerStateMoveToNpc(ControllerPlayer* controller)
        : ControllerPlayerStateMoveToThing(controller, "TalkToNpc") {}
    void RequestNpcAction(bool a, bool b, const WorldVec3& point, const Npc* npc) override;
};

class ControllerPlayerStateMoveToItem : public ControllerPlayerStateMoveToThing<Item> {
public:
    explicit ControllerPlayerStateMoveToItem(ControllerPlayer* controller)
        : ControllerPlayerStateMoveToThing(controller, "PickupItem") {}
    void RequestItemAction(bool a, bool b, const WorldVec3& point, const Item* item) override;
};

class ControllerPlayerStateMoveToFixedItem : public ControllerPlayerStateMoveToThing<FixedItem> {
public:
    explicit ControllerPlayerStateMoveToFixedItem(ControllerPlayer* controller)
        : ControllerPlayerStateMoveToThing(controller, "UseFixedItem") {}
    void RequestFixedItemAction(bool a, bool b, const WorldVec3& point, const FixedItem* fixedItem) override;
};

class ControllerPlayerStateMoveToStrategicMovement : public ControllerPlayerStateMoveToThing<StrategicMovementBase> {
public:
    explicit ControllerPlayerStateMoveToStrategicMovement(ControllerPlayer* controller)
        : ControllerPlayerStateMoveToThing(controller, "DoStrategicMovement") {}
    void RequestStrategicMovementAction(bool a, bool b, const WorldVec3& point,
                                        const StrategicMovementBase* tile) override;
};

class ControllerPlayerStateTalkToNpc : public ControllerPlayerStateDefaults {
public:
    using ControllerPlayerStateDefaults::ControllerPlayerStateDefaults;
    void OnBegin() override { EngageNpc(GetCurrentAlly(), false, false); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
    // A held button on the same NPC does not start the talk again.
    void RequestNpcAction(bool a, bool b, const WorldVec3& point, const Npc* npc) override;
};

class ControllerPlayerStatePickupItem : public ControllerPlayerStateDefaults {
public:
    using ControllerPlayerStateDefaults::ControllerPlayerStateDefaults;
    void OnBegin() override { PickupItem(GetCurrentAlly()); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;
    void RequestItemAction(bool a, bool b, const WorldVec3& point, const Item* item) override;
};

class ControllerPlayerStateUseFixedItem : public ControllerPlayerStateDefaults {
public:
    using ControllerPlayerStateDefaults::ControllerPlayerStateDefaults;
    void OnBegin() override { Use(GetCurrentAlly()); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;
    void RequestFixedItemAction(bool a, bool b, const WorldVec3& point, const FixedItem* fixedItem) override;
};

// Left only by the next request or a death or condition hook.
class ControllerPlayerStateDoStrategicMovement : public ControllerPlayerStateDefaults {
public:
    using ControllerPlayerStateDefaults::ControllerPlayerStateDefaults;
    void OnBegin() override { Use(GetCurrentAlly()); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void RequestStrategicMovementAction(bool a, bool b, const WorldVec3& point,
                                        const StrategicMovementBase* tile) override;
};

}  // namespace GAME
