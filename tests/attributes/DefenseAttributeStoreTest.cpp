/*
 * Checks how stores of defence attributes are filled from record tables and what they hand to an
 * accumulator. A test builds a LoadTable from key and value strings, loads it into a store for
 * equipment, skills or creatures, and then compares the attribute list, or the type and value
 * pairs that AddToAccumulator leaves behind. List order matters throughout, because it decides the
 * order of jitter draws and text lines. A scripted random generator and accumulator record what
 * was asked of them, while the later tests use real accumulators. A generator has to be set before
 * Load, since loading is when jitter is drawn.
 */
#include "Game/attributes/DefenseAttributeStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>

#include "Game/attributes/CombatAttributeDefense.h"
#include "Game/characters/CharacterBio.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "tests/attributes/DamageAttributeTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using C = CombatAttributeType;
using Names = std::vector<std::string>;

class DefenseAttributeStoreTest : public EngineTest {};

// Keeps list order and duplicates, so one comparison checks which attributes exist, how many of
// each there are and where they stand.
Names DefenseClassNames(const DefenseAttributeStore::List& list) {
    Names names;
    for (const auto& attribute : list) names.push_back(attribute->GetClassName());
    return names;
}

// Reads the names from the order itself without creating attributes. The result can be compared
// directly with the names of a loaded list.
Names DefenseClassNames(const DefenseAttributeStore::LoadOrder& order) {
    Names names;
    for (const DefenseAttributeLeafInfo& leaf : order) names.push_back(leaf.className);
    return names;
}

// A record that gives every typical leaf of the order the value 10 and a protection of 30.
LoadTable DefenseRecordFor(const DefenseAttributeStore::LoadOrder& order) {
    LoadTable table;
    // The loop below fills keys only for leaves that derive from DefenseAttribute_Typical. The
    // protection leaves do not, so their shared key has to be set by hand.
    table.Set("defensiveProtection", "30");
    for (const DefenseAttributeLeafInfo& leaf : order) {
        // A leaf knows its own key, so a temporary one is created just to be asked for it and is
        // freed at the end of the pass.
        std::unique_ptr<DefenseAttribute> attribute = leaf.create();
        if (auto typical = dynamic_cast<DefenseAttribute_Typical*>(attribute.get()))
            table.Set(typical->GetValueKey(), "10");
    }
    return table;
}

// Flattens the items to type and value in list order. The class of an item is lost here, so tests
// that care about it must look at the items themselves.
std::vector<std::pair<C, float>> Defenses(const CombatAttributeAccumulator::List& items) {
    std::vector<std::pair<C, float>> out;
    for (const auto& item : items) out.emplace_back(item->GetType(), item->GetDefense());
    return out;
}

// --- Load orders ---

