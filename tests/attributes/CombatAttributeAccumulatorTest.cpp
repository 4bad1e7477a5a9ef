/*
 * Fills an accumulator with hand-made damage, defence and modifier items and compares what comes
 * out with worked numbers. Typically a test adds items, runs ProcessDamage or ProcessDefense so
 * that modifiers, scale and reductions act on them, and then calls ExecuteDefense, which applies
 * the defences to the damage and empties the defence list. Items are read back by position, so the
 * order of the Add calls, less any merged defences, decides which index a check must use. The
 * second fixture builds the same attacks from defence objects and from bare type and amount, and
 * compares the two bit for bit, also after moves and copies.
 */
#include "Game/attributes/CombatAttributeAccumulator.h"

#include <bit>
#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Game/attributes/CombatAttributeDamage.h"
#include "Game/attributes/CombatAttributeDefense.h"
#include "tests/attributes/AttributeTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using C = CombatAttributeType;
using R = CombatAttributeRegion;

// GoogleTest builds a new fixture object for each TEST_F, so a test starts with an accumulator no
// other test has filled. Loops inside one test share it and must call Clear themselves.
class CombatAttributeAccumulatorTest : public EngineTest {
protected:
    template <class Item>
    const Item& Damage(size_t index) {
        // Both helpers check the position and the class at once: at() throws when the index is
        // past the end, and a reference dynamic_cast throws std::bad_cast when the item is of
        // another class. Either exception fails the test instead of reading a wrong object.
        return dynamic_cast<const Item&>(*acc.GetDamage().at(index));
    }
    template <class Item>
    const Item& Defense(size_t index) {
        return dynamic_cast<const Item&>(*acc.GetDefenses().at(index));
    }

    // Takes ownership of what is passed to its Add methods: the tests hand over objects made with
    // new and do not delete them.
    CombatAttributeAccumulator acc;
    // The attacker goes to ProcessDamage and the defender to ProcessDefense. The defender's
    // defenseCap is an input too: tests set it before processing, because it is not a parameter of
    // the call.
    RecordingCharacter attacker, defender;
};

// --- Chances ---

TEST_F(CombatAttributeAccumulatorTest, ChanceZeroIsTrueWithoutADraw) {
    acc.SetSeed(5);
    // The generator's state is taken after seeding, so an equal state after the call proves that
    // no random number was used up. A needless draw would shift every later result of the same
    // seed.
    uint32_t state = acc.GetRandomGen().GetState();
    EXPECT_TRUE(acc.EvaluateChance(0));
    EXPECT_EQ(acc.GetRandomGen().GetState(), state);
    EXPECT_EQ(acc.GetChanceMultiplier(30), 1.0f);
}

TEST_F(CombatAttributeAccumulatorTest, ChanceHoldsForEveryDrawUpToIt) {
    bool sawFifty = false, sawFiftyOne = false;
    for (unsigned int seed = 1; seed < 3000; ++seed) {
        // A second generator with the same seed predicts the draw that EvaluateChance will make,
        // so the outcome can be checked against the drawn number itself and not just against a
        // frequency.
        RandomUniform twin;
        twin.Seed(seed);
        acc.SetSeed(seed);
        int draw = twin.IGenerate(0, 100);
        // The comparison is inclusive: with a chance of 50 a draw of 50 succeeds and a draw of 51
        // fails.
        ASSERT_EQ(acc.EvaluateChance(50), draw <= 50) << "seed " << seed << " draw " << draw;
        sawFifty |= draw == 50;
        sawFiftyOne |= draw == 51;
        // Seeding again makes the second evaluation start from the same draw as the first, so the
        // chance of 100 is tried on the same numbers.
        acc.SetSeed(seed);
        ASSERT_TRUE(acc.EvaluateChance(100)) << "no draw exceeds 100";
    }
    // Guards the loop itself: if no seed had produced 50 or 51, an off-by-one in the comparison
    // could pass unnoticed.
    EXPECT_TRUE(sawFifty && sawFiftyOne) << "both sides of the boundary were drawn";
}

// --- Defences ---

TEST_F(CombatAttributeAccumulatorTest, DefencesOfOneTypeMergeIntoTheFirst) {
    // Nine calls leave five entries: Fire 10 + 15 + 20 = 45 at index 0, Cold 5 at 1, Poison 30 + 7
    // = 37 at 2, and the two Reflect items at 3 and 4. A merged defence adds its amount to the
    // earlier entry and takes no index of its own, and the null is ignored.
    acc.AddDefense(new CombatAttributeAbsDefense(C::Fire, 10));
    acc.AddDefense(new CombatAttributeAbsDefense(C::Cold, 5));
    acc.AddDefense(new CombatAttributeAbsDefense(C::Fire, 15));
    acc.AddDefense(new CombatAttributeDurDefense(C::Fire, 20));  // types alone decide
    acc.AddDefense(new CombatAttributeDurDefense(C::Poison, 30));
    acc.AddDefense(new CombatAttributeAbsDefense(C::Poison, 7));
    acc.AddDefense(new CombatAttributeDefenseMisc(C::Reflect, 3));
    acc.AddDefense(new CombatAttributeDefenseMisc(C::Reflect, 4));  // misc never merges
    acc.AddDefense(nullptr);
    ASSERT_EQ(acc.GetDefenses().size(), 5u);
    EXPECT_EQ(Defense<CombatAttributeAbsDefense>(0).GetAmount(), 45.0f);
    EXPECT_EQ(Defense<CombatAttributeDurDefense>(2).GetAmount(), 37.0f) << "the first one keeps its class";
    EXPECT_EQ(acc.GetTotalDefenseType(C::Fire), 45.0f);
    // The 7 points of absolute Poison defence went into a duration defence, so they no longer
    // count as absolute. The order in which the two classes arrive therefore decides the total.
    EXPECT_EQ(acc.GetTotalDefenseType(C::Poison), 0.0f) << "a duration defence has no absolute share";
    // The separate misc entries are summed when the total is asked for, 3 + 4.
    EXPECT_EQ(acc.GetTotalDefenseType(C::Reflect), 7.0f);
}

