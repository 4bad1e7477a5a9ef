/*
 * Checks that the retaliation stores read only retaliation keys and otherwise behave like the
 * damage stores they share a base with. The tests load small tables into a skill store, an
 * equipment store or both, then look at the class names and order of the attributes that result,
 * at group chances and at jitter draws. Order matters throughout, since items and skills arrange
 * some of the same leaves differently. The last test compares the retaliation and damage leaf
 * tables by name and type, which pins down the damage kinds that have no retaliation counterpart.
 */
#include "Game/attributes/RetaliationAttributeStore.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "Game/attributes/CombatAttributeDamage.h"
#include "Game/attributes/RetaliationAttribute.h"
#include "tests/attributes/DamageAttributeTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using C = CombatAttributeType;
using Names = std::vector<std::string>;

class RetaliationAttributeStoreTest : public EngineTest {};

TEST_F(RetaliationAttributeStoreTest, ColdIsHandedOverInThePlainForm) {
    RetaliationAttributeStore_Skill store;
    // The offensive key is a decoy: if the store read it, a second attribute or an amount of 9
    // would turn up.
    store.Load(MakeTable({{"retaliationColdMin", "7"}, {"offensiveColdMin", "9"}}));
    ASSERT_EQ(ClassNames(store.GetPlainAttributes()), Names{"RetaliationAttributeAbs_Cold"});
    CombatAttributeAccumulator acc;
    acc.SetSeed(1);
    store.AddDamageToAccumulator(acc, 1);
    // The size must be settled before the first element is touched.
    ASSERT_EQ(acc.GetDamage().size(), 1u);
    const CombatAttribute& item = *acc.GetDamage()[0];
    // typeid on the reference compares the exact dynamic class, so an object of a derived class
    // would fail here although it is also an absolute damage attribute.
    EXPECT_EQ(typeid(item), typeid(CombatAttributeAbsDamage));
    EXPECT_EQ(item.GetType(), C::Cold);
    EXPECT_EQ(static_cast<const CombatAttributeAbsDamage&>(item).GetAmount(), 7.0f);
}

TEST_F(RetaliationAttributeStoreTest, GroupChancesAreIndependentOfTheDamageStores) {
    // One record feeds both stores. The retaliation fire is flagged global and goes to the group
    // that shares the 30 percent chance; the offensive fire has no flag and no group chance, so
    // the damage store reports 0.
    LoadTable record = MakeTable({{"retaliationGlobalChance", "30"}, {"retaliationFireMin", "5"},
                                  {"retaliationFireGlobal", "1"}, {"offensiveFireMin", "5"}});
    RetaliationAttributeStore_Skill retaliation;
    DamageAttributeStore_Skill damage;
    retaliation.Load(record);
    damage.Load(record);
    EXPECT_EQ(retaliation.GetGlobalChance(1), 30.0f);
    EXPECT_EQ(damage.GetGlobalChance(1), 0.0f);
    EXPECT_EQ(retaliation.GetGlobalAndAttributes().size(), 1u);

    // Base and prefix both carry an offensive chance, 10 and 5, which the retaliation store must
    // pass over. That leaves the base list empty and the prefix's 45 as the whole chance at level
    // 1.
    LoadTable prefix = MakeTable({{"retaliationGlobalChance", "45"}, {"offensiveGlobalChance", "5"}});
    RetaliationAttributeStore_Equipment item;
    item.Load(MakeTable({{"offensiveGlobalChance", "10"}}), &prefix, nullptr, false);
    EXPECT_EQ(item.GetGlobalChances(), std::vector<float>{});
    EXPECT_EQ(item.GetGlobalChance(1), 45.0f) << "the affix chance under its retaliation key";
}