TEST(DefenseAttributeStoreOrders, EquipmentCreatorsRunInTheirFixedOrder) {
    // Spelled out by hand so that a moved row in the order shows up. The pattern is not uniform:
    // Physical has its absolute modifier before its duration, Fire and the kinds after it have the
    // duration first, and Pierce has no duration entries.
    const Names expected{
        "DefenseAttributeAbsMod_Protection", "DefenseAttributeAbsMod_Absorption", "DefenseAttributeAbs_Physical",
        "DefenseAttributeAbsMod_Physical", "DefenseAttributeDur_Physical", "DefenseAttributeDurMod_Physical",
        "DefenseAttributeAbs_Pierce", "DefenseAttributeAbsMod_Pierce", "DefenseAttributeAbs_Bleeding",
        "DefenseAttributeDur_Bleeding", "DefenseAttributeAbsMod_Bleeding", "DefenseAttributeDurMod_Bleeding",
        "DefenseAttributeAbs_ElementalResistance",
        "DefenseAttributeAbs_Fire", "DefenseAttributeDur_Fire", "DefenseAttributeAbsMod_Fire",
        "DefenseAttributeDurMod_Fire",
        "DefenseAttributeAbs_Cold", "DefenseAttributeDur_Cold", "DefenseAttributeAbsMod_Cold",
        "DefenseAttributeDurMod_Cold",
        "DefenseAttributeAbs_Lightning", "DefenseAttributeDur_Lightning", "DefenseAttributeAbsMod_Lightning",
        "DefenseAttributeDurMod_Lightning",
        "DefenseAttributeAbs_Poison", "DefenseAttributeDur_Poison", "DefenseAttributeAbsMod_Poison",
        "DefenseAttributeDurMod_Poison",
        "DefenseAttributeAbs_Life", "DefenseAttributeDur_Life", "DefenseAttributeAbsMod_Life",
        "DefenseAttributeDurMod_Life",
        "DefenseAttributeAbs_LifeLeach", "DefenseAttributeDur_LifeLeach", "DefenseAttributeAbsMod_LifeLeach",
        "DefenseAttributeDurMod_LifeLeach",
        "DefenseAttributeAbs_ManaLeach", "DefenseAttributeDur_ManaLeach", "DefenseAttributeAbsMod_ManaLeach",
        "DefenseAttributeDurMod_ManaLeach",
        "DefenseAttributeAbs_Stun", "DefenseAttributeAbsMod_Stun", "DefenseAttributeAbs_Trap",
        "DefenseAttributeAbs_Freeze", "DefenseAttributeAbs_Petrify", "DefenseAttributeAbs_Disruption",
        "DefenseAttributeAbs_Taunt", "DefenseAttributeAbs_Fear", "DefenseAttributeAbs_Confusion",
        "DefenseAttributeMisc_BlockModifier", "DefenseAttributeMisc_Reflect"};
    EXPECT_EQ(expected.size(), 52u);
    EXPECT_EQ(DefenseClassNames(DefenseAttributeStore_Equipment::GetLoadOrder()), expected);
}

TEST(DefenseAttributeStoreOrders, SkillOrderIsTheItemOrderWithItsDifferences) {
    Names expected = DefenseClassNames(DefenseAttributeStore_Equipment::GetLoadOrder());
    // Searches the vector afresh on each call. That is needed because the insertions below shift
    // the elements and may invalidate iterators found earlier.
    auto at = [&](const char* name) { return std::find(expected.begin(), expected.end(), name); };
    // Skills take the Physical duration before the absolute modifier, the reverse of the item
    // order.
    std::iter_swap(at("DefenseAttributeAbsMod_Physical"), at("DefenseAttributeDur_Physical"));
    // The + 1 puts the new name right behind Confusion, since insert places an element before the
    // given position.
    expected.insert(at("DefenseAttributeAbs_Confusion") + 1, "DefenseAttributeAbs_Convert");
    expected.insert(expected.begin(), "DefenseAttribute_SkillProtectionAbsorption");
    expected.push_back("DefenseAttributeAbs_ManaBurnRatio");
    expected.push_back("DefenseAttributeAbs_PercentCurrentLife");
    // The 52 item entries, one protection entry in front, Convert in the middle and two at the end
    // make 56.
    EXPECT_EQ(expected.size(), 56u);
    EXPECT_EQ(DefenseClassNames(DefenseAttributeStore_Skill::GetLoadOrder()), expected);
}

TEST_F(DefenseAttributeStoreTest, LoadedStoresHoldTheirOrders) {
    DefenseAttributeStore_Equipment armor;
    // The record is built from the skill order, which is the wider one, so it also holds keys that
    // an equipment store has no creator for. The two null pointers stand for the absent prefix and
    // suffix records.
    armor.Load(DefenseRecordFor(DefenseAttributeStore_Skill::GetLoadOrder()), nullptr, nullptr, true,
               CombatAttributeRegion::Head);
    Names expected = DefenseClassNames(DefenseAttributeStore_Equipment::GetLoadOrder());
    // The base protection is not part of the load order. The armour flag adds it, and it comes
    // before everything the order creates.
    expected.insert(expected.begin(), "DefenseAttribute_BaseProtectionAbsorption");
    EXPECT_EQ(DefenseClassNames(armor.GetAttributes()), expected) << "the skill-only keys are ignored";
    // Casting to a reference throws if the first attribute is of another class, so a wrong order
    // fails the test here and does not go on with a null pointer.
    EXPECT_EQ(dynamic_cast<DefenseAttribute_BaseProtectionAbsorption&>(*armor.GetAttributes()[0]).GetRegion(),
              CombatAttributeRegion::Head);

    DefenseAttributeStore_Equipment weapon;
    weapon.Load(DefenseRecordFor(DefenseAttributeStore_Skill::GetLoadOrder()), nullptr, nullptr, false,
                CombatAttributeRegion::FullyProtected);
    EXPECT_EQ(DefenseClassNames(weapon.GetAttributes()), DefenseClassNames(DefenseAttributeStore_Equipment::GetLoadOrder()))
        << "no base protection without the armour flag";

    DefenseAttributeStore_Skill skill;
    // The skill protection is an entry of the skill order itself, so the names match without the
    // extra insertion that armour needs.
    skill.Load(DefenseRecordFor(DefenseAttributeStore_Skill::GetLoadOrder()));
    EXPECT_EQ(DefenseClassNames(skill.GetAttributes()), DefenseClassNames(DefenseAttributeStore_Skill::GetLoadOrder()));
}