TEST_F(CombatAttributeAccumulatorTest, ArmourCoversItsRegion) {
    struct Case {
        R armour, hit;
        bool covers;
        const char* why;
    } cases[] = {
        {R::Head, R::Torso, false, "another region"},
        {R::Head, R::Head, true, "its own region"},
        {R::Head, R::FullyProtected, true, "a hit on region 0 meets every armour"},
        {R::FullyProtected, R::Legs, true, "armour of region 0 covers every hit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The cases share one accumulator, and without this the hit of the previous case would
        // still sit at index 0, where the checks look.
        acc.Clear();
        acc.SetRegion(c.hit);
        acc.AddDamage(new CombatAttributeDamage_BasePhysical(C::BasePhysical, 100, 0, false));
        // The arguments are absorption 40 and protection 30. Absorption is a percentage of the
        // protection, so a covered hit records 30 and 30 * 40 / 100 = 12.
        acc.AddDefense(new CombatAttributeDefense_AbsorptionProtection(40, 30, c.armour));
        acc.ExecuteDefense();
        EXPECT_TRUE(acc.GetDefenses().empty());
        const auto& hit = Damage<CombatAttributeDamage_BasePhysical>(0);
        EXPECT_FLOAT_EQ(hit.GetProtectionTotal(), c.covers ? 30.0f : 0.0f);
        EXPECT_FLOAT_EQ(hit.GetAbsorptionTotal(), c.covers ? 12.0f : 0.0f) << "40 % of 30";
        // Executing the defence only notes the armour's totals on the hit; the physical amount
        // stays at 100.
        EXPECT_EQ(hit.GetPhysical(), 100.0f) << "armour acts when the hit executes";
    }
}

TEST_F(CombatAttributeAccumulatorTest, DefencesCutDamageOfTheirType) {
    acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 100));
    acc.AddDamage(new CombatAttributeAbsDamage(C::Cold, 100));
    acc.AddDamage(new CombatAttributeDurDamage(C::Fire, 10, 4));
    acc.AddDamage(new CombatAttributeDurDamage(C::Poison, 10, 4));
    // The item carries PercentCurrentLife but is matched by a Life defence, so the type an item
    // reports is not always the type that cuts it.
    acc.AddDamage(new CombatAttributeAbsDamage_PercentLife(C::PercentCurrentLife, 10));
    acc.AddDefense(new CombatAttributeAbsDefense(C::Fire, 25));
    acc.AddDefense(new CombatAttributeDurDefense(C::Poison, 50));
    // A cut of 200 % would turn 10 into 10 * (1 - 2) = -10, which the clamp brings to 0.
    acc.AddDefense(new CombatAttributeAbsDefense(C::Life, 200));  // more than all: clamped at 0
    acc.ExecuteDefense();
    EXPECT_TRUE(acc.GetDefenses().empty());
    EXPECT_EQ(Damage<CombatAttributeAbsDamage>(0).GetAmount(), 75.0f);
    EXPECT_EQ(Damage<CombatAttributeAbsDamage>(1).GetAmount(), 100.0f);
    // An absolute defence of 25 takes a quarter off the amount of a duration item, 10 to 7.5, and
    // leaves its 4 units of time alone. A duration defence of 50 does the opposite to Poison: the
    // amount stays 10 and the time drops from 4 to 2.
    EXPECT_EQ(Damage<CombatAttributeDurDamage>(2).GetAmount(), 7.5f) << "absolute defence cuts the rate";
    EXPECT_EQ(Damage<CombatAttributeDurDamage>(2).GetDuration(), 4.0f);
    EXPECT_EQ(Damage<CombatAttributeDurDamage>(3).GetAmount(), 10.0f);
    EXPECT_EQ(Damage<CombatAttributeDurDamage>(3).GetDuration(), 2.0f) << "duration defence cuts the time";
    EXPECT_EQ(Damage<CombatAttributeAbsDamage>(4).GetAmount(), 0.0f) << "life defences cut percent-of-life damage";
}

TEST_F(CombatAttributeAccumulatorTest, ANegativeDefenceIncreasesDamage) {
    acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 100));
    acc.AddDefense(new CombatAttributeAbsDefense(C::Fire, 10));
    // The last argument is the flat reduction: 10 - 30 = -20. The result must stay below 0,
    // because ExecuteDefense then computes 100 * (1 + 20 / 100) = 120.
    acc.ProcessDefense(defender, 0, 0, 0, 30);
    EXPECT_EQ(Defense<CombatAttributeAbsDefense>(0).GetAmount(), -20.0f) << "no clamp";
    acc.ExecuteDefense();
    EXPECT_FLOAT_EQ(Damage<CombatAttributeAbsDamage>(0).GetAmount(), 120.0f);
}

// --- Base physical damage ---

TEST_F(CombatAttributeAccumulatorTest, PierceRatioAboveAHundredTurnsAllPhysicalIntoPierce) {
    acc.AddDamage(new CombatAttributeDamage_BasePhysical(C::BasePhysical, 50, 100, false));
    // Raises the ratio from 100 to 130. The conversion has to stop at the whole hit: 130 % of 50
    // would give 65 pierce and leave -15 physical.
    acc.AddDamageModifier(new CombatAttributeAbsDamageMod(C::PierceRatio, 30));
    acc.ProcessDamage(attacker, 0, 0, 0, 0);
    const auto& hit = Damage<CombatAttributeDamage_BasePhysical>(0);
    // Processing also changes the type from BasePhysical to CombinedPhysical, so code that looks
    // an item up by type gets different answers before and after ProcessDamage.
    EXPECT_EQ(hit.GetType(), C::CombinedPhysical);
    EXPECT_EQ(hit.GetPhysical(), 0.0f);
    EXPECT_EQ(hit.GetPierce(), 50.0f);
    EXPECT_EQ(hit.GetPierceRatio(), 0.0f) << "consumed";
}

