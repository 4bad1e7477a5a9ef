// Relics and charms: shards merge up to completion, complete relics draw
// their bonus from their own seed, equipment accepts them by kind, and the
// equipment that holds one takes on its classification, cost and text.
#include "Game/items/ItemRelic.h"

#include <gtest/gtest.h>

#include <string>

#include "Engine/ObjectManager.h"
#include "Game/items/Armor.h"
#include "Game/items/ItemEquipment.h"
#include "Game/items/Weapon.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Supplies two relics, a charm, a bonus table and a helm. Make() creates an item through its
// description as the game code does, with the relic level in var1, and Relic() gives it back as a
// relic.
class Relics : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // The fang fits axes and helmets but not swords, needs five shards, and has three cost
        // entries, fewer than its levels, so that looking past the end of the list can be tested.
        AddRecord("Records/Relics/Fang.dbr",
                  "Class = ItemRelic\ncompletedRelicLevel = 5\nbonusTableName = Records/Relics/FangBonus.dbr\n"
                  "axe = 1\nhelmet = 1\nsword = 0\nitemCost = 10;20;30\nstrengthRequirement = 40\n");
        // Three bonuses of equal weight leave the choice to the seed. With a single entry the test
        // of the repeated draw could not fail.
        AddRecord("Records/Relics/FangBonus.dbr",
                  "Class = LootRandomizerTable\nrandomizerName1 = Records/Relics/BonusA.dbr\nrandomizerWeight1 = 1\n"
                  "randomizerName2 = Records/Relics/BonusB.dbr\nrandomizerWeight2 = 1\n"
                  "randomizerName3 = Records/Relics/BonusC.dbr\nrandomizerWeight3 = 1\n");
        for (const char* bonus : {"A", "B", "C"})
            AddRecord(std::string("Records/Relics/Bonus") + bonus + ".dbr", "characterStrength = 5\n");
        AddRecord("Records/Relics/Everything.dbr",
                  "Class = ItemRelic\ncompletedRelicLevel = 5\namulet = 1\nbracelet = 1\nring = 1\narmband = 1\n"
                  "helmet = 1\ngreaves = 1\nbodyArmor = 1\nshield = 1\nbow = 1\nspear = 1\nstaff = 1\naxe = 1\n"
                  "mace = 1\nsword = 1\n");
        // The charm has no cost list and completes at 3, so its texts and cost differ from those
        // of the fang.
        AddRecord("Records/Relics/Claw.dbr", "Class = ItemCharm\ncompletedRelicLevel = 3\nlevelRequirement = 10\n");
        AddRecord("Records/Items/Helm.dbr", "Class = ArmorProtective_Head\n");
    }

    static Item* Make(const std::string& record, uint32_t level, uint32_t seed = 77) {
        ItemReplicaInfo info;
        info.baseName = record;
        info.var1 = level;
        info.seed = seed;
        Item* item = Item::CreateItem(info);
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns one. A null item is therefore still returned to the caller.
        EXPECT_TRUE(item) << record;
        return item;
    }
    static ItemRelic& Relic(const std::string& record, uint32_t level, uint32_t seed = 77) {
        // The reference cast throws if the record made something other than a relic, or nothing at
        // all, and that ends the test.
        return dynamic_cast<ItemRelic&>(*Make(record, level, seed));
    }
    // Style and text must match on the same line; the position of the line does not matter.
    static bool HasLine(const std::vector<GameTextLine>& lines, GameTextClass style, const std::u16string& text) {
        for (const GameTextLine& line : lines)
            if (line.textClass == style && line.text == text) return true;
        return false;
    }
};