TEST_F(DefenseAttributeStoreTest, EmptyRecordsLeaveOnlyTheAlwaysPresentAttributes) {
    DefenseAttributeStore_Equipment armor;
    armor.Load(LoadTable(), nullptr, nullptr, true, CombatAttributeRegion::Legs);
    // ASSERT stops the test if the list differs. The protection stays in the list even when the
    // record has no protection key, and the checks below show that it is then silent.
    ASSERT_EQ(DefenseClassNames(armor.GetAttributes()), Names{"DefenseAttribute_BaseProtectionAbsorption"});
    ScriptedAccumulator acc;
    armor.AddToAccumulator(acc, 1);
    TextList base, bonus;
    armor.CreateText(base, bonus, 1);
    EXPECT_TRUE(acc.GetDefenses().empty() && base.empty() && bonus.empty())
        << "a protection the records do not give contributes nothing and writes nothing";

    DefenseAttributeStore_Skill skill;
    skill.Load(LoadTable());
    // The skill store keeps its protection attribute for an empty record too, while the typical
    // leaves drop out for lack of values.
    EXPECT_EQ(DefenseClassNames(skill.GetAttributes()), Names{"DefenseAttribute_SkillProtectionAbsorption"});

    DefenseAttributeStore_Character creature;
    creature.Load(LoadTable());
    // A creature store differs from the other two: its whole order is kept even when the record is
    // empty, so each resistance exists and can be asked for.
    EXPECT_EQ(DefenseClassNames(creature.GetAttributes()), DefenseClassNames(DefenseAttributeStore_Character::GetLoadOrder()));
    ScriptedAccumulator defences;
    creature.AddToAccumulator(defences, 1);
    // The sequence also fixes the positions that other tests index: Physical is entry 0 and Fire
    // is entry 3.
    const std::vector<std::pair<C, float>> zeroes{
        {C::Physical, 0}, {C::Pierce, 0}, {C::Bleeding, 0}, {C::Fire, 0},   {C::Cold, 0},   {C::Lightning, 0},
        {C::Poison, 0},   {C::Life, 0},   {C::Stun, 0},     {C::Trap, 0},   {C::Freeze, 0}, {C::Petrify, 0}};
    EXPECT_EQ(Defenses(defences.GetDefenses()), zeroes) << "twelve resistances, each at 0";
}

TEST_F(DefenseAttributeStoreTest, ItemOnlyAndSkillOnlyKeys) {
    // These three keys belong to the leaves that the skill order adds to the item order. The
    // equipment store below therefore ends up empty, and the skill store keeps all three behind
    // its protection.
    LoadTable record = MakeTable({{"defensiveConvert", "10"},
                                  {"defensiveManaBurnRatio", "20"},
                                  {"defensivePercentCurrentLife", "30"}});
    DefenseAttributeStore_Equipment item;
    item.Load(record, nullptr, nullptr, false, CombatAttributeRegion::FullyProtected);
    EXPECT_TRUE(item.GetAttributes().empty());

    DefenseAttributeStore_Skill skill;
    skill.Load(record);
    EXPECT_EQ(DefenseClassNames(skill.GetAttributes()),
              (Names{"DefenseAttribute_SkillProtectionAbsorption", "DefenseAttributeAbs_Convert",
                     "DefenseAttributeAbs_ManaBurnRatio", "DefenseAttributeAbs_PercentCurrentLife"}));
}