TEST_F(CombatAttributeAccumulatorTest, BasePhysicalProcessesInItsOrder) {
    // The physical modifier comes first, 100 to 150, and only then does the ratio of 20 split the
    // hit into 120 physical and 30 pierce. The pierce modifier doubles the 30 to 60, and the scale
    // of 50 % halves both parts to 60 and 30. Splitting before the physical modifier would end
    // with 40 pierce in place of 60.
    acc.AddDamage(new CombatAttributeDamage_BasePhysical(C::BasePhysical, 100, 20, true));
    acc.AddDamageModifier(new CombatAttributeAbsDamageMod(C::Physical, 50));  // 150
    acc.AddDamageModifier(new CombatAttributeAbsDamageMod(C::Pierce, 100));   // pierce 30 -> 60
    // Scale 50 %, subtract 5, then lose 10 % and 2 more.
    acc.ProcessDamage(attacker, 50, 5, 10, 2);
    const auto& hit = Damage<CombatAttributeDamage_BasePhysical>(0);
    // Each part goes through the same steps on its own: physical 60, 55, 49.5, 47.5 and pierce 30,
    // 25, 22.5, 20.5. The flat subtraction comes before the percentage, so changing their order
    // changes the result.
    EXPECT_FLOAT_EQ(hit.GetPhysical(), (60.0f - 5) * 0.9f - 2);
    EXPECT_FLOAT_EQ(hit.GetPierce(), (30.0f - 5) * 0.9f - 2);
    EXPECT_TRUE(acc.GetDamageModifiers().empty());

    // The factor of 2 acts on the physical part as processed, 47.5, and gives 95.
    EXPECT_FLOAT_EQ(acc.ProcessBluntDamageModifier(2), 2 * ((60.0f - 5) * 0.9f - 2)) << "returns the new physical";
    acc.ReduceDamage(50);  // CombinedPhysical: both halves
    EXPECT_FLOAT_EQ(hit.GetPierce(), (30.0f - 5) * 0.9f - 2);
}

// --- Modifier arithmetic ---

TEST_F(CombatAttributeAccumulatorTest, ModifiersActOnTheMagnitudeAndAreConsumed) {
    acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 40));
    acc.AddDamage(new CombatAttributeAbsDamage(C::Cold, 40));
    // The modifier adds a share of the amount, 40 + 40 * 50 / 100 = 60, and must leave the Cold
    // item alone.
    acc.AddDamageModifier(new CombatAttributeAbsDamageMod(C::Fire, 50));
    acc.AddDamageModifier(nullptr);
    acc.ProcessDamage(attacker, 0, 0, 0, 0);
    EXPECT_EQ(Damage<CombatAttributeAbsDamage>(0).GetAmount(), 60.0f);
    EXPECT_EQ(Damage<CombatAttributeAbsDamage>(1).GetAmount(), 40.0f) << "only its own type";
    // The first call used up the modifier, so this one has nothing to apply. If modifiers stayed
    // in the list, the amount would grow to 90 here.
    acc.ProcessDamage(attacker, 0, 0, 0, 0);
    EXPECT_EQ(Damage<CombatAttributeAbsDamage>(0).GetAmount(), 60.0f) << "processing twice does not double it";

    acc.AddDefense(new CombatAttributeAbsDefense(C::Fire, -20));
    // The share is taken of the magnitude, so a positive modifier raises a negative defence too.
    // Plain multiplication by 1.5 would give -30 and make the defender worse off.
    acc.AddDefenseModifier(new CombatAttributeAbsDefenseMod(C::Fire, 50));
    acc.ProcessDefense(defender, 0, 0, 0, 0);
    EXPECT_EQ(Defense<CombatAttributeAbsDefense>(0).GetAmount(), -10.0f) << "-20 + |-20| * 50 / 100";
    EXPECT_TRUE(acc.GetDefenseModifiers().empty());
}

TEST_F(CombatAttributeAccumulatorTest, ScaleZeroMeansNoScalingAndDurationsStay) {
    acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 40));
    acc.AddDamage(new CombatAttributeDurDamage(C::Poison, 10, 3));
    // The two numbers are separate percentages for amount and time: 10 + 100 % is 20, and 3 + 50 %
    // is 4.5.
    acc.AddDamageModifier(new CombatAttributeDurDamageMod(C::Poison, 100, 50));
    acc.ProcessDamage(attacker, 0, 0, 0, 0);
    EXPECT_EQ(Damage<CombatAttributeAbsDamage>(0).GetAmount(), 40.0f);
    EXPECT_EQ(Damage<CombatAttributeDurDamage>(1).GetAmount(), 20.0f);
    EXPECT_EQ(Damage<CombatAttributeDurDamage>(1).GetDuration(), 4.5f) << "its own modifier lengthens it";
    // The scale is a percentage of the present amount, so 200 doubles 40 to 80 and 20 to 40.
    // Scaling is not remembered or undone, and a second call works on the result of the first.
    acc.ProcessDamage(attacker, 200, 0, 0, 0);
    EXPECT_EQ(Damage<CombatAttributeAbsDamage>(0).GetAmount(), 80.0f);
    EXPECT_EQ(Damage<CombatAttributeDurDamage>(1).GetAmount(), 40.0f);
    EXPECT_EQ(Damage<CombatAttributeDurDamage>(1).GetDuration(), 4.5f) << "the scale never touches a duration";
    // Neither 0 nor -50 may change anything, so only the last call counts: 80 * 50 / 100 = 40.
    acc.ScaleDamage(0);
    acc.ScaleDamage(-50);
    acc.ScaleDamage(50);
    EXPECT_EQ(Damage<CombatAttributeAbsDamage>(0).GetAmount(), 40.0f) << "only a positive percent scales";
    EXPECT_EQ(Damage<CombatAttributeDurDamage>(1).GetDuration(), 4.5f);
}

