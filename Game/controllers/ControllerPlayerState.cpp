/*
 * Turns clicks and requests into the player's next state or into a command. The Select methods
 * sort a click by what lies under it and call a Request hook; the DefaultRequest handlers then
 * test distance and reachability, and either start the action at once or start a walk whose state
 * data names the object and the point to walk to. Skill requests also read the combat enemy and
 * ally from the controller and store the accepted target there for a held button. Points without a
 * region are rejected before their distances are used, because such distances mean nothing.
 */
#include "Game/controllers/ControllerPlayerState.h"

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/Rand.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/CharacterActions.h"
#include "Game/characters/Npc.h"
#include "Game/characters/Player.h"
#include "Game/items/HotSlotOption.h"
#include "Game/items/Item.h"
#include "Game/items/PlayerHotSlotCtrl.h"
#include "Game/items/QuestItem.h"
#include "Game/skills/SkillActivated.h"
#include "Game/world/FixedItem.h"
#include "Game/world/StrategicMovement.h"

namespace GAME {

namespace {

// Added to the two extents in GetItemReach, so extents of 0.5 and 0.3 give a reach of 1.8.
constexpr float kItemReachMargin = 1.0f;
// Ground clicks nearer than this are ignored.
constexpr float kMinimumMoveDistance = 1.6f;
constexpr float kValidTargetRadius = 1.5f;

float DistanceBetween(const WorldVec3& a, const WorldVec3& b) { return (a - b).Length(); }

}  // namespace

// --- Terms ---

WorldVec3 ControllerPlayerState::PlayerPosition() {
    // Without a player this gives a default point, so callers check the player or the point they
    // go on to use.
    Player* player = GetCharacter();
    return player ? player->GetPathPosition() : WorldVec3();
}

bool ControllerPlayerState::PlayerCanMoveTo(const WorldVec3& point) {
    Player* player = GetCharacter();
    return player && player->CanMoveTo(point, kMoveTolerance);
}

WorldVec3 ControllerPlayerState::MoveToPointToward(uint32_t thingId, const WorldVec3& point) {
    Player* player = GetCharacter();
    return player ? player->GetMoveToPoint(thingId, 0, point) : WorldVec3();
}

PlayerHotSlotCtrl* ControllerPlayerState::HotSlots() {
    Player* player = GetCharacter();
    return player ? player->GetPlayerHotSlotCtrl() : nullptr;
}

bool ControllerPlayerState::HotSlotsDisabled() {
    PlayerHotSlotCtrl* slots = HotSlots();
    // A missing control counts as disabled, so code that has passed this test may use HotSlots()
    // without a null check.
    return !slots || slots->GetDisableHotSlotsOverride();
}

uint32_t ControllerPlayerState::DefaultSkillId() {
    Player* player = GetCharacter();
    return player ? player->GetSkillManager().GetDefaultSkillId() : 0;
}

// --- Dispatch ---

bool ControllerPlayerState::ActivateSuperSkill(bool stayInPlace, bool second, const WorldVec3& point,
                                               uint32_t& targetId) {
    PlayerHotSlotCtrl* slots = HotSlots();
    // The super skill is tried only while some slot is active; otherwise the click goes on to the
    // normal selection.
    if (!slots || slots->GetDisableHotSlotsOverride() || !slots->IsAnySlotActive()) return false;
    HotSlotOption* option = slots->GetActiveSlotOption(true);
    if (!option) return false;
    return RequestSkillAction(stayInPlace, second, option->GetSkillId(), point, targetId);
}

bool ControllerPlayerState::SelectPrimaryAction(bool stayInPlace, bool second, const WorldVec3& point,
                                                uint32_t& targetId) {
    // The object's type decides the request, and the click ends there even if the handler does
    // nothing. Clicking an NPC that cannot be reached therefore does not become a plain walk or a
    // skill.
    if (targetId != 0) {
        ObjectManager& objects = Objects();
        if (const Npc* npc = objects.GetObject<Npc>(targetId)) {
            RequestNpcAction(stayInPlace, second, point, npc);
            return false;
        }
        if (const Item* item = objects.GetObject<Item>(targetId)) {
            RequestItemAction(stayInPlace, second, point, item);
            return false;
        }
        if (const FixedItem* fixedItem = objects.GetObject<FixedItem>(targetId)) {
            RequestFixedItemAction(stayInPlace, second, point, fixedItem);
            return false;
        }
        if (const StrategicMovementBase* tile = objects.GetObject<StrategicMovementBase>(targetId)) {
            RequestStrategicMovementAction(stayInPlace, second, point, tile);
            return false;
        }
    }
    // A skill needs something to aim at or the stay-in-place flag; a plain click on the ground
    // goes straight to the move request.
    if (!HotSlotsDisabled() && (targetId != 0 || stayInPlace)) {
        const HotSlotOption* option = GetController()->GetPrimarySlotOption();
        // The default skill stands in only for a refused primary skill, never for an empty slot.
        if (option && option->GetSkillId() != 0) {
            // The id is passed by reference and the skill handler rewrites it, so the second
            // request starts from the id that the first one left.
            if (RequestSkillAction(stayInPlace, second, option->GetSkillId(), point, targetId)) return false;
            if (RequestSkillAction(stayInPlace, second, DefaultSkillId(), point, targetId)) return false;
        }
    }
    // Also reached when both skill requests were refused, so the player then walks toward the
    // clicked point.
    RequestMoveAction(stayInPlace, second, point);
    return true;
}

bool ControllerPlayerState::SelectSecondaryAction(bool stayInPlace, bool second, const WorldVec3& point,
                                                  uint32_t& targetId) {
    if (HotSlotsDisabled()) return false;
    const HotSlotOption* option = GetController()->GetSecondarySlotOption();
    if (!option) return false;
    if (const uint32_t skillId = option->GetSkillId(); skillId != 0) {
        // The skill itself says whether the default skill may replace it. Unlike the primary
        // button, a refusal here does not lead to a walk.
        if (!RequestSkillAction(stayInPlace, second, skillId, point, targetId)) {
            const SkillActivated* skill = Objects().GetObject<SkillActivated>(skillId);
            if (skill && skill->UseDefaultWhenUnavailable())
                RequestSkillAction(stayInPlace, second, DefaultSkillId(), point, targetId);
        }
    } else if (option->GetStoredType() == HotSlotOption::SLOT_TYPE_POTION) {
        PlayerHotSlotCtrl* slots = HotSlots();
        if (slots->GetSecondaryStatus() == 1) slots->ActivateSecondarySlot();
    }
    return false;
}

// --- Default handlers ---

void ControllerPlayerState::DefaultRequestNpcAction(const Npc& npc) {
    Player* player = GetCharacter();
    if (!player) return;
    const uint32_t npcId = npc.GetObjectId();
    if (player->NearTarget(npcId, kNpcTalkDistance)) {
        SetState("TalkToNpc", ControllerAIStateData(0, npcId, 0, WorldVec3()));
        return;
    }
    const WorldVec3 move = MoveToPointToward(npcId, npc.GetPathPosition());
    // If the spot beside the NPC is invalid or out of reach, the click is dropped and the current
    // state goes on.
    if (!IsValidPoint(move) || !PlayerCanMoveTo(move)) return;
    SetState("MoveToNpc", ControllerAIStateData(0, npcId, 0, move));
}

float ControllerPlayerState::GetItemReach(const Character& player, const Item& item) {
    return player.GetExtents() + item.GetExtents() + kItemReachMargin;
}

void ControllerPlayerState::DefaultRequestItemAction(const WorldVec3& point, const Item& item) {
    Player* player = GetCharacter();
    if (!player || !item.IsInWorld()) return;
    WorldVec3 target = item.GetCoords().GetPosition();
    // The item's own position is preferred, and the clicked point serves only when that position
    // is not valid.
    if (!IsValidPoint(target)) target = point;
    if (!IsValidPoint(target)) {
        gEngine->Log(1, "Player tried to pick up item when item and mouse position had no valid region");
        return;
    }
    const uint32_t itemId = item.GetObjectId();
    const bool questItem = item.GetClassInfo().IsA(QuestItem::classInfo);
    const ControllerAIStateData pickUp(0, itemId, 0, WorldVec3());
    const WorldVec3 position = PlayerPosition();
    const float reach = GetItemReach(*player, item);
    // Within reach there is no need for a path: with a reach of 1.8, an item 1.5 away is picked up
    // from where the player stands.
    if (DistanceBetween(position, target) <= reach) {
        SetState("PickupItem", pickUp);
        return;
    }
    WorldVec3 move = MoveToPointToward(itemId, target);
    // When the spot beside the item cannot be walked to, the furthest point on the way to it is
    // tried instead.
    if (!IsValidPoint(move) || !PlayerCanMoveTo(move)) move = player->GetFurthestMoveToPoint(target);
    if (IsValidPoint(move)) {
        // The gap is what remains beyond reach after the walk: stopping 2.0 from the item with a
        // reach of 1.8 leaves 0.2. It is negative when the walk ends within reach.
        if (DistanceBetween(move, target) - reach <= kItemApproachLimit) {
            if (DistanceBetween(position, move) < reach)
                SetState("PickupItem", pickUp);
            else
                SetState("MoveToItem", ControllerAIStateData(0, itemId, 0, move));
        } else if (questItem) {
            // A quest item is worth walking toward even when the walk ends beyond the approach
            // limit; another item is then left alone.
            SetState("MoveToItem", ControllerAIStateData(0, itemId, 0, move));
        }
        return;
    }
    // There is nowhere to walk to, so the pickup is tried from here if the item is near enough, or
    // at any distance for a quest item.
    if (DistanceBetween(position, target) - reach <= kItemApproachLimit || questItem) SetState("PickupItem", pickUp);
}

void ControllerPlayerState::DefaultRequestFixedItemAction(const FixedItem& fixedItem) {
    Player* player = GetCharacter();
    if (!player || !fixedItem.CanIUse(player->GetObjectId())) return;
    const uint32_t fixedId = fixedItem.GetObjectId();
    const WorldVec3 where = fixedItem.GetCoords().GetPosition();
    const WorldVec3 move = MoveToPointToward(fixedId, where);
    if (!IsValidPoint(move)) return;
    const WorldVec3 position = PlayerPosition();
    const float reach = fixedItem.GetExtraReach();
    const float moveToItem = DistanceBetween(move, where);
    const float moveToPlayer = DistanceBetween(move, position);
    const float itemToPlayer = DistanceBetween(where, position);
    // Either test is enough: the player stands close to the approach point, or is about as near
    // the object as that point is. With an extra reach of 0.5 and an approach point 2.0 from the
    // object, a player within 2.5 of the object on any side can use it at once.
    if (player->GetExtents() + reach >= moveToPlayer || moveToItem + reach >= itemToPlayer) {
        SetState("UseFixedItem", ControllerAIStateData(0, fixedId, 0, WorldVec3()));
        return;
    }
    if (PlayerCanMoveTo(move)) SetState("MoveToFixedItem", ControllerAIStateData(0, fixedId, 0, move));
}

void ControllerPlayerState::DefaultRequestStrategicMovementAction(const StrategicMovementBase& tile) {
    Player* player = GetCharacter();
    if (!player) return;
    const uint32_t tileId = tile.GetObjectId();
    const WorldVec3 move = MoveToPointToward(tileId, tile.GetCoords().GetPosition());
    // A point without a region measures from the world's origin: it is never near.
    if (!IsValidPoint(move)) return;
    // Being near means that the approach point lies within the player's own extents; no extra
    // reach is added as for fixed items.
    if (player->GetExtents() >= DistanceBetween(move, PlayerPosition())) {
        SetState("DoStrategicMovement", ControllerAIStateData(0, tileId, 0, WorldVec3()));
        return;
    }
    if (PlayerCanMoveTo(move)) SetState("MoveToStrategicMovement", ControllerAIStateData(0, tileId, 0, move));
}

void ControllerPlayerState::DefaultRequestMoveAction(const WorldVec3& point) {
    Player* player = GetCharacter();
    if (!player || !IsValidPoint(point) || DistanceBetween(PlayerPosition(), point) < kMinimumMoveDistance) return;
    if (PlayerCanMoveTo(point)) {
        SetState("MoveTo", ControllerAIStateData(0, 0, 0, point));
        return;
    }
    // A blocked destination becomes the furthest point toward it, which must pass the same
    // reachability test before the walk starts.
    const WorldVec3 furthest = player->GetFurthestMoveToPoint(point);
    if (IsValidPoint(furthest) && PlayerCanMoveTo(furthest))
        SetState("MoveTo", ControllerAIStateData(0, 0, 0, furthest));
}

bool ControllerPlayerState::PickSkillTarget(const SkillActivated& skill, uint32_t clicked, uint32_t& target) {
    const ControllerPlayer* controller = GetController();
    switch (skill.GetTargetType()) {
    case SkillTarget_Enemy:
        target = controller->GetCombatEnemy();
        // Refused only when there is an ally but no enemy: enemy 0 with ally 7 fails, while 0 and
        // 0 passes with target 0 and leaves the verdict to the skill's own target check.
        return target != 0 || controller->GetCombatAlly() == 0;
    case SkillTarget_Friend:
        target = controller->GetCombatAlly();
        return true;
    case SkillTarget_Self:
        target = controller->GetParentId();
        return true;
    default:
        target = clicked;
        return true;
    }
}

bool ControllerPlayerState::DefaultRequestSkillAction(bool stayInPlace, uint32_t skillId, const WorldVec3& point,
                                                      uint32_t& targetId) {
    // The clicked id is kept because targetId is overwritten with the chosen target, and the
    // approach below may still need the clicked object.
    const uint32_t clicked = targetId;
    SkillActivated* skill = Objects().GetObject<SkillActivated>(skillId);
    Player* player = GetCharacter();
    if (!skill || !player) return false;
    ControllerPlayer* controller = GetController();

    uint32_t target = 0;
    if (!PickSkillTarget(*skill, clicked, target)) {
        targetId = 0;
        return false;
    }
    targetId = target;

    // 3 is this handler's own refusal: no valid target.
    int32_t reason = skill->GetReason();
    // The voice lines are kept for skills that have no default to stand in for them. They play
    // before the target check, so an invalid target does not silence them.
    if (!skill->UseDefaultWhenUnavailable()) {
        if (reason == Skill::UseQuery_CoolingDown) player->PlaySkillCooldownVox(skillId);
        if (reason == Skill::UseQuery_LowMana) player->PlayNotEnoughManaVox(skillId);
    }
    if (!skill->GetValidTarget(*player, target, point, stayInPlace, kValidTargetRadius)) reason = 3;
    if (reason != Skill::UseQuery_Usable) return false;
    // Using the default skill does not reset the voice lines; any other usable skill does.
    if (skillId != player->GetSkillManager().GetDefaultSkillId()) player->ResetSkillVox();

    WorldVec3 aim = point;
    WorldVec3 approach;
    // A target character sets both the aim and the approach. A character that was only clicked
    // sets the approach alone, and the aim stays on the clicked point; with neither, the approach
    // is worked out from the point itself.
    if (const Character* aimed = Objects().GetObject<Character>(target)) {
        aim = aimed->GetPathPosition();
        approach = player->GetMoveToPoint(target, skillId, aim);
    } else if (const Character* under = clicked ? Objects().GetObject<Character>(clicked) : nullptr) {
        approach = player->GetMoveToPoint(clicked, skillId, under->GetPathPosition());
    } else {
        approach = player->GetMoveToPoint(0, skillId, point);
    }
    if (!IsValidPoint(approach)) return false;

    const ControllerAIStateData use(target, target, skillId, aim);
    // Staying in place skips the range tests, so the skill is used from here however far away the
    // aim is.
    if (stayInPlace) {
        SetState("UseSkill", use);
    } else {
        const WorldVec3 position = PlayerPosition();
        // The tolerance widens the range: a skill distance of 2.0 with a tolerance of 0.5 reaches
        // an aim 2.3 away but not one exactly 2.5 away, since the comparison is strict.
        const bool inRange = Character::GetTargetDistance(player->GetObjectId(), target, skillId) +
                                 GetSkillUseTolerance(target) >
                             DistanceBetween(position, aim);
        // The player is already at the approach point, so walking would bring it no nearer.
        const bool close = player->GetExtents() > DistanceBetween(position, approach);
        if (inRange || close) {
            SetState("UseSkill", use);
        } else if (PlayerCanMoveTo(approach)) {
            // The state data carries the approach point, so the clicked point is kept on the
            // controller instead.
            controller->SetTargetPoint(point);
            SetState("MoveToUseSkill", ControllerAIStateData(target, target, skillId, approach));
        }
    }
    // A held button reads these back in HandleActionFromMouse. Refused requests return earlier and
    // leave the remembered target as it was.
    controller->SetMouseRepeat(target, aim);
    return true;
}

bool ControllerPlayerState::DefaultRequestUseItemAction(uint32_t itemId, bool flag) {
    Player* player = GetCharacter();
    if (itemId == 0 || !player) return false;
    // Item, pet and relic requests go out as commands and leave the current state alone; true
    // means the command was sent, not that it succeeded.
    GetController()->SendCommand(new UseItemConfigCmd(player->GetObjectId(), itemId, flag));
    return true;
}

bool ControllerPlayerState::DefaultRequestReleasePetAction(uint32_t petId) {
    Player* player = GetCharacter();
    if (!player) return false;
    GetController()->SendCommand(new ReleasePetConfigCmd(player->GetObjectId(), petId));
    return true;
}

bool ControllerPlayerState::DefaultRequestUseRelicAction(uint32_t relicId, uint32_t itemId) {
    Player* player = GetCharacter();
    if (relicId == 0 || itemId == 0 || !player) return false;
    GetController()->SendCommand(new UseRelicConfigCmd(player->GetObjectId(), relicId, itemId));
    return true;
}

bool ControllerPlayerState::UseCurrentSkill() {
    const uint32_t allyId = GetCurrentAlly();
    WorldVec3 point = GetPointOfInterest();
    if (allyId != 0) {
        const Character* ally = Objects().GetObject<Character>(allyId);
        // An ally that no longer exists cancels the use instead of falling back to the stored
        // point.
        if (!ally) return false;
        // The ally may have moved since the state began, so its present position replaces the
        // stored one.
        point = ally->GetPathPosition();
    }
    UseSkill(allyId, point, GetCurrentSkillID(), static_cast<uint32_t>(GAME::rand()), TargetLeadingData());
    return true;
}

void ControllerPlayerState::EngageNpc(uint32_t npcId, bool flag1, bool flag2) {
    GetController()->HandleAction(new EngageNpcAction(GetController()->GetParentId(), npcId, flag1, flag2));
}

}  // namespace GAME
