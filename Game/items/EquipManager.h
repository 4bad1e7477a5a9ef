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

    void AttachParent(Character* parent) { parent_ = parent; }
    void Load(const LoadTable& record);
    void PreLoad(bool flag);

    // The id must name a live Item and a parent must be set; an item attached
    // twice is refused with a log line.
    void AttachItemAction(uint32_t id, EquipLocations location);
    void DetachItemAction(uint32_t id);

    const std::vector<EquipManagerContainer>& GetAttachedItems() const { return items_; }
    // Appends the ids in attachment order.
    void GetAllAttachedItems(std::vector<uint32_t>& ids) const;
    // The same for the attached items that are not weapons.
    void GetAllNonWeapons(std::vector<uint32_t>& ids) const;
    // The enchantment the attached weapons show; weapons take it up once
    // they carry enchantments of their own.
    void SetWeaponEnchantment(const std::string& name);
    const std::string& GetWeaponEnchantment() const { return weaponEnchantment_; }
    // A prop held at its attach point hides the items there until it is removed.
    void AddPropAttachment(Prop& prop);
    void RemovePropAttachment(uint32_t propId);
    bool HasItem(uint32_t id) const;
    // The first item attached at the location, else 0.
    uint32_t GetItemId(EquipLocations location) const;
    uint32_t GetBodyArmor() const { return GetItemId(EquipLocations::UpperBody); }
    // The left-hand item when it is an Armor, else 0.
    uint32_t GetArmorId() const;
    uint32_t GetRightHandWeapon() const;
    uint32_t GetLeftHandWeapon() const;
    // The left-hand item when it is a shield, else 0.
    uint32_t GetLeftHandShield() const;
    EquipManager_HandState GetHandState() const;
    WorldCoords GetAttachCoords(EquipLocations location) const;

    // The attach-point text of a location ("R Hand"); empty for 6, 7 and others.
    static const char* LocationToString(EquipLocations location);

private:
    uint32_t GetWeaponIdRight() const;
    uint32_t GetWeaponIdLeft() const;
    // Shows or hides every attached item whose location text is the point.
    void SetAttachmentsVisible(const std::string& attachPoint, bool visible);

    Character* parent_ = nullptr;
    std::vector<EquipManagerContainer> items_;
    std::string weaponEnchantment_;
    std::map<uint32_t, std::string> props_;  // prop id -> its attach point
};

}  // namespace GAME
