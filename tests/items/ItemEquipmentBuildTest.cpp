// Equipment built from descriptions: cost and requirement formulas, the
// reductions, and the same item from a description, a save and the network.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/BinaryReader.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/ObjectManager.h"
#include "Game/attributes/CharAttributeAccumulator.h"
#include "Game/attributes/DefenseAttribute.h"
#include "Game/characters/Character.h"
#include "Game/core/BinaryWriter.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/ItemEquipment.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// An equipment kind naming its formulas and its family reductions as the
// weapon kinds do.
class FormulaRing : public ItemEquipment {
public:
    // The five keys name the entries to look up in the item's cost record. The fixture's
    // TestCost.dbr defines only the cost, strength and level entries, so with that record a
    // dexterity or intelligence requirement has to come from the item record itself.
    FormulaRing() {
        costEquationKey_ = "ringCostEquation";
        strengthEquationKey_ = "ringStrengthEquation";
        dexterityEquationKey_ = "ringDexterityEquation";
        intelligenceEquationKey_ = "ringIntelligenceEquation";
        levelEquationKey_ = "ringLevelEquation";
        // These types are the family half of a requirement reduction; the wearer's
        // GlobalReqReduction is the other half. The reductions test gives 10 global and 5 of each
        // type named here, which together take 15 % off.
        familyStrengthReductionType_ = CharAttributeType::WeaponStrengthReqReduction;
        familyDexterityReductionType_ = CharAttributeType::WeaponDexterityReqReduction;
        familyIntelligenceReductionType_ = CharAttributeType::WeaponIntelligenceReqReduction;
    }
};

// A character whose attributes and reductions the test sets.
class GivenCharacter : public Character {
public:
    // The override does not call the base method, so through this hook the character contributes
    // the listed values and nothing else. An empty list contributes nothing.
    void ContributeGameBalanceCharAttributes(CharAttributeAccumulator& accumulator) const override {
        for (auto [type, value] : given) accumulator.AddValue(type, value);
    }
    // Replaces the whole list rather than adding to it, so a caller must repeat each value it
    // wants to keep. The bio is updated after the swap; updated before it, the next requirement
    // check would still work with the old numbers.
    void Give(std::vector<std::pair<CharAttributeType, float>> values) {
        given = std::move(values);
        GetCharacterBio().InitialUpdate(*this);
    }
    std::vector<std::pair<CharAttributeType, float>> given;
};