TEST_F(RetaliationAttributeStoreTest, ItemsAndSkillsOrderTheElementBlocksDifferently) {
    // All four values are equal and the same record goes into both stores, so a difference in the
    // result can come only from the stores' own load orders.
    LoadTable record = MakeTable({{"retaliationFireMin", "1"},
                                  {"retaliationColdMin", "1"},
                                  {"retaliationLightningMin", "1"},
                                  {"retaliationPoisonMin", "1"}});
    RetaliationAttributeStore_Equipment item;
    item.Load(record, nullptr, nullptr, true);
    EXPECT_EQ(ClassNames(item.GetPlainAttributes()),
              (Names{"RetaliationAttributeAbs_Cold", "RetaliationAttributeAbs_Poison",
                     "RetaliationAttributeAbs_Lightning", "RetaliationAttributeAbs_Fire"}));
    RetaliationAttributeStore_Skill skill;
    skill.Load(record);
    EXPECT_EQ(ClassNames(skill.GetPlainAttributes()),
              (Names{"RetaliationAttributeAbs_Fire", "RetaliationAttributeAbs_Cold",
                     "RetaliationAttributeAbs_Lightning", "RetaliationAttributeAbs_Poison"}));

    // Otherwise the orders agree, and each holds every retaliation leaf once.
    Names itemOrder = ClassNames(RetaliationAttributeStore_Equipment::GetLoadOrder());
    Names skillOrder = ClassNames(RetaliationAttributeStore_Skill::GetLoadOrder());
    EXPECT_EQ(itemOrder.size(), 49u);
    // Multisets ignore position but keep the number of repeats, so a leaf listed twice in one
    // order and once in the other fails even though the names agree.
    EXPECT_EQ(std::multiset<std::string>(itemOrder.begin(), itemOrder.end()),
              std::multiset<std::string>(skillOrder.begin(), skillOrder.end()));
    Names leaves = ClassNames(GetRetaliationAttributeLeaves());
    // The leaf table need not be in load order, so it is compared as a set: no leaf may be left
    // out and none may be unknown to the table.
    EXPECT_EQ(std::set<std::string>(itemOrder.begin(), itemOrder.end()),
              std::set<std::string>(leaves.begin(), leaves.end()));
    for (size_t i = 0; i < itemOrder.size(); ++i) {
        // Indices 10 to 25, sixteen entries, are where items and skills place the elements
        // differently. They are left out of the position check but still covered by the multiset
        // comparison above. A leaf added before or inside this range shifts the bounds and the
        // total of 49.
        bool elementBlocks = i >= 10 && i < 26;
        if (!elementBlocks) {
            EXPECT_EQ(itemOrder[i], skillOrder[i]) << i;
        }
    }
}

TEST_F(RetaliationAttributeStoreTest, LeavesComeInTheLoadTablesOrder) {
    for (bool skill : {false, true}) {
        SCOPED_TRACE(skill ? "skill" : "item");
        const auto& order =
            skill ? RetaliationAttributeStore_Skill::GetLoadOrder() : RetaliationAttributeStore_Equipment::GetLoadOrder();
        // The record has a value for each leaf in the order, so none is dropped as empty and the
        // loaded list can be matched entry by entry.
        LoadTable record = RecordFor(order);
        RetaliationAttributeStore_Skill skillStore;
        RetaliationAttributeStore_Equipment itemStore;
        if (skill)
            skillStore.Load(record);
        else
            itemStore.Load(record, nullptr, nullptr, false);
        // The cast gives both branches the common base type as an lvalue, so the reference names
        // the store that was just loaded and not a copy of it.
        const DamageAttributeStore& store = skill ? static_cast<DamageAttributeStore&>(skillStore) : itemStore;
        EXPECT_EQ(ClassNames(store.GetPlainAttributes()), ClassNames(order));
    }
}

TEST_F(RetaliationAttributeStoreTest, ItemsJitterTheBaseAndAffixesLikeDamage) {
    ScriptedRandom random;
    LoadTable prefix = MakeTable({{"retaliationFireMin", "100"}, {"lootRandomizerJitter", "10"}});
    RetaliationAttributeStore_Equipment store;
    // The generator has to be set before Load, because the jitter is drawn while the records are
    // being read.
    store.SetRandomGen(&random);
    store.Load(MakeTable({{"retaliationFireMin", "10"}}), &prefix, nullptr, false);
    EXPECT_EQ(store.GetPlainAttributes().size(), 2u);
    // The base value 10 is drawn within 2 either way, a fifth of it; the prefix value 100 within
    // 10, from its own lootRandomizerJitter of 10 percent. The order of the calls shows that the
    // base is drawn first.
    EXPECT_EQ(random.intCalls, (std::vector<std::pair<int, int>>{{-2, 2}, {-10, 10}}));
}

