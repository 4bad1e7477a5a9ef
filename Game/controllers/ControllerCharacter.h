#pragma once
// The controller layer through which a controller asks its character to change
// its items and base attributes: each request becomes a command on the
// character's actor queue, which runs it and, in network play, replicates it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Game/controllers/ControllerBaseCharacter.h"
#include "Game/items/EquipmentCtrl.h"

namespace GAME {

class ActorConfigCommand;
class Item;
class LoadTable;
enum class EquipLocations : int32_t;

class ControllerCharacter : public ControllerBaseCharacter {
    GAME_DECLARE_CLASS()
public:
    static constexpr int kEquipmentRefreshInterval = 250;

    ControllerCharacter();

    EquipmentCtrl& GetEquipmentCtrl() { return equipment_; }
    const EquipmentCtrl& GetEquipmentCtrl() const { return equipment_; }

    // The base update, then the equipment attributes refresh every 250 ms
    // of accumulated time, the first update included.
    void Update(int milliseconds) override;
    virtual void LoadLootFromActor(Character& /*actor*/, const LoadTable& /*table*/) {}
    // A new item of the record put into the parent's inventory; null when the
    // parent is gone or the record makes no item.
    virtual Item* CreateItemInInventory(const std::string& record);
    // The "Pickup" event: the pick-up command.
    void PickupItem(uint32_t itemId) override;
    // Tells the other machines, then puts the character on the floor there.
    void Teleport(const WorldCoords& where) override;

    // The equipment control follows its character.
    void AttachParent(uint32_t parentId) override;
    // Forwarded to the equipment control.
    virtual void AllowDualWieldWeapons(bool allow) { equipment_.SetAllowDualWeapons(allow); }
    void SetIgnoreEquipmentRequirements(bool ignore) { equipment_.SetIgnoreRequirements(ignore); }
    void SetAlternateEquipment(bool useAlternate) { equipment_.SetAlternateEquipment(useAlternate); }

    // --- Command senders (nothing when the parent is gone) ---
    void SendEquipAttachAction(uint32_t itemId, EquipLocations location);
    void SendEquipDetachAction(uint32_t itemId);
    void SendDropFromEquipLocation(uint32_t itemId, EquipLocations location, bool toss);
    // Drops the item 1.25 away from the character in a random direction; nothing for id 0.
    virtual void SendDropItemRandom(uint32_t itemId);
    // Nothing for id 0.
    void SendRemoveItemFromInventory(uint32_t itemId);
    void IncrementCharacterStrength();
    void IncrementCharacterIntelligence();
    void IncrementCharacterDexterity();
    void IncrementCharacterLife();
    void IncrementCharacterLife(int amount);
    void IncrementCharacterMana();
    void IncrementCharacterMana(int amount);

    int GetEquipmentRefreshCountdown() const { return equipmentRefreshCountdown_; }

    // Enqueues the command on the parent's actor. Destroys it when the parent
    // is gone, or is a copy whose owner is another machine: the owner's
    // machine issues the character's commands, never a copy of it.
    void SendCommand(ActorConfigCommand* command);

protected:
    // The equipment's attributes changed; the equipment control re-reads them.
    void RefreshEquipment();

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // no virtual base: the offset is fixed
    // For the look-ahead of a frame: where the members this layer and the
    // base one read every frame end (the object's first bytes).
    static constexpr size_t FrameMembersEnd() {
        return offsetof(ControllerCharacter, equipmentRefreshInterval_) + sizeof(int32_t);
    }
#pragma GCC diagnostic pop

private:
    // Counted every frame: next to the base layer's per-frame members.
    int32_t equipmentRefreshCountdown_ = 0;
    int32_t equipmentRefreshInterval_ = kEquipmentRefreshInterval;
    EquipmentCtrl equipment_;
};

}  // namespace GAME
