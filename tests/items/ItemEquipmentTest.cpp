/*
 * Checks that an item built from a description keeps its own identity and gets its defences from
 * its record and affixes in a fixed order, scaled and reproducible by seed. Build() creates an
 * item from a record, hands it a description and initializes it, in that order, and Names() and
 * Value() then read the finished defence store by position. Because values are looked up by index,
 * the tests depend on base attributes standing before those of the affixes. The last test skips
 * Build() and initializes an item that has no record.
 */
#include "Game/items/ItemEquipment.h"

#include <gtest/gtest.h>

#include "Engine/ObjectManager.h"
#include "Game/attributes/CombatAttributeAccumulator.h"
#include "Game/items/Armor.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Build() returns an object made by the object manager, so the tests hold plain pointers and do
// not delete them.
class ItemEquipmentTest : public EngineTest {
protected:
    // An item of the record, built from a description with the affixes and seed.
    template <class T>
    T* Build(const std::string& path, const std::string& prefix, const std::string& suffix, uint32_t seed) {
        T* item = Objects().CreateObjectFromFile<T>(path);
        // A null result is passed on, and the tests check it with ASSERT_TRUE before they use the
        // item.
        if (!item) return nullptr;
        ItemReplicaInfo description;
        // The base name and object id here are wrong on purpose for each item built.
        // SetItemReplicaInfo has to keep the item's own values in their place, which the first
        // test checks.
        description.baseName = "Records/Items/Other.dbr";
        description.objectId = 999;
        description.prefixName = prefix;
        description.suffixName = suffix;
        description.seed = seed;
        item->SetItemReplicaInfo(description);
        item->InitializeItem();
        return item;
    }

    // Keeps the order of the store, so comparing the result also checks the order in which the
    // attributes were built.
    static std::vector<std::string> Names(const ItemEquipment& item) {
        std::vector<std::string> names;
        for (const auto& attribute : item.GetDefenseAttributeStore().GetAttributes())
            names.push_back(attribute->GetClassName());
        return names;
    }
    // A wrong index makes at() throw and an attribute of another kind makes the reference cast
    // throw. Either way the test fails instead of reading a meaningless value.
    static float Value(const ItemEquipment& item, size_t index) {
        return dynamic_cast<const DefenseAttribute_Typical&>(*item.GetDefenseAttributeStore().GetAttributes().at(index))
            .GetValue(1);
    }
};

TEST_F(ItemEquipmentTest, DescriptionKeepsTheItemsOwnIdAndRecord) {
    AddRecord("Records/Items/Ring.dbr", "Class = ItemEquipment\n");
    auto* ring = Build<ItemEquipment>("Records/Items/Ring.dbr", "", "", 3);
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->GetItemReplicaInfo().baseName, "Records/Items/Ring.dbr");
    EXPECT_EQ(ring->GetItemReplicaInfo().objectId, ring->GetObjectId());
    EXPECT_EQ(ring->GetItemReplicaInfo().seed, 3u);
    EXPECT_TRUE(ring->IsInitialized());
}

TEST_F(ItemEquipmentTest, ArmourGetsItsProtectionAndEveryItemItsAffixDefences) {
    AddRecord("Records/Items/Mail.dbr", "Class = Armor\ndefensiveProtection = 30\ndefensiveFire = 10\n");
    AddRecord("Records/Items/Ring.dbr", "Class = ItemEquipment\ndefensiveFire = 10\n");
    AddRecord("Records/Affixes/OfFire.dbr", "defensiveFire = 5\nlootRandomizerJitter = 0\n");
    auto* mail = Build<Armor>("Records/Items/Mail.dbr", "", "Records/Affixes/OfFire.dbr", 11);
    auto* ring = Build<ItemEquipment>("Records/Items/Ring.dbr", "Records/Affixes/OfFire.dbr", "", 11);
    ASSERT_TRUE(mail && ring);
    EXPECT_TRUE(mail->IsArmor());
    EXPECT_FALSE(ring->IsArmor());
    // The armour's protection comes first, then the record's fire defence, then the one from the
    // suffix. The two fire defences stay separate entries and are added only when they are
    // accumulated.
    EXPECT_EQ(Names(*mail), (std::vector<std::string>{"DefenseAttribute_BaseProtectionAbsorption",
                                                      "DefenseAttributeAbs_Fire", "DefenseAttributeAbs_Fire"}));
    EXPECT_EQ(Names(*ring), (std::vector<std::string>{"DefenseAttributeAbs_Fire", "DefenseAttributeAbs_Fire"}));
    EXPECT_EQ(Value(*ring, 1), 5.0f) << "the affix without jitter keeps its value";
    EXPECT_EQ(mail->GetDefenseAttributeStore().GetRandomGen(), nullptr) << "the generator lives for the build only";

    CombatAttributeAccumulator acc;
    ring->GetDefenseAttributes(acc);
    // The record's own defence may be jittered by the seed, so the expected total reads it from
    // the item instead of assuming 10. The affix has its jitter set to 0 and adds exactly 5.
    EXPECT_EQ(acc.GetTotalDefenseType(CombatAttributeType::Fire), Value(*ring, 0) + 5.0f) << "at level 1";
    EXPECT_EQ(ring->GetDefenseCostInfo().count, 2);
}

TEST_F(ItemEquipmentTest, EqualDescriptionsBuildEqualItemsAndAffixesScale) {
    AddRecord("Records/Items/Ring.dbr", "Class = ItemEquipment\ndefensiveFire = 40\ndefensiveCold = 40\n"
                                        "attributeScalePercent = 5\n");
    AddRecord("Records/Items/PlainRing.dbr", "Class = ItemEquipment\ndefensiveFire = 40\ndefensiveCold = 40\n");
    AddRecord("Records/Affixes/Fine.dbr", "lootRandomizerScale = 10\n");
    // The ring's own 5 percent and the affix's 10 percent meet in this item. The affix has no
    // defence of its own, so indices 0 and 1 are the two attributes of the record.
    auto* first = Build<ItemEquipment>("Records/Items/Ring.dbr", "Records/Affixes/Fine.dbr", "", 1234);
    auto* second = Build<ItemEquipment>("Records/Items/Ring.dbr", "Records/Affixes/Fine.dbr", "", 1234);
    auto* unscaled = Build<ItemEquipment>("Records/Items/PlainRing.dbr", "", "", 1234);
    ASSERT_TRUE(first && second && unscaled);
    EXPECT_EQ(Value(*first, 0), Value(*second, 0));
    EXPECT_EQ(Value(*first, 1), Value(*second, 1));
    // The same seed draws the same jitter; then 10 + 5 percent.
    EXPECT_EQ(Value(*first, 0), Value(*unscaled, 0) + static_cast<int>(0.15f * Value(*unscaled, 0)));
    EXPECT_EQ(first->GetDefenseCostInfo().base, Value(*first, 0) + Value(*first, 1)) << "cost after scaling";
}

// The item is created from its class name alone and gets neither record nor description.
// Initializing it must still finish and mark it as initialized, with an empty store.
TEST_F(ItemEquipmentTest, MissingBaseRecordLeavesTheItemWithoutAttributes) {
    ItemEquipment* ring = Objects().CreateObject<ItemEquipment>("ItemEquipment");
    ASSERT_TRUE(ring);
    ring->InitializeItem();
    EXPECT_TRUE(ring->IsInitialized());
    EXPECT_TRUE(ring->GetDefenseAttributeStore().GetAttributes().empty());
}

}  // namespace
}  // namespace GAME::test