// --- Affixes and jitter ---

TEST_F(DefenseAttributeStoreTest, AffixesAddAttributesOfTheirOwnThatTheAccumulatorSums) {
    LoadTable base = MakeTable({{"defensiveFire", "10"}});
    LoadTable prefix = MakeTable({{"defensiveFire", "20"}, {"lootRandomizerJitter", "10"}});
    // The protection of 4 leaves no trace in the list below, because the store is loaded without
    // the armour flag and so makes no protection attribute to take it.
    LoadTable suffix = MakeTable({{"defensiveFire", "30"}, {"defensiveProtection", "4"}});
    DefenseAttributeStore_Equipment store;
    ScriptedRandom random;
    // Draws of 0 leave the values at 10, 20 and 30, so the test can check the requested bounds and
    // the values separately.
    random.ints = {0, 0, 0};
    // The store draws its jitter inside Load, so the generator has to be in place first. Set
    // afterwards, it would leave intCalls empty.
    store.SetRandomGen(&random);
    store.Load(base, &prefix, &suffix, false, CombatAttributeRegion::FullyProtected);

    ASSERT_EQ(DefenseClassNames(store.GetAttributes()),
              (Names{"DefenseAttributeAbs_Fire", "DefenseAttributeAbs_Fire", "DefenseAttributeAbs_Fire"}));
    std::vector<float> values;
    for (const auto& attribute : store.GetAttributes())
        values.push_back(dynamic_cast<DefenseAttribute_Typical&>(*attribute).GetValue(1));
    EXPECT_EQ(values, (std::vector<float>{10, 20, 30})) << "base, prefix, suffix";
    // Both ranges come out the same from different numbers: 20 percent of 10 is 2 for the base,
    // and 10 percent of 20 is 2 for the prefix.
    EXPECT_EQ(random.intCalls, (std::vector<std::pair<int, int>>{{-2, 2}, {-2, 2}}))
        << "the base by 20 percent, the prefix by its own 10, the suffix (no jitter key) not at all";

    ScriptedAccumulator acc;
    store.AddToAccumulator(acc, 1);
    EXPECT_EQ(acc.chanceTests, (std::vector<float>{0, 0, 0})) << "each tested on its own";
    // The three attributes stay separate in the store, and the accumulator merges them by type: 10
    // + 20 + 30 = 60.
    EXPECT_EQ(Defenses(acc.GetDefenses()), (std::vector<std::pair<C, float>>{{C::Fire, 60}}))
        << "one absolute defence holding the sum";
}

TEST_F(DefenseAttributeStoreTest, ArmourJitterDrawsForTheAffixProtectionsFirst) {
    LoadTable base = MakeTable({{"defensiveProtection", "50"}, {"defensivePhysical", "10"}});
    // The prefix has no jitter key, yet its protection is jittered, unlike the ordinary attributes
    // of an affix without that key. It is held by the armour attribute together with the base
    // protection, and is drawn for when that attribute is jittered.
    LoadTable prefix = MakeTable({{"defensiveProtection", "10"}});
    DefenseAttributeStore_Equipment store;
    ScriptedRandom random;
    random.ints = {1, 1};
    store.SetRandomGen(&random);
    store.Load(base, &prefix, nullptr, true, CombatAttributeRegion::Arms);
    // Both ranges are 20 percent of 10. The protection comes first because the armour attribute
    // heads the list.
    EXPECT_EQ(random.intCalls, (std::vector<std::pair<int, int>>{{-2, 2}, {-2, 2}}))
        << "the prefix protection, then the physical resistance; the base protection is not jittered";
    auto& armor = dynamic_cast<DefenseAttribute_BaseProtectionAbsorption&>(*store.GetAttributes()[0]);
    // The first scripted draw is 1, so the prefix goes from 10 to 11, while the 50 of the base
    // record stays as loaded.
    EXPECT_EQ(armor.GetPrefixProtection(), 11.0f);
    EXPECT_EQ(armor.GetProtection(1), 50.0f);
}

// --- Store operations ---