// The kinds that exist only as damage: their values never reach a retaliation store.
TEST(RetaliationAttributeLeaves, DamageKindsWithoutARetaliationTwin) {
    const std::set<std::string> withoutTwin{
        "DamageAttributeAbsBase_Cold", "DamageAttributeAbsBase_Fire", "DamageAttributeAbsBase_Life",
        "DamageAttributeAbsBase_Lightning", "DamageAttributeAbsBase_Poison", "DamageAttributeAbsMod_Bleeding",
        "DamageAttributeAbsMod_Elemental", "DamageAttributeAbsMod_ManaBurn", "DamageAttributeAbs_BonusPhysical",
        "DamageAttributeAbs_Confusion", "DamageAttributeAbs_Convert", "DamageAttributeAbs_Disruption",
        "DamageAttributeAbs_Fear", "DamageAttributeAbs_LifeLeech", "DamageAttributeAbs_ManaBurn",
        "DamageAttributeAbs_Taunt", "DamageAttributeDur_DefensiveReduction", "DamageAttributeDur_Fumble",
        "DamageAttributeDur_ProjectileFumble", "DamageAttributeDur_TotalDamageReductionAbsolute",
        "DamageAttributeDur_TotalDamageReductionPercent", "DamageAttributeDur_TotalResistanceReductionAbsolute",
        "DamageAttributeDur_TotalResistanceReductionPercent", "DamageAttributeDur_TotalSpeed",
        "DamageAttributeReflex_Freeze", "DamageAttributeReflex_Petrify", "DamageAttributeReflex_Trap",
        "DamageAttribute_Physical", "DamageAttribute_BasePhysical"};
    std::map<std::string, C> retaliation;
    for (const DamageAttributeLeafInfo& leaf : GetRetaliationAttributeLeaves())
        retaliation[leaf.className] = leaf.create()->GetType();
    // Only the length of the old prefix is used, so the name must begin with it:
    // DamageAttributeAbs_Cold loses its first 15 characters and becomes
    // RetaliationAttributeAbs_Cold.
    auto twinOf = [](std::string name, const std::string& from, const std::string& to) {
        return to + name.substr(from.size());
    };

    std::set<std::string> twinned;
    for (const DamageAttributeLeafInfo& leaf : GetDamageAttributeLeaves()) {
        std::string twin = twinOf(leaf.className, "DamageAttribute", "RetaliationAttribute");
        // Comparing the two truth values checks both directions at once: a kind without a twin
        // must be in the list above, and a kind in the list must have no twin. A new damage leaf
        // therefore needs either a retaliation leaf or an entry there.
        EXPECT_EQ(retaliation.count(twin) == 0, withoutTwin.count(leaf.className) == 1) << leaf.className;
        if (retaliation.count(twin)) {
            twinned.insert(twin);
            EXPECT_EQ(leaf.create()->GetType(), retaliation.at(twin)) << twin;
        }
    }
    std::set<std::string> orphans;
    for (const auto& [name, type] : retaliation)
        if (!twinned.count(name)) orphans.insert(name);
    // Physical is left over because the damage leaf is called DamageAttribute_Physical, without
    // Abs, and renaming it gives a class that the retaliation table does not have.
    EXPECT_EQ(orphans, std::set<std::string>{"RetaliationAttributeAbs_Physical"});

    // A record with values for every damage kind fills no retaliation store.
    LoadTable record = RecordFor(GetDamageAttributeLeaves());
    RetaliationAttributeStore_Skill skill;
    skill.Load(record);
    RetaliationAttributeStore_Equipment item;
    // The same record serves as base, prefix and suffix, so the affix paths are shown to ignore
    // damage keys as well.
    item.Load(record, &record, &record, false);
    EXPECT_TRUE(skill.IsEmpty());
    EXPECT_TRUE(item.IsEmpty());
}

}  // namespace
}  // namespace GAME::test
