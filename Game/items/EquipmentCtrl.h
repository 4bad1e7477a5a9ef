#pragma once
// What a character wears: seven body slots and two weapon sets, one in use;
// decides what may go where, keeps each item attached or detached as
// requirements and the set in use change, and streams into the saved game.
#include <cstdint>

#include "Game/items/ItemEnums.h"

namespace GAME {

class Character;
class ControllerCharacter;
class IOStream;
class Item;
enum class EquipLocations : int32_t;

// The interface's slot names; any other value names no slot.
enum EquipmentCtrlLocation : int32_t {
    EquipmentCtrlLocation_None = 0,
    EquipmentCtrlLocation_Head = 1,
    EquipmentCtrlLocation_Neck = 2,
    EquipmentCtrlLocation_UpperBody = 3,
    EquipmentCtrlLocation_LowerBody = 4,
    EquipmentCtrlLocation_Finger1 = 5,
    EquipmentCtrlLocation_Finger2 = 6,
    EquipmentCtrlLocation_Forearm = 7,
    EquipmentCtrlLocation_HandRight = 8,
    EquipmentCtrlLocation_HandLeft = 9,
};

// Every hand type: what an empty hand admits beside it.
inline constexpr uint32_t kEquipmentHandAll = 0xFFFFFFFFu;
// The types the other hand may hold beside one of this type.
uint32_t EquipmentHandCompatibility(int32_t handType);
// Bows and staves take both hands.
inline bool IsTwoHanded(int32_t handType) { return (handType & (EquipmentHand_Bow | EquipmentHand_Staff)) != 0; }

class EquipmentCtrl {
public:
    struct EquipmentInfo {
        uint32_t itemId = 0;  // 0: empty
        bool attached = false;
        EquipLocations location{};
    };

    // A right and a left hand; the set not in use keeps its items detached.
    class WeaponSet {
    public:
        struct Hand {
            EquipmentInfo info;
            int32_t type = EquipmentHand_None;  // of the held item, 0 when empty
            uint32_t mask = kEquipmentHandAll;   // what the other hand may hold beside it
        };

        explicit WeaponSet(bool inactive = false) : inactive_(inactive) {}
        virtual ~WeaponSet() = default;

        void SetParent(Character* parent) { parent_ = parent; }
        void SetController(ControllerCharacter* controller) { controller_ = controller; }
        // Each setter sorts the hands' attachment again.
        void SetIgnoreRequirements(bool ignore);
        void SetInactive(bool inactive);
        void SetAllowDualWeapons(bool allow);
        bool IsInactive() const { return inactive_; }
        bool GetAllowDualWeapons() const { return allowDualWeapons_; }

        // A hand shows the other hand's two-handed item while it is empty itself.
        uint32_t GetItem_HandRight() const;
        uint32_t GetItem_HandLeft() const;
        const Hand& GetRightHand() const { return right_; }
        const Hand& GetLeftHand() const { return left_; }

        // The flag is not written.
        bool CanItemBePlaced_HandRight(uint32_t id, bool& flag, bool onlyIfEmpty) const;
        bool CanItemBePlaced_HandLeft(uint32_t id, bool& flag, bool onlyIfEmpty) const;
        // On return id holds the displaced item (0 for none).
        void PlaceItem_HandRight(uint32_t& id, bool silent);
        void PlaceItem_HandLeft(uint32_t& id, bool silent);
        // Attached only while requirements are met and the set is in use.
        void Sift();
        // Whether a hand holds the id, and then its attached flag.
        bool FindAttached(uint32_t id, bool& attached) const;
        // The set's block of the saved game.
        void StreamProperties(IOStream* stream);

    private:
        bool CanItemBePlaced(bool rightHand, uint32_t id, bool onlyIfEmpty) const;
        void PlaceItem(bool rightHand, uint32_t& id, bool silent);
        // Empties the hand, detaching its item while the set is in use.
        void Clear(Hand& hand);
        void SiftHand(Hand& hand);
        bool AreRequirementsMet(Item* item) const;
        void StreamHand(IOStream* stream, Hand& hand, bool rightHand);

        Character* parent_ = nullptr;
        ControllerCharacter* controller_ = nullptr;
        bool ignoreRequirements_ = false;
        bool inactive_ = false;
        bool allowDualWeapons_ = false;
        Hand right_;
        Hand left_;
    };

    EquipmentCtrl();
    virtual ~EquipmentCtrl() = default;

    void SetParent(Character* parent);
    void SetController(ControllerCharacter* controller);
    Character* GetParent() const { return parent_; }
    ControllerCharacter* GetController() const { return controller_; }

    // Item id or 0; the hands read the set in use.
    uint32_t GetItem(EquipmentCtrlLocation location) const;
    uint32_t GetItem_Head() const { return slots_[kHead].itemId; }
    uint32_t GetItem_Neck() const { return slots_[kNeck].itemId; }
    uint32_t GetItem_UpperBody() const { return slots_[kUpperBody].itemId; }
    uint32_t GetItem_LowerBody() const { return slots_[kLowerBody].itemId; }
    uint32_t GetItem_Finger1() const { return slots_[kFinger1].itemId; }
    uint32_t GetItem_Finger2() const { return slots_[kFinger2].itemId; }
    uint32_t GetItem_Forearm() const { return slots_[kForearm].itemId; }
    uint32_t GetItem_HandRight() const { return ActiveSet().GetItem_HandRight(); }
    uint32_t GetItem_HandLeft() const { return ActiveSet().GetItem_HandLeft(); }

