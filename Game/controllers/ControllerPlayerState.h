#pragma once
// The base of the player controller's states: the mouse dispatch every state
// shares, the six requests each state answers in its own way, and the default
// handlers that turn a click on an NPC, an item, a fixed item, a strategic
// movement tile, the ground or with a skill into the next state.
#include <cstdint>

#include "Game/controllers/ControllerAIStateT.h"
#include "Game/controllers/ControllerPlayer.h"

namespace GAME {

class Character;
class FixedItem;
class Item;
class Npc;
class Player;
class PlayerHotSlotCtrl;
class SkillActivated;
class StrategicMovementBase;

class ControllerPlayerState : public ControllerAIStateT<ControllerPlayer, Player> {
public:
    using ControllerAIStateT::ControllerAIStateT;

    // How far an item lies within a player's reach: both extents and a
    // margin. A player picks up within its reach, or from at most
    // kItemApproachLimit beyond it where it cannot walk nearer.
    static float GetItemReach(const Character& player, const Item& item);
    static constexpr float kItemApproachLimit = 6.0f;
    // A player talks to an NPC (a merchant's market opens) from within this
    // distance beyond both extents.
    static constexpr float kNpcTalkDistance = 3.0f;

    // The first flag of each request is the stay-in-place flag, the second
    // the mouse request's second flag (read by no handler).
    virtual bool RequestSkillAction(bool stayInPlace, bool second, uint32_t skillId, const WorldVec3& point,
                                    uint32_t& targetId) = 0;
    virtual void RequestNpcAction(bool stayInPlace, bool second, const WorldVec3& point, const Npc* npc) = 0;
    virtual void RequestItemAction(bool stayInPlace, bool second, const WorldVec3& point, const Item* item) = 0;
    virtual void RequestFixedItemAction(bool stayInPlace, bool second, const WorldVec3& point,
                                        const FixedItem* fixedItem) = 0;
    virtual void RequestStrategicMovementAction(bool stayInPlace, bool second, const WorldVec3& point,
                                                const StrategicMovementBase* tile) = 0;
    virtual void RequestMoveAction(bool stayInPlace, bool second, const WorldVec3& point) = 0;

    // --- The mouse dispatch, the same for every player state ---
    // The active hot slot's skill takes the click first.
    bool ActivateSuperSkill(bool stayInPlace, bool second, const WorldVec3& point, uint32_t& targetId) override;
    // A thing under the cursor, else the primary skill (or the default one),
    // else a move; true only when the move was requested.
    bool SelectPrimaryAction(bool stayInPlace, bool second, const WorldVec3& point, uint32_t& targetId) override;
    // The secondary slot's skill or potion; always false.
    bool SelectSecondaryAction(bool stayInPlace, bool second, const WorldVec3& point, uint32_t& targetId) override;

    bool RequestUseItem(uint32_t, bool) override { return false; }
    bool RequestReleasePet(uint32_t) override { return false; }
    bool RequestUseRelic(uint32_t, uint32_t) override { return false; }

protected:
    void DefaultBeginImmobilizeAction() { SetState("Immobilized", ControllerAIStateData()); }
    void DefaultBeginTrapAction() { SetState("Trapped", ControllerAIStateData()); }
    void DefaultBeginStunAction() { SetState("Stunned", ControllerAIStateData()); }

    void DefaultRequestNpcAction(const Npc& npc);
    void DefaultRequestItemAction(const WorldVec3& point, const Item& item);
    void DefaultRequestFixedItemAction(const FixedItem& fixedItem);
    void DefaultRequestStrategicMovementAction(const StrategicMovementBase& tile);
    void DefaultRequestMoveAction(const WorldVec3& point);
    // The skill's target by its target type (the clicked one for other
    // types); false for an enemy skill with no enemy while an ally is set.
    bool PickSkillTarget(const SkillActivated& skill, uint32_t clicked, uint32_t& target);
    // True when the request was taken (also when no state could follow it).
    bool DefaultRequestSkillAction(bool stayInPlace, uint32_t skillId, const WorldVec3& point, uint32_t& targetId);
    // The use-item, release-pet and use-relic commands on the player.
    bool DefaultRequestUseItemAction(uint32_t itemId, bool flag);
    bool DefaultRequestReleasePetAction(uint32_t petId);
    bool DefaultRequestUseRelicAction(uint32_t relicId, uint32_t itemId);

    void EngageNpc(uint32_t npcId, bool flag1, bool flag2);
    // The state's skill on its ally (at the ally's path position) or, without
    // an ally, on the point of interest; false when the ally is gone.
    bool UseCurrentSkill();
    void PickupItem(uint32_t itemId) { PickUp(itemId); }

    // --- Terms of the handlers ---
    // The player's path position (no region without a player).
    WorldVec3 PlayerPosition();
    bool PlayerCanMoveTo(const WorldVec3& point);
    // Where the player stands to reach the thing at the point; no region when nowhere.
    WorldVec3 MoveToPointToward(uint32_t thingId, const WorldVec3& point);
    // Null without a player.
    PlayerHotSlotCtrl* HotSlots();
    bool HotSlotsDisabled();
    // The player's default skill (0 without a player).
    uint32_t DefaultSkillId();
};

// A point is usable only inside a region.
inline bool IsValidPoint(const WorldVec3& point) { return point.GetRegion() != nullptr; }

}  // namespace GAME