TEST_F(DefenseAttributeStoreTest, AddAttributeIgnoresNullAndLoadingReplaces) {
    DefenseAttributeStore_Skill store;
    store.Load(MakeTable({{"defensiveFire", "10"}}));
    store.AddAttribute(nullptr);
    // The two are the skill protection and the fire resistance. A null entry in the list would
    // make it three, and later loops would dereference it.
    EXPECT_EQ(store.GetAttributes().size(), 2u);
    // Load empties the store before filling it, so a store can be reused. The fire resistance of
    // the first load must not survive next to the new ones.
    store.Load(MakeTable({{"defensiveCold", "5"}, {"defensivePoison", "5"}}));
    EXPECT_EQ(DefenseClassNames(store.GetAttributes()),
              (Names{"DefenseAttribute_SkillProtectionAbsorption", "DefenseAttributeAbs_Cold",
                     "DefenseAttributeAbs_Poison"}))
        << "only the second load's attributes";
}

TEST_F(DefenseAttributeStoreTest, TextScaleAndCostGoThroughEveryAttributeInOrder) {
    DefenseAttributeStore_Equipment store;
    LoadTable suffix = MakeTable({{"defensiveProtection", "5"}, {"defensiveCold", "8"}});
    store.Load(MakeTable({{"defensiveProtection", "20"}, {"defensiveFire", "10"}, {"defensiveColdChance", "50"},
                          {"defensiveCold", "15"}}),
               nullptr, &suffix, true, CombatAttributeRegion::Torso);
    // Gains are truncated: the protection goes from 20 to 22, fire from 10 to 11, the base cold
    // from 15 to 16 and the suffix cold stays at 8, because a tenth of 8 is below 1. No generator
    // is set, so jitter does not disturb these numbers.
    store.ScaleAttributes(10);

    TextList base, bonus;
    store.CreateText(base, bonus, 1);
    // The protection of the armour itself goes to the base list. What its affixes add goes to the
    // bonus list, ahead of the lines of the other attributes.
    EXPECT_EQ(LocalizationManager::ToChar(base.at(0)), "DefenseAbsorptionProtection(22)");
    std::vector<std::string> lines;
    for (const auto& line : bonus) lines.push_back(LocalizationManager::ToChar(line));
    EXPECT_EQ(lines, (std::vector<std::string>{"DefenseAbsorptionProtectionBonus(5)", "DefenseFire(11)",
                                               "ChanceOfTag(50)DefenseCold(16)", "DefenseCold(8)"}))
        << "list order: protection, fire, base cold, suffix cold; the suffix protection is not scaled";

    CostInfo_DefenseAttributes cost;
    store.GetCostInfo(cost);
    // The scaled 22 plus the suffix's 5. In the base field, the scaled cold of 16 counts for half
    // at its chance of 50, which gives the first 8, and the suffix cold gives the second. The
    // count covers the protection, fire and both colds.
    EXPECT_EQ(cost.armor, 27.0f);
    EXPECT_EQ(cost.base, 11.0f + 8.0f + 8.0f) << "the base cold at its chance of 50";
    EXPECT_EQ(cost.count, 4);

    TextList nextBase, nextBonus;
    // Lists of one entry repeat it at higher levels, so level 2 equals level 1 and there is no
    // change to describe.
    store.CreateNextText(nextBase, nextBonus, 1, 2);
    EXPECT_TRUE(nextBase.empty() && nextBonus.empty()) << "one level only: nothing changes";
}