TEST_F(CombatAttributeAccumulatorTest, DamageReductionsClampAtZero) {
    acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 40));
    // Absolute damage stops at 0, whereas an absolute defence may be reduced below it. The 50 % is
    // taken of the 40 before the flat 30 comes off.
    acc.ProcessDamage(attacker, 0, 100, 50, 30);  // the subtraction is not for absolute damage
    EXPECT_EQ(Damage<CombatAttributeAbsDamage>(0).GetAmount(), 0.0f) << "40 - (20 + 30), clamped";
}

TEST_F(CombatAttributeAccumulatorTest, DefenceScaleAndCap) {
    struct Case {
        float scale, cap, expected;
        const char* why;
    } cases[] = {
        {0, 0, 80, "scale 0 and cap 0: neither applies"},
        {-50, 0, 80, "a negative scale does not apply to defences"},
        {50, 0, 40, "scaled"},
        {0, 50, 50, "capped"},
        {0, 100, 80, "a cap above the amount changes nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        acc.Clear();
        // The cap is read from the character while the defences are processed, so it must be set
        // before ProcessDefense runs.
        defender.defenseCap = c.cap;
        // Three different types keep the items from merging, so each class has its own index.
        acc.AddDefense(new CombatAttributeAbsDefense(C::Fire, 80));
        acc.AddDefense(new CombatAttributeDurDefense(C::Cold, 80));
        acc.AddDefense(new CombatAttributeDefenseMisc(C::BlockModifier, 80));
        acc.ProcessDefense(defender, c.scale, 0, 0, 0);
        EXPECT_EQ(Defense<CombatAttributeAbsDefense>(0).GetAmount(), c.expected);
        EXPECT_EQ(Defense<CombatAttributeDurDefense>(1).GetAmount(), c.expected);
        // No row sets a cap together with a scale, so a misc defence in a capped row must still be
        // at its starting 80.
        EXPECT_EQ(Defense<CombatAttributeDefenseMisc>(2).GetAmount(), c.cap > 0 ? 80.0f : c.expected)
            << "misc defences are never capped";
    }
}

TEST_F(CombatAttributeAccumulatorTest, RestrictedDefencesIgnoreReductions) {
    // A restricted defence skips the subtraction of 20, the 50 % and the flat 5, while the armour
    // in the same call takes all three.
    acc.AddDefense(new CombatAttributeAbsDefenseRestricted(C::Stun, 40));
    acc.AddDefense(new CombatAttributeDefense_AbsorptionProtection(20, 100, R::Torso));
    acc.AddDefenseModifier(new CombatAttributeAbsDefenseMod(C::Protection, 10));
    acc.ProcessDefense(defender, 0, 20, 50, 5);
    EXPECT_EQ(Defense<CombatAttributeAbsDefense>(0).GetAmount(), 40.0f);
    // Protection 110 after its modifier, minus 20, then loses 45 % and 5.
    EXPECT_FLOAT_EQ(Defense<CombatAttributeDefense_AbsorptionProtection>(1).GetProtection(), 90 * 0.5f - 5);
    // For armour the total is its protection; the absorption of 20 does not enter it.
    EXPECT_FLOAT_EQ(acc.GetTotalDefenseType(C::AbsorptionProtection), 90 * 0.5f - 5);
}

// --- Filtering, totals and copies ---

TEST_F(CombatAttributeAccumulatorTest, FilteringReflectedDamageRemovesReflexAndInfluence) {
    acc.AddDamage(new CombatAttributeReflexDamage(C::Stun, 2));
    acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 10));
    acc.AddDamage(new CombatAttributeInfluenceDamage_Fear(C::Fear, 3));
    acc.AddDamage(new CombatAttributeDurDamage(C::Poison, 5, 2));
    acc.AddDamage(new CombatAttributeInfluenceDamage_Convert(C::Convert, 3));
    // What remains must keep its order, since the checks below read Fire and Poison by position.
    acc.FilterReflectDamage();
    ASSERT_EQ(acc.GetDamage().size(), 2u);
    EXPECT_EQ(acc.GetDamage()[0]->GetType(), C::Fire);
    EXPECT_EQ(acc.GetDamage()[1]->GetType(), C::Poison);

    acc.Clear();
    acc.AddDamage(new CombatAttributeReflexDamage(C::Freeze, 2));
    acc.AddDamage(new CombatAttributeInfluenceDamage_Taunt(C::Taunt, 3));
    // This defence survives the filter, yet IsEmpty turns true once the two damage items are gone.
    // An accumulator that reports itself empty can therefore still hold defences.
    acc.AddDefense(new CombatAttributeAbsDefense(C::Fire, 10));
    EXPECT_FALSE(acc.IsEmpty());
    acc.FilterReflectDamage();
    EXPECT_TRUE(acc.IsEmpty()) << "only the damage list counts";
}

