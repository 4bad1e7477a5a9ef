/*
 * Tests how a store of damage leaves loads, rolls, copies and prints. A leaf's Global and XOR
 * flags file it in the plain, AND or XOR list, and one group chance governs the last two. Applying
 * the store handles the plain leaves first, then rolls for the groups, adds the AND members and
 * picks at most one XOR member by weight. Scripted random sources hand out fixed values and record
 * the ranges asked for, so the tests pin the number and order of draws as well as the results;
 * scripted values must therefore be listed in draw order.
 */
#include "Game/attributes/DamageAttributeStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "Game/attributes/CombatAttributeDamage.h"
#include "tests/attributes/DamageAttributeTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using C = CombatAttributeType;
using Names = std::vector<std::string>;

// A store whose group chance a test sets directly.
class TestStore : public DamageAttributeStore {
public:
    using DamageAttributeStore::SetGlobalChance;

    // Null affix tables leave the level list as the only source of the chance.
    void SetChances(const std::string& chances) { SetGlobalChance(MakeTable({{"offensiveGlobalChance", chances}}), nullptr, nullptr); }

    // Loads a leaf from the values, filed by the record's flags.
    template <class T>
    void Load(std::vector<std::pair<std::string, std::string>> values) {
        // The unique_ptr owns the leaf until LoadFromTable succeeds and the store has taken it
        // over; release then prevents a second delete. If loading fails, the assertion returns
        // early and the leaf is freed here. That return leaves only this helper, so the calling
        // test carries on with the failure recorded.
        auto leaf = std::make_unique<T>();
        ASSERT_TRUE(leaf->LoadFromTable(*this, MakeTable(values)));
        leaf.release();
    }
};

class DamageAttributeStoreTest : public EngineTest {};

std::vector<C> Types(const CombatAttributeAccumulator::List& items) {
    std::vector<C> types;
    for (const auto& item : items) types.push_back(item->GetType());
    return types;
}

// --- Group chance ---

