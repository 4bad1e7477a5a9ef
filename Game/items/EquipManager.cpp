#include "Game/items/EquipManager.h"

#include <algorithm>

#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/items/Armor.h"
#include "Game/items/Item.h"
#include "Game/items/Weapon.h"
#include "Game/items/WeaponArmor_Shield.h"
#include "Game/world/Prop.h"

namespace GAME {

namespace {
template <class T>
T* Find(uint32_t id) {
    return Singleton<ObjectManager>::Get()->GetObject<T>(id);
}
}  // namespace

const char* EquipManager::LocationToString(EquipLocations location) {
    switch (location) {
    case EquipLocations::RightHand: return "R Hand";
    case EquipLocations::LeftHand: return "L Hand";
    case EquipLocations::UpperBody: return "Upper Body";
    case EquipLocations::LowerBody: return "Lower Body";
    case EquipLocations::Head: return "Head";
    case EquipLocations::Forearm: return "Forearm";
    default: return "";
    }
}

// The default head piece is made through the item factory, which arrives
// with the items; until then the record's "defaultHeadPiece" is not shown.
void EquipManager::Load(const LoadTable&) {}

// Pre-loading items waits for the items' own pre-load.
void EquipManager::PreLoad(bool) {}

void EquipManager::AttachItemAction(uint32_t id, EquipLocations location) {
    Item* item = Find<Item>(id);
    if (!item || !parent_) return;
    if (HasItem(id)) {
        gEngine->Log(2, "EquipManager: Attempt to attach item twice (ID:%d)", static_cast<int>(id));
        return;
    }
    items_.push_back({id, location, false, false, false});
    const char* point = LocationToString(location);
    if (*point) parent_->Attach(item, Coords(), Name(point));
}

void EquipManager::DetachItemAction(uint32_t id) {
    Item* item = Find<Item>(id);
    if (!item || !parent_) return;
    auto it = std::find_if(items_.begin(), items_.end(), [id](const EquipManagerContainer& c) { return c.itemId == id; });
    if (it != items_.end()) items_.erase(it);
    parent_->Detach(item);
}

void EquipManager::GetAllAttachedItems(std::vector<uint32_t>& ids) const {
    for (const auto& c : items_) ids.push_back(c.itemId);
}

void EquipManager::GetAllNonWeapons(std::vector<uint32_t>& ids) const {
    for (const auto& c : items_)
        if (!Find<Weapon>(c.itemId)) ids.push_back(c.itemId);
}

void EquipManager::SetWeaponEnchantment(const std::string& name) { weaponEnchantment_ = name; }

void EquipManager::SetAttachmentsVisible(const std::string& attachPoint, bool visible) {
    for (const auto& c : items_)
        if (attachPoint == LocationToString(c.location))
            if (Item* item = Find<Item>(c.itemId)) item->SetVisibility(visible);
}

void EquipManager::AddPropAttachment(Prop& prop) {
    if (!parent_) return;
    SetAttachmentsVisible(prop.GetAttachPoint(), false);
    parent_->Attach(&prop, Coords(), Name(prop.GetAttachPoint().c_str()));
    props_[prop.GetObjectId()] = prop.GetAttachPoint();
}

void EquipManager::RemovePropAttachment(uint32_t propId) {
    auto it = props_.find(propId);
    if (it == props_.end()) return;
    SetAttachmentsVisible(it->second, true);
    if (Prop* prop = Find<Prop>(propId); prop && parent_) parent_->Detach(prop);
    props_.erase(it);
}

bool EquipManager::HasItem(uint32_t id) const {
    return std::any_of(items_.begin(), items_.end(), [id](const EquipManagerContainer& c) { return c.itemId == id; });
}

uint32_t EquipManager::GetItemId(EquipLocations location) const {
    for (const auto& c : items_)
        if (c.location == location) return c.itemId;
    return 0;
}

uint32_t EquipManager::GetArmorId() const {
    uint32_t id = GetItemId(EquipLocations::LeftHand);
    return Find<Armor>(id) ? id : 0;
}

uint32_t EquipManager::GetWeaponIdRight() const {
    for (const auto& c : items_)
        if (c.location == EquipLocations::RightHand ||
            (c.location == EquipLocations::LeftHand && c.shownInRightHand))
            return c.itemId;
    return 0;
}

uint32_t EquipManager::GetWeaponIdLeft() const {
    for (const auto& c : items_)
        if (c.location == EquipLocations::LeftHand) return c.shownInRightHand ? 0 : c.itemId;
    return 0;
}

uint32_t EquipManager::GetRightHandWeapon() const {
    uint32_t id = GetWeaponIdRight();
    return Find<Weapon>(id) ? id : 0;
}

uint32_t EquipManager::GetLeftHandWeapon() const {
    uint32_t id = GetWeaponIdLeft();
    return Find<Weapon>(id) ? id : 0;
}

uint32_t EquipManager::GetLeftHandShield() const {
    uint32_t id = GetWeaponIdLeft();
    return Find<WeaponArmor_Shield>(id) ? id : 0;
}

EquipManager_HandState EquipManager::GetHandState() const {
    // The left hand decides first; a left-hand weapon of another kind leaves it to the right.
    if (const Weapon* left = Find<Weapon>(GetWeaponIdLeft())) {
        switch (left->GetWeaponType()) {
            case Weapon_Axe:
            case Weapon_Sword:
            case Weapon_Mace: return EquipManager_HandState::DualWielded;
            case Weapon_Bow: return EquipManager_HandState::Bow;
            case Weapon_Staff: return EquipManager_HandState::Staff;
            default: break;
        }
    }
    if (const Weapon* right = Find<Weapon>(GetWeaponIdRight())) {
        switch (right->GetWeaponType()) {
            case Weapon_Axe:
            case Weapon_Sword:
            case Weapon_Mace: return EquipManager_HandState::SingleHanded;
            case Weapon_Spear: return EquipManager_HandState::Spear;
            case Weapon_Staff: return EquipManager_HandState::Staff;
            default: break;
        }
    }
    return EquipManager_HandState::NoWeapon;
}

WorldCoords EquipManager::GetAttachCoords(EquipLocations location) const {
    if (!parent_) return {};
    switch (location) {
    case EquipLocations::RightHand:
    case EquipLocations::Finger: return parent_->GetAttachedCoords(Name("R Hand"));
    case EquipLocations::LeftHand: return parent_->GetAttachedCoords(Name("L Hand"));
    case EquipLocations::UpperBody: return parent_->GetAttachedCoords(Name("Upper Body"));
    case EquipLocations::LowerBody: return parent_->GetAttachedCoords(Name("Lower Body"));
    case EquipLocations::Head:
    case EquipLocations::Neck: return parent_->GetAttachedCoords(Name("Head"));
    case EquipLocations::Forearm: return parent_->GetAttachedCoords(Name("Forearm"));
    default: return parent_->GetCoords();
    }
}

}  // namespace GAME