TEST_F(CombatAttributeAccumulatorTest, TotalsOfDamage) {
    acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 10));
    acc.AddDamage(new CombatAttributeAbsDamageElemental(C::Cold, 20));
    acc.AddDamage(new CombatAttributeAbsDamage_LifeLeech(C::LifeLeech, 4));
    acc.AddDamage(new CombatAttributeDamage_BonusPhysical(C::Physical, 8));
    acc.AddDamage(new CombatAttributeDamage_BasePhysical(C::BasePhysical, 100, 0, false));
    acc.AddDamage(new CombatAttributeDurDamage(C::Fire, 3, 5));
    acc.AddDamage(new CombatAttributeDurDamageElemental(C::Cold, 6, 5));
    // No share: fixed duration, reflex, influence, percent of life, disruption, mana burn.
    acc.AddDamage(new CombatAttributeDurFixedDamage(C::RunSpeed, 30, 5));
    acc.AddDamage(new CombatAttributeReflexDamage(C::Stun, 2));
    acc.AddDamage(new CombatAttributeInfluenceDamage_Fear(C::Fear, 2));
    acc.AddDamage(new CombatAttributeAbsDamage_PercentLife(C::PercentCurrentLife, 10));
    acc.AddDamage(new CombatAttributeAbsDamage_Disruption(C::Disruption, 2));
    acc.AddDamage(new CombatAttributeAbsDamage_ManaBurn(C::ManaBurn, 10, 100));
    float absolute = 0, duration = 0;
    acc.GetTotalDamage(absolute, duration);
    // The sum is 10 + 20 + 4 + 8 + 100, so elemental, leech and bonus physical damage count
    // alongside the plain kinds.
    EXPECT_EQ(absolute, 142.0f);
    // Adds the amounts 3 and 6 without multiplying by their 5 units of time.
    EXPECT_EQ(duration, 9.0f);
    // The results come back through reference parameters, so they are set to 0 before each call
    // and nothing is carried over from the one before.
    absolute = duration = 0;
    acc.GetTotalDamageType(absolute, duration, C::Fire);
    EXPECT_EQ(absolute, 10.0f);
    EXPECT_EQ(duration, 3.0f);
    absolute = duration = 0;
    acc.GetTotalDamageType(absolute, duration, C::CombinedPhysical);
    // The bonus physical item of 8 has the type Physical and is not part of this total.
    EXPECT_EQ(absolute, 100.0f) << "base physical counts as combined physical";
}

TEST_F(CombatAttributeAccumulatorTest, AssignmentAppendsClonesAndTakesSeedAndRegion) {
    acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 10));
    acc.AddDamageModifier(new CombatAttributeAbsDamageMod(C::Fire, 100));
    acc.AddDefense(new CombatAttributeAbsDefense(C::Fire, 50));
    acc.AddDefenseModifier(new CombatAttributeAbsDefenseMod(C::Fire, 10));
    acc.SetSeed(99);
    acc.SetRegion(R::Arms);

    CombatAttributeAccumulator copy;
    // An item already in the target shows that assignment appends: Cold stays at index 0 and the
    // clone of Fire lands at index 1.
    copy.AddDamage(new CombatAttributeAbsDamage(C::Cold, 1));
    copy = acc;
    ASSERT_EQ(copy.GetDamage().size(), 2u) << "appended, not replaced";
    EXPECT_EQ(copy.GetDamageModifiers().size(), 1u);
    EXPECT_EQ(copy.GetDefenses().size(), 1u);
    EXPECT_EQ(copy.GetDefenseModifiers().size(), 1u);
    EXPECT_EQ(copy.GetSeed(), 99u);
    EXPECT_EQ(copy.GetRegion(), R::Arms);
    // With equal generator states the copy would make the same draws as its source from here on.
    EXPECT_EQ(copy.GetRandomGen().GetState(), acc.GetRandomGen().GetState());
    // The clone must be an object of its own; a shared one would be changed by the ProcessDamage
    // call below and spoil the source.
    EXPECT_NE(copy.GetDamage()[1].get(), acc.GetDamage()[0].get());

    copy.ProcessDamage(attacker, 0, 0, 0, 0);
    EXPECT_EQ(dynamic_cast<const CombatAttributeAbsDamage&>(*copy.GetDamage()[1]).GetAmount(), 20.0f);
    EXPECT_EQ(Damage<CombatAttributeAbsDamage>(0).GetAmount(), 10.0f) << "the source is untouched";

    CombatAttributeAccumulator& self = copy;
    // Because assignment appends, copying itself without a check would double the two damage items
    // to four.
    copy = self;
    EXPECT_EQ(copy.GetDamage().size(), 2u) << "assigning to itself changes nothing";
}

// --- Noted absolute defences ---

// An absolute defence handed over by AddAbsoluteDefense is only noted until
// its object is needed; each case runs the same attack against defences noted
// that way and against the same defences listed as objects, and every number
// must come out the same to the bit.
class NotedDefenseTest : public CombatAttributeAccumulatorTest {
protected:
    // A defence that scales damage without limit: not one that only cuts.
    class EndlessDefense : public CombatAttribute {
    public:
        GAME_COMBAT_ATTRIBUTE_CLONE(EndlessDefense)
        EndlessDefense() : CombatAttribute(C::Reflect) {}
        void Execute(CombatAttribute* item, CombatAttributeRegion) override {
            // Zero times infinity is no number in floating point, so this can turn harmless damage
            // of 0 into something a later defence has to clamp.
            if (item) item->ScaleDamage(std::numeric_limits<float>::infinity());
        }
    };

    // A modifier that acts on every defence itself, not through the modifier
    // an absolute defence keeps.
    class DirectModifier : public CombatAttribute {
    public:
        GAME_COMBAT_ATTRIBUTE_CLONE(DirectModifier)
        DirectModifier() : CombatAttribute(C::Fire) {}
        void Execute(CombatAttribute* item, CombatAttributeRegion) override {
            // Changes the defence object directly, so a noted defence must already exist as an
            // object when this runs.
            if (item) item->ModifyAbsoluteDefense(C::Fire, 40);
        }
    };