TEST_F(DefenseAttributeStoreTest, CopiesOwnTheirAttributes) {
    ScriptedRandom random;
    auto original = std::make_unique<DefenseAttributeStore_Skill>();
    original->SetRandomGen(&random);
    original->Load(MakeTable({{"defensiveFire", "10"}, {"defensiveColdModifier", "20"}}));
    DefenseAttributeStore_Skill copy(*original);
    DefenseAttributeStore_Skill assigned;
    // The target holds something else beforehand, so the loop at the end also proves that
    // assignment replaces the old attributes. A leftover poison defence would show up there.
    assigned.Load(MakeTable({{"defensivePoison", "1"}}));
    assigned = *original;
    EXPECT_EQ(copy.GetRandomGen(), &random) << "the generator is shared";
    // Equal pointers would mean that two stores hold the same attribute, and then a change through
    // one would reach the other.
    for (size_t i = 0; i < copy.GetAttributes().size(); ++i)
        EXPECT_NE(copy.GetAttributes()[i].get(), original->GetAttributes()[i].get());
    // The original goes away before the copies are used. Attributes that were borrowed and not
    // cloned would be dangling from here on.
    original.reset();

    for (DefenseAttributeStore_Skill* store : {&copy, &assigned}) {
        ScriptedAccumulator acc;
        store->AddToAccumulator(acc, 1);
        // The cold modifier is missing from this list because modifiers are gathered in one of
        // their own, checked next. The empty skill protection adds nothing to either.
        EXPECT_EQ(Defenses(acc.GetDefenses()), (std::vector<std::pair<C, float>>{{C::Fire, 10}}));
        EXPECT_EQ(acc.GetDefenseModifiers().size(), 1u);
    }
}

// --- The accumulator's own chances ---

// Decides chances as the accumulator does, through the virtual calls an
// accumulator of its own chances is spared.
class ForwardingAccumulator : public CombatAttributeAccumulator {
public:
    // Counts chance tests only. Calls for the multiplier pass through uncounted, so the total can
    // be compared with the number of attributes that test a chance.
    int asked = 0;
    bool EvaluateChance(float chance) override {
        ++asked;
        return CombatAttributeAccumulator::EvaluateChance(chance);
    }
    float GetChanceMultiplier(float chance) override { return CombatAttributeAccumulator::GetChanceMultiplier(chance); }
};