TEST_F(DamageAttributeStoreTest, GroupChanceByLevelAndAffix) {
    // Level 1 reads the first entry of the list, and a level past the end reads the last one, so
    // level 5 of "10;20;30" gives 30. Affix chances replace only the level 1 value: "10;20" with
    // affixes 25 and 40 gives 40 at level 1 but still 20 at level 2.
    struct Case {
        const char* chances;
        const char* prefix;  // null: no prefix record
        const char* suffix;
        unsigned int level;
        float expected;
        const char* why;
    } cases[] = {
        {"10;20;30", nullptr, nullptr, 1, 10, "level 1, the first entry"},
        {"10;20;30", nullptr, nullptr, 2, 20, "level 2"},
        {"10;20;30", nullptr, nullptr, 5, 30, "past the end, the last entry"},
        {"10;20;30", nullptr, nullptr, 0, 0, "level 0 has none"},
        {"10", "25", "0", 1, 25, "a prefix chance wins over the list"},
        {"10", "25", "40", 1, 40, "a suffix chance wins over the prefix's"},
        {"10", "-5", "0", 1, 10, "only chances above 0 count"},
        {"10;20", "25", "40", 2, 20, "affix chances only at level 1"},
        {"", "25", nullptr, 0, 0, "level 0 even with an affix chance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TestStore store;
        LoadTable base = MakeTable({{"offensiveGlobalChance", c.chances}});
        LoadTable prefix = MakeTable({{"offensiveGlobalChance", c.prefix ? c.prefix : ""}});
        LoadTable suffix = MakeTable({{"offensiveGlobalChance", c.suffix ? c.suffix : ""}});
        // A missing affix is passed as a null pointer, which is a different case from a given
        // record whose chance is 0 or negative. The tables built above from an empty text are not
        // used for it.
        store.SetGlobalChance(base, c.prefix ? &prefix : nullptr, c.suffix ? &suffix : nullptr);
        EXPECT_EQ(store.GetGlobalChance(c.level), c.expected);
    }
}

TEST_F(DamageAttributeStoreTest, AReloadKeepsTheFirstChanceList) {
    // The second list, "50", is ignored because the store already holds one. This differs from the
    // leaves, which a second load replaces.
    DamageAttributeStore_Skill store;
    store.Load(MakeTable({{"offensiveGlobalChance", "10;20"}}));
    store.Load(MakeTable({{"offensiveGlobalChance", "50"}}));
    EXPECT_EQ(store.GetGlobalChances(), (std::vector<float>{10, 20}));

    DamageAttributeStore_Equipment item;
    LoadTable prefix = MakeTable({{"offensiveGlobalChance", "25"}});
    // The first load stores 25 from the prefix. The second passes no prefix, so nothing overwrites
    // that value and it outlives the reload.
    item.Load(LoadTable(), &prefix, nullptr, true);
    item.Load(LoadTable(), nullptr, nullptr, true);
    EXPECT_EQ(item.GetPrefixGlobalChance(), 25.0f) << "an affix chance is read only from a given record";
}

// --- Accumulation ---

TEST_F(DamageAttributeStoreTest, XorPickWalksTheWeightsInOrder) {
    // The members' own chances serve as weights here. The walk adds them up in load order and
    // stops at the first member whose running sum reaches the pick. With weights 5 and 5 the sums
    // are 5 and 10: a pick of 5 stops at Fire, 5.5 goes on to Cold, and 11 reaches nobody.
    struct Case {
        const char* chances[3];
        float pick;
        std::vector<C> applied;
        const char* why;
    } cases[] = {
        {{"", "", "5"}, 3, {C::Poison}, "weights 0, 0, 5: a pick of 3 is past the first two"},
        {{"5", "5", ""}, 5, {C::Fire}, "a pick equal to the running sum takes that member"},
        {{"5", "5", ""}, 5.5f, {C::Cold}, "just past the first weight"},
        {{"5", "5", ""}, 11, {}, "past the total, none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TestStore store;
        store.SetChances("30");
        store.Load<DamageAttributeAbsMod_Fire>({{"offensiveFireModifier", "1"}, {"offensiveFireGlobal", "1"},
                                                {"offensiveFireXOR", "1"}, {"offensiveFireModifierChance", c.chances[0]}});
        store.Load<DamageAttributeAbsMod_Cold>({{"offensiveColdModifier", "1"}, {"offensiveColdGlobal", "1"},
                                                {"offensiveColdXOR", "1"}, {"offensiveColdModifierChance", c.chances[1]}});
        store.Load<DamageAttributeAbsMod_Poison>({{"offensivePoisonModifier", "1"}, {"offensivePoisonGlobal", "1"},
                                                  {"offensivePoisonXOR", "1"},
                                                  {"offensivePoisonModifierChance", c.chances[2]}});
        // Global and XOR together put a leaf in this list. Without all three members the weights
        // and the expected picks below would mean nothing.
        ASSERT_EQ(store.GetGlobalXorAttributes().size(), 3u);
        ScriptedAccumulator acc;
        // The first value is the group roll, and 0 passes the chance of 30. The second is the XOR
        // pick, so swapping them would test something else.
        acc.random.floats = {0, c.pick};
        store.AddModifierToAccumulator(acc, 1);
        EXPECT_EQ(Types(acc.GetDamageModifiers()), c.applied);
        EXPECT_TRUE(acc.chanceTests.empty()) << "the picked member skips its own chance";
        ASSERT_EQ(acc.random.floatCalls.size(), 2u);
        // The upper bound is the weight total: 5 when the third member has a chance text, as in
        // the first case, and 10 for the two weights of 5 in the others.
        EXPECT_EQ(acc.random.floatCalls[1], std::make_pair(0.0f, 10.0f - (c.chances[2][0] ? 5.0f : 0.0f)))
            << "the pick is drawn over the sum of the weights";
    }
}

TEST_F(DamageAttributeStoreTest, TheGroupRollIsDrawnWheneverTheChanceIsAboveZero) {
    // The draws column counts the group roll plus the member's damage draw. A roll of 30 against a
    // chance of 30 passes and gives 2 draws, while 30.5 stops after the roll and gives 1. With no
    // chance above 0 nothing is drawn, so the random sequence does not move for a store without a
    // usable group chance.
    struct Case {
        const char* chances;
        bool andMember;
        float roll;
        size_t draws;
        bool applied;
        const char* why;
    } cases[] = {
        {"", false, 0, 0, false, "no chance, no roll"},
        {"0", true, 0, 0, false, "a chance of 0 disables the groups"},
        {"30", false, 0, 1, false, "drawn even with empty groups"},
        {"30", true, 30, 2, true, "a roll equal to the chance passes"},
        {"30", true, 30.5f, 1, false, "a higher roll stops the groups"},
        {"100", true, 99.9f, 2, true, "100 always passes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TestStore store;
        store.SetChances(c.chances);
        if (c.andMember)
            store.Load<DamageAttributeAbs_Cold>({{"offensiveColdMin", "5"}, {"offensiveColdGlobal", "1"},
                                                 {"offensiveColdChance", "10"}});
        ScriptedAccumulator acc;
        // The member has a chance of 10 of its own, and this setting makes any such test fail. The
        // damage can arrive only if the group roll stands in for the member's test, which the
        // empty chanceTests list confirms at the end.
        acc.chanceResult = false;  // would fail a member's own test
        // The second value is the damage amount; it stays unused when the group roll fails or is
        // not made.
        acc.random.floats = {c.roll, 5};
        store.AddDamageToAccumulator(acc, 1);
        EXPECT_EQ(acc.random.floatCalls.size(), c.draws);
        if (!acc.random.floatCalls.empty()) {
            EXPECT_EQ(acc.random.floatCalls[0], std::make_pair(0.0f, 100.0f));
        }
        EXPECT_EQ(acc.GetDamage().size(), c.applied ? 1u : 0u);
        EXPECT_TRUE(acc.chanceTests.empty());
    }
}

// The draws of one call, in order: plain leaves, group roll, AND leaves, XOR
// pick, the picked leaf. A seeded attack reproduces only in this order.
TEST_F(DamageAttributeStoreTest, DrawOrderOfOneCall) {
    TestStore store;
    store.SetChances("40");
    store.Load<DamageAttributeAbs_Fire>({{"offensiveFireMin", "10"}, {"offensiveFireMax", "20"}, {"offensiveFireChance", "50"}});
    store.Load<DamageAttributeAbs_Cold>({{"offensiveColdMin", "5"}, {"offensiveColdGlobal", "1"}});
    store.Load<DamageAttributeAbs_Poison>({{"offensivePoisonMin", "7"}, {"offensivePoisonGlobal", "1"},
                                           {"offensivePoisonXOR", "1"}, {"offensivePoisonChance", "1"}});
    store.Load<DamageAttributeAbs_Life>({{"offensiveLifeMin", "9"}, {"offensiveLifeGlobal", "1"},
                                         {"offensiveLifeXOR", "1"}, {"offensiveLifeChance", "2"}});
    ScriptedAccumulator acc;
    // In draw order: 15 is Fire's amount from 10 to 20, 0 passes the group chance of 40, 5 is
    // Cold's amount, 2.5 is the XOR pick and 9 is Life's amount. The weights are 1 for Poison and
    // 2 for Life, so the pick runs from 0 to 3, and 2.5 lies past Poison's 1 but within the total
    // of 3.
    acc.random.floats = {15, 0, 5, 2.5f, 9};
    store.AddDamageToAccumulator(acc, 1);

    EXPECT_EQ(acc.chanceTests, std::vector<float>{50}) << "only the plain leaf tests its own chance";
    // Cold and Life have only a minimum, yet each still uses a draw over a range of no width, {5,
    // 5} and {9, 9}. Skipping such draws as needless would shift the values that later leaves
    // receive.
    EXPECT_EQ(acc.random.floatCalls,
              (std::vector<std::pair<float, float>>{{10, 20}, {0, 100}, {5, 5}, {0, 3}, {9, 9}}));
    EXPECT_EQ(Types(acc.GetDamage()), (std::vector<C>{C::Fire, C::Cold, C::Life}));

    // None of the loaded leaves draws anything in the modifier walk, but the group roll and the
    // pick are still made. They use up random values even when they add no modifier.
    ScriptedAccumulator modifiers;
    store.AddModifierToAccumulator(modifiers, 1);
    EXPECT_EQ(modifiers.random.floatCalls,
              (std::vector<std::pair<float, float>>{{0, 100}, {0, 3}}))
        << "the modifier walk draws a group roll and an XOR pick of its own";
}

TEST_F(DamageAttributeStoreTest, ScalingAndCostReachEveryList) {
    TestStore store;
    store.Load<DamageAttributeAbsMod_Fire>({{"offensiveFireModifier", "10"}});
    store.Load<DamageAttributeAbsMod_Cold>({{"offensiveColdModifier", "10"}, {"offensiveColdGlobal", "1"}});
    store.Load<DamageAttributeAbsMod_Poison>({{"offensivePoisonModifier", "10"}, {"offensivePoisonGlobal", "1"},
                                              {"offensivePoisonXOR", "1"}});
    // Scaling by 50 adds half, so each modifier goes from 10 to 15. The sum of 45 over a count of
    // 3 shows that the plain, AND and XOR lists were each scaled and counted exactly once.
    store.ScaleAttributes(50);
    CostInfo_DamageAttributes info;
    store.GetCostInfo(info);
    EXPECT_EQ(info.count, 3);
    EXPECT_EQ(info.mod, 45.0f);
}

TEST_F(DamageAttributeStoreTest, ACopyOwnsCopiesOfTheLeaves) {
    TestStore store;
    store.SetChances("30");
    store.Load<DamageAttributeAbs_Fire>({{"offensiveFireMin", "10"}});
    store.Load<DamageAttributeAbs_Cold>({{"offensiveColdMin", "5"}, {"offensiveColdGlobal", "1"}});
    // The copy must not share leaves with its source, since the source is cleared below while the
    // copy is still in use. Comparing the raw pointers shows that the leaf objects differ.
    DamageAttributeStore copy(store);
    ASSERT_EQ(copy.GetPlainAttributes().size(), 1u);
    EXPECT_NE(copy.GetPlainAttributes()[0].get(), store.GetPlainAttributes()[0].get());
    store.Clear();
    EXPECT_TRUE(store.IsEmpty());
    EXPECT_EQ(store.GetGlobalChance(1), 30.0f) << "clearing keeps the group chance";

    CombatAttributeAccumulator acc;
    // This uses the real generator, so the seed matters: its group roll must come out at 30 or
    // less for Cold to appear. Cold in the result also shows that the copy took over the group
    // chance, because with no chance the groups would be skipped.
    acc.SetSeed(3);
    copy.AddDamageToAccumulator(acc, 1);
    EXPECT_EQ(Types(acc.GetDamage()), (std::vector<C>{C::Fire, C::Cold}));
}

// --- Loading ---

TEST_F(DamageAttributeStoreTest, BaseAndAffixRecordsEachGiveALeafWithTheirOwnJitter) {
    LoadTable base = MakeTable({{"offensiveFireMin", "10"}});
    LoadTable prefix = MakeTable({{"offensiveFireMin", "100"}, {"lootRandomizerJitter", "10"}});
    LoadTable suffix = MakeTable({{"offensiveFireMin", "50"}});
    ScriptedRandom random;
    // Jitter is drawn as a whole number within a percentage of the value. The base takes 20 % of
    // 10, a range of -2 to 2, and the 2 makes it 12. The prefix takes 10 % of 100, a range of -10
    // to 10, and the -10 makes it 90.
    random.ints = {2, -10};
    DamageAttributeStore_Equipment store;
    // The generator has to be set before Load, because the jitter is applied while the records are
    // read.
    store.SetRandomGen(&random);
    store.Load(base, &prefix, &suffix, false);

    EXPECT_EQ(ClassNames(store.GetPlainAttributes()),
              (Names{"DamageAttribute_BasePhysical", "DamageAttributeAbs_Fire", "DamageAttributeAbs_Fire",
                     "DamageAttributeAbs_Fire"}));
    EXPECT_EQ(random.intCalls, (std::vector<std::pair<int, int>>{{-2, 2}, {-10, 10}}))
        << "the base by 20 %, the prefix by its own 10 %, the suffix without a jitter key not at all";
    // The leaves of one kind follow each other as base, prefix, suffix. Index 0 is the base
    // physical damage that a weapon gets even without a key for it, so the Fire leaves start at 1.
    const auto& leaves = store.GetPlainAttributes();
    EXPECT_EQ(dynamic_cast<DamageAttributeAbs&>(*leaves[1]).GetValueMin(1), 12.0f);
    EXPECT_EQ(dynamic_cast<DamageAttributeAbs&>(*leaves[2]).GetValueMin(1), 90.0f);
    EXPECT_EQ(dynamic_cast<DamageAttributeAbs&>(*leaves[3]).GetValueMin(1), 50.0f);
}

TEST_F(DamageAttributeStoreTest, ArmourAndWeaponsLoadDifferentPhysicalDamage) {
    LoadTable record = MakeTable({{"offensivePhysicalMin", "10"},
                                  {"offensivePhysicalMax", "20"},
                                  {"offensiveBaseFireMin", "5"},
                                  {"offensiveBonusPhysicalMin", "3"}});
    DamageAttributeStore_Equipment armour, weapon;
    // The last argument marks armour. The same physical keys become DamageAttribute_Physical there
    // and DamageAttribute_BasePhysical on a weapon, and armour passes over the base fire and bonus
    // physical keys altogether.
    armour.Load(record, nullptr, nullptr, true);
    weapon.Load(record, nullptr, nullptr, false);
    EXPECT_EQ(ClassNames(armour.GetPlainAttributes()), Names{"DamageAttribute_Physical"});
    EXPECT_EQ(ClassNames(weapon.GetPlainAttributes()),
              (Names{"DamageAttribute_BasePhysical", "DamageAttributeAbsBase_Fire", "DamageAttributeAbs_BonusPhysical"}));

    DamageAttributeStore_Equipment bare;
    bare.Load(LoadTable(), nullptr, nullptr, false);
    EXPECT_EQ(ClassNames(bare.GetPlainAttributes()), Names{"DamageAttribute_BasePhysical"})
        << "a weapon always has its base physical damage";
}

TEST_F(DamageAttributeStoreTest, TauntLoadsFromSkillsOnly) {
    LoadTable record = MakeTable({{"offensiveTauntMin", "5"}, {"offensiveFearMin", "2"}});
    DamageAttributeStore_Skill skill;
    skill.Load(record);
    EXPECT_EQ(ClassNames(skill.GetPlainAttributes()), (Names{"DamageAttributeAbs_Taunt", "DamageAttributeAbs_Fear"}));
    DamageAttributeStore_Equipment armour;
    armour.Load(record, nullptr, nullptr, true);
    // Neither key is read for items, and armour gets no base physical leaf of its own, so the
    // store can be completely empty. A weapon loaded from this record would still hold one leaf.
    EXPECT_TRUE(armour.IsEmpty());
}

TEST_F(DamageAttributeStoreTest, LoadingAgainReplacesTheLeaves) {
    DamageAttributeStore_Skill store;
    store.Load(MakeTable({{"offensiveFireMin", "10"}, {"offensivePoisonMin", "3"}, {"offensivePoisonGlobal", "1"}}));
    // The second record names neither Fire nor Poison. Both must go, Fire from the plain list and
    // Poison from the AND list, so a reload has to empty the group lists too and not only the
    // plain one.
    store.Load(MakeTable({{"offensiveColdMin", "5"}}));
    EXPECT_EQ(ClassNames(store.GetPlainAttributes()), Names{"DamageAttributeAbs_Cold"});
    EXPECT_TRUE(store.GetGlobalAndAttributes().empty());
}

TEST_F(DamageAttributeStoreTest, SkillsAreNeverJittered) {
    ScriptedRandom random;
    DamageAttributeStore_Skill store;
    // A generator is supplied on purpose: the missing draws then come from the skill store's
    // loading and not from the lack of a random source.
    store.SetRandomGen(&random);
    store.Load(MakeTable({{"offensiveFireMin", "10"}, {"offensiveFireMax", "20"}}));
    EXPECT_TRUE(random.intCalls.empty());
}

// The store's lists come out in the order of its load table.
TEST_F(DamageAttributeStoreTest, LeavesComeInTheLoadTablesOrder) {
    // The sizes are fixed numbers, so adding a leaf to a load table or removing one fails here
    // until the count is changed with it.
    struct Case {
        const char* why;
        const DamageAttributeStore::LoadOrder& order;
        bool skill, armor;
        size_t size;
    } cases[] = {
        {"armour", DamageAttributeStore_Equipment::GetLoadOrder(true), false, true, 66},
        {"weapon", DamageAttributeStore_Equipment::GetLoadOrder(false), false, false, 71},
        {"skill", DamageAttributeStore_Skill::GetLoadOrder(), true, false, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.order.size(), c.size);
        // The record is built from the load order itself, so each creator in the list should find
        // its values and produce one plain leaf. A creator that yields nothing would leave a gap
        // against the expected names.
        LoadTable record = RecordFor(c.order);
        Names expected = ClassNames(c.order);
        if (c.skill) {
            DamageAttributeStore_Skill store;
            store.Load(record);
            EXPECT_EQ(ClassNames(store.GetPlainAttributes()), expected);
        } else {
            DamageAttributeStore_Equipment store;
            store.Load(record, nullptr, nullptr, c.armor);
            // The base physical leaf is not an entry of the weapon's load order, yet it is the
            // first leaf loaded, so it is added to the front of the expected names.
            if (!c.armor) expected.insert(expected.begin(), "DamageAttribute_BasePhysical");
            EXPECT_EQ(ClassNames(store.GetPlainAttributes()), expected);
        }
    }
}

// This needs no engine fixture, because it compares only the load orders and the leaf table and
// loads no record.
TEST(DamageAttributeStoreLoadOrders, WhoLoadsWhat) {
    Names armour = ClassNames(DamageAttributeStore_Equipment::GetLoadOrder(true));
    Names weapon = ClassNames(DamageAttributeStore_Equipment::GetLoadOrder(false));
    Names skill = ClassNames(DamageAttributeStore_Skill::GetLoadOrder());
    auto has = [](const Names& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const char* name : {"DamageAttributeDur_Physical", "DamageAttributeReflex_Trap", "DamageAttributeAbs_Taunt",
                             "DamageAttributeAbs_Fear"}) {
        EXPECT_FALSE(has(armour, name) || has(weapon, name)) << "items never load " << name;
        EXPECT_TRUE(has(skill, name)) << name;
    }
    for (const char* name : {"DamageAttributeAbsBase_Fire", "DamageAttributeAbsBase_Cold",
                             "DamageAttributeAbsBase_Lightning", "DamageAttributeAbsBase_Poison",
                             "DamageAttributeAbsBase_Life", "DamageAttributeAbs_BonusPhysical"}) {
        EXPECT_FALSE(has(skill, name) || has(armour, name)) << "only weapons load " << name;
        EXPECT_TRUE(has(weapon, name)) << name;
    }
    EXPECT_TRUE(has(armour, "DamageAttribute_Physical") && has(skill, "DamageAttribute_Physical"));
    EXPECT_FALSE(has(weapon, "DamageAttribute_Physical"));
    EXPECT_EQ(weapon.back(), "DamageAttributeAbs_Disruption") << "last for items";
    auto fumble = std::find(skill.begin(), skill.end(), "DamageAttributeDur_ProjectileFumble");
    ASSERT_NE(fumble, skill.end());
    EXPECT_EQ(*(fumble + 1), "DamageAttributeAbs_Disruption") << "after projectile fumble for skills";

    // Together the creators cover every leaf but the base physical damage, each once per list.
    std::set<std::string> created(skill.begin(), skill.end());
    created.insert(weapon.begin(), weapon.end());
    // The skill order has 70 classes and the weapon order adds the six that only weapons load,
    // which makes 76. The other 65 weapon entries are already in the skill order.
    EXPECT_EQ(created.size(), 76u);
    // A set drops duplicates, so equal sizes mean that no class is listed twice. A class listed
    // twice would load the same keys into two leaves.
    for (const Names* names : {&armour, &weapon, &skill})
        EXPECT_EQ(std::set<std::string>(names->begin(), names->end()).size(), names->size());
    for (const DamageAttributeLeafInfo& leaf : GetDamageAttributeLeaves())
        EXPECT_EQ(created.count(leaf.className), std::string(leaf.className) == "DamageAttribute_BasePhysical" ? 0u : 1u)
            << leaf.className;
}

// --- Text ---

TEST_F(DamageAttributeStoreTest, GroupBlocksFollowThePlainLinesUnderTheirHeadings) {
    // Fire is plain and keeps its own chance of 50 in its line. Cold and base Fire form the AND
    // group and Poison the XOR group, and both groups show the shared 35 in their headings. Cold's
    // own 20 must not appear in the block, as the group roll replaces it.
    TestStore store;
    store.SetChances("35");
    store.Load<DamageAttributeAbs_Fire>({{"offensiveFireMin", "10"}, {"offensiveFireChance", "50"}});
    store.Load<DamageAttributeAbs_Cold>({{"offensiveColdMin", "5"}, {"offensiveColdGlobal", "1"}, {"offensiveColdChance", "20"}});
    store.Load<DamageAttributeAbsBase_Fire>({{"offensiveBaseFireMin", "7"}, {"offensiveBaseFireGlobal", "1"}});
    store.Load<DamageAttributeAbsMod_Poison>({{"offensivePoisonModifier", "15"}, {"offensivePoisonGlobal", "1"},
                                              {"offensivePoisonXOR", "1"}});
    TextList first, second, third;
    store.CreateText(first, second, third, 1);
    EXPECT_TRUE(first.empty()) << "a group member's first-list line goes to the second list";
    EXPECT_EQ(third, TextList{U("ChanceOfTag(50)DamageSingleFormat(10)DamageFire")});
    // Cold was loaded before base Fire but is printed after it. The members' lines are gathered by
    // text list first, and load order counts only within one list.
    EXPECT_EQ(second, (TextList{
                          U("GlobalPercentChanceOfAllTag(35)"),
                          U("tagIndentDamageSingleFormat(7)tagDamageBaseFire"),  // the group's first list ...
                          U("tagIndentDamageSingleFormat(5)DamageCold"),          // ... before its third
                          U("GlobalPercentChanceOfOneTag(35)"),
                          U("tagIndentDamageModifierPoison(15)"),
                      }));

    // Afterwards the members show their own chance again.
    TextList a, b, c;
    // Printing the block must leave no mark on the members. This asks the Cold leaf directly, and
    // its line comes back with its chance of 20, without the indent, and in the third list.
    store.GetGlobalAndAttributes()[0]->CreateText(a, b, c, 1);
    EXPECT_EQ(c, TextList{U("ChanceOfTag(20)DamageSingleFormat(5)DamageCold")});
}

TEST_F(DamageAttributeStoreTest, GroupHeadings) {
    // A next level of 0 selects CreateText, and another value selects CreateNextText. The heading
    // then follows the next level: with "10;20" going from 1 to 2 it shows 20, not the 10 of the
    // current level.
    struct Case {
        const char* chances;
        unsigned int level, next;  // next 0: CreateText
        const char* heading;
        const char* why;
    } cases[] = {
        {"100", 1, 0, "GlobalChanceOfAllTag", "100 shows no number"},
        {"250", 1, 0, "GlobalChanceOfAllTag", "nor does more"},
        {"", 1, 0, "GlobalPercentChanceOfAllTag(0)", "no chance list: the percent heading with 0"},
        {"10;20", 1, 2, "GlobalPercentChanceOfAllTag(20)", "the next level's chance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TestStore store;
        store.SetChances(c.chances);
        store.Load<DamageAttributeAbs_Cold>({{"offensiveColdMin", "5;6"}, {"offensiveColdGlobal", "1"}});
        TextList first, second, third;
        if (c.next)
            store.CreateNextText(first, second, third, c.level, c.next);
        else
            store.CreateText(first, second, third, c.level);
        // One heading and one member line are expected. The assertion also guards the indexing of
        // the first entry below.
        ASSERT_EQ(second.size(), 2u);
        EXPECT_EQ(second[0], U(c.heading));
    }
}

TEST_F(DamageAttributeStoreTest, NoHeadingWithoutLines) {
    TestStore store;
    store.SetChances("35");
    // The Taunt leaf is loaded into the AND group but writes no text. The heading therefore has to
    // depend on the lines produced and not on whether the group has members.
    store.Load<DamageAttributeAbs_Taunt>({{"offensiveTauntMin", "5"}, {"offensiveTauntGlobal", "1"}});
    TextList first, second, third;
    store.CreateText(first, second, third, 1);
    // The lists are reused without clearing, which works because each call must leave them empty;
    // a heading from either call would still be there for the check.
    store.CreateNextText(first, second, third, 1, 2);
    EXPECT_TRUE(first.empty() && second.empty() && third.empty());

    TestStore empty;
    empty.CreateText(first, second, third, 1);
    EXPECT_TRUE(second.empty());
}

TEST_F(DamageAttributeStoreTest, TextIsAppendedToTheCallersLists) {
    DamageAttributeStore_Skill store;
    store.Load(MakeTable({{"offensiveFireMin", "10;20"}}));
    TextList first, second, third{U("kept")};
    // The caller's entry stays in front and the new line follows it, so several sources can write
    // into the same lists. The number shown is 20, the entry for level 2, since the next level's
    // text is asked for.
    store.CreateNextText(first, second, third, 1, 2);
    EXPECT_EQ(third, (TextList{U("kept"), U("DamageSingleFormat(20)DamageFire")}));
}

}  // namespace
}  // namespace GAME::test
