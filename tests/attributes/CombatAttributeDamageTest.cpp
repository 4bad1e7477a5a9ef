/*
 * Builds single damage items, runs them through a CombatAttributeAccumulator and checks what a
 * RecordingCharacter was asked to suffer. Items that need nothing from an attacker go straight
 * from AddDamage to ExecuteDamage. Where a modifier, a pierce share or a converter takes part,
 * ProcessDamage runs between those two calls, and it is there that a convert item learns its
 * converter. The recorder lists calls in order and also keeps life and mana, so a test can check
 * both the numbers handed over and the state left behind.
 */
#include "Game/attributes/CombatAttributeDamage.h"

#include <gtest/gtest.h>

#include "Game/attributes/CombatAttributeAccumulator.h"
#include "tests/attributes/AttributeTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using C = CombatAttributeType;

// What the damage items do to the character they execute on.
class CombatAttributeExecuteTest : public EngineTest {
protected:
    // Skips ProcessDamage, so an item runs with the amounts it was constructed with. The
    // accumulator lasts for one call, while target stays the same for the whole test, so its
    // recorded lists grow from one Execute to the next.
    void Execute(CombatAttribute* item) {
        CombatAttributeAccumulator acc;
        acc.AddDamage(item);
        acc.ExecuteDamage(target);
    }

    RecordingCharacter target;
};