    // Lets one build function describe an attack for both ways of handing over defences. The flag
    // must be set before the first call of Absolute, since it is read on each call.
    struct Attack {
        CombatAttributeAccumulator acc;
        bool noted = false;
        void Absolute(C type, float amount, bool restricted = false) {
            // Both ways must describe the same defence: same type, same amount and, for restricted
            // ones, the same class. Any difference here would show up as a false mismatch.
            if (noted)
                acc.AddAbsoluteDefense(type, amount, restricted);
            else if (restricted)
                acc.AddDefense(new CombatAttributeAbsDefenseRestricted(type, amount));
            else
                acc.AddDefense(new CombatAttributeAbsDefense(type, amount));
        }
    };

    // Every amount the damage items hold, as bits.
    static std::vector<uint32_t> Amounts(const CombatAttributeAccumulator& acc) {
        std::vector<uint32_t> bits;
        auto add = [&](float x) { bits.push_back(std::bit_cast<uint32_t>(x)); };
        for (const auto& item : acc.GetDamage()) {
            // The casts are separate checks, so an item that matches more than one class adds its
            // values more than once. That does no harm, as both sides of a comparison are
            // collected the same way.
            if (auto* burn = dynamic_cast<const CombatAttributeAbsDamage_ManaBurn*>(item.get())) add(burn->GetDamageRatio());
            if (auto* a = dynamic_cast<const CombatAttributeAbsDamage*>(item.get())) add(a->GetAmount());
            if (auto* d = dynamic_cast<const CombatAttributeDurDamage*>(item.get())) {
                add(d->GetAmount());
                add(d->GetDuration());
            }
            if (auto* p = dynamic_cast<const CombatAttributeDamage_BasePhysical*>(item.get())) {
                add(p->GetPhysical());
                add(p->GetPierce());
                add(p->GetAbsorptionTotal());
                add(p->GetProtectionTotal());
            }
        }
        return bits;
    }
};

