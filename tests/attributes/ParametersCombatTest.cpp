/*
 * Checks that an attack's parameters follow entirely from the generator they are built with, and
 * that a copy behaves like its source. The constructor takes a fixed number of draws, and the
 * first of them also seeds the damage accumulator. The copy test resolves source and copy in
 * identical fresh worlds and compares life lost and combat trace.
 */
#include "Game/attributes/ParametersCombat.h"

#include <gtest/gtest.h>

#include "Game/attributes/CombatAttributeDamage.h"
#include "Game/core/RandomUniform.h"
#include "tests/attributes/CombatTestSupport.h"

namespace GAME::test {
namespace {

TEST(ParametersCombatTest, TakesSevenDrawsWithinTheBounds) {
    for (unsigned long seed : {1ul, 77ul, 32767ul, 2147483646ul}) {
        // Both generators start from the same seed; the reference repeats the expected draws by
        // hand. Equal states afterwards show that the constructor took no further draw, which
        // would shift the results of whatever uses the generator next.
        RandomUniform gen, reference;
        gen.Seed(seed);
        reference.Seed(seed);
        ParametersCombat params(gen);
        for (int i = 0; i < AttackRandoms::kCount; ++i) {
            int expected = reference.IGenerate(0, 32765);
            EXPECT_EQ(params.randoms.randoms[i], static_cast<uint32_t>(expected)) << "draw " << i;
            EXPECT_LE(params.randoms.randoms[i], 32765u);
        }
        EXPECT_EQ(gen.GetState(), reference.GetState()) << "exactly seven draws, seed " << seed;
        EXPECT_EQ(params.accumulator.GetSeed(), params.randoms.randoms[0]) << "the accumulator is seeded from draw 0";
        EXPECT_EQ(params.randoms.min, 0u);
        EXPECT_EQ(params.randoms.max, 32765u);
    }
}

TEST(ParametersCombatTest, EqualGeneratorsGiveEqualAttacks) {
    RandomUniform a, b;
    a.Seed(4242);
    b.Seed(4242);
    ParametersCombat first(a), second(b);
    for (int i = 0; i < AttackRandoms::kCount; ++i) EXPECT_EQ(first.randoms.randoms[i], second.randoms.randoms[i]);
    EXPECT_EQ(first.accumulator.GetSeed(), second.accumulator.GetSeed());
    // Drawing from both accumulators compares their generators in use, not just the stored seeds.
    EXPECT_EQ(first.accumulator.GetRandomGen().IGenerate(1, 100), second.accumulator.GetRandomGen().IGenerate(1, 100));
    // Defaults of the other fields.
    EXPECT_EQ(first.attackerId, 0u);
    EXPECT_EQ(first.reserved, 0u);
    EXPECT_EQ(first.auraValue, 0);
    EXPECT_TRUE(first.auraName.empty());
    EXPECT_EQ(first.ragDollData.effect, CharacterRagDoll::Random);
    EXPECT_EQ(first.ragDollData.speed, 1.0f);
}

class ParametersCombatCopyTest : public CombatTest {
protected:
    // A fresh world with the same ids every time; the attack is resolved on
    // the defender; the life lost and the combat trace come back.
    std::pair<float, std::vector<std::string>> Resolve(ParametersCombat& params) {
        // Without the reset the second call would spawn fighters with other ids, and the two
        // results could differ for that reason alone.
        ResetEngine();
        AddRecord("Records/Combat/Test.dbr",
                  "combatRegionHeadChance = 10\ncombatRegionTorsoChance = 60\ncombatRegionArmsChance = 30\n"
                  "defensiveAbilityEquation = defensiveAbilityDV*1\n"
                  "probabilityToHitEquation = (offensiveAbilityDV/(offensiveAbilityDV+defensiveAbilityDV))*100\n"
                  "pthThreshold1 = 50\npthDamageModifier1 = 1.5\npthThreshold2 = 60\npthDamageModifier2 = 2\n"
                  "pthThreshold3 = 70\npthDamageModifier3 = 3\npthThreshold4 = 80\npthDamageModifier4 = 4\n"
                  "pthThreshold5 = 90\npthDamageModifier5 = 5\npthThreshold6 = 95\npthDamageModifier6 = 6\n");
        Fighter* attacker = Spawn("Records/A.dbr", "Class = Fighter\ncharacterLife = 100\n");
        Fighter* defender = Spawn<Fighter>(
            "Records/D.dbr",
            "Class = Fighter\ncharacterLife = 500\ncharacterDefensiveAbility = 40\n"
            "combatManagerRecord = Records/Combat/Test.dbr\n",
            [](Fighter& f) { f.attributes = Attribute(CharAttributeType::DodgePercent, 20); });
        // The parameters were built before these fighters existed, so the attacker's id is filled
        // in here, on the caller's object.
        params.attackerId = attacker->GetObjectId();
        log.Clear();
        float before = defender->GetCurrentLife();
        defender->TakeAttack(params);
        return {before - defender->GetCurrentLife(), CombatLines()};
    }
};

TEST_F(ParametersCombatCopyTest, ACopyResolvesLikeItsSource) {
    RandomUniform gen;
    gen.Seed(9);  // an attack that is not dodged and lands
    ParametersCombat source(gen);
    source.style = ParametersCombatStyle::Probability;
    // Against the defender's ability of 40 the record's equation gives 160 / (160 + 40) * 100 = 80
    // percent.
    source.offensiveAbility = 160.0f;
    source.accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType::Fire, 30.0f));
    source.accumulator.AddDamage(new CombatAttributeDamage_BonusPhysical(CombatAttributeType::Physical, 12.0f));
    // The copy must be made before either is resolved, as both have to start from the same
    // accumulator state. The source is resolved first, so changes leaking from it into the copy
    // would show in the comparison.
    ParametersCombat copy = source;
    EXPECT_EQ(copy.accumulator.GetSeed(), source.accumulator.GetSeed());
    EXPECT_EQ(copy.accumulator.GetDamage().size(), 2u);

    auto fromSource = Resolve(source);
    auto fromCopy = Resolve(copy);
    // Guards the comparisons below: two misses would be equal as well and prove little.
    EXPECT_GT(fromSource.first, 0.0f) << "the attack lands: " << ::testing::PrintToString(fromSource.second);
    EXPECT_EQ(fromCopy.first, fromSource.first);
    EXPECT_EQ(fromCopy.second, fromSource.second);
}

}  // namespace
}  // namespace GAME::test