TEST_F(Relics, ShardsMergeUpToCompletionAndNoFurther) {
    // The target needs 5 - 4 = 1 shard, so it takes one and the source keeps 3 - 1 = 2. Shards
    // that are not needed stay where they were.
    ItemRelic& target = Relic("Records/Relics/Fang.dbr", 4);
    ItemRelic& source = Relic("records\\relics\\FANG.dbr", 3);
    ASSERT_TRUE(source.UseRelicOn(&target, false)) << "the same record, however spelled";
    EXPECT_EQ(target.GetRelicLevel(), 5u);
    EXPECT_TRUE(target.IsComplete());
    EXPECT_EQ(target.GetItemReplicaInfo().var1, 5u) << "the level travels as var1";
    EXPECT_EQ(source.GetRelicLevel(), 2u);

    // This is a copy, so the check below can tell whether adding to a complete relic draws a new
    // bonus. AddToRelicLevel returns the number of shards taken, here 0.
    const std::string bonus = target.GetItemReplicaInfo().relicBonus;
    EXPECT_FALSE(bonus.empty());
    EXPECT_EQ(target.AddToRelicLevel(3, false), 0u) << "a complete relic takes nothing";
    EXPECT_EQ(target.GetRelicLevel(), 5u);
    EXPECT_EQ(target.GetItemReplicaInfo().relicBonus, bonus);

    // A complete relic goes into no other relic.
    ItemRelic& shard = Relic("Records/Relics/Fang.dbr", 1);
    EXPECT_FALSE(target.UseRelicOn(&shard, false));
    EXPECT_FALSE(shard.UseRelicOn(&target, false)) << "nor does another relic go into it";
    EXPECT_EQ(shard.GetRelicLevel(), 1u);
    EXPECT_FALSE(shard.UseRelicOn(&Relic("Records/Relics/Claw.dbr", 1), false)) << "another record";
}

TEST_F(Relics, TheSameRelicAlwaysDrawsTheSameBonus) {
    std::string drawn[2];
    for (std::string& name : drawn) {
        // Each round makes a separate relic from the same record and seed and completes it by
        // going from 4 to 5. The bonus is drawn at that step, so equal names show that the seed
        // alone decides.
        ItemRelic& relic = Relic("Records/Relics/Fang.dbr", 4, 1234);
        relic.AddToRelicLevel(1, false);
        name = relic.GetItemReplicaInfo().relicBonus;
    }
    EXPECT_FALSE(drawn[0].empty());
    EXPECT_EQ(drawn[0], drawn[1]);
    // Made again from its description, the relic keeps its bonus.
    ItemReplicaInfo info;
    // No seed is given this time. The bonus named in the description is used as it stands, and its
    // attributes are loaded without another draw.
    info.baseName = "Records/Relics/Fang.dbr";
    info.var1 = 5;
    info.relicBonus = drawn[0];
    auto& again = dynamic_cast<ItemRelic&>(*Item::CreateItem(info));
    EXPECT_EQ(again.GetCompletionAttributes().GetRecordName(), drawn[0]);
}

TEST_F(Relics, EquipmentAcceptsARelicByItsKindFlags) {
    ItemRelic& fang = Relic("Records/Relics/Fang.dbr", 1);
    ItemRelic& any = Relic("Records/Relics/Everything.dbr", 1);
    const struct {
        const char* className;
        bool fang;
        bool any;
        const char* why;
    } rows[] = {
        {"WeaponMelee_Sword", false, true, "\"sword\" is false"},
        {"WeaponMelee_Axe", true, true, "\"axe\" is true"},
        {"ArmorProtective_Head", true, true, "\"helmet\" is true"},
        {"ArmorMisc_Vestment", false, false, "vestments take no relic"},
        {"ArmorMisc_Clothing", false, false, "clothing takes no relic"},
    };
    for (const auto& row : rows) {
        // The targets are made from their class names without a record, so the class alone decides
        // which flag of the relic is consulted.
        auto* target = Objects().CreateObject<ItemEquipment>(row.className);
        ASSERT_TRUE(target) << row.className;
        bool toItem = false;
        EXPECT_EQ(fang.CanRelicBeUsedOn(target, toItem), row.fang) << row.why;
        // The flag is set even when the relic is refused, as in the sword row. It tells that the
        // relic would go into the item rather than into a relic already there, not that it fits.
        EXPECT_TRUE(toItem) << "equipment without a relic";
        EXPECT_EQ(any.CanRelicBeUsedOn(target, toItem), row.any) << row.why;
    }
}