TEST_F(NotedDefenseTest, NotedDefencesChangeNoNumber) {
    static constexpr float inf = std::numeric_limits<float>::infinity();
    static constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* why;
        std::function<void(Attack&)> build;
        // These follow the build function in each row and are passed to ProcessDefense, except the
        // cap, which goes to the defender. Rows that leave them out get 0, so the steps are off.
        float scale = 0, reducePercent = 0, reduceAbsolute = 0, cap = 0;
    } cases[] = {
        {"a creature's own resistances, mostly 0, against every kind of damage",
         [](Attack& a) {
             // Only Physical has a value; the others are 0, the case in which skipping a defence
             // is tempting but must not show in the results.
             for (C t : {C::Physical, C::Pierce, C::Bleeding, C::Fire, C::Cold}) a.Absolute(t, t == C::Physical ? 10.0f : 0.0f);
             for (C t : {C::Stun, C::Trap, C::Freeze, C::Petrify}) a.Absolute(t, 0, true);
             a.acc.AddDefense(new CombatAttributeDefense_AbsorptionProtection(60, 40, R::FullyProtected));
             a.acc.AddDamage(new CombatAttributeDamage_BasePhysical(C::BasePhysical, 120, 20, false));
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Pierce, 15));
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 30));
             a.acc.AddDamage(new CombatAttributeDurDamage(C::Poison, 8, 3));
             a.acc.AddDamage(new CombatAttributeAbsDamage_ManaBurn(C::ManaBurn, 10, 50));
             a.acc.AddDamage(new CombatAttributeDamage_BonusPhysical(C::Physical, 5));
         }},
        {"a later defence of the type merges into the noted one, which keeps its restricted class",
         [](Attack& a) {
             a.Absolute(C::Stun, 0, true);
             // The merged defence holds 40 and, being restricted, ignores the reductions that
             // follow the lambda. Had it taken the class of the later one, it would drop to 40 -
             // 20 - 5 = 15.
             a.acc.AddDefense(new CombatAttributeAbsDefense(C::Stun, 40));
             a.acc.AddDamage(new CombatAttributeReflexDamage(C::Stun, 10));
         },
         0, 50, 5},
        {"a duration defence merges into a noted absolute one of its type",
         [](Attack& a) {
             a.Absolute(C::Poison, 0);
             // The result is an absolute defence of 30, so it cuts the absolute damage from 50 to
             // 35 and the amount of the duration item from 8 to 5.6, and leaves the time at 3.
             a.acc.AddDefense(new CombatAttributeDurDefense(C::Poison, 30));
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Poison, 50));
             a.acc.AddDamage(new CombatAttributeDurDamage(C::Poison, 8, 3));
         }},
        {"a reduction of every resistance drives a defence of 0 below 0, which adds damage",
         [](Attack& a) {
             // The flat reduction of 20 turns this into -20, and 50 damage becomes 60. The
             // restricted Stun defence stays at 0.
             a.Absolute(C::Fire, 0);
             a.Absolute(C::Stun, 0, true);
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 50));
             a.acc.AddDamage(new CombatAttributeReflexDamage(C::Stun, 2));
         },
         0, 0, 20},
        {"an endless modifier of the type makes the defence no number, which wipes its damage",
         [](Attack& a) {
             a.Absolute(C::Fire, 0);
             a.Absolute(C::Cold, 0);
             // The usual sum, 0 + |0| * infinity / 100, is no number, so even a defence of 0
             // cannot be left out while a modifier of its type is waiting.
             a.acc.AddDefenseModifier(new CombatAttributeAbsDefenseMod(C::Fire, inf));
             a.acc.AddDefenseModifier(new CombatAttributeDurDefenseMod(C::Cold, inf));
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 50));
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Cold, 50));
         }},
        {"an endless scale makes every defence of 0 no number",
         [](Attack& a) {
             a.Absolute(C::Fire, 0);
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 50));
         },
         inf},
        {"damage below 0 is clamped by the first defence of 0 before one above 100 % turns it",
         [](Attack& a) {
             a.Absolute(C::Cold, 0);
             // Order decides the outcome: the Cold defence of 0 first clamps -10 to 0, and 200 %
             // of nothing is nothing. Leaving out the defence of 0 would give -10 * (1 - 2) = 10.
             a.acc.AddDefense(new CombatAttributeAbsDefense(C::Fire, 200));
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, -10));
         }},
        {"damage that is no number or -0 is set to +0 by a defence of 0",
         [](Attack& a) {
             a.Absolute(C::Cold, 0);
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, nan));
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, -0.0f));
             a.acc.AddDamage(new CombatAttributeAbsDamage_ManaBurn(C::ManaBurn, 10, -5));
         }},
        {"a defence that does more than cut leaves damage for a later defence of 0 to clamp",
         [](Attack& a) {
             a.acc.AddDefense(new EndlessDefense);
             // Must run after the endless defence, since it is the one that clamps what the
             // multiplication of 0 by infinity leaves behind.
             a.Absolute(C::Cold, 0);
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 0));
         }},
        {"-0 handed over is a defence of 0 too",
         [](Attack& a) {
             a.Absolute(C::Fire, -0.0f);
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 50));
         },
         0, 10, 0},
        {"resistances of value, between listed defences, scaled, reduced and capped",
         [](Attack& a) {
             a.Absolute(C::Fire, 60);
             // Listed and noted defences alternate in this row, so the noted ones must take effect
             // at the places where they were handed over and not as a block at either end.
             a.acc.AddDefense(new CombatAttributeAbsDefense(C::Pierce, 30));
             a.Absolute(C::Stun, 80, true);
             a.Absolute(C::Cold, -25);
             a.acc.AddDefense(new CombatAttributeDefense_AbsorptionProtection(60, 40, R::FullyProtected));
             a.Absolute(C::Trap, 35, true);
             a.acc.AddDamage(new CombatAttributeDamage_BasePhysical(C::BasePhysical, 120, 20, false));
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 30));
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Cold, 30));
             a.acc.AddDamage(new CombatAttributeReflexDamage(C::Stun, 4));
             a.acc.AddDamage(new CombatAttributeReflexDamage(C::Trap, 4));
         },
         150, 20, 7, 70},
        {"a modifier of a noted type and later defences merging into noted ones of value",
         [](Attack& a) {
             a.Absolute(C::Fire, 20);
             a.Absolute(C::Poison, 10);
             a.Absolute(C::Stun, 15, true);
             // Fire becomes 20 + 15 = 35 and the modifier lifts it to 52.5, so 40 damage drops to
             // 19. Poison becomes 10 + 30 = 40 and leaves 24. The later plain Stun of 5 joins the
             // restricted one of 15.
             a.acc.AddDefense(new CombatAttributeAbsDefense(C::Fire, 15));
             a.acc.AddDefense(new CombatAttributeDurDefense(C::Poison, 30));
             a.Absolute(C::Stun, 5);
             a.acc.AddDefenseModifier(new CombatAttributeAbsDefenseMod(C::Fire, 50));
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 40));
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Poison, 40));
             a.acc.AddDamage(new CombatAttributeDurDamage(C::Poison, 8, 3));
             a.acc.AddDamage(new CombatAttributeReflexDamage(C::Stun, 4));
         }},
        {"modifiers of noted types add up in their order; one of another type or of duration leaves them",
         [](Attack& a) {
             a.Absolute(C::Fire, 40);
             a.Absolute(C::Cold, -0.0f);
             a.Absolute(C::Stun, 30, true);
             a.acc.AddDefenseModifier(new CombatAttributeAbsDefenseMod(C::Fire, 25));
             a.acc.AddDefenseModifier(new CombatAttributeAbsDefenseMod(C::Cold, -30));
             // Has the type of a noted defence but acts on durations, so it must not touch the
             // absolute Fire defence. The Poison modifier below finds no defence of its type at
             // all.
             a.acc.AddDefenseModifier(new CombatAttributeDurDefenseMod(C::Fire, 90));
             a.acc.AddDefenseModifier(new CombatAttributeAbsDefenseMod(C::Fire, -10.3f));
             a.acc.AddDefenseModifier(new CombatAttributeAbsDefenseMod(C::Stun, 50));
             a.acc.AddDefenseModifier(new CombatAttributeAbsDefenseMod(C::Poison, 50));
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 50));
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Cold, 50));
             a.acc.AddDamage(new CombatAttributeReflexDamage(C::Stun, 4));
         },
         120, 10, 2, 45},
        {"a modifier that acts on the defence itself",
         [](Attack& a) {
             a.Absolute(C::Fire, 40);
             a.Absolute(C::Cold, 10);
             a.acc.AddDefenseModifier(new CombatAttributeAbsDefenseMod(C::Fire, 25));
             a.acc.AddDefenseModifier(new DirectModifier);
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 50));
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Cold, 50));
         }},
        {"resistances of value reach items through every type they are cut by, and of no type carried",
         [](Attack& a) {
             // Lightning matches no damage in this row and the Fire damage has no resistance of
             // its type, so both kinds of mismatch are covered along with the indirect matches.
             for (C t : {C::Life, C::ManaLeech, C::ManaBurnRatio, C::CombinedPhysical, C::Physical, C::Lightning,
                         C::Poison})
                 a.Absolute(t, 40);
             a.acc.AddDamage(new CombatAttributeAbsDamage_PercentLife(C::PercentCurrentLife, 20));
             a.acc.AddDamage(new CombatAttributeAbsDamage_ManaBurn(C::ManaBurn, 10, 50));
             a.acc.AddDamage(new CombatAttributeDamage_BasePhysical(C::BasePhysical, 120, 20, false));
             a.acc.AddDamage(new CombatAttributeDurDamage(C::Poison, 8, 3));
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 30));
         }},
        {"resistances that are no number or endless",
         [](Attack& a) {
             // The row expects no particular number, only that both ways agree, which needs the
             // comparison by bits since a value that is no number never equals itself.
             a.Absolute(C::Fire, nan);
             a.Absolute(C::Cold, inf);
             a.Absolute(C::Lightning, -inf);
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Fire, 10));
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Cold, 10));
             a.acc.AddDamage(new CombatAttributeAbsDamage(C::Lightning, 10));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Set before anything is processed, so that all four attacks of the case see the same cap.
        defender.defenseCap = c.cap;
        // Listed; noted; noted and moved to a new accumulator; noted and moved
        // over one that had noted defences of its own.
        Attack attacks[4];
        for (int i = 0; i < 4; ++i) {
            // Index 0 is the reference with listed objects; the other three hand over the same
            // defences as notes.
            attacks[i].noted = i > 0;
            c.build(attacks[i]);
        }
        CombatAttributeAccumulator moved(std::move(attacks[2].acc));
        Attack overwritten;
        overwritten.noted = true;
        // Old notes must vanish with the move. If the Fire defence of 5 survived, a case with a
        // Fire defence of 0 would report a total of 5.
        for (C type : {C::Lightning, C::Cold, C::Fire}) overwritten.Absolute(type, 5);
        overwritten.acc = std::move(attacks[3].acc);
        // The order matches the result indices used in the checks: listed, noted, moved, moved
        // over another.
        CombatAttributeAccumulator* accs[] = {&attacks[0].acc, &attacks[1].acc, &moved, &overwritten.acc};
        std::vector<uint32_t> results[4];
        for (int i = 0; i < 4; ++i) {
            CombatAttributeAccumulator& acc = *accs[i];
            acc.ProcessDefense(defender, c.scale, 0, c.reducePercent, c.reduceAbsolute);
            // The totals have to be read between the two calls: ProcessDefense fixes the amounts,
            // and ExecuteDefense empties the defence list. They come first in the result, ahead of
            // the damage amounts.
            for (C type : {C::Fire, C::Cold, C::Poison, C::Stun, C::Trap, C::Reflect})
                results[i].push_back(std::bit_cast<uint32_t>(acc.GetTotalDefenseType(type)));
            acc.ExecuteDefense();
            for (uint32_t bits : Amounts(acc)) results[i].push_back(bits);
        }
        EXPECT_EQ(results[0], results[1]);
        EXPECT_EQ(results[0], results[2]) << "moved";
        EXPECT_EQ(results[0], results[3]) << "moved over another";
    }
}

