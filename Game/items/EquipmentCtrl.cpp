/*
 * Decides what a character wears in its body slots and two weapon sets, and requests that items be
 * attached or detached to match. A caller asks whether an item can be placed and then places it;
 * placing gives back the id of the item displaced, so it is not lost. Requests go through the
 * ControllerCharacter, while the attached flags record what was last asked for. An item can stay
 * in its slot unattached, because its requirements are not met or its weapon set is inactive, and
 * the Sift methods bring flags and requests back into line when either changes. Streaming makes
 * the items anew and attaches them through the parent directly.
 */
#include "Game/items/EquipmentCtrl.h"

#include <algorithm>
#include <cmath>

#include "Engine/IOStream.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerCharacter.h"
#include "Game/items/Armor.h"
#include "Game/items/EquipManager.h"
#include "Game/items/Item.h"

namespace GAME {

// Gives, as a mask, the types that may sit in the other hand beside this one: a spear admits only
// a shield, and a bow or staff admits nothing. The pairs are mutual, for example shield lists
// spear and spear lists shield. A new pair has to be entered on both sides, because a check reads
// only the mask of the hand that is already filled.
uint32_t EquipmentHandCompatibility(int32_t handType) {
    switch (handType) {
        case EquipmentHand_LeftMelee: return EquipmentHand_RightMelee;
        case EquipmentHand_RightMelee: return EquipmentHand_LeftMelee | EquipmentHand_Shield;
        case EquipmentHand_Bow: return 0;
        case EquipmentHand_Spear: return EquipmentHand_Shield;
        case EquipmentHand_Staff: return 0;
        case EquipmentHand_Shield: return EquipmentHand_RightMelee | EquipmentHand_Spear;
        default: return kEquipmentHandAll;
    }
}

namespace {

// Every type but the left-hand melee weapon, which needs dual weapons allowed.
constexpr uint32_t kSingleWeaponHands = 62;

// Without a controller nothing is sent, so SetController has to come before items are placed if
// their requests are to go out.
void SendAttach(ControllerCharacter* controller, uint32_t id, EquipLocations location) {
    if (controller) controller->SendEquipAttachAction(id, location);
}

void SendDetach(ControllerCharacter* controller, uint32_t id) {
    if (controller) controller->SendEquipDetachAction(id);
}

// Drops the fraction, so 12.9 counts as 12, and turns zero, negative and NaN totals into 0. The
// upper bound is 2^32 - 256, the largest float below 2^32; converting a larger float to a 32-bit
// unsigned integer would be undefined.
unsigned int WholeAttribute(const Character& parent, int type) {
    const float total = parent.GetTotalCharAttribute(CharAttributeType(type));
    return total > 0.0f ? static_cast<unsigned int>(std::min(total, 4294967040.0f)) : 0u;
}

// Ignoring requirements wins over everything, even a null item. Without a parent the item is
// judged against attributes of 0, so it passes only if IsItemAvailable accepts that.
bool RequirementsMet(const Character* parent, bool ignore, Item* item) {
    if (ignore) return true;
    if (!item) return false;
    if (!parent) return item->IsItemAvailable(nullptr, 0, 0, 0);
    return item->IsItemAvailable(parent, WholeAttribute(*parent, 1), WholeAttribute(*parent, 2),
                                 WholeAttribute(*parent, 3));
}

// Writes the slot's item, or reads one into it: a read item is made from its
// description, listed in the parent's inventory and, when the record says it
// was attached, attached at once. Returns the item made (null for none). An
// item is made only for a parent: with none it would belong to nobody.
Item* StreamRecord(IOStream* stream, Character* parent, EquipmentCtrl::EquipmentInfo& slot, EquipLocations location) {
    ItemReplicaInfo replica;
    bool attached = slot.attached;
    if (!stream->IsReading()) {
        // With no item found the replica goes out in its default state. The record is still
        // written, so the records after it keep their place in the stream.
        if (const Item* item = FindObject<Item>(slot.itemId)) item->GetItemReplicaInfo(replica);
        replica.StreamPropertiesAttached(stream, attached);
        return nullptr;
    }
    if (!replica.StreamPropertiesAttached(stream, attached)) return nullptr;
    slot.attached = attached;
    // The object id from the stream is not reused; the slot takes the id of the object made below.
    replica.objectId = 0;
    if (replica.baseName.empty()) return nullptr;
    if (!parent) {
        gEngine->Log(1, "EquipmentCtrl: equipment item %s read without a character is not made", replica.baseName.c_str());
        return nullptr;
    }
    Item* item = Item::CreateItem(replica);
    if (!item) return nullptr;
    slot.itemId = item->GetObjectId();
    slot.location = location;
    parent->GetInventory().AddItemToInventory(slot.itemId, true);
    // Calls the parent itself instead of sending a controller request as the placing methods do.
    // The streamed flag alone decides here; requirements are tested again at the next Sift.
    if (slot.attached) parent->AttachItemAction(slot.itemId, location);
    return item;
}

}  // namespace

// ---- Weapon sets ----

void EquipmentCtrl::WeaponSet::SetIgnoreRequirements(bool ignore) {
    // Each set has its own copy of this flag, separate from the one in EquipmentCtrl. The Sift
    // applies it at once to weapons held back by their requirements.
    ignoreRequirements_ = ignore;
    Sift();
}

// Weapons of an inactive set keep their hands but are detached by the Sift. Making the set active
// again attaches those whose requirements are met.
void EquipmentCtrl::WeaponSet::SetInactive(bool inactive) {
    inactive_ = inactive;
    Sift();
}

// The flag counts in CanItemBePlaced. SiftHand does not look at it, so a change here leaves
// weapons already in hand where they are.
void EquipmentCtrl::WeaponSet::SetAllowDualWeapons(bool allow) {
    allowDualWeapons_ = allow;
    Sift();
}

// A two-handed weapon is stored in one hand but fills both, so an empty hand answers with the
// two-handed weapon of the other. Both getters then return the same id, which must not be counted
// as two items.
uint32_t EquipmentCtrl::WeaponSet::GetItem_HandRight() const {
    if (right_.info.itemId) return right_.info.itemId;
    return IsTwoHanded(left_.type) ? left_.info.itemId : 0;
}

uint32_t EquipmentCtrl::WeaponSet::GetItem_HandLeft() const {
    if (left_.info.itemId) return left_.info.itemId;
    return IsTwoHanded(right_.type) ? right_.info.itemId : 0;
}

bool EquipmentCtrl::WeaponSet::AreRequirementsMet(Item* item) const {
    return RequirementsMet(parent_, ignoreRequirements_, item);
}

// The unnamed flag is not written, so it keeps the value the caller gave it.
bool EquipmentCtrl::WeaponSet::CanItemBePlaced_HandRight(uint32_t id, bool&, bool onlyIfEmpty) const {
    return CanItemBePlaced(true, id, onlyIfEmpty);
}

bool EquipmentCtrl::WeaponSet::CanItemBePlaced_HandLeft(uint32_t id, bool&, bool onlyIfEmpty) const {
    return CanItemBePlaced(false, id, onlyIfEmpty);
}

// Only answers the question and changes nothing. The type is taken for the hand asked about, as an
// item may report different types for right and left. A two-handed weapon stored in the other hand
// counts as filling this one, so onlyIfEmpty refuses there too.
bool EquipmentCtrl::WeaponSet::CanItemBePlaced(bool rightHand, uint32_t id, bool onlyIfEmpty) const {
    const Hand& other = rightHand ? left_ : right_;
    const uint32_t mine = rightHand ? GetItem_HandRight() : GetItem_HandLeft();
    const uint32_t beside = rightHand ? GetItem_HandLeft() : GetItem_HandRight();
    if (onlyIfEmpty && mine) return false;
    Item* item = FindObject<Item>(id);
    if (!item) return false;
    const int32_t type = rightHand ? item->GetRightHandType() : item->GetLeftHandType();
    const bool twoHanded = IsTwoHanded(type);
    if (onlyIfEmpty && twoHanded && beside) return false;
    // PlaceItem can hand back only one displaced id, so a two-handed weapon is refused over two
    // separate items. Over a sword and a shield it is refused; over the shield alone it can pass,
    // unless onlyIfEmpty is set.
    if (twoHanded && right_.info.itemId && left_.info.itemId && right_.info.itemId != left_.info.itemId) return false;
    const uint32_t allowed = allowDualWeapons_ ? kEquipmentHandAll : kSingleWeaponHands;
    // A two-handed weapon on either side makes PlaceItem clear the other hand, so that hand's mask
    // does not count. Otherwise the mask narrows the choice: beside a right-hand melee weapon it
    // admits left-hand melee and shield, and without dual weapons only the shield is left.
    const uint32_t admitted = IsTwoHanded(other.type) || twoHanded ? allowed : allowed & other.mask;
    if ((static_cast<uint32_t>(type) & admitted) == 0) return false;
    return AreRequirementsMet(item);
}

// Requests a detach only for an active set, as the weapons of an inactive one are not attached.
// Type and mask are reset along with the id, so the removed item no longer limits what the other
// hand may take.
void EquipmentCtrl::WeaponSet::Clear(Hand& hand) {
    if (hand.info.itemId && !inactive_) SendDetach(controller_, hand.info.itemId);
    hand = Hand();
}

void EquipmentCtrl::WeaponSet::PlaceItem_HandRight(uint32_t& id, bool silent) { PlaceItem(true, id, silent); }

void EquipmentCtrl::WeaponSet::PlaceItem_HandLeft(uint32_t& id, bool silent) { PlaceItem(false, id, silent); }

// The left-hand placement does not send a second detach for its hand once it
// has cleared it: that command would carry object id 0.
void EquipmentCtrl::WeaponSet::PlaceItem(bool rightHand, uint32_t& id, bool silent) {
    // The id works both ways: in comes the item to place, or 0 to empty the hand, and out goes the
    // item displaced, or 0. An id that names no live item changes nothing and stays with the
    // caller. Compatibility and requirements are not tested here; CanItemBePlaced has to be asked
    // first.
    Item* item = FindObject<Item>(id);
    if (id && !item) return;
    if (item && !silent) item->PlayDropSound();
    const int32_t type = item ? (rightHand ? item->GetRightHandType() : item->GetLeftHandType()) : EquipmentHand_None;
    Hand& hand = rightHand ? right_ : left_;
    Hand& other = rightHand ? left_ : right_;
    // Must be read before Clear wipes the hand. It also finds a two-handed weapon stored in the
    // other hand, so clearing that hand below does not lose its id.
    uint32_t displaced = rightHand ? GetItem_HandRight() : GetItem_HandLeft();
    Clear(hand);
    if (IsTwoHanded(other.type)) Clear(other);
    // This hand was empty but the new weapon needs both, so whatever the other hand holds is
    // displaced. Placing a two-handed weapon on the right with only a shield on the left clears
    // the shield and returns its id.
    if (!displaced && IsTwoHanded(type)) {
        displaced = other.info.itemId;
        Clear(other);
    }
    if (id) {
        const EquipLocations location = rightHand ? EquipLocations::RightHand : EquipLocations::LeftHand;
        hand.info.itemId = id;
        hand.info.location = location;
        hand.type = type;
        hand.mask = EquipmentHandCompatibility(type);
        // In an inactive set the weapon is only stored; SetInactive(false) later sifts the set and
        // attaches it if its requirements are met.
        if (!inactive_) {
            hand.info.attached = true;
            SendAttach(controller_, id, location);
        }
    }
    id = displaced;
}

// Compares what should be shown with what was last requested and sends a request only when they
// differ, so repeated calls add nothing. The item keeps its place in the hand either way.
void EquipmentCtrl::WeaponSet::SiftHand(Hand& hand) {
    Item* item = FindObject<Item>(hand.info.itemId);
    if (!item) return;
    const bool wanted = !inactive_ && AreRequirementsMet(item);
    if (wanted && !hand.info.attached) {
        hand.info.attached = true;
        SendAttach(controller_, hand.info.itemId, hand.info.location);
    } else if (!wanted && hand.info.attached) {
        hand.info.attached = false;
        SendDetach(controller_, hand.info.itemId);
    }
}

void EquipmentCtrl::WeaponSet::Sift() {
    SiftHand(right_);
    SiftHand(left_);
}

// Returns whether the set holds the id and writes attached only in that case. Id 0 is refused
// first because it would match an empty hand.
bool EquipmentCtrl::WeaponSet::FindAttached(uint32_t id, bool& attached) const {
    if (!id) return false;
    for (const Hand* hand : {&right_, &left_}) {
        if (hand->info.itemId != id) continue;
        attached = hand->info.attached;
        return true;
    }
    return false;
}

// Type and mask are not stored as fields of the hand's record; they are worked out from the item
// just made. When writing, StreamRecord returns null and the hand is left alone.
void EquipmentCtrl::WeaponSet::StreamHand(IOStream* stream, Hand& hand, bool rightHand) {
    const EquipLocations location = rightHand ? EquipLocations::RightHand : EquipLocations::LeftHand;
    if (Item* item = StreamRecord(stream, parent_, hand.info, location)) {
        hand.type = rightHand ? item->GetRightHandType() : item->GetLeftHandType();
        hand.mask = EquipmentHandCompatibility(hand.type);
    }
}

void EquipmentCtrl::WeaponSet::StreamProperties(IOStream* stream) {
    // Reading and writing share this code, so the order of flag, right hand and left hand is the
    // stored layout. Changing it would misread data already written.
    stream->BeginBlock();
    stream->StreamBool("alternate", inactive_);
    StreamHand(stream, right_, true);
    StreamHand(stream, left_, false);
    stream->EndBlock();
}

// ---- The equipment ----

EquipmentCtrl::EquipmentCtrl() {
    // The table is indexed by slot number, so its order must follow the Slot values. Both rings
    // share the Finger location and are told apart only by their slots.
    const EquipLocations locations[kNumSlots] = {EquipLocations::Head,      EquipLocations::Neck,
                                                 EquipLocations::UpperBody, EquipLocations::LowerBody,
                                                 EquipLocations::Finger,    EquipLocations::Finger,
                                                 EquipLocations::Forearm};
    for (int i = 0; i < kNumSlots; ++i) slots_[i].location = locations[i];
}

// Each weapon set has its own parent pointer for requirement checks and streaming, so all three
// are set together.
void EquipmentCtrl::SetParent(Character* parent) {
    parent_ = parent;
    first_.SetParent(parent);
    second_.SetParent(parent);
}

void EquipmentCtrl::SetController(ControllerCharacter* controller) {
    controller_ = controller;
    first_.SetController(controller);
    second_.SetController(controller);
}

uint32_t EquipmentCtrl::GetItem(EquipmentCtrlLocation location) const {
    switch (location) {
        case EquipmentCtrlLocation_Head: return GetItem_Head();
        case EquipmentCtrlLocation_Neck: return GetItem_Neck();
        case EquipmentCtrlLocation_UpperBody: return GetItem_UpperBody();
        case EquipmentCtrlLocation_LowerBody: return GetItem_LowerBody();
        case EquipmentCtrlLocation_Finger1: return GetItem_Finger1();
        case EquipmentCtrlLocation_Finger2: return GetItem_Finger2();
        case EquipmentCtrlLocation_Forearm: return GetItem_Forearm();
        case EquipmentCtrlLocation_HandRight: return GetItem_HandRight();
        case EquipmentCtrlLocation_HandLeft: return GetItem_HandLeft();
        default: return 0;
    }
}

// Goes by the object's class, not by a type stored in the item. Clothing and vestments share the
// upper body slot with body armor, and bracelets share the forearm slot, so such pairs replace
// each other.
bool EquipmentCtrl::SlotAccepts(Slot slot, uint32_t id) const {
    ObjectManager& objects = Objects();
    switch (slot) {
        case kHead: return objects.GetObject<ArmorProtective_Head>(id) != nullptr;
        case kNeck: return objects.GetObject<ArmorJewelry_Amulet>(id) != nullptr;
        case kUpperBody:
            return objects.GetObject<ArmorProtective_UpperBody>(id) || objects.GetObject<ArmorMisc_Vestment>(id) ||
                   objects.GetObject<ArmorMisc_Clothing>(id);
        case kLowerBody: return objects.GetObject<ArmorProtective_LowerBody>(id) != nullptr;
        case kFinger1:
        case kFinger2: return objects.GetObject<ArmorJewelry_Ring>(id) != nullptr;
        case kForearm:
            return objects.GetObject<ArmorProtective_Forearm>(id) || objects.GetObject<ArmorJewelry_Bracelet>(id);
        default: return false;
    }
}

bool EquipmentCtrl::CanPlaceInSlot(Slot slot, uint32_t id, bool onlyIfEmpty) const {
    if (onlyIfEmpty && slots_[slot].itemId) return false;
    // The class test finds a live object of the right kind before its requirements are asked
    // about; id 0 never gets that far.
    if (!id || !SlotAccepts(slot, id)) return false;
    return AreRequirementsMet(FindObject<Item>(id));
}

// Passes false for onlyIfEmpty, since placing on a filled slot swaps the items. The flag is handed
// on to the hand checks only.
bool EquipmentCtrl::CanItemBePlaced(EquipmentCtrlLocation location, uint32_t id, bool& flag) const {
    switch (location) {
        case EquipmentCtrlLocation_Head: return CanItemBePlaced_Head(id, false);
        case EquipmentCtrlLocation_Neck: return CanItemBePlaced_Neck(id, false);
        case EquipmentCtrlLocation_UpperBody: return CanItemBePlaced_UpperBody(id, false);
        case EquipmentCtrlLocation_LowerBody: return CanItemBePlaced_LowerBody(id, false);
        case EquipmentCtrlLocation_Finger1: return CanItemBePlaced_Finger1(id, false);
        case EquipmentCtrlLocation_Finger2: return CanItemBePlaced_Finger2(id, false);
        case EquipmentCtrlLocation_Forearm: return CanItemBePlaced_Forearm(id, false);
        case EquipmentCtrlLocation_HandRight: return CanItemBePlaced_HandRight(id, flag, false, false);
        case EquipmentCtrlLocation_HandLeft: return CanItemBePlaced_HandLeft(id, flag, false, false);
        default: return false;
    }
}

bool EquipmentCtrl::CanItemBePlaced_HandRight(uint32_t id, bool& flag, bool onlyIfEmpty, bool otherSet) const {
    return ChosenSet(otherSet).CanItemBePlaced_HandRight(id, flag, onlyIfEmpty);
}

bool EquipmentCtrl::CanItemBePlaced_HandLeft(uint32_t id, bool& flag, bool onlyIfEmpty, bool otherSet) const {
    return ChosenSet(otherSet).CanItemBePlaced_HandLeft(id, flag, onlyIfEmpty);
}

void EquipmentCtrl::PlaceItem(EquipmentCtrlLocation location, uint32_t& id) {
    switch (location) {
        case EquipmentCtrlLocation_Head: PlaceItem_Head(id, false); break;
        case EquipmentCtrlLocation_Neck: PlaceItem_Neck(id, false); break;
        case EquipmentCtrlLocation_UpperBody: PlaceItem_UpperBody(id, false); break;
        case EquipmentCtrlLocation_LowerBody: PlaceItem_LowerBody(id, false); break;
        case EquipmentCtrlLocation_Finger1: PlaceItem_Finger1(id, false); break;
        case EquipmentCtrlLocation_Finger2: PlaceItem_Finger2(id, false); break;
        case EquipmentCtrlLocation_Forearm: PlaceItem_Forearm(id, false); break;
        case EquipmentCtrlLocation_HandRight: PlaceItem_HandRight(id, false, false); break;
        case EquipmentCtrlLocation_HandLeft: PlaceItem_HandLeft(id, false, false); break;
        default: break;
    }
}

void EquipmentCtrl::PlaceItem_HandRight(uint32_t& id, bool otherSet, bool silent) {
    WeaponSet& set = ChosenSet(otherSet);
    set.PlaceItem_HandRight(id, silent);
    // Applies whenever the second set was the one used, even if the hand was only emptied. The
    // class check has to precede the cast because a parent need not be a Player. RemoveItem calls
    // the sets directly and so does not come through here.
    if (&set == &second_ && parent_ && parent_->GetClassInfo().IsA(Player::classInfo))
        static_cast<Player*>(parent_)->EnableAlternateConfig();
}

void EquipmentCtrl::PlaceItem_HandLeft(uint32_t& id, bool otherSet, bool silent) {
    WeaponSet& set = ChosenSet(otherSet);
    set.PlaceItem_HandLeft(id, silent);
    if (&set == &second_ && parent_ && parent_->GetClassInfo().IsA(Player::classInfo))
        static_cast<Player*>(parent_)->EnableAlternateConfig();
}

// Returns the item the caller is left with: the one that was in the slot, 0 if it was empty, or
// the given id itself when it names no live item, in which case the slot is unchanged. Id 0
// empties the slot. The old item's detach is requested before the new one's attach. Neither class
// nor requirements are tested here; CanPlaceInSlot does that.
uint32_t EquipmentCtrl::SwapEquipItem(Slot slot, uint32_t id, bool silent) {
    if (id) {
        Item* item = FindObject<Item>(id);
        if (!item) return id;
        if (!silent) item->PlayDropSound();
    }
    EquipmentInfo& info = slots_[slot];
    const uint32_t old = info.itemId;
    if (old) {
        info.attached = false;
        SendDetach(controller_, old);
    }
    info.itemId = id;
    if (id) {
        info.attached = true;
        SendAttach(controller_, id, info.location);
    }
    return old;
}

// Takes the item out of its slot or hand without destroying it, and returns false if it is not
// worn. Both weapon sets are searched, the inactive one included.
bool EquipmentCtrl::RemoveItem(uint32_t id) {
    if (!id) return false;
    // Stream order, not member order.
    for (Slot slot : {kHead, kNeck, kUpperBody, kLowerBody, kForearm, kFinger1, kFinger2}) {
        if (slots_[slot].itemId != id) continue;
        SwapEquipItem(slot, 0, true);
        return true;
    }
    for (WeaponSet* set : {&first_, &second_}) {
        uint32_t none = 0;
        // A two-handed weapon stored on the left also answers as the right-hand item. Emptying the
        // right hand still removes it, because PlaceItem clears the other hand when that holds a
        // two-handed weapon. The removed id comes back in none and is dropped.
        if (set->GetItem_HandRight() == id) {
            set->PlaceItem_HandRight(none, true);
            return true;
        }
        if (set->GetItem_HandLeft() == id) {
            set->PlaceItem_HandLeft(none, true);
            return true;
        }
    }
    return false;
}

// Uses only empty places, so nothing is displaced and the results of the swaps can be ignored. The
// first match wins: one ring goes to Finger1 and the next to Finger2. Hands come after the body
// slots, right before left, and with otherSet false.
bool EquipmentCtrl::AutoInsertItem(uint32_t id) {
    if (!FindObject<Item>(id)) return false;
    for (Slot slot : {kHead, kNeck, kUpperBody, kLowerBody, kForearm, kFinger1, kFinger2}) {
        if (!CanPlaceInSlot(slot, id, true)) continue;
        SwapEquipItem(slot, id, true);
        return true;
    }
    bool flag = false;
    if (CanItemBePlaced_HandRight(id, flag, true, false)) {
        PlaceItem_HandRight(id, false, true);
        return true;
    }
    if (CanItemBePlaced_HandLeft(id, flag, true, false)) {
        PlaceItem_HandLeft(id, false, true);
        return true;
    }
    return false;
}

// Being worn is not enough: an item whose requirements are not met, or a weapon in the inactive
// set, is found here but gives false.
bool EquipmentCtrl::IsItemAttached(uint32_t id) const {
    if (!id) return false;
    for (const EquipmentInfo& slot : slots_)
        if (slot.itemId == id) return slot.attached;
    bool attached = false;
    if (first_.FindAttached(id, attached) || second_.FindAttached(id, attached)) return attached;
    return false;
}

bool EquipmentCtrl::AreRequirementsMet(Item* item) const { return RequirementsMet(parent_, ignoreRequirements_, item); }

// Follows the same rule as SiftHand without the inactive test, as body slots belong to both weapon
// sets. An item that no longer meets its requirements stays in the slot and is attached again once
// they are met.
void EquipmentCtrl::SiftSlot(EquipmentInfo& slot) {
    Item* item = FindObject<Item>(slot.itemId);
    if (!item) return;
    const bool met = AreRequirementsMet(item);
    if (met && !slot.attached) {
        slot.attached = true;
        SendAttach(controller_, slot.itemId, slot.location);
    } else if (!met && slot.attached) {
        slot.attached = false;
        SendDetach(controller_, slot.itemId);
    }
}

void EquipmentCtrl::AttributesHaveChanged() {
    for (EquipmentInfo& slot : slots_) SiftSlot(slot);
    first_.Sift();
    second_.Sift();
}

// AttributesHaveChanged applies the new value to the body slots, but the weapon sets still hold
// their old copies at that point. Their own setters store the flag and sift once more.
void EquipmentCtrl::SetIgnoreRequirements(bool ignore) {
    ignoreRequirements_ = ignore;
    AttributesHaveChanged();
    first_.SetIgnoreRequirements(ignore);
    second_.SetIgnoreRequirements(ignore);
}

// Leaves exactly one weapon set active: true makes the first inactive and the second active, and
// false does the reverse.
void EquipmentCtrl::SetAlternateEquipment(bool useAlternate) {
    useAlternate_ = useAlternate;
    first_.SetInactive(useAlternate);
    second_.SetInactive(!useAlternate);
    AttributesHaveChanged();
}

void EquipmentCtrl::SetAllowDualWeapons(bool allow) {
    first_.SetAllowDualWeapons(allow);
    second_.SetAllowDualWeapons(allow);
    AttributesHaveChanged();
}

void EquipmentCtrl::StreamSlot(IOStream* stream, EquipmentInfo& slot) {
    StreamRecord(stream, parent_, slot, slot.location);
}

// The slots are streamed with the forearm before the two fingers, unlike the slot table in the
// constructor, and that order must stay for stored data to be read back. useAlternate_ is streamed
// as a plain value without calling SetAlternateEquipment; each weapon set streams its own inactive
// flag to go with it.
void EquipmentCtrl::StreamProperties(IOStream* stream) {
    if (!stream) return;
    stream->BeginBlock();
    stream->StreamBool("useAlternate", useAlternate_);
    for (Slot slot : {kHead, kNeck, kUpperBody, kLowerBody, kForearm, kFinger1, kFinger2})
        StreamSlot(stream, slots_[slot]);
    first_.StreamProperties(stream);
    second_.StreamProperties(stream);
    stream->EndBlock();
}

}  // namespace GAME
