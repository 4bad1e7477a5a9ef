#include "Game/attributes/DurationDamageManager.h"

#include <gtest/gtest.h>

#include "Game/characters/Character.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using C = CombatAttributeType;

class DurationDamageManagerTest : public EngineTest {
protected:
    const std::vector<float>& Schedule(size_t index) { return dot().GetRateEntries().at(index)->GetSchedule(); }
    DurationDamageManager& dot() { return owner.GetDurationDamageMgr(); }

    Character owner;
};

std::vector<float> Ticks(std::initializer_list<std::pair<int, float>> runs) {
    std::vector<float> ticks;
    for (auto [count, value] : runs) ticks.insert(ticks.end(), count, value);
    return ticks;
}

TEST_F(DurationDamageManagerTest, OneAttackAddsUpAndLaterAttacksLiftTheSchedule) {
    dot().AddDamage(C::Fire, 10, 2);
    dot().AddDamage(C::Fire, 5, 4);
    EXPECT_TRUE(Schedule(0).empty()) << "pending until the attack ends";
    dot().EndAttack();
    ASSERT_EQ(dot().GetRateEntries().size(), 1u);
    EXPECT_EQ(Schedule(0), Ticks({{20, 1.5f}, {20, 0.5f}}));

    dot().AddDamage(C::Fire, 10, 6);
    dot().EndAttack();
    EXPECT_EQ(Schedule(0), Ticks({{20, 1.5f}, {20, 1.0f}, {20, 1.0f}})) << "per tick the stronger wins";
}

TEST_F(DurationDamageManagerTest, RateEntriesPerAttackerHeldEntriesPerType) {
    dot().SetAttacker(1);
    dot().AddDamage(C::Poison, 10, 1);
    dot().AddFixedDamage(C::RunSpeed, 20, 1);
    dot().SetAttacker(2);
    dot().AddDamage(C::Poison, 10, 1);
    dot().AddFixedDamage(C::RunSpeed, 30, 2);
    dot().EndAttack();
    EXPECT_EQ(dot().GetRateEntries().size(), 2u);
    ASSERT_EQ(dot().GetHeldEntries().size(), 1u);
    EXPECT_EQ(dot().GetHeldEntries()[0]->GetAttackerId(), 0u);
    EXPECT_EQ(dot().GetFixedDamage(C::RunSpeed), 50.0f);
    EXPECT_EQ(dot().GetFixedDamage(C::AttackSpeed), 0.0f);
    EXPECT_TRUE(dot().IsPoisoned());
    dot().Clear();
    EXPECT_FALSE(dot().IsPoisoned());
}

TEST_F(DurationDamageManagerTest, RefusesNothingToAddAndInvincibleOwners) {
    dot().AddDamage(C::Fire, 0, 3);
    dot().AddDamage(C::Fire, 10, -1);
    dot().AddDamage(C::Fire, 10, 0.05f);  // half a tick: an entry without ticks
    dot().AddFixedDamage(C::Stun, -1, 3);
    owner.SetInvincible(true);
    dot().AddDamage(C::Cold, 10, 3);
    dot().AddFixedDamage(C::Stun, 1, 3);
    dot().EndAttack();
    ASSERT_EQ(dot().GetRateEntries().size(), 1u);
    EXPECT_TRUE(Schedule(0).empty());
    EXPECT_TRUE(dot().GetHeldEntries().empty());
}

}  // namespace
}  // namespace GAME::test
