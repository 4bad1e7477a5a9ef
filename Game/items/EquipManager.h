#pragma once
// The visible side of a character's equipment: the items attached to its body,
// each at an attach point, and the queries combat and animation ask of them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Engine/Region.h"

namespace GAME {

class Character;
class LoadTable;
class Prop;
class Weapon;

// Body attach points; 6, 7 and 9 attach with no attach point (hidden on the body).
enum class EquipLocations : int32_t {
    None = 0,
    RightHand = 1,
    LeftHand = 2,
    UpperBody = 3,
    LowerBody = 4,
    Head = 5,
    Neck = 6,
    Finger = 7,
    Forearm = 8,
};

enum class EquipManager_HandState : int32_t {
    NoWeapon = 0,
    SingleHanded = 1,
    DualWielded = 2,
    Bow = 3,
    Spear = 4,
    Staff = 5,
};

struct EquipManagerContainer {
    uint32_t itemId = 0;
    EquipLocations location = EquipLocations::None;
    bool movable = false;
    bool shownInRightHand = false;
    bool preloads = false;
};

class EquipManager {
public:
    EquipManager() = default;
    virtual ~EquipManager() = default;
    EquipManager(const EquipManager&) = delete;
    EquipManager& operator=(const EquipManager&) = delete;

    // With no parent, attaching and detaching do nothing.
    void AttachParent(Character* parent) { parent_ = parent; }
    // "defaultHeadPiece": the item shown on the head while no helmet is worn.
    void Load(const LoadTable& record);
    // Pre-loads the attached bows and staves.
    void PreLoad(bool flag);
    // The default head piece goes with its character.
    void DestroyDefaultHeadPiece();
    uint32_t GetDefaultHeadPiece() const { return defaultHeadPiece_; }

    // The id must name a live Item and a parent must be set; an item attached
    // twice is refused with a log line. Sends "GameEvent_ItemAttach".
    void AttachItemAction(uint32_t id, EquipLocations location);
    // Sends "GameEvent_ItemDetach".
    void DetachItemAction(uint32_t id);
    // Detaches every attached item of the record.
    void RemoveItem(const std::string& recordName);

    const std::vector<EquipManagerContainer>& GetAttachedItems() const { return items_; }
    // Changes at every attach and detach.
    uint32_t GetChangeCount() const { return changes_; }
    // These append ids in attachment order.
    void GetAllAttachedItems(std::vector<uint32_t>& ids) const;
    void GetAllArmor(std::vector<uint32_t>& ids) const;
    void GetAllNonWeapons(std::vector<uint32_t>& ids) const;
    // Applied to every attached weapon when it changes, and to each weapon attached later.
    void SetWeaponEnchantment(const std::string& name);
    const std::string& GetWeaponEnchantment() const { return weaponEnchantment_; }
    // A prop held at its attach point hides the items there until it is removed.
    void AddPropAttachment(Prop& prop);
    // Shows the items again and forgets the prop.
    void RemovePropAttachment(uint32_t propId);
    bool HasItem(uint32_t id) const;
    // By record name.
    bool HasItem(const std::string& recordName) const;
    // The first item attached at the location, else 0.
    uint32_t GetItemId(EquipLocations location) const;
    uint32_t GetBodyArmor() const { return GetItemId(EquipLocations::UpperBody); }
    // The left-hand item when it is an Armor, else 0.
    uint32_t GetArmorId() const;
    uint32_t GetRightHandWeapon() const;
    uint32_t GetLeftHandWeapon() const;
    // The left-hand item when it is a shield, else 0.
    uint32_t GetLeftHandShield() const;
    // Chooses the character's animation set.
    EquipManager_HandState GetHandState() const;
    // The weapons in hand (null for none), for a caller that wants both
    // their kinds and the hand state with one look-up a hand.
    const Weapon* FindRightHandWeapon() const;
    const Weapon* FindLeftHandWeapon() const;
    static EquipManager_HandState HandStateOf(const Weapon* right, const Weapon* left);
    WorldCoords GetAttachCoords(EquipLocations location) const;

    // The attach-point text of a location ("R Hand"); empty for 6, 7 and others.
    static const char* LocationToString(EquipLocations location);
    // 0 for a text that names no location.
    static EquipLocations StringToLocation(const std::string& text);

protected:
    void HideAttachments(const std::string& attachPoint) { SetAttachmentsVisible(attachPoint, false); }
    void ShowAttachments(const std::string& attachPoint) { SetAttachmentsVisible(attachPoint, true); }

private:
    uint32_t GetWeaponIdRight() const;
    uint32_t GetWeaponIdLeft() const;
    void SetAttachmentsVisible(const std::string& attachPoint, bool visible);
    // A lone one-handed melee weapon in the left hand is shown in the right.
    void ForceRightHandAsNeeded();
    void SetDefaultHeadPieceVisible(bool visible);

    Character* parent_ = nullptr;
    uint32_t defaultHeadPiece_ = 0;
    std::map<uint32_t, std::string> props_;  // prop id -> its attach point
    std::string weaponEnchantment_;
    // Read every frame, last: the combat manager's frame members follow.
    std::vector<EquipManagerContainer> items_;
    uint32_t changes_ = 0;
};

}  // namespace GAME