TEST_F(CombatAttributeExecuteTest, ManaBurnBurnsAtMostTheCurrentMana) {
    // The burned mana is the smaller of currentMana and amount percent of totalMana; ratio then
    // sets the damage. In the second row 25 % of 400 asks for 100, but just 50 is there, so 50 is
    // burned and 50 dealt.
    struct Case {
        float currentMana, totalMana, amount, ratio, burned;
        const char* why;
    } cases[] = {
        {200, 400, 25, 100, 100, "25 % of the mana total"},
        {50, 400, 25, 100, 50, "no more than the current mana"},
        {200, 400, 25, 40, 100, "a ratio of 40 deals 40 % of what burned"},
        {0, 400, 25, 100, 0, "nothing to burn, no damage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RecordingCharacter victim;
        victim.SetPools(500, c.currentMana, c.totalMana);
        ASSERT_EQ(victim.GetCurrentMana(), c.currentMana);
        CombatAttributeAccumulator acc;
        acc.AddDamage(new CombatAttributeAbsDamage_ManaBurn(C::ManaBurn, c.amount, c.ratio));
        acc.ExecuteDamage(victim);
        // The drain store takes the mana burned, not the damage dealt: in the third row it holds
        // 100 while the life loss is 40.
        EXPECT_EQ(victim.GetCharacterBio().GetManaDrainStore(), c.burned);
        float damage = c.ratio / 100 * c.burned;
        if (damage > 0) {
            ASSERT_EQ(victim.damage.size(), 1u);
            EXPECT_FLOAT_EQ(victim.damage[0].amount, damage);
            EXPECT_EQ(victim.damage[0].kind, PlayStatsDamageType(1, static_cast<int>(C::ManaBurn)));
            EXPECT_FLOAT_EQ(victim.GetCurrentLife(), 500 - damage);
        } else {
            EXPECT_TRUE(victim.damage.empty());
        }
    }
}

TEST_F(CombatAttributeExecuteTest, ManaBurnModifiersRaiseTheRatio) {
    RecordingCharacter attacker;
    target.SetPools(500, 100, 100);
    CombatAttributeAccumulator acc;
    acc.AddDamage(new CombatAttributeAbsDamage_ManaBurn(C::ManaBurn, 10, 100));
    // The ratio of 100 becomes 150 with this 50 % modifier. The amount stays at 10 % of 100 mana,
    // so 10 is burned and 15 dealt.
    acc.AddDamageModifier(new CombatAttributeAbsDamageMod(C::ManaBurn, 50));
    acc.ProcessDamage(attacker, 0, 0, 0, 0);
    acc.ExecuteDamage(target);
    ASSERT_EQ(target.damage.size(), 1u);
    EXPECT_FLOAT_EQ(target.damage[0].amount, 15.0f) << "10 burned, 150 % of it dealt";
}

TEST_F(CombatAttributeExecuteTest, ConvertJoinsOnlyWithinFiveLevels) {
    // The limit works in one direction: the target may be at most five levels above the converter,
    // while a level 20 converter still takes a level 3 target. 10 against 15 just joins, 10
    // against 16 no longer does.
    struct Case {
        uint32_t converterLevel, targetLevel;
        bool joins;
    } cases[] = {{10, 15, true}, {10, 16, false}, {20, 3, true}, {0, 5, true}, {0, 6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.converterLevel << " converts " << c.targetLevel);
        Character* converter = Objects().CreateObject<Character>("Character");
        ASSERT_NE(converter, nullptr);
        converter->GetExperienceLevelControl().SetLevelAndExperience(c.converterLevel, 0);
        RecordingCharacter victim;
        victim.GetExperienceLevelControl().SetLevelAndExperience(c.targetLevel, 0);
        CombatAttributeAccumulator acc;
        acc.AddDamage(new CombatAttributeInfluenceDamage_Convert(C::Convert, 2.5f));
        acc.ProcessDamage(*converter, 0, 0, 0, 0);
        acc.ExecuteDamage(victim);
        ASSERT_EQ(victim.joins.size(), c.joins ? 1u : 0u);
        if (c.joins) {
            EXPECT_EQ(victim.joins[0].leader, converter->GetObjectId());
            EXPECT_EQ(victim.joins[0].milliseconds, 2500);
            EXPECT_TRUE(victim.joins[0].flag);
        }
    }
}

TEST_F(CombatAttributeExecuteTest, ConvertByAConverterThatIsGoneDoesNothing) {
    Character* converter = Objects().CreateObject<Character>("Character");
    CombatAttributeAccumulator acc;
    acc.AddDamage(new CombatAttributeInfluenceDamage_Convert(C::Convert, 2));
    acc.ProcessDamage(*converter, 0, 0, 0, 0);
    // The order matters: ProcessDamage has already tied the item to the converter, so execution
    // meets a converter that existed and has since been destroyed.
    Objects().DestroyObjectEx(converter, "test", 1);
    acc.ExecuteDamage(target);
    EXPECT_TRUE(target.joins.empty());

    Execute(new CombatAttributeInfluenceDamage_Convert(C::Convert, 2));  // never processed: no converter
    EXPECT_TRUE(target.joins.empty());
}

TEST_F(CombatAttributeExecuteTest, TimedEffectsPassWholeMilliseconds) {
    // Seconds are cut, not rounded: 1.2345 s is 1234.5 ms and arrives as 1234, 0.9999 s arrives as
    // 999. Taunt and life leech pass their float unchanged.
    Execute(new CombatAttributeInfluenceDamage_Fear(C::Fear, 1.2345f));
    Execute(new CombatAttributeInfluenceDamage_Confusion(C::Confusion, 0.9999f));
    Execute(new CombatAttributeAbsDamage_Disruption(C::Disruption, 3.0f));
    Execute(new CombatAttributeInfluenceDamage_Taunt(C::Taunt, 7.5f));
    Execute(new CombatAttributeAbsDamage_LifeLeech(C::LifeLeech, 12.0f));
    EXPECT_EQ(target.fears, (std::vector<int>{1234}));
    EXPECT_EQ(target.confusions, (std::vector<int>{999}));
    EXPECT_EQ(target.cooldowns, (std::vector<int>{3000}));
    EXPECT_EQ(target.taunts, (std::vector<float>{7.5f}));
    EXPECT_EQ(target.lifeLeech, (std::vector<float>{12.0f}));

    // An amount of 0 does nothing at all.
    Execute(new CombatAttributeInfluenceDamage_Fear(C::Fear, 0));
    Execute(new CombatAttributeAbsDamage_Disruption(C::Disruption, 0));
    Execute(new CombatAttributeInfluenceDamage_Taunt(C::Taunt, 0));
    Execute(new CombatAttributeAbsDamage_LifeLeech(C::LifeLeech, 0));
    // Four is one entry in each list from the first round, so a single call made for a zero amount
    // would raise the sum.
    EXPECT_EQ(target.fears.size() + target.cooldowns.size() + target.taunts.size() + target.lifeLeech.size(), 4u);
}

TEST_F(CombatAttributeExecuteTest, PercentOfCurrentLife) {
    target.SetPools(200, 0, 0);
    Execute(new CombatAttributeAbsDamage_PercentLife(C::PercentCurrentLife, 10));
    ASSERT_EQ(target.damage.size(), 1u);
    EXPECT_EQ(target.damage[0].amount, 20.0f);
    EXPECT_EQ(target.damage[0].type, C::PercentCurrentLife);
    EXPECT_EQ(target.GetCurrentLife(), 180.0f);
    Execute(new CombatAttributeAbsDamage_PercentLife(C::PercentCurrentLife, 10));
    EXPECT_EQ(target.damage[1].amount, 18.0f) << "of the life left";
}

TEST_F(CombatAttributeExecuteTest, DirectDamageGoesToApplyDamageByKind) {
    target.SetPools(1000, 0, 0);
    Execute(new CombatAttributeAbsDamage(C::Fire, 30));
    Execute(new CombatAttributeAbsDamageElemental(C::Cold, 0));  // no test on the amount
    Execute(new CombatAttributeDamage_BonusPhysical(C::Physical, 5));
    Execute(new CombatAttributeDamage_BasePhysical(C::BasePhysical, 40, 0, false));
    ASSERT_EQ(target.damage.size(), 4u);
    EXPECT_EQ(target.damage[0].kind, PlayStatsDamageType(1, static_cast<int>(C::Fire)));
    EXPECT_EQ(target.damage[1].amount, 0.0f);
    EXPECT_EQ(target.damage[2].type, C::Physical);
    EXPECT_EQ(target.damage[3].amount, 40.0f);
    // Base physical damage is reported under the Physical kind, not under its own type.
    EXPECT_EQ(target.damage[3].kind, PlayStatsDamageType(1, static_cast<int>(C::Physical)));
    EXPECT_EQ(target.GetCurrentLife(), 925.0f);

    RecordingCharacter attacker;
    CombatAttributeAccumulator acc;
    // The third argument is the percentage that becomes pierce: 25 % of 40 is 10, and the
    // remaining 30 stays physical.
    acc.AddDamage(new CombatAttributeDamage_BasePhysical(C::BasePhysical, 40, 25, false));
    acc.ProcessDamage(attacker, 0, 0, 0, 0);
    acc.ExecuteDamage(target);
    ASSERT_EQ(target.damage.size(), 6u);
    EXPECT_EQ(target.damage[4].amount, 30.0f);
    EXPECT_EQ(target.damage[5].amount, 10.0f);
    EXPECT_EQ(target.damage[5].kind, PlayStatsDamageType(1, static_cast<int>(C::Pierce))) << "physical first, then pierce";
}

TEST_F(CombatAttributeExecuteTest, DamageOverTimeReachesTheDurationManager) {
    Execute(new CombatAttributeDurDamage(C::Fire, 10, 3));
    Execute(new CombatAttributeDurDamageElemental(C::Cold, 0, 3));  // refused by the manager
    Execute(new CombatAttributeDurFixedDamage(C::RunSpeed, 30, 2));
    Execute(new CombatAttributeReflexDamage(C::Stun, 1.5f));
    Execute(new CombatAttributeReflexDamage(C::Freeze, 0));
    DurationDamageManager& dot = target.GetDurationDamageMgr();
    dot.EndAttack();
    ASSERT_EQ(dot.GetRateEntries().size(), 1u);
    // 10 per second for 3 seconds is cut into 30 slices of a tenth of a second, each dealing 1.
    EXPECT_EQ(dot.GetRateEntries()[0]->GetSchedule(), std::vector<float>(30, 1.0f));
    EXPECT_EQ(dot.GetFixedDamage(C::RunSpeed), 30.0f);
    EXPECT_EQ(dot.GetFixedDamage(C::Stun), 1.0f) << "a reflex holds level 1 for its amount in seconds";
    // Run speed and stun are held, while the freeze of 0 seconds leaves no entry. The stun comes
    // second, and its 1.5 seconds make 15 slices.
    ASSERT_EQ(dot.GetHeldEntries().size(), 2u);
    EXPECT_EQ(dot.GetHeldEntries()[1]->GetSchedule().size(), 15u);
}

}  // namespace
}  // namespace GAME::test
