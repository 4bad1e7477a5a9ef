/*
 * Turns requests about a character's items and base attributes into commands, which SendCommand
 * either enqueues on the parent or destroys. Teleport and CreateItemInInventory act at once
 * instead, without a command. The equipment control is a member that gets its controller on
 * construction and its character in AttachParent, and Update has it refresh at intervals.
 */
#include "Game/controllers/ControllerCharacter.h"

#include <cmath>
#include <memory>

#include "Engine/Engine.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/Character.h"
#include "Game/core/MathUtility.h"
#include "Game/items/Inventory.h"
#include "Game/items/Item.h"
#include "Game/network/WorldPackets.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerCharacter, ControllerBaseCharacter)

ControllerCharacter::ControllerCharacter() { equipment_.SetController(this); }

void ControllerCharacter::Update(int milliseconds) {
    ControllerBaseCharacter::Update(milliseconds);
    // The countdown starts at 0, so the first update refreshes. It is then set to the full
    // interval and any overshoot is dropped: with 100 ms frames it goes 250, 150, 50, -50, which
    // makes a refresh every third frame, or 300 ms. One very long frame still causes a single
    // refresh.
    equipmentRefreshCountdown_ -= milliseconds;
    if (equipmentRefreshCountdown_ <= 0) {
        equipmentRefreshCountdown_ = equipmentRefreshInterval_;
        RefreshEquipment();
    }
}

void ControllerCharacter::RefreshEquipment() { equipment_.AttributesHaveChanged(); }

void ControllerCharacter::AttachParent(uint32_t parentId) {
    // The base call must come first, because GetParentCharacter looks up the id it stores. The
    // equipment control receives null when that id names no character.
    ControllerBaseCharacter::AttachParent(parentId);
    equipment_.SetParent(GetParentCharacter());
}

void ControllerCharacter::SendCommand(ActorConfigCommand* command) {
    // Takes ownership at once, so a command that is not enqueued is destroyed on return and
    // callers never delete it.
    std::unique_ptr<ActorConfigCommand> owned(command);
    Character* parent = GetParentCharacter();
    if (parent && IsParentOwnedHere()) parent->Enqueue(owned.release());
}

Item* ControllerCharacter::CreateItemInInventory(const std::string& record) {
    // Checked before the item is created, so a missing parent leaves no ownerless item behind in
    // the object table.
    Character* parent = GetParentCharacter();
    if (!parent) return nullptr;
    // An object of another class is destroyed again.
    Item* item = Objects().CreateObjectFromFile<Item>(record);
    if (!item) return nullptr;
    parent->GetInventory().AddItemToInventory(item->GetObjectId(), true);
    return item;
}

void ControllerCharacter::PickupItem(uint32_t itemId) {
    if (GetParentCharacter()) SendCommand(new CharPickUpConfigCmd(GetParentId(), itemId));
}

void ControllerCharacter::Teleport(const WorldCoords& where) {
    // Only the owner's machine tells where its character went: a copy put
    // there by what it replays moves here alone.
    if (IsParentOwnedHere()) {
        NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
        UpdatePositionPacket packet;
        packet.originatorId = connections.GetLocalHostID();
        packet.entityId = GetParentId();
        // The other machines are told the requested place, not the floor position worked out
        // below.
        packet.coords = where;
        connections.Send(&packet);
    }

    Character* parent = GetParentCharacter();
    if (!parent) return;
    WorldVec3 position = where.GetPosition();
    // The floor search works on a copy, so when it fails the character still goes to the exact
    // position asked for.
    WorldVec3 floor = position;
    if (floor.TranslateToFloor())
        position = floor;
    else
        gEngine->Log(2, "Could Not Translate To Floor");
    parent->SetPathPosition(position);
}

void ControllerCharacter::SendEquipAttachAction(uint32_t itemId, EquipLocations location) {
    if (GetParentCharacter()) SendCommand(new AttachItemConfigCmd(GetParentId(), itemId, location));
}

void ControllerCharacter::SendEquipDetachAction(uint32_t itemId) {
    if (GetParentCharacter()) SendCommand(new DetachItemConfigCmd(GetParentId(), itemId));
}

void ControllerCharacter::SendDropFromEquipLocation(uint32_t itemId, EquipLocations location, bool toss) {
    if (GetParentCharacter()) SendCommand(new DropItemFromEquipLocationConfigCmd(GetParentId(), itemId, location, toss));
}

void ControllerCharacter::SendDropItemRandom(uint32_t itemId) {
    if (itemId == 0 || !GetParentCharacter()) return;
    constexpr float kDropDistance = 1.25f;
    // The angle is spread over the full circle and turned into an offset of fixed length 1.25:
    // angle 0 gives (1.25, 0), a quarter turn gives (0, 1.25).
    const float angle = RandomFloatRange(0.0f, 2.0f * 3.14159265358979f);
    SendCommand(new DropItemConfigCmd(GetParentId(), itemId, std::cos(angle) * kDropDistance,
                                      std::sin(angle) * kDropDistance));
}

void ControllerCharacter::SendRemoveItemFromInventory(uint32_t itemId) {
    if (itemId == 0 || !GetParentCharacter()) return;
    SendCommand(new RemoveInventoryItemConfigCmd(GetParentId(), itemId));
}

// The increment senders do not test for a parent themselves: the command needs just the id, and
// SendCommand destroys it when the parent is gone.
void ControllerCharacter::IncrementCharacterStrength() {
    SendCommand(new IncrementBaseStrengthConfigCmd(GetParentId()));
}
void ControllerCharacter::IncrementCharacterIntelligence() {
    SendCommand(new IncrementBaseIntelligenceConfigCmd(GetParentId()));
}
void ControllerCharacter::IncrementCharacterDexterity() {
    SendCommand(new IncrementBaseDexterityConfigCmd(GetParentId()));
}
void ControllerCharacter::IncrementCharacterLife() { SendCommand(new IncrementBaseLifeConfigCmd(GetParentId())); }
// This overload passes the amount on; the one without it leaves the step to the command's own
// default.
void ControllerCharacter::IncrementCharacterLife(int amount) {
    SendCommand(new IncrementBaseLifeConfigCmd(GetParentId(), amount));
}
void ControllerCharacter::IncrementCharacterMana() { SendCommand(new IncrementBaseManaConfigCmd(GetParentId())); }
void ControllerCharacter::IncrementCharacterMana(int amount) {
    SendCommand(new IncrementBaseManaConfigCmd(GetParentId(), amount));
}

}  // namespace GAME