// Builds rings from text records and compares what came out. Ring() registers a record, loads it
// and builds the item from a description, Fresh() stops after loading so that a save or a packet
// can supply the rest, and What() reduces an item to values that can be compared.
class EquipmentBuild : public EngineTest {
protected:
    // The base fixture comes first, then the test records and the object system, because the
    // records added below and the objects the tests load rely on both. TearDown undoes this in
    // reverse.
    void SetUp() override {
        EngineTest::SetUp();
        UseTestRecords();
        InitializeObjects();
        // Item level 40 gives a strength of 40 * 2 - 30 = 50 and level 5 gives -20, which counts
        // as 0. The level formula has no variable, so it yields 8 for any ring that uses it.
        AddRecord("Records/Game/TestCost.dbr",
                  "ringCostEquation = (itemBaseCost*2)+totalAttCount\n"
                  "ringStrengthEquation = (itemLevel*2)-30\n"
                  "ringLevelEquation = 8*1\n");
        // The affix touches each thing that What() records, apart from strength and level: a
        // market adjustment of 10, one fire defence, one racial bonus, one skill augment and a
        // classification above Rare. A build path that loses one of them therefore shows up in the
        // comparison.
        AddRecord("Records/Affixes/Fine.dbr",
                  "lootRandomizerName = tagFine\nmarketAdjustmentPercent = 10\ndefensiveFire = 10\n"
                  "racialBonusRace = Beast\nracialBonusPercentDamage = 5\n"
                  "augmentSkillName1 = Records/Skills/Blast.dbr\naugmentSkillLevel1 = 1\n"
                  "itemClassification = Epic\n");
    }
    void TearDown() override {
        ShutdownObjects();
        EngineTest::TearDown();
    }
    // A ring of that record, built from the description.
    std::unique_ptr<FormulaRing> Ring(const std::string& record, const std::string& prefix = "", uint32_t seed = 5) {
        // The counter gives each ring a record path of its own, so a second ring in the same test
        // cannot pick up the record of the first.
        std::string path = "Records/Items/Ring" + std::to_string(++made_) + ".dbr";
        // The default itemCostName stands before the caller's text. The test of the bad formula
        // passes a second itemCostName and relies on the later line winning, so the order of the
        // two strings matters.
        AddRecord(path, "Class = ItemEquipment\nitemCostName = Records/Game/TestCost.dbr\n" + record);
        auto ring = Fresh(path);
        ItemReplicaInfo info;
        info.prefixName = prefix;
        info.seed = seed;
        // The description has to be set before InitializeItem, which builds the attributes from
        // its prefix and seed.
        ring->SetItemReplicaInfo(info);
        ring->InitializeItem();
        return ring;
    }
    // Loads the record only: no description is set and InitializeItem is not called. The caller
    // owns the ring, and as a local of the test body it is destroyed before TearDown shuts the
    // object system down.
    static std::unique_ptr<FormulaRing> Fresh(const std::string& path) {
        auto ring = std::make_unique<FormulaRing>();
        ring->SetObjectName(path);
        ring->Load(*Objects().LoadTableFile(path));
        return ring;
    }
    // The defaulted comparison goes member by member and compares floats exactly, without a
    // tolerance. Two items are equal only if their defences also agree in number and order.
    struct Built {
        unsigned int cost, strength, level;
        float market, attrCount;
        size_t racial, augments;
        std::vector<float> defences;
        ItemClassification classification;
        bool operator==(const Built&) const = default;
    };
    static Built What(const ItemEquipment& item) {
        // The initializers follow the order in which Built declares its members, so a member added
        // or moved there must be added or moved here too. The empty braces stand for defences,
        // which the loop below fills.
        Built b{item.GetItemCost(false), item.GetStrengthRequirement(), item.GetLevelRequirement(),
                item.GetMarketAdjustmentPercent(), item.GetTotalAttrCostCount(), item.GetNumRacialBonuses(),
                item.GetSkillAugment().GetSkillAugments().size(), {}, item.GetItemClassification()};
        // Attributes that are not of the typical kind fail the cast and are skipped, so the list
        // can be shorter than the store.
        for (const auto& attribute : item.GetDefenseAttributeStore().GetAttributes())
            if (auto* typical = dynamic_cast<const DefenseAttribute_Typical*>(attribute.get()))
                b.defences.push_back(typical->GetValue(1));
        return b;
    }
    // Counts the rings made so far. Ring() raises it before using it, while the requirements test
    // reads it before calling Ring().
    int made_ = 0;
};

// The prefix's 10 and the item's 5 percent are added before they are applied. Applied one after
// the other they would give 202 * 1.1 * 1.05 = 233.31 and a cost of 233 instead of 232.
TEST_F(EquipmentBuild, CostFollowsItsFormulaAdjustmentAndScale) {
    // E = 100 * 2 + 1 attribute = 201; trunc(201 * (10 + 5) * 0.01 + 201 + 0.5) = 231.
    auto ring = Ring("itemCost = 100\nitemCostScalePercent = 5\n", "Records/Affixes/Fine.dbr");
    EXPECT_EQ(ring->GetTotalAttrCostCount(), 2.0f) << "the fire defence and the augment";
    // With two counted: E = 202; trunc(202 * 0.15 + 202 + 0.5) = 232.
    EXPECT_EQ(ring->GetItemCost(false), 232u);
    // Without a prefix both percentages are 0 and no attribute is counted, which leaves 100 * 2 +
    // 0 = 200.
    auto plain = Ring("itemCost = 100\n");
    EXPECT_EQ(plain->GetItemCost(false), 200u) << "no adjustment, no attributes";
}

