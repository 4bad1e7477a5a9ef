/*
 * Keeps the list of items shown on a character's body, and keeps the model, the animation and the
 * worn-item queries in step with it. Entries join and leave the list through AttachItemAction and
 * DetachItemAction, which then settle the hand a lone left weapon is shown in, choose the hand
 * state for the animation and send an event. Items are held by id, and code that needs the object
 * looks it up again and can find it gone. The default head piece and the props are kept outside
 * the list, but they share the body with it and change what is visible there.
 */
#include "Game/items/EquipManager.h"

#include <algorithm>

#include "Engine/EventManager.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/Utility.h"
#include "Game/items/Armor.h"
#include "Game/items/Item.h"
#include "Game/items/Weapon.h"
#include "Game/items/WeaponArmor_Shield.h"
#include "Game/quests/GameEvents.h"
#include "Game/world/Prop.h"

namespace GAME {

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

// Tries only the locations that have a text and compares exactly: "Forearm" gives Forearm, while
// "Neck" gives None because LocationToString has no text for it.
EquipLocations EquipManager::StringToLocation(const std::string& text) {
    for (EquipLocations location : {EquipLocations::RightHand, EquipLocations::LeftHand, EquipLocations::UpperBody,
                                    EquipLocations::LowerBody, EquipLocations::Head, EquipLocations::Forearm})
        if (text == LocationToString(location)) return location;
    return EquipLocations::None;
}

// An empty record value leaves the present head piece as it is. Otherwise the old piece is
// destroyed before the new one is created, so a failed creation leaves the character with none and
// the id at 0. The new piece is attached only if the parent was set earlier; AttachParent does not
// attach it afterwards.
void EquipManager::Load(const LoadTable& record) {
    const std::string path = record.GetString("defaultHeadPiece", "");
    if (path.empty()) return;
    DestroyDefaultHeadPiece();
    ItemReplicaInfo replica;
    replica.baseName = path;
    Item* item = Item::CreateItem(replica);
    if (!item) return;
    defaultHeadPiece_ = item->GetObjectId();
    if (parent_) parent_->Attach(item, Coords(), Name("Head"));
}

// Detaches before destroying, so the character does not keep an attachment to a dead object. The
// id returns to 0 even when the object had already gone.
void EquipManager::DestroyDefaultHeadPiece() {
    if (Item* item = FindObject<Item>(defaultHeadPiece_)) {
        if (parent_) parent_->Detach(item);
        Singleton<ObjectManager>::Get()->DestroyObjectEx(item, "Project/Game/EquipManager", __LINE__);
    }
    defaultHeadPiece_ = 0;
}

void EquipManager::SetDefaultHeadPieceVisible(bool visible) {
    if (Item* head = FindObject<Item>(defaultHeadPiece_)) head->SetVisibility(visible);
}

// Relies on the preloads mark set in AttachItemAction, so the weapon kind is not looked up again
// here.
void EquipManager::PreLoad(bool flag) {
    for (const auto& c : items_)
        if (c.preloads)
            if (Item* item = FindObject<Item>(c.itemId)) item->PreLoad(flag);
}

// The checks come before any change, so a refused item leaves the list, the wearer count and the
// change count as they were. The entry is then pushed before the model is touched, because
// ForceRightHandAsNeeded and GetHandState both read the list.
void EquipManager::AttachItemAction(uint32_t id, EquipLocations location) {
    Item* item = FindObject<Item>(id);
    if (!item || !parent_) return;
    if (HasItem(id)) {
        gEngine->Log(2, "EquipManager: Attempt to attach item twice (ID:%u)", id);
        return;
    }
    EquipManagerContainer container{id, location, false, false, false};
    if (const Weapon* weapon = FindObject<Weapon>(id)) {
        const Weapon_Type type = weapon->GetWeaponType();
        // Only these three kinds may be shown in the right hand while equipped in the left; a bow,
        // staff or spear stays at the point it was attached to.
        container.movable = type == Weapon_Axe || type == Weapon_Sword || type == Weapon_Mace;
        container.preloads = type == Weapon_Bow || type == Weapon_Staff;
    }
    items_.push_back(container);
    item->AddWearer(1);
    ++changes_;

    switch (static_cast<int32_t>(location)) {
        case 1:
        case 2:
            // The weapon goes to its own hand first and is moved afterwards if needed. A sword
            // attached to the left with the right hand empty ends at "R Hand"; a weapon attached
            // to the right later sends it back to "L Hand".
            item->AttachItem(*parent_, LocationToString(location));
            ForceRightHandAsNeeded();
            break;
        case 3:
        case 4:
        case 8: item->AttachItem(*parent_, LocationToString(location)); break;
        case 5:
            item->AttachItem(*parent_, LocationToString(location));
            // The helmet takes the place of the default head piece, which is hidden and not
            // destroyed, so that DetachItemAction can show it again.
            SetDefaultHeadPieceVisible(false);
            break;
        case 6:
        case 7:
        case 9: item->AttachItem(*parent_, nullptr); break;  // worn out of sight
        default: break;
    }

    GameEvent_ItemAttach event;
    event.characterId = parent_->GetObjectId();
    event.itemId = id;
    Singleton<EventManager>::Get()->Send(&event, GameEvent_ItemAttach::kName);
    // Asked only after the hands are settled. A lone left sword already marked as shown in the
    // right hand gives SingleHanded; without the mark it would give DualWielded.
    parent_->SetAnimation(GetHandState());
    // SetWeaponEnchantment reaches only the weapons in the list when it is called, so a weapon
    // attached later gets the stored name here.
    if (Weapon* weapon = FindObject<Weapon>(id)) weapon->SetWeaponEnchantment(*parent_, weaponEnchantment_);
}

// Undoes AttachItemAction with each half guarded on its own, since an entry may outlive its item
// and a live item may have no entry. In the second case the wearer and change counts stay as they
// are, but the item is still detached and the event still sent.
void EquipManager::DetachItemAction(uint32_t id) {
    Item* item = FindObject<Item>(id);
    if (!parent_) return;
    auto it = std::find_if(items_.begin(), items_.end(), [id](const EquipManagerContainer& c) { return c.itemId == id; });
    // A worn item destroyed elsewhere still gives its place back.
    if (!item && it == items_.end()) return;
    if (Weapon* weapon = FindObject<Weapon>(id)) weapon->SetWeaponEnchantment(*parent_, "");
    if (it != items_.end()) {
        // The location has to be read before the erase, which makes the iterator invalid.
        const bool head = it->location == EquipLocations::Head;
        items_.erase(it);
        if (item) item->AddWearer(-1);
        ++changes_;
        if (head) SetDefaultHeadPieceVisible(true);
    }
    if (item) item->DetachItem(*parent_);
    // Runs after the erase, so that removing the right weapon lets a movable left one be shown
    // there, and before GetHandState, whose answer depends on that move.
    ForceRightHandAsNeeded();
    parent_->SetAnimation(GetHandState());

    GameEvent_ItemDetach event;
    event.characterId = parent_->GetObjectId();
    event.itemId = id;
    Singleton<EventManager>::Get()->Send(&event, GameEvent_ItemDetach::kName);
}

// Moves only what is shown: the entry keeps LeftHand as its location, and shownInRightHand records
// the difference. The flag also keeps a repeated call from attaching the item again when nothing
// has changed.
void EquipManager::ForceRightHandAsNeeded() {
    const bool hasRight = std::any_of(items_.begin(), items_.end(), [](const EquipManagerContainer& c) {
        return c.location == EquipLocations::RightHand;
    });
    auto left = std::find_if(items_.begin(), items_.end(), [](const EquipManagerContainer& c) {
        return c.location == EquipLocations::LeftHand;
    });
    if (left == items_.end() || !parent_) return;
    const char* point = nullptr;
    if (!hasRight && left->movable && !left->shownInRightHand) {
        left->shownInRightHand = true;
        point = "R Hand";
    } else if (hasRight && left->shownInRightHand) {
        left->shownInRightHand = false;
        point = "L Hand";
    }
    if (!point) return;
    if (Item* item = FindObject<Item>(left->itemId)) {
        parent_->Detach(item);
        parent_->Attach(item, Coords(), Name(point));
    }
}

// Gathers the ids first because DetachItemAction erases from items_, which would upset a loop
// still running over it.
void EquipManager::RemoveItem(const std::string& recordName) {
    std::vector<uint32_t> named;
    for (const auto& c : items_)
        if (const Item* item = FindObject<Item>(c.itemId); item && FileNamesEqual(item->GetObjectName(), recordName))
            named.push_back(c.itemId);
    for (uint32_t id : named) DetachItemAction(id);
}

void EquipManager::GetAllAttachedItems(std::vector<uint32_t>& ids) const {
    for (const auto& c : items_) ids.push_back(c.itemId);
}

void EquipManager::GetAllArmor(std::vector<uint32_t>& ids) const {
    for (const auto& c : items_)
        if (FindObject<Armor>(c.itemId)) ids.push_back(c.itemId);
}

void EquipManager::GetAllNonWeapons(std::vector<uint32_t>& ids) const {
    for (const auto& c : items_)
        if (!FindObject<Weapon>(c.itemId)) ids.push_back(c.itemId);
}

// The name is stored before the parent is looked at, so one set early still reaches weapons as
// they are attached. An unchanged name returns at once without touching the weapons.
void EquipManager::SetWeaponEnchantment(const std::string& name) {
    if (name == weaponEnchantment_) return;
    weaponEnchantment_ = name;
    if (!parent_) return;
    for (const auto& c : items_)
        if (Weapon* weapon = FindObject<Weapon>(c.itemId)) weapon->SetWeaponEnchantment(*parent_, weaponEnchantment_);
}

void EquipManager::SetAttachmentsVisible(const std::string& attachPoint, bool visible) {
    for (const auto& c : items_)
        if (attachPoint == LocationToString(c.location))
            if (Item* item = FindObject<Item>(c.itemId)) item->SetVisibility(visible);
}

// The attach point is stored with the prop's id so that RemovePropAttachment can show the right
// items even if the prop object has gone by then.
void EquipManager::AddPropAttachment(Prop& prop) {
    if (!parent_) return;
    HideAttachments(prop.GetAttachPoint());
    prop.AttachProp(*parent_);
    props_[prop.GetObjectId()] = prop.GetAttachPoint();
}

// The entry goes with the prop: nothing needs it once the prop has let go.
void EquipManager::RemovePropAttachment(uint32_t propId) {
    auto it = props_.find(propId);
    if (it == props_.end()) return;
    ShowAttachments(it->second);
    if (Prop* prop = FindObject<Prop>(propId); prop && parent_) prop->DetachProp(*parent_);
    props_.erase(it);
}

bool EquipManager::HasItem(uint32_t id) const {
    return std::any_of(items_.begin(), items_.end(), [id](const EquipManagerContainer& c) { return c.itemId == id; });
}

bool EquipManager::HasItem(const std::string& recordName) const {
    return std::any_of(items_.begin(), items_.end(), [&](const EquipManagerContainer& c) {
        const Item* item = FindObject<Item>(c.itemId);
        return item && FileNamesEqual(item->GetObjectName(), recordName);
    });
}

uint32_t EquipManager::GetItemId(EquipLocations location) const {
    for (const auto& c : items_)
        if (c.location == location) return c.itemId;
    return 0;
}

// Goes by the recorded location and then checks the kind, so a sword in the left hand gives 0.
uint32_t EquipManager::GetArmorId() const {
    uint32_t id = GetItemId(EquipLocations::LeftHand);
    return FindObject<Armor>(id) ? id : 0;
}

// Goes by the hand an item is shown in, not the one it was equipped in. For a lone left sword
// shown in the right hand this gives the sword and GetWeaponIdLeft gives 0, so one weapon is not
// counted twice. The id need not be a weapon's; the callers test the kind.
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
    return FindObject<Weapon>(id) ? id : 0;
}

