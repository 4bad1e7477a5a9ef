// The armour and weapon kinds: the types each reports, written from the
// kinds' table, checked against the registered classes made by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Game/items/Armor.h"
#include "Game/items/Weapon.h"
#include "Game/items/WeaponArmor_Shield.h"

namespace GAME {
namespace {

// One expected row per kind, filled by position. The two hand fields share one type, right before
// left, so swapping them in a row still compiles. The reference binds to the class's own classInfo
// and copies nothing.
struct KindRow {
    const RTTI_ClassInfo& info;
    Item_Type itemType;
    Market_TypeEnum market;
    EquipmentHandTypes right;
    EquipmentHandTypes left;
    bool armor;
};

// The answers are asked through ItemEquipment, so a missing or wrong override in a derived kind
// shows up here. The plain Armor and Weapon rows pin what a kind reports without such overrides:
// no item type, the miscellaneous market and no hand.
TEST(ArmorWeaponKinds, ReportTheirItemMarketAndHandTypes) {
    const KindRow rows[] = {
        {Armor::classInfo, ItemType_None, MarketType_Miscellaneous, EquipmentHand_None, EquipmentHand_None, true},
        {ArmorJewelry_Ring::classInfo, ItemType_Finger, MarketType_Miscellaneous, EquipmentHand_None, EquipmentHand_None, true},
        // A bracelet and forearm armour share a type, as do a vestment and body armour.
        {ArmorJewelry_Bracelet::classInfo, ItemType_Forearm, MarketType_Miscellaneous, EquipmentHand_None, EquipmentHand_None, true},
        {ArmorJewelry_Amulet::classInfo, ItemType_Neck, MarketType_Miscellaneous, EquipmentHand_None, EquipmentHand_None, true},
        {ArmorMisc_Vestment::classInfo, ItemType_UpperBody, MarketType_Armor, EquipmentHand_None, EquipmentHand_None, true},
        {ArmorMisc_Clothing::classInfo, ItemType_Clothing, MarketType_Armor, EquipmentHand_None, EquipmentHand_None, true},
        {ArmorProtective_Head::classInfo, ItemType_Head, MarketType_Armor, EquipmentHand_None, EquipmentHand_None, true},
        {ArmorProtective_UpperBody::classInfo, ItemType_UpperBody, MarketType_Armor, EquipmentHand_None, EquipmentHand_None, true},
        {ArmorProtective_LowerBody::classInfo, ItemType_LowerBody, MarketType_Armor, EquipmentHand_None, EquipmentHand_None, true},
        {ArmorProtective_Forearm::classInfo, ItemType_Forearm, MarketType_Armor, EquipmentHand_None, EquipmentHand_None, true},
        {Weapon::classInfo, ItemType_None, MarketType_Miscellaneous, EquipmentHand_None, EquipmentHand_None, false},
        // Melee weapons may be held in either hand.
        {WeaponMelee_Sword::classInfo, ItemType_Weapon, MarketType_MeleeWeapons, EquipmentHand_RightMelee, EquipmentHand_LeftMelee, false},
        {WeaponMelee_Axe::classInfo, ItemType_Weapon, MarketType_MeleeWeapons, EquipmentHand_RightMelee, EquipmentHand_LeftMelee, false},
        {WeaponMelee_Mace::classInfo, ItemType_Weapon, MarketType_MeleeWeapons, EquipmentHand_RightMelee, EquipmentHand_LeftMelee, false},
        // The spear is right-handed; the bow and the staff are held in the left hand.
        {WeaponHunting_Bow::classInfo, ItemType_Weapon, MarketType_RangedWeapons, EquipmentHand_None, EquipmentHand_Bow, false},
        {WeaponHunting_Spear::classInfo, ItemType_Weapon, MarketType_RangedWeapons, EquipmentHand_Spear, EquipmentHand_None, false},
        {WeaponMagical_Staff::classInfo, ItemType_Weapon, MarketType_RangedWeapons, EquipmentHand_None, EquipmentHand_Staff, false},
        {WeaponArmor_Shield::classInfo, ItemType_WeaponArmor, MarketType_Armor, EquipmentHand_None, EquipmentHand_Shield, false},
    };
    for (const KindRow& row : rows) {
        // All rows run through the same checks, so the class name is added to a failure message to
        // tell which row it came from.
        SCOPED_TRACE(row.info.GetName());
        // FindFactory is handed the class's own name and its result is used as the finished
        // object, not as a factory. The static_cast checks nothing at run time, so a row may name
        // only classes derived from ItemEquipment. The unique_ptr deletes the object at the end of
        // its row.
        std::unique_ptr<ItemEquipment> item(static_cast<ItemEquipment*>(row.info.FindFactory(row.info.GetName())));
        // An ASSERT leaves the whole test, so after a failed creation the remaining rows are not
        // checked.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetItemType(), row.itemType);
        EXPECT_EQ(item->GetItemMarketType(), row.market);
        // The two hands are checked apart because a kind may fill one of them: the bow's row
        // expects none on the right and Bow on the left.
        EXPECT_EQ(item->GetRightHandType(), row.right);
        EXPECT_EQ(item->GetLeftHandType(), row.left);
        EXPECT_EQ(item->IsArmor(), row.armor);
    }
}

}  // namespace
}  // namespace GAME