TEST_F(EquipmentBuild, AFormulaThatDoesNotParseLogsItsLineAndCostsNothing) {
    // The cost formula ends in an open parenthesis. The strength formula is a bare number without
    // an operator, and it is expected to fail as well; the level formula in TestCost.dbr is
    // written 8*1 rather than 8.
    AddRecord("Records/Game/BadCost.dbr", "ringCostEquation = itemBaseCost*(\nringStrengthEquation = 3\n");
    auto ring = Ring("itemCost = 100\nitemCostName = Records/Game/BadCost.dbr\n");
    EXPECT_EQ(ring->GetItemCost(false), 0u);
    // The whole list is compared, so the order counts, cost before strength, and so does the
    // absence of other lines: the level, dexterity and intelligence entries are missing from
    // BadCost.dbr and log nothing.
    std::vector<std::string> failures = log.Texts(1);
    EXPECT_EQ(failures, (std::vector<std::string>{"-=- Item Equation load failure : itemCostEquation ",
                                                  "-=- Item Equation load failure : itemStrengthEquation "}));
    // A formula that failed to load acts like a result of 0, so the item can still be used and
    // asks for no strength.
    EXPECT_EQ(ring->GetStrengthRequirement(), 0u);
}

TEST_F(EquipmentBuild, RequirementsFromRecordsAndFormulas) {
    // The last two cases name no item level, so their strength formula gives 0 * 2 - 30 = -30 and
    // the requirement is 0. The first three set no level requirement and take 8 from the level
    // formula.
    struct Case {
        const char* record;
        const char* prefixRecord;  // "" for none
        unsigned int strength, level;
        const char* why;
    } cases[] = {
        {"strengthRequirement = 12\nitemLevel = 40\n", "", 12, 8, "the record's value beats the formula (50)"},
        {"itemLevel = 40\n", "", 50, 8, "0 lets the formula decide"},
        {"itemLevel = 5\n", "", 0, 8, "a negative result gives 0"},
        {"levelRequirement = 8\n", "levelRequirement = 20\n", 0, 20, "the prefix raises the level requirement"},
        {"levelRequirement = 30\n", "levelRequirement = 20\n", 0, 30, "but never lowers it"},
    };
    for (const Case& c : cases) {
        std::string prefix;
        if (*c.prefixRecord) {
            // The counter is read before Ring() raises it, so the two prefix cases get different
            // records: three rings exist when the fourth case runs, which makes it Level3.dbr, and
            // the fifth gets Level4.dbr.
            prefix = "Records/Affixes/Level" + std::to_string(made_) + ".dbr";
            AddRecord(prefix, c.prefixRecord);
        }
        auto ring = Ring(c.record, prefix);
        EXPECT_EQ(ring->GetStrengthRequirement(), c.strength) << c.why;
        EXPECT_EQ(ring->GetLevelRequirement(), c.level) << c.why;
    }
}