    // The flag is not written.
    bool CanItemBePlaced(EquipmentCtrlLocation location, uint32_t id, bool& flag) const;
    bool CanItemBePlaced_Head(uint32_t id, bool onlyIfEmpty) const { return CanPlaceInSlot(kHead, id, onlyIfEmpty); }
    bool CanItemBePlaced_Neck(uint32_t id, bool onlyIfEmpty) const { return CanPlaceInSlot(kNeck, id, onlyIfEmpty); }
    bool CanItemBePlaced_UpperBody(uint32_t id, bool onlyIfEmpty) const {
        return CanPlaceInSlot(kUpperBody, id, onlyIfEmpty);
    }
    bool CanItemBePlaced_LowerBody(uint32_t id, bool onlyIfEmpty) const {
        return CanPlaceInSlot(kLowerBody, id, onlyIfEmpty);
    }
    bool CanItemBePlaced_Finger1(uint32_t id, bool onlyIfEmpty) const { return CanPlaceInSlot(kFinger1, id, onlyIfEmpty); }
    bool CanItemBePlaced_Finger2(uint32_t id, bool onlyIfEmpty) const { return CanPlaceInSlot(kFinger2, id, onlyIfEmpty); }
    bool CanItemBePlaced_Forearm(uint32_t id, bool onlyIfEmpty) const { return CanPlaceInSlot(kForearm, id, onlyIfEmpty); }
    // On the set in use, or with otherSet on the other one.
    bool CanItemBePlaced_HandRight(uint32_t id, bool& flag, bool onlyIfEmpty, bool otherSet) const;
    bool CanItemBePlaced_HandLeft(uint32_t id, bool& flag, bool onlyIfEmpty, bool otherSet) const;

    // Places with the drop sound; on return id holds the displaced item (0 for none).
    void PlaceItem(EquipmentCtrlLocation location, uint32_t& id);
    void PlaceItem_Head(uint32_t& id, bool silent) { id = SwapEquipItem(kHead, id, silent); }
    void PlaceItem_Neck(uint32_t& id, bool silent) { id = SwapEquipItem(kNeck, id, silent); }
    void PlaceItem_UpperBody(uint32_t& id, bool silent) { id = SwapEquipItem(kUpperBody, id, silent); }
    void PlaceItem_LowerBody(uint32_t& id, bool silent) { id = SwapEquipItem(kLowerBody, id, silent); }
    void PlaceItem_Finger1(uint32_t& id, bool silent) { id = SwapEquipItem(kFinger1, id, silent); }
    void PlaceItem_Finger2(uint32_t& id, bool silent) { id = SwapEquipItem(kFinger2, id, silent); }
    void PlaceItem_Forearm(uint32_t& id, bool silent) { id = SwapEquipItem(kForearm, id, silent); }
    // Using the second set lets a player's interface offer the weapon swap.
    void PlaceItem_HandRight(uint32_t& id, bool otherSet, bool silent);
    void PlaceItem_HandLeft(uint32_t& id, bool otherSet, bool silent);

    // False when no slot holds the item.
    bool RemoveItem(uint32_t id);
    // A picked-up item goes to the first free slot that takes it, else a free hand.
    bool AutoInsertItem(uint32_t id);
    bool IsItemAttached(uint32_t id) const;
    bool AreRequirementsMet(Item* item) const;
    // Attaches what now meets its requirements, detaches what no longer does.
    void AttributesHaveChanged();
    void SetIgnoreRequirements(bool ignore);
    void SetAlternateEquipment(bool useAlternate);
    void SetAllowDualWeapons(bool allow);
    bool IsUsingAlternate() const { return useAlternate_; }
    const WeaponSet& GetWeaponSet(bool second) const { return second ? second_ : first_; }

    // The equipment's section of the saved game.
    void StreamProperties(IOStream* stream);

private:
    // Body slots in member order.
    enum Slot { kHead, kNeck, kUpperBody, kLowerBody, kFinger1, kFinger2, kForearm, kNumSlots };

    const WeaponSet& ActiveSet() const { return useAlternate_ ? second_ : first_; }
    WeaponSet& ChosenSet(bool otherSet) { return useAlternate_ != otherSet ? second_ : first_; }
    const WeaponSet& ChosenSet(bool otherSet) const { return useAlternate_ != otherSet ? second_ : first_; }
    bool SlotAccepts(Slot slot, uint32_t id) const;
    bool CanPlaceInSlot(Slot slot, uint32_t id, bool onlyIfEmpty) const;
    // Returns the old id.
    uint32_t SwapEquipItem(Slot slot, uint32_t id, bool silent);
    void SiftSlot(EquipmentInfo& slot);
    void StreamSlot(IOStream* stream, EquipmentInfo& slot);

    Character* parent_ = nullptr;
    ControllerCharacter* controller_ = nullptr;
    bool ignoreRequirements_ = false;
    bool useAlternate_ = false;
    EquipmentInfo slots_[kNumSlots];
    WeaponSet first_;
    WeaponSet second_{true};
};

}  // namespace GAME
