/*
 * Checks the combat manager of a fighter spawned from record text: region choice, designer
 * formulas, defences, slows, the under-attack state and damage filters. A test writes a combat
 * record, reaches the manager through the fighter, runs a calculation and compares it with numbers
 * worked out by hand from that record. Where a draw matters, a scripted generator fixes the roll
 * and notes the range asked for. The fixture's log is a second output: load failures and trace
 * lines are matched as exact text, so a reworded message breaks tests just as a changed number
 * does.
 */
#include "Game/attributes/CombatManager.h"

#include <gtest/gtest.h>

#include "Game/attributes/ParametersCombat.h"
#include "tests/attributes/AttributeTestSupport.h"
#include "tests/attributes/CombatTestSupport.h"

namespace GAME::test {
namespace {

using R = CombatAttributeRegion;
using T = CharAttributeType;

class CombatManagerTest : public CombatTest {
protected:
    // A fighter whose combat record is the text given.
    Fighter* WithRecord(const std::string& combatRecord, const std::string& extra = "") {
        // The combat record goes in before the spawn, because the fighter's record refers to it by
        // path.
        AddRecord("Records/Combat/Test.dbr", combatRecord);
        return Spawn("Records/Fighter.dbr",
                     "Class = Fighter\ncharacterLife = 200\ncombatManagerRecord = Records/Combat/Test.dbr\n" + extra);
    }
};

// The weights 10, 60, 15 and 15 give running sums of 10, 70, 85 and 100. The region picked is the
// first whose sum reaches the roll, so 70 is still torso and 71 is arms.
TEST_F(CombatManagerTest, RegionsArePickedByRunningWeight) {
    Fighter* f = WithRecord(
        "combatRegionFullyProtectedChance = 0\ncombatRegionUnprotectedChance = 0\ncombatRegionHeadChance = 10\n"
        "combatRegionTorsoChance = 60\ncombatRegionArmsChance = 15\ncombatRegionLegsChance = 15\n");
    const CombatManager& combat = f->GetCombatManager();
    EXPECT_EQ(combat.GetRegionChanceTotal(), 100u);
    EXPECT_EQ(combat.GetRegionChance(R::Torso), 60.0f);
    struct Case {
        int roll;
        R region;
        const char* why;
    };
    const Case cases[] = {
        {1, R::Head, "a zero weight never reaches a roll of 1"},
        {10, R::Head, "the last roll of the head's weight"},
        {11, R::Torso, "the first roll past it"},
        {70, R::Torso, "10 + 60"},
        {71, R::Arms, "the first roll past the torso"},
        {100, R::Legs, "the total"},
    };
    for (const Case& c : cases) {
        ScriptedRandom gen;
        gen.ints = {c.roll};
        EXPECT_EQ(combat.PickRegion(gen), c.region) << c.why;
        // Stops the test here if nothing was drawn, since the next line indexes the first call.
        // The range must start at 1: a roll of 0 would already be reached by the zero weights.
        ASSERT_EQ(gen.intCalls.size(), 1u);
        EXPECT_EQ(gen.intCalls[0], std::make_pair(1, 100));
    }
}

// With no weights the total is 0, so a roll of 1 lies beyond every region and still has to land on
// a defined one. The chance of a region must also come out as 0, not as a division by that total.
TEST_F(CombatManagerTest, NoWeightsLeaveTheHitFullyProtected) {
    Fighter* f = WithRecord("");
    for (int roll : {0, 1}) {
        ScriptedRandom gen;
        gen.ints = {roll};
        EXPECT_EQ(f->GetCombatManager().PickRegion(gen), R::FullyProtected);
    }
    EXPECT_EQ(f->GetCombatManager().GetRegionChance(R::Head), 0.0f);
}

// The first formula lacks its closing bracket. The single warning shows that its failure does not
// keep the second one from loading.
TEST_F(CombatManagerTest, AFormulaThatFailsIsLoggedAndAbsent) {
    Fighter* f = WithRecord("meleeBlockEquation = (blockChanceDV*\nprojectileBlockEquation = blockChanceDV*1\n");
    std::vector<std::string> warnings = log.Texts(1);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "-=- Combat Manager Equation load failure : meleeBlockEquation");
    // An absent block formula never blocks, but its roll is still drawn.
    ScriptedRandom gen;
    // One scripted roll for each call. The projectile formula gives 100 x 1 = 100, which a roll of
    // 1 is within. The melee call must use up its roll as well, or later draws would shift.
    gen.floats = {1.0f, 1.0f};
    EXPECT_FALSE(f->GetCombatManager().DesignerCalculateMeleeBlockChance(100, 0, 0, gen));
    EXPECT_TRUE(f->GetCombatManager().DesignerCalculateProjectileBlockChance(100, 0, 0, gen));
    EXPECT_EQ(gen.floatCalls, (std::vector<std::pair<float, float>>{{1.0f, 100.0f}, {1.0f, 100.0f}}));
}

TEST_F(CombatManagerTest, OwnerVariablesAreLiveAndStoredOnesKeepTheirLastValue) {
    Fighter* f = WithRecord("offensiveAbilityEquation = offensiveAbilityDV+bonusDV\n",
                            "characterStrength = 30\ncharacterOffensiveAbility = 70\n");
    CombatManager& combat = f->GetCombatManager();
    float value = -1;
    ASSERT_TRUE(combat.GetDesignerVariable("strengthDV", value));
    EXPECT_EQ(value, 30.0f);
    // 70 + 5. This call also stores 70 and 5 under the two formula names, which the reads further
    // down depend on.
    EXPECT_EQ(combat.DesignerCalculateOffensiveAbility(5), 75.0f);

    f->GetCharacterBio().IncrementBaseAttribute(T::Strength, 12);
    // The base offensive ability is now 170, but no calculation follows, so the stored 70 must
    // survive the update. Strength is not stored by a calculation and shows 30 + 12.
    f->GetCharacterBio().IncrementBaseAttribute(T::OffensiveAbility, 100);
    f->PreAnimationUpdate(16);
    ASSERT_TRUE(combat.GetDesignerVariable("strengthDV", value));
    EXPECT_EQ(value, 42.0f) << "read from the owner at the time of the call";
    ASSERT_TRUE(combat.GetDesignerVariable("offensiveAbilityDV", value));
    EXPECT_EQ(value, 70.0f) << "the value the last calculation stored";
    ASSERT_TRUE(combat.GetDesignerVariable("bonusDV", value));
    EXPECT_EQ(value, 5.0f);
    ASSERT_TRUE(combat.GetDesignerVariable("characterLevelDV", value));
    EXPECT_EQ(value, 1.0f);

    value = -1;
    EXPECT_FALSE(combat.GetDesignerVariable("StrengthDV", value)) << "names are case-sensitive";
    EXPECT_FALSE(combat.GetDesignerVariable("lifeDV", value));
    EXPECT_EQ(value, -1.0f) << "an unknown name leaves the value alone";
}

TEST_F(CombatManagerTest, DefenceFormulasPickTheirSideAndNeverGoBelowZero) {
    // The DLEP key has to keep this exact spelling, as the third result below rests on that
    // formula being loaded.
    Fighter* f = WithRecord(
        "physicalDamageDefenseEquationDGP = physicalDamageDV-sumProtectionDV\n"
        "physcialDamageDefenseEquationDLEP = physicalDamageDV*sumAbsorptionDV\n"
        "shieldDamageReductionEquationDGB = damageDV-shieldDefenseDV\n"
        "shieldDamageReductionEquationDLEB = (0-1)*damageDV\n");
    const CombatManager& combat = f->GetCombatManager();
    EXPECT_EQ(combat.DesignerCalculatePhysicalDamageDefense(50, 0, 10, 0), 50.0f) << "no protection: untouched";
    // The last argument raises the protection: 20 x 1.5 = 30, the modified protection found in the
    // log, and 50 - 30 = 20. In the next call it is 0, so the protection stays 20 and 20 x 0.5 =
    // 10.
    EXPECT_EQ(combat.DesignerCalculatePhysicalDamageDefense(50, 20, 10, 0.5f), 20.0f) << "50 > 30: DGP";
    EXPECT_EQ(combat.DesignerCalculatePhysicalDamageDefense(20, 20, 10, 0), 10.0f) << "20 <= 20: DLEP, absorption 0.5";
    EXPECT_EQ(combat.DesignerCalculateShieldBlockDamageReduction(30, 10, 0), 20.0f);
    EXPECT_EQ(combat.DesignerCalculateShieldBlockDamageReduction(5, 10, 0), 0.0f) << "-5 gives 0";
    EXPECT_TRUE(log.Contains("    Shield Block Reduction (Damage <= Block)\n"));
    EXPECT_TRUE(log.Contains("    modified protection = 30.000000\n"));
}

// The block is 10, so damages of 30 and 5 fall on either side of it. A formula present for one
// side must not be used for the other.
TEST_F(CombatManagerTest, AShieldReductionWithoutItsFormulaLeavesTheDamageSilently) {
    struct Case {
        const char* record;
        float damage;
        const char* why;
    };
    const Case cases[] = {
        {"", 30, "no formula at all, damage above the block"},
        {"", 5, "no formula at all, damage within the block"},
        {"shieldDamageReductionEquationDLEB = damageDV*0.5\n", 30, "only the other side's formula"},
        {"shieldDamageReductionEquationDGB = damageDV*0.5\n", 5, "only the other side's formula"},
    };
    for (const Case& c : cases) {
        Fighter* f = WithRecord(c.record);
        // Drops what the spawn logged, so the check for an empty trace covers the calculation
        // alone.
        log.Clear();
        EXPECT_EQ(f->GetCombatManager().DesignerCalculateShieldBlockDamageReduction(c.damage, 10, 4), c.damage)
            << c.why;
        EXPECT_TRUE(CombatLines().empty()) << c.why;
    }
}

// Depth 200 loads and depth 300 does not, so the limit lies between them. The wrappers multiply by
// 1, which leaves the loaded formula at 7 x 2 = 14.
TEST_F(CombatManagerTest, AFormulaNestedTooDeepFailsToLoad) {
    // "((x*2)*1)*1" is nested 2 deep.
    auto nested = [](const char* core, int depth) {
        std::string text = std::string(depth, '(') + core;
        for (int i = 0; i < depth; ++i) text += ")*1";
        return text;
    };
    Fighter* f = WithRecord("physicalDamageEquation = " + nested("physicalDamageDV*2", 300) +
                            "\npierceDamageEquation = " + nested("pierceDamageDV*2", 200) + "\n");
    EXPECT_EQ(log.Texts(1), (std::vector<std::string>{"-=- Combat Manager Equation load failure : physicalDamageEquation"}));
    EXPECT_EQ(f->GetCombatManager().DesignerCalculatePhysicalDamage(7), 7.0f) << "absent: the damage as it is";
    EXPECT_EQ(f->GetCombatManager().DesignerCalculatePierceDamage(7), 14.0f);
}

TEST_F(CombatManagerTest, DamageOverTimeSlowsAndReducesButNeverBelowZero) {
    Fighter* f = WithRecord("offensiveAbilityEquation = offensiveAbilityDV*1\n", "characterOffensiveAbility = 80\n");
    DurationDamageManager& dot = f->GetDurationDamageMgr();
    dot.AddFixedDamage(CombatAttributeType::AttackSpeed, 25, 1);
    dot.AddFixedDamage(CombatAttributeType::RunSpeed, 50, 1);
    dot.AddFixedDamage(CombatAttributeType::OffensiveAbility, 150, 1);
    dot.AddFixedDamage(CombatAttributeType::Fumble, 12, 1);
    // Closes the attack that the four additions belong to; the slows are read after this.
    dot.EndAttack();
    const CombatManager& combat = f->GetCombatManager();
    EXPECT_EQ(combat.GetAttackSpeed(100), 75.0f);
    EXPECT_EQ(combat.ContributeSpellCastSpeed(100), 75.0f) << "the attack-speed slow";
    EXPECT_EQ(combat.GetRunSpeed(10), 5.0f);
    // 80 less 150 percent would be -40.
    EXPECT_EQ(combat.DesignerCalculateOffensiveAbility(0), 0.0f) << "a slow above 100 percent stops at 0";
    EXPECT_EQ(f->GetFumbleDamage(), 12.0f);
}

// The attack carries no damage, so being struck is enough to start the state. The two updates add
// up to exactly 8000 ms, at which point it has ended.
TEST_F(CombatManagerTest, CombatStateEndsOnTheFirstUpdateAfterEightSeconds) {
    Fighter* f = WithRecord("");
    RandomUniform gen;
    gen.Seed(1);
    ParametersCombat params(gen);
    params.style = ParametersCombatStyle::Direct;
    f->TakeAttack(params);
    EXPECT_TRUE(f->IsUnderAttack());
    UpdateSelf(*f, 7999);
    EXPECT_TRUE(f->IsUnderAttack());
    UpdateSelf(*f, 1);
    EXPECT_FALSE(f->IsUnderAttack());
}

// The same random number is scaled twice. Times 99 it decides the miss: 0.6 gives 59.4, above a
// chance of 50. Times the chance itself it picks the modifier: 80 x 0.7 = 56 passes 50 but not 60,
// so 1.1 applies.
TEST_F(CombatManagerTest, CriticalMultiplierFollowsTheProbabilityToHitTable) {
    Fighter* f = WithRecord(
        "pthThreshold1 = 50\npthDamageModifier1 = 1.1\npthThreshold2 = 60\npthDamageModifier2 = 1.2\n"
        "pthThreshold3 = 70\npthDamageModifier3 = 1.3\npthThreshold4 = 80\npthDamageModifier4 = 1.4\n"
        "pthThreshold5 = 90\npthDamageModifier5 = 1.5\npthThreshold6 = 95\npthDamageModifier6 = 1.6\n");
    const CombatManager& combat = f->GetCombatManager();
    struct Case {
        float pth, rand, result;
        const char* why;
    };
    const Case cases[] = {
        {50, 0.6f, 0.0f, "roll 59.4 > 50: a miss"},
        {50, 0.5f, 0.75f, "roll 49.5 hits; equal to the first threshold is a normal hit, 0.75 without a formula"},
        {99, 0.9999f, 1.6f, "99 never misses; 98.99 > 95: the sixth modifier"},
        {120, 0.7f, 1.4f, "84 lies past the fourth threshold"},
        {80, 0.7f, 1.1f, "56 lies below the second threshold: the first modifier"},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(combat.CalculateDamageModifier(c.pth, c.rand), c.result) << c.why;
    EXPECT_TRUE(log.Contains("    PTH Missed Hit\n"));
    EXPECT_TRUE(log.Contains("    PTH Uber Hit\n"));
}

// The roll of 0.1 x 99 = 9.9 hits, and a chance of 40 does not exceed the first threshold of 90,
// so the formula decides: 40 / 100.
TEST_F(CombatManagerTest, NormalHitsTakeTheNormalFormula) {
    Fighter* f = WithRecord("pthThreshold1 = 90\nnormalPTHEquation = probabilityToHitDV/100\n");
    EXPECT_FLOAT_EQ(f->GetCombatManager().CalculateDamageModifier(40, 0.1f), 0.4f);
    EXPECT_TRUE(log.Contains("    PTH Modifier Equation result 0.400000\n"));
}

// Life goes from 200 to 180 while the filter halves the 40, then to 140 once it is gone. Had the
// filter been kept twice, the first hit would take 10; had one copy survived removal, the second
// would take less than 40.
TEST_F(CombatManagerTest, FiltersAreKeptOnceAndRemovedEverywhere) {
    Fighter* f = WithRecord("");
    TestFilter half;
    half.keep = 0.5f;
    f->AddCombatFilter(&half);
    f->AddCombatFilter(&half);
    f->AddCombatFilter(nullptr);
    PlayStatsDamageType kind(1, 6);
    EXPECT_TRUE(f->GetCombatManager().ApplyDamage(40, kind, CombatAttributeType::Fire));
    EXPECT_EQ(half.seen, std::vector<float>{40.0f}) << "asked once";
    EXPECT_EQ(f->GetCurrentLife(), 180.0f);
    f->RemoveCombatFilter(&half);
    EXPECT_TRUE(f->GetCombatManager().ApplyDamage(40, kind, CombatAttributeType::Fire));
    EXPECT_EQ(f->GetCurrentLife(), 140.0f);
    EXPECT_TRUE(f->GetCombatManager().ApplyDamage(0, kind, CombatAttributeType::Fire)) << "nothing to apply is no failure";
    // Two entries for three calls: the call with zero damage returns true but fires nothing.
    EXPECT_EQ(f->calls.fired, (std::vector<CombatAttributeType>{CombatAttributeType::Fire, CombatAttributeType::Fire}));
}

}  // namespace
}  // namespace GAME::test