// A store can hand over in two ways, depending on whether the accumulator reports chances of its
// own. The test feeds the same store to one accumulator of each kind, started from the same seed,
// and demands the same defences in the same order, the same modifier types and the same generator
// state afterwards.
TEST_F(DefenseAttributeStoreTest, AnAccumulatorOfItsOwnChancesHandsOverAsOneThatIsAsked) {
    // Every leaf with values of both signs and 0, under chances of 0, of a
    // draw and of certainty, at every level and beyond the lists.
    LoadTable table;
    table.Set("defensiveProtection", "30;0");
    for (const DefenseAttributeLeafInfo& leaf : GetDefenseAttributeLeaves()) {
        std::unique_ptr<DefenseAttribute> attribute = leaf.create();
        if (auto typical = dynamic_cast<DefenseAttribute_Typical*>(attribute.get())) {
            // Read in columns, the lists give 0 at chance 0, 12 at chance 0, -4 at 40, 0 at 100
            // and 7 at 60 for levels 1 to 5. Level 6 repeats the last column, and level 0 lies
            // before the first.
            table.Set(typical->GetValueKey(), "0;12;-4;0;7");
            table.Set(typical->GetChanceKey(), "0;0;40;100;60");
        }
    }
    DefenseAttributeStore everyLeaf;
    for (const DefenseAttributeLeafInfo& leaf : GetDefenseAttributeLeaves()) {
        std::unique_ptr<DefenseAttribute> attribute = leaf.create();
        // An attribute that is kept files itself in the store, which owns it from then on. The
        // unique_ptr must let go in that case, or the attribute would be deleted twice.
        if (attribute->LoadFromTable(everyLeaf, table, true)) attribute.release();
    }
    ASSERT_EQ(everyLeaf.GetAttributes().size(), GetDefenseAttributeLeaves().size());
    // A creature's own resistances: a dozen without chances.
    DefenseAttributeStore_Character creature;
    creature.Load(MakeTable({{"defensivePhysical", "10;0;-3"}, {"defensiveFire", "0;5"}, {"defensiveStun", "7"}}));
    struct Store {
        const char* name;
        const DefenseAttributeStore& store;
        // Chance tests expected for one hand-over, the same at every level. Both protection
        // classes are left out of the first count, hence the minus 2.
        int asked;  // the armour is not asked
    } stores[] = {{"every leaf", everyLeaf, static_cast<int>(everyLeaf.GetAttributes().size()) - 2},
                  {"a creature's own", creature, static_cast<int>(creature.GetAttributes().size())}};
    // Into an empty accumulator, one that holds defences of some of the
    // store's types already (noted and listed), and one with little room left
    // to note defences.
    enum Prior { Empty, Holding, Crowded };
    for (const Store& s : stores) {
        for (unsigned level = 0; level <= 6; ++level) {
            for (const auto& [seed, prior] : std::initializer_list<std::pair<unsigned, Prior>>{
                     {1, Empty}, {77, Empty}, {4242, Empty}, {77, Holding}, {4242, Holding}, {77, Crowded}}) {
                SCOPED_TRACE(std::string(s.name) + " level " + std::to_string(level) + " seed " +
                             std::to_string(seed) + " prior " + std::to_string(prior));
                CombatAttributeAccumulator own;
                ForwardingAccumulator asked;
                // Equal seeds make the two sequences of draws equal, so any difference in the
                // results comes from the way of handing over.
                own.SetSeed(seed);
                asked.SetSeed(seed);
                // The cast gives both pointers the same type, which the braced list needs for its
                // element type to be deduced.
                for (CombatAttributeAccumulator* acc : {&own, static_cast<CombatAttributeAccumulator*>(&asked)}) {
                    if (prior == Holding) {
                        acc->AddAbsoluteDefense(C::Fire, 3, false);
                        acc->AddDefense(new CombatAttributeAbsDefense(C::Cold, 2));
                    }
                    if (prior == Crowded)
                        for (C type : {C::ManaBurn, C::Disruption, C::LifeLeech, C::ManaLeech, C::Reflect})
                            acc->AddAbsoluteDefense(type, 1, false);
                }
                s.store.AddToAccumulator(own, level);
                s.store.AddToAccumulator(asked, level);
                // These two checks make sure that the two ways really were taken. If both
                // accumulators answered alike, the comparison would test one way against itself.
                ASSERT_TRUE(own.HasOwnChances());
                ASSERT_FALSE(asked.HasOwnChances()) << "a subclass decides its own chances";
                EXPECT_EQ(asked.asked, s.asked);
                std::vector<std::pair<C, float>> ownDefenses = Defenses(own.GetDefenses());
                std::vector<std::pair<C, float>> askedDefenses = Defenses(asked.GetDefenses());
                // The loop indexes both lists by the same counter, so a difference in length has
                // to stop the test here.
                ASSERT_EQ(ownDefenses.size(), askedDefenses.size());
                for (size_t i = 0; i < ownDefenses.size(); ++i) {
                    // Through a reference to a polymorphic object, typeid names the class of the
                    // actual item and not that of the declared type.
                    const auto& ownDefense = *own.GetDefenses()[i];
                    const auto& askedDefense = *asked.GetDefenses()[i];
                    EXPECT_EQ(typeid(ownDefense), typeid(askedDefense)) << i;
                    EXPECT_EQ(ownDefenses[i].first, askedDefenses[i].first) << i;
                    // A plain comparison treats 0 and -0 as equal, so the sign is checked
                    // separately.
                    EXPECT_EQ(std::signbit(ownDefenses[i].second), std::signbit(askedDefenses[i].second)) << i;
                    EXPECT_EQ(ownDefenses[i].second, askedDefenses[i].second) << i;
                }
                ASSERT_EQ(own.GetDefenseModifiers().size(), asked.GetDefenseModifiers().size());
                for (size_t i = 0; i < own.GetDefenseModifiers().size(); ++i)
                    EXPECT_EQ(own.GetDefenseModifiers()[i]->GetType(), asked.GetDefenseModifiers()[i]->GetType())
                        << i;
                // Takes one more number from each generator. If one way had drawn more or fewer
                // times, the sequences would be out of step, and with a range this wide the
                // numbers would hardly agree.
                EXPECT_EQ(own.GetRandomGen().IGenerate(0, 1000000), asked.GetRandomGen().IGenerate(0, 1000000))
                    << "as many draws";
            }
        }
    }
}