TEST_F(Relics, CostTakesTheEntryOfTheLevelWithoutRounding) {
    const struct {
        uint32_t level;
        unsigned int cost;
        const char* why;
    } rows[] = {
        {1, 10, "the first entry"}, {3, 30, "the third"}, {7, 30, "past the list: the last"},
    };
    // The level counts from 1, so level 3 reads the third entry of 10;20;30.
    for (const auto& row : rows) EXPECT_EQ(Relic("Records/Relics/Fang.dbr", row.level).GetItemCost(false), row.cost) << row.why;
    ItemRelic& zero = Relic("Records/Relics/Fang.dbr", 1);
    // Zero is set after the relic was made, the state a relic is left in once its shards are used
    // up. It has no entry of its own and falls back to the last one.
    zero.SetRelicLevel(0);
    EXPECT_EQ(zero.GetItemCost(false), 30u) << "level 0 takes the last entry";

    AddRecord("Records/Relics/Scaled.dbr", "Class = ItemRelic\ncompletedRelicLevel = 5\nitemCost = 15\nitemCostScalePercent = 10\n");
    // 15 raised by 10 percent is 16.5. The result is cut off here, while the equipment cost
    // formula adds 0.5 first.
    EXPECT_EQ(Relic("Records/Relics/Scaled.dbr", 1).GetItemCost(false), 16u) << "16.5 truncated";
    EXPECT_EQ(Relic("Records/Relics/Claw.dbr", 1).GetItemCost(false), 0u) << "no cost list";
}

TEST_F(Relics, ACharmSpeaksOfAnimalPartsButSharesTheErrorText) {
    std::vector<GameTextLine> charm, relic;
    Relic("Records/Relics/Claw.dbr", 1).GetUIDisplayText(nullptr, charm);
    Relic("Records/Relics/Fang.dbr", 2).GetUIDisplayText(nullptr, relic);
    // The tags have no translation here, so the text shows the tag names with their arguments:
    // level 1 of 3 for the charm and 2 of 5 for the relic.
    EXPECT_TRUE(HasLine(charm, GameTextClass::ItemRelicNumber, u"tagAnimalPartRatio(tagAnimalPart,1,3)"));
    EXPECT_TRUE(HasLine(relic, GameTextClass::ItemRelicNumber, u"tagRelicRatio(tagRelicShard,2,5)"));
    // Neither's requirements are met without a character.
    EXPECT_TRUE(HasLine(charm, GameTextClass::ItemDirections, u"tagRelicError"));
    EXPECT_TRUE(HasLine(relic, GameTextClass::ItemDirections, u"tagRelicError"));
}

TEST_F(Relics, EquipmentTakesTheRelicsClassificationCostRequirementsAndText) {
    auto& helm = dynamic_cast<ItemEquipment&>(*Make("Records/Items/Helm.dbr", 0));
    // Read before the relic goes in, because the later cost has to be this value plus the relic's
    // own.
    const unsigned int ownCost = helm.GetItemCost(false);
    ItemRelic& fang = Relic("Records/Relics/Fang.dbr", 2);
    ASSERT_TRUE(fang.UseRelicOn(&helm, false));
    EXPECT_EQ(fang.GetRelicLevel(), 0u) << "all of it went into the helm";
    ASSERT_TRUE(helm.HasRelic());
    EXPECT_EQ(helm.GetItemReplicaInfo().relicName, "Records/Relics/Fang.dbr");
    EXPECT_EQ(helm.GetItemReplicaInfo().var1, 2u);
    EXPECT_EQ(helm.GetItemClassification(), ItemClassification_Relic);
    // The helm holds level 2, so the relic adds the second entry of 10;20;30.
    EXPECT_EQ(helm.GetItemCost(false), ownCost + 20);
    // The helm's record asks for no strength, so the 40 comes from the relic.
    EXPECT_EQ(helm.GetStrengthRequirement(), 40u);
    std::vector<GameTextLine> lines;
    helm.GetUIDisplayText(nullptr, lines);
    EXPECT_TRUE(HasLine(lines, GameTextClass::ItemRelicNumber, u"tagRelicRatio(tagRelicShard,2,5)"));

    // More shards of the same relic go into the one the helm holds.
    ItemRelic& more = Relic("Records/Relics/Fang.dbr", 4);
    // The helm already holds two shards, so it takes three more and leaves 4 - 3 = 1. The bonus is
    // drawn inside the helm and kept in the helm's description, not in that of the relic being
    // used.
    ASSERT_TRUE(more.UseRelicOn(&helm, false));
    EXPECT_EQ(more.GetRelicLevel(), 1u);
    EXPECT_EQ(helm.GetItemReplicaInfo().var1, 5u);
    EXPECT_FALSE(helm.GetItemReplicaInfo().relicBonus.empty()) << "completed inside the helm";
}

}  // namespace
}  // namespace GAME::test