uint32_t EquipManager::GetLeftHandWeapon() const {
    uint32_t id = GetWeaponIdLeft();
    return FindObject<Weapon>(id) ? id : 0;
}

uint32_t EquipManager::GetLeftHandShield() const {
    uint32_t id = GetWeaponIdLeft();
    return FindObject<WeaponArmor_Shield>(id) ? id : 0;
}

const Weapon* EquipManager::FindRightHandWeapon() const { return FindObject<Weapon>(GetWeaponIdRight()); }
const Weapon* EquipManager::FindLeftHandWeapon() const { return FindObject<Weapon>(GetWeaponIdLeft()); }

EquipManager_HandState EquipManager::GetHandState() const {
    return HandStateOf(FindRightHandWeapon(), FindLeftHandWeapon());
}

// Takes the weapons by the hand they are shown in, so a melee weapon on the left is there beside
// something on the right. Two swords give DualWielded; a single sword, passed as right, gives
// SingleHanded.
EquipManager_HandState EquipManager::HandStateOf(const Weapon* right, const Weapon* left) {
    // The left hand decides first; a left-hand weapon of another kind leaves it to the right.
    if (left) {
        switch (left->GetWeaponType()) {
            case Weapon_Axe:
            case Weapon_Sword:
            case Weapon_Mace: return EquipManager_HandState::DualWielded;
            case Weapon_Bow: return EquipManager_HandState::Bow;
            case Weapon_Staff: return EquipManager_HandState::Staff;
            default: break;
        }
    }
    if (right) {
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

// Locations without a point of their own borrow another: a ring uses the right hand and an amulet
// the head. Other locations give the character's own coordinates, and with no parent the result is
// a default one.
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
