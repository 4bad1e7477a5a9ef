// A shield's block figures: affixes raise them, the designer formulas keep
// reading the record's.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/ObjectManager.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/items/WeaponArmor_Shield.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Builds a shield from a record and two affixes and checks which figures the affixes change. The
// fixture registers the records, Built loads the shield and applies the affixes, and the test
// reads the results.
class Shield : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseTestRecords();
        InitializeObjects();
        AddRecord("Records/Items/Shield.dbr",
                  "Class = WeaponArmor_Shield\ndefensiveBlockChance = 20\ndefensiveBlock = 40\n"
                  "blockAbsorption = 0.5\nblockRecoveryTime = 1.25\n");
        AddRecord("Records/Affixes/Sure.dbr", "shieldBlockChanceModifier = 50\n");
        AddRecord("Records/Affixes/Hard.dbr", "shieldBlockModifier = -25\n");
    }
    // Takes things down in the reverse order of SetUp, objects before the engine.
    void TearDown() override {
        ShutdownObjects();
        EngineTest::TearDown();
    }
    std::unique_ptr<WeaponArmor_Shield> Built(const std::string& prefix, const std::string& suffix) {
        auto shield = std::make_unique<WeaponArmor_Shield>();
        shield->SetObjectName("Records/Items/Shield.dbr");
        shield->Load(*Objects().LoadTableFile("Records/Items/Shield.dbr"));
        ItemReplicaInfo info;
        info.baseName = "Records/Items/Shield.dbr";
        info.prefixName = prefix;
        info.suffixName = suffix;
        // The affix names must be set before InitializeItem, which works the figures out from
        // them.
        shield->SetItemReplicaInfo(info);
        shield->InitializeItem();
        return shield;
    }
};

// The modifiers are percentages: 20 x 1.5 = 30 for the chance and 40 x 0.75 = 30 for the defense.
// The designer variable stays at 20.
TEST_F(Shield, AffixesRaiseTheFiguresButNotTheDesignerVariables) {
    auto shield = Built("Records/Affixes/Sure.dbr", "Records/Affixes/Hard.dbr");
    EXPECT_FLOAT_EQ(shield->GetShieldBlockChance(), 30.0f);
    EXPECT_FLOAT_EQ(shield->GetShieldDefense(), 30.0f);
    float chance = 0;
    ASSERT_TRUE(shield->GetDesignerVariable("shieldBlockChance", chance));
    EXPECT_FLOAT_EQ(chance, 20.0f);
    // A second build starts again from the record's figures.
    shield->InitializeItem();
    // Applying the affix to the previous result would give 45.
    EXPECT_FLOAT_EQ(shield->GetShieldBlockChance(), 30.0f);
    // The record's 1.25 seconds are returned as milliseconds.
    EXPECT_EQ(shield->GetShieldRecoveryTime(), 1250);
}

}  // namespace
}  // namespace GAME::test