// An attack asks a store again and again; each answer reflects every change
// made to the store since the last one.
TEST_F(DefenseAttributeStoreTest, EachAttackSeesTheStoreAsItIsNow) {
    // Uses a new accumulator for each question, so nothing carries over between answers except
    // what the store itself may hold.
    auto asked = [](const DefenseAttributeStore& store, unsigned level) {
        CombatAttributeAccumulator acc;
        store.AddToAccumulator(acc, level);
        return Defenses(acc.GetDefenses());
    };
    using List = std::vector<std::pair<C, float>>;
    DefenseAttributeStore_Character store;
    store.Load(MakeTable({{"defensivePhysical", "10;20"}, {"defensiveFire", "0;5"}}));
    const List atOne = asked(store, 1);
    EXPECT_EQ(atOne.at(0), std::make_pair(C::Physical, 10.0f));
    EXPECT_EQ(atOne.at(3), std::make_pair(C::Fire, 0.0f));
    EXPECT_EQ(asked(store, 1), atOne) << "asked again at the same level";
    const List atTwo = asked(store, 2);
    EXPECT_EQ(atTwo.at(0), std::make_pair(C::Physical, 20.0f)) << "another level";
    EXPECT_EQ(atTwo.at(3), std::make_pair(C::Fire, 5.0f));

    store.ScaleAttributes(50);
    // Half of 20 is 10, so level 2 goes to 30. An answer kept from before the scaling would still
    // say 20.
    EXPECT_EQ(asked(store, 2).at(0), std::make_pair(C::Physical, 30.0f)) << "scaled";
    store.AddAttribute(new DefenseAttributeAbs_Disruption);
    // The twelve resistances of a creature plus the new one. It was never loaded from a record,
    // and still it hands over an item.
    EXPECT_EQ(asked(store, 2).size(), 13u) << "an attribute added";
    store.Load(MakeTable({{"defensivePhysical", "7"}}));
    EXPECT_EQ(asked(store, 2).at(0), std::make_pair(C::Physical, 7.0f)) << "loaded anew";

    DefenseAttributeStore_Character other;
    other.Load(MakeTable({{"defensivePhysical", "3"}}));
    // Asking before the assignment matters: if the store held on to this answer, the 3 would
    // reappear in the check after it.
    EXPECT_EQ(asked(other, 2).at(0), std::make_pair(C::Physical, 3.0f));
    other = store;
    EXPECT_EQ(asked(other, 2).at(0), std::make_pair(C::Physical, 7.0f)) << "a copy assigned";
    DefenseAttributeStore_Character taken(std::move(other));
    EXPECT_EQ(asked(taken, 2).at(0), std::make_pair(C::Physical, 7.0f)) << "moved";
    // The moved-from store is used on purpose. It has to be empty but still usable, because the
    // next step assigns to it again.
    EXPECT_TRUE(asked(other, 2).empty()) << "the moved-from store hands over nothing";
    other = std::move(taken);
    EXPECT_EQ(asked(other, 2).at(0), std::make_pair(C::Physical, 7.0f)) << "move-assigned back";
    EXPECT_TRUE(asked(taken, 2).empty());
    store.Clear();
    EXPECT_TRUE(asked(store, 2).empty()) << "cleared";
}

// --- A creature's defences ---

class CreatureDefenseTest : public ModuleTest {};

TEST_F(CreatureDefenseTest, BioAsksItsStoreAtTheGameDifficultyPlusOne) {
    CharacterBio bio;
    // The record is loaded once for all difficulties. The level is chosen when the bio is asked,
    // so a change of difficulty takes effect without another load.
    bio.Load(MakeTable({{"defensiveFire", "10;20;30"}, {"defensiveStun", "5;15"}}));
    struct Case {
        GameDifficulty difficulty;
        float fire, stun;
    } cases[] = {
        {GameDifficulty_Normal, 10, 5},
        {GameDifficulty_Epic, 20, 15},
        {GameDifficulty_Legendary, 30, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        gGameEngine->SetGameDifficulty(c.difficulty);
        CombatAttributeAccumulator acc;
        bio.GetDefenseAttributes(acc);
        // The record names just two resistances, but the bio hands over the full dozen of a
        // creature store, the others at 0 as cold shows below.
        ASSERT_EQ(acc.GetDefenses().size(), 12u);
        EXPECT_EQ(acc.GetTotalDefenseType(C::Fire), c.fire);
        EXPECT_EQ(acc.GetTotalDefenseType(C::Stun), c.stun);
        EXPECT_EQ(acc.GetTotalDefenseType(C::Cold), 0.0f);
    }
}

}  // namespace
}  // namespace GAME::test