TEST_F(EquipmentBuild, GlobalAndFamilyReductionsAddUp) {
    auto ring = Ring("strengthRequirement = 100\ndexterityRequirement = 100\nintelligenceRequirement = 100\n"
                     "levelRequirement = 1\n");
    auto* character = Objects().CreateObject<Character>("Character");
    ASSERT_TRUE(character);
    GivenCharacter wearer;
    // Level 1 just meets the ring's levelRequirement of 1, so the results below depend on the
    // attributes and reductions alone.
    wearer.GetExperienceLevelControl().SetLevelAndExperience(1, 0);
    using T = CharAttributeType;
    wearer.Give({{T::Strength, 85}, {T::Dexterity, 85}, {T::Intelligence, 85}, {T::GlobalReqReduction, 10},
                 {T::WeaponStrengthReqReduction, 5}, {T::WeaponDexterityReqReduction, 5},
                 {T::WeaponIntelligenceReqReduction, 5}});
    EXPECT_TRUE(ring->AreRequirementsMet(&wearer)) << "100 less 15 % is 85";
    // Only strength differs from the first list, one point short of 85, so a single unmet
    // requirement is enough to refuse the ring.
    wearer.Give({{T::Strength, 84}, {T::Dexterity, 85}, {T::Intelligence, 85}, {T::GlobalReqReduction, 10},
                 {T::WeaponStrengthReqReduction, 5}, {T::WeaponDexterityReqReduction, 5},
                 {T::WeaponIntelligenceReqReduction, 5}});
    EXPECT_FALSE(ring->AreRequirementsMet(&wearer));
    // Leaving the family entries out removes them, because Give replaces the list. What remains is
    // 100 less 10 % = 90, above the 85 the wearer has.
    wearer.Give({{T::Strength, 85}, {T::Dexterity, 85}, {T::Intelligence, 85}, {T::GlobalReqReduction, 10}});
    EXPECT_FALSE(ring->AreRequirementsMet(&wearer)) << "the global 10 % alone asks 90";
}

TEST_F(EquipmentBuild, DescriptionSaveAndNetworkBuildTheSameItem) {
    const char* record = "itemCost = 100\nitemClassification = Rare\ndefensiveCold = 30\n";
    // The seed is part of the description and has to survive the save and the packet; with another
    // seed the jittered defences could differ from those in expected.
    auto built = Ring(record, "Records/Affixes/Fine.dbr", 4321);
    Built expected = What(*built);
    EXPECT_EQ(expected.classification, ItemClassification_Epic) << "a Rare base with an Epic prefix";
    EXPECT_EQ(expected.market, 10.0f);
    EXPECT_EQ(expected.racial, 1u);
    EXPECT_EQ(expected.augments, 1u);

    // InitializeItem must replace what an earlier build left behind. If it appended, the racial
    // bonus, the augment and the defences would each be counted twice.
    built->InitializeItem();
    EXPECT_EQ(What(*built), expected) << "building again adds nothing";

    BinaryWriter writer;
    built->SaveState(writer);
    // The new ring is loaded from the same record first, since the restored state and the packet
    // supply the description but not the record's own values. RestoreState then leaves a finished
    // item, with no separate InitializeItem call.
    auto restored = Fresh(built->GetObjectName());
    BinaryReader reader(writer.GetBuffer(), writer.GetSize());
    ASSERT_TRUE(restored->RestoreState(reader));
    EXPECT_EQ(What(*restored), expected);

    NetPacketOutBuffer out;
    built->WriteReplicationData(out);
    auto replica = Fresh(built->GetObjectName());
    NetPacketInBuffer in(out.GetBytes());
    // Reading the packet and building from it are two steps: the item is compared only after
    // ApplyReplicationData.
    ASSERT_TRUE(replica->ReadReplicationData(in));
    replica->ApplyReplicationData();
    EXPECT_EQ(What(*replica), expected);
    replica->ApplyReplicationData();
    EXPECT_EQ(What(*replica), expected) << "a second apply without a new packet changes nothing";
}

// Both rings use the same prefix and the default seed of 5, so their defences can be compared
// exactly even though they come from two records. Only the name tag may differ.
TEST_F(EquipmentBuild, AHiddenPrefixNameKeepsItsAttributes) {
    auto shown = Ring("", "Records/Affixes/Fine.dbr");
    auto hidden = Ring("hidePrefixName = 1\n", "Records/Affixes/Fine.dbr");
    EXPECT_EQ(shown->GetPrefixNameTag(), "tagFine");
    EXPECT_EQ(hidden->GetPrefixNameTag(), "");
    EXPECT_EQ(What(*hidden).defences, What(*shown).defences);
}

}  // namespace
}  // namespace GAME::test