TEST_F(NotedDefenseTest, ALookAtTheListShowsNotedDefencesInTheirPlaces) {
    // Eight calls give six entries, because the second Fire defence and the Fire duration defence
    // both merge into the noted Fire at index 2.
    auto build = [](Attack& a) {
        a.noted = true;
        a.Absolute(C::Pierce, 0);
        a.acc.AddDefense(new CombatAttributeAbsDefense(C::Physical, 10));
        a.Absolute(C::Fire, 0);
        a.Absolute(C::Stun, 0, true);
        a.Absolute(C::Fire, 0);  // lists the noted fire and merges into it
        a.acc.AddDefense(new CombatAttributeDefense_AbsorptionProtection(60, 40, R::Torso));
        a.Absolute(C::Cold, 20);
        a.acc.AddDefense(new CombatAttributeDurDefense(C::Fire, 5));
    };
    // Three equal attacks, so that each way of reaching the list starts from untouched notes: a
    // direct look, a copy and a move.
    Attack looked, copied, moved;
    build(looked);
    build(copied);
    build(moved);
    CombatAttributeAccumulator copy;
    copy = copied.acc;
    CombatAttributeAccumulator taken(std::move(moved.acc));
    // The list is asked for through a pointer to const, so notes must turn into objects even on an
    // accumulator the caller may not change.
    for (const CombatAttributeAccumulator* acc : {&looked.acc, &copy, &taken}) {
        const auto& list = acc->GetDefenses();
        ASSERT_EQ(list.size(), 6u);
        const C types[] = {C::Pierce, C::Physical, C::Fire, C::Stun, C::AbsorptionProtection, C::Cold};
        for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]->GetType(), types[i]) << i;
        // 0 + 0 + 5, from two noted defences and the listed duration defence, held by an object of
        // the absolute class.
        EXPECT_EQ(dynamic_cast<const CombatAttributeAbsDefense&>(*list[2]).GetAmount(), 5.0f);
        // The restricted flag has to survive being noted: Stun must come out restricted, and
        // Pierce at index 0 must not.
        EXPECT_NE(dynamic_cast<const CombatAttributeAbsDefenseRestricted*>(list[3].get()), nullptr);
        EXPECT_EQ(dynamic_cast<const CombatAttributeAbsDefenseRestricted*>(list[0].get()), nullptr);
    }
    EXPECT_EQ(copied.acc.GetDefenses().size(), 6u) << "the copied attack keeps its defences";
    // Notes left behind would turn up as defences here, so the move must clear them in the source
    // as well as the list.
    EXPECT_TRUE(moved.acc.GetDefenses().empty()) << "the moved-from attack keeps no noted defence";
}

}  // namespace
}  // namespace GAME::test
