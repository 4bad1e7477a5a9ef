/*
 * Checks the single defence attributes: the table that lists their classes, and how a leaf loads,
 * contributes to an accumulator, jitters, scales, writes text and reports its cost. Tests create a
 * leaf by class name, load it from a small record into a local store and work through a pointer
 * that the store owns. Values and chances are lists with one entry per level, counted from 1. The
 * armour protection is tested apart from the typical leaves, since it combines a base record with
 * two affixes and depends on an absorption supplied by the game engine.
 */
#include "Game/attributes/DefenseAttribute.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <typeindex>

#include "Game/attributes/CombatAttributeDefense.h"
#include "Game/attributes/DefenseAttributeStore.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "tests/attributes/DamageAttributeTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using C = CombatAttributeType;

class DefenseAttributeTest : public EngineTest {};

// A game engine whose record gives the armour absorption.
class ArmorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The record is added between the setup of the engine and InitializeObjects, so that it is
        // there when the objects start up. Tests that expect an absorption of 0.5 rely on this;
        // without a game engine it is 0.
        AddRecord("Records/Game/GameEngine.dbr", "armorDefensiveAbsorption = 0.5\n");
        InitializeObjects();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the objects are shut down while the engine fixture beneath them
        // still stands.
        ShutdownObjects();
        EngineTest::TearDown();
    }
};

// An accumulator whose chance tests pass and whose multiplier a test sets.
class MultiplyingAccumulator : public ScriptedAccumulator {
public:
    // Scales what a leaf hands over. At the default of 1 values pass unchanged, and at 0.5 a value
    // of 10 arrives as 5, whatever chance the leaf passes in.
    float multiplier = 1.0f;
    float GetChanceMultiplier(float) override { return multiplier; }
};

std::unique_ptr<DefenseAttribute> NewDefenseLeaf(const std::string& className) {
    for (const DefenseAttributeLeafInfo& leaf : GetDefenseAttributeLeaves())
        if (className == leaf.className) return leaf.create();
    // An unknown name fails the running test but does not stop it, so callers have to cope with
    // the null pointer that follows.
    ADD_FAILURE() << "no leaf " << className;
    return nullptr;
}

// Loads a leaf of the class from the record; null when it did not keep itself.
template <class T = DefenseAttribute>
T* Load(const std::string& className, DefenseAttributeStore& store, const LoadTable& table, bool keepIfEmpty = false) {
    std::unique_ptr<DefenseAttribute> leaf = NewDefenseLeaf(className);
    // A leaf that is not kept is deleted by the unique_ptr on return. One that is kept has already
    // filed itself in the store, so ownership is released below, and the pointer returned is valid
    // no longer than the store's hold on the leaf.
    if (!leaf || !leaf->LoadFromTable(store, table, keepIfEmpty)) return nullptr;
    // If the leaf is not a T the result is null, although the store still holds the leaf. Tests
    // therefore check the pointer before they use it.
    return dynamic_cast<T*>(leaf.release());
}

// Both strings hold one entry per level, separated by semicolons. The lists may differ in length,
// and several tests use that to change the value and the chance at different levels.
DefenseAttribute_Typical* LoadFire(DefenseAttributeStore& store, const std::string& values,
                                   const std::string& chances = "") {
    return Load<DefenseAttribute_Typical>(
        "DefenseAttributeAbs_Fire", store,
        MakeTable({{"defensiveFire", values}, {"defensiveFireChance", chances}}));
}

// The order of the enumerators is also the index into the key suffixes used below, so the two have
// to be changed together.
enum class DefenseFamily { Abs, Dur, AbsMod, DurMod };

// Abs is what remains when no other family matches, so the restricted and miscellaneous leaves
// fall under it. The protection classes would too, which is why the tests pick out the typical
// leaves before they call this.
DefenseFamily DefenseFamilyOf(const DefenseAttribute& leaf) {
    if (dynamic_cast<const DefenseAttributeDur*>(&leaf)) return DefenseFamily::Dur;
    if (dynamic_cast<const DefenseAttributeAbsMod*>(&leaf)) return DefenseFamily::AbsMod;
    if (dynamic_cast<const DefenseAttributeDurMod*>(&leaf)) return DefenseFamily::DurMod;
    return DefenseFamily::Abs;
}

std::vector<std::string> Texts(const TextList& lines) {
    std::vector<std::string> texts;
    for (const auto& line : lines) texts.push_back(LocalizationManager::ToChar(line));
    return texts;
}

// --- The leaf table ---

TEST(DefenseAttributeLeaves, TableHoldsEveryKindOnceByFamily) {
    const auto& leaves = GetDefenseAttributeLeaves();
    // Stops here if the size is off. The family counts at the end add up to the typical leaves: 24
    // + 9 + 13 + 9 = 55.
    ASSERT_EQ(leaves.size(), 57u) << "55 typical leaves and the two protection classes";
    std::map<DefenseFamily, int> families;
    int restricted = 0, misc = 0;
    std::set<std::string> names;
    for (const DefenseAttributeLeafInfo& info : leaves) {
        SCOPED_TRACE(info.className);
        // The insertion reports false for a name that is already there, so a row entered twice is
        // caught even if the total is right.
        EXPECT_TRUE(names.insert(info.className).second);
        std::unique_ptr<DefenseAttribute> leaf = info.create();
        EXPECT_STREQ(leaf->GetClassName(), info.className);
        EXPECT_STREQ(leaf->Clone()->GetClassName(), info.className) << "a clone is of the same leaf";
        // Both protection classes leave the loop here. They are checked for their name and clone,
        // but not counted in a family.
        if (!dynamic_cast<DefenseAttribute_Typical*>(leaf.get())) continue;
        ++families[DefenseFamilyOf(*leaf)];
        // The comparison adds 1 when the cast succeeds. Restricted leaves are thus counted twice
        // on purpose, here and under Abs.
        restricted += dynamic_cast<DefenseAttributeAbsRestricted*>(leaf.get()) != nullptr;
        misc += dynamic_cast<DefenseAttributeMisc*>(leaf.get()) != nullptr;
        EXPECT_NE(leaf->GetType(), static_cast<C>(33));
        EXPECT_NE(leaf->GetType(), C::Immobilize) << "no leaf carries 33 or 38";
    }
    EXPECT_EQ(families[DefenseFamily::Abs], 24) << "22 absolute and 2 miscellaneous";
    EXPECT_EQ(restricted, 8);
    EXPECT_EQ(misc, 2);
    EXPECT_EQ(families[DefenseFamily::Dur], 9);
    EXPECT_EQ(families[DefenseFamily::AbsMod], 13);
    EXPECT_EQ(families[DefenseFamily::DurMod], 9);
}

// Keys, tags and types checked against the class name, so a mistyped row shows.
TEST(DefenseAttributeLeaves, KeysTagsAndTypesFollowTheClassName) {
    // Holds the kinds whose spelling in the class name differs from the name of their type. A kind
    // that is absent has to match exactly.
    const std::map<std::string, std::string> typeNames{
        {"LifeLeach", "LifeLeech"}, {"ManaLeach", "ManaLeech"}, {"ElementalResistance", "Elemental"}};
    // The value keys of these two kinds have an extra Slow in the middle, while their display tags
    // do not.
    const std::set<std::string> slowKinds{"LifeLeach", "ManaLeach"};
    const std::set<std::string> monsterOnly{"DefenseAttributeAbs_ManaBurnRatio",
                                            "DefenseAttributeAbs_PercentCurrentLife"};
    // Indexed by DefenseFamily, so the entries stand for Abs, Dur, AbsMod and DurMod in that
    // order.
    const char* suffixes[] = {"", "Duration", "Modifier", "DurationModifier"};
    for (const DefenseAttributeLeafInfo& info : GetDefenseAttributeLeaves()) {
        SCOPED_TRACE(info.className);
        std::unique_ptr<DefenseAttribute> created = info.create();
        auto* leaf = dynamic_cast<DefenseAttribute_Typical*>(created.get());
        if (!leaf) continue;
        std::string name = info.className;
        // Takes what follows the underscore: DefenseAttributeDurMod_Cold gives Cold. The part
        // before it is not parsed, because the family comes from the class of the object.
        std::string kind = name.substr(name.find('_') + 1);
        std::string suffix = suffixes[static_cast<int>(DefenseFamilyOf(*leaf))];

        // The next line compares the name with a std::string, which must not be done with a null
        // pointer.
        ASSERT_NE(GetCombatAttributeTypeName(leaf->GetType()), nullptr);
        EXPECT_EQ(GetCombatAttributeTypeName(leaf->GetType()), typeNames.count(kind) ? typeNames.at(kind) : kind);
        // For DefenseAttributeDurMod_LifeLeach this builds defensiveSlowLifeLeachDurationModifier.
        // The chance key adds Chance to that, and the display tag is
        // DefenseLifeLeachDurationModifier.
        std::string valueKey = "defensive" + std::string(slowKinds.count(kind) ? "Slow" : "") + kind + suffix;
        EXPECT_EQ(leaf->GetValueKey(), valueKey);
        EXPECT_EQ(leaf->GetChanceKey(), valueKey + "Chance");
        EXPECT_EQ(leaf->GetDisplayTag(), monsterOnly.count(name) ? "MONSTER ONLY" : "Defense" + kind + suffix);
    }
}

// --- Loading and per-level values ---

TEST_F(DefenseAttributeTest, ValuesDecideWhetherAnAttributeIsKept) {
    struct Case {
        const char* values;
        const char* chances;
        bool keepIfEmpty;
        bool kept;
        std::vector<float> stored;
        const char* why;
    } cases[] = {
        {"10;20", "", false, true, {10, 20}, "values keep it"},
        {"0", "", false, false, {}, "a single 0 counts as no values"},
        {"0", "", true, true, {0}, "kept when asked, with the single value 0"},
        {"", "", true, true, {0}, "no key at all, kept when asked"},
        {"", "50", false, false, {}, "chances alone never keep it"},
        {"0;5", "", false, true, {0, 5}, "a 0 among others stays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DefenseAttributeStore store;
        auto* leaf = Load<DefenseAttribute_Typical>(
            "DefenseAttributeAbs_Fire", store,
            MakeTable({{"defensiveFire", c.values}, {"defensiveFireChance", c.chances}}), c.keepIfEmpty);
        ASSERT_EQ(leaf != nullptr, c.kept);
        // The store's list has to agree with the returned pointer. A leaf that filed itself and
        // then reported failure would be deleted by the helper and leave a dangling entry.
        ASSERT_EQ(store.GetAttributes().size(), c.kept ? 1u : 0u) << "a kept attribute files itself";
        if (leaf) {
            EXPECT_EQ(leaf->GetValues(), c.stored);
        }
    }
}

TEST_F(DefenseAttributeTest, PerLevelLookupRepeatsTheLastEntry) {
    DefenseAttributeStore store;
    // Three values but two chances, so each list has to be clamped by its own length: at level 7
    // the value comes from entry 3 and the chance from entry 2.
    auto* leaf = LoadFire(store, "10;20;30", "5;15");
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->GetValue(0), 0.0f) << "level 0 has nothing";
    EXPECT_EQ(leaf->GetChance(0), 0.0f);
    // Levels count from 1, so level 2 reads the second entry.
    EXPECT_EQ(leaf->GetValue(2), 20.0f);
    EXPECT_EQ(leaf->GetValue(7), 30.0f) << "past the end, the last entry";
    EXPECT_EQ(leaf->GetChance(7), 15.0f);
}

// --- Contribution ---

TEST_F(DefenseAttributeTest, EachFamilyHandsOverItsOwnDefenceItem) {
    for (const DefenseAttributeLeafInfo& info : GetDefenseAttributeLeaves()) {
        SCOPED_TRACE(info.className);
        // The probe is created only to learn the type and the value key of the class. The leaf
        // under test is a second one, loaded from a record made with that key.
        std::unique_ptr<DefenseAttribute> probe = info.create();
        auto* typical = dynamic_cast<DefenseAttribute_Typical*>(probe.get());
        // Elemental is left out because it hands over three items, none of them of its own type.
        // It has a test of its own below.
        if (!typical || typical->GetType() == C::Elemental) continue;
        DefenseAttributeStore store;
        DefenseAttribute* leaf = Load(info.className, store, MakeTable({{typical->GetValueKey(), "10"}}));
        ASSERT_TRUE(leaf);
        ScriptedAccumulator acc;
        leaf->AddToAccumulator(acc, 1, acc.random, false);

        // Modifiers are collected in a separate list of the accumulator. The item must be in the
        // right list, and the other one must stay empty.
        bool modifier = DefenseFamilyOf(*leaf) == DefenseFamily::AbsMod || DefenseFamilyOf(*leaf) == DefenseFamily::DurMod;
        const auto& list = modifier ? acc.GetDefenseModifiers() : acc.GetDefenses();
        EXPECT_TRUE((modifier ? acc.GetDefenses() : acc.GetDefenseModifiers()).empty());
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->GetType(), leaf->GetType());
        const auto& first = *list[0];
        std::type_index made = typeid(first);
        // The miscellaneous and restricted leaves must be tested first. DefenseFamilyOf reports
        // both as Abs, so a later position would expect the plain absolute item for them.
        if (dynamic_cast<DefenseAttributeMisc*>(leaf))
            EXPECT_EQ(made, typeid(CombatAttributeDefenseMisc));
        else if (dynamic_cast<DefenseAttributeAbsRestricted*>(leaf))
            EXPECT_EQ(made, typeid(CombatAttributeAbsDefenseRestricted));
        else if (DefenseFamilyOf(*leaf) == DefenseFamily::Abs)
            EXPECT_EQ(made, typeid(CombatAttributeAbsDefense));
        else if (DefenseFamilyOf(*leaf) == DefenseFamily::Dur)
            EXPECT_EQ(made, typeid(CombatAttributeDurDefense));
        else if (DefenseFamilyOf(*leaf) == DefenseFamily::AbsMod)
            EXPECT_EQ(made, typeid(CombatAttributeAbsDefenseMod));
        else
            EXPECT_EQ(made, typeid(CombatAttributeDurDefenseMod));
    }
}

TEST_F(DefenseAttributeTest, ElementalResistanceDefendsColdFireAndLightning) {
    DefenseAttributeStore store;
    // The 10 is not divided among the elements: cold, fire and lightning each receive the full
    // value, in that order.
    DefenseAttribute* leaf = Load("DefenseAttributeAbs_ElementalResistance", store,
                                  MakeTable({{"defensiveElementalResistance", "10"}}));
    ASSERT_TRUE(leaf);
    ScriptedAccumulator acc;
    leaf->AddToAccumulator(acc, 1, acc.random, false);
    ASSERT_EQ(acc.GetDefenses().size(), 3u);
    const C types[] = {C::Cold, C::Fire, C::Lightning};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(acc.GetDefenses()[i]->GetType(), types[i]);
        const auto& defense = *acc.GetDefenses()[i];
        EXPECT_EQ(typeid(defense), typeid(CombatAttributeAbsDefense));
        EXPECT_EQ(acc.GetDefenses()[i]->GetDefense(), 10.0f);
    }
}

TEST_F(DefenseAttributeTest, ChanceTestAndMultiplier) {
    DefenseAttributeStore store;
    // The single chance of 25 holds for both levels, while the value is 10 at level 1 and 0 at
    // level 2.
    auto* leaf = LoadFire(store, "10;0", "25");
    ASSERT_TRUE(leaf);

    MultiplyingAccumulator failed;
    // The outcome of the test is scripted and does not depend on the 25. The recorded chance shows
    // that the leaf passed on the right number.
    failed.chanceResult = false;
    leaf->AddToAccumulator(failed, 1, failed.random, false);
    EXPECT_EQ(failed.chanceTests, std::vector<float>{25});
    EXPECT_TRUE(failed.GetDefenses().empty()) << "a failed test adds nothing";

    MultiplyingAccumulator ignored;
    // The script would refuse, so an item can get through only if the test is not made at all.
    ignored.chanceResult = false;
    leaf->AddToAccumulator(ignored, 1, ignored.random, true);
    EXPECT_TRUE(ignored.chanceTests.empty()) << "ignoreChance skips the test";
    EXPECT_EQ(ignored.GetDefenses().size(), 1u);

    MultiplyingAccumulator halved;
    halved.multiplier = 0.5f;
    leaf->AddToAccumulator(halved, 1, halved.random, false);
    ASSERT_EQ(halved.GetDefenses().size(), 1u);
    EXPECT_EQ(halved.GetDefenses()[0]->GetDefense(), 5.0f) << "the value times the chance multiplier";
    EXPECT_TRUE(halved.random.intCalls.empty() && halved.random.floatCalls.empty())
        << "the generator argument is not drawn from";

    MultiplyingAccumulator zero;
    leaf->AddToAccumulator(zero, 2, zero.random, false);
    ASSERT_EQ(zero.GetDefenses().size(), 1u) << "a value of 0 is still handed over";
    EXPECT_EQ(zero.GetDefenses()[0]->GetDefense(), 0.0f);
}

// --- Jitter and scaling ---

TEST_F(DefenseAttributeTest, JitterDrawsOncePerNonZeroValue) {
    struct Case {
        const char* values;
        float percent;
        bool generator;
        std::vector<int> draws;
        std::vector<std::pair<int, int>> bounds;
        std::vector<float> result;
        const char* why;
    } cases[] = {
        {"3", 20, true, {1}, {{-1, 1}}, {4}, "n truncates to 0 and is raised to 1"},
        {"1", 20, true, {-1}, {{-1, 1}}, {1}, "a candidate below 1 in magnitude keeps the value"},
        {"0;10", 20, true, {-2}, {{-2, 2}}, {0, 8}, "0 draws nothing"},
        {"10", 80, true, {5}, {{-5, 5}}, {15}, "80 percent acts as 50"},
        {"10", 0, true, {}, {}, {10}, "a percent of 0 changes nothing"},
        {"10", 20, false, {}, {}, {10}, "no generator changes nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DefenseAttributeStore store;
        auto* leaf = LoadFire(store, c.values, "40");
        ASSERT_TRUE(leaf);
        ScriptedRandom random;
        random.ints.assign(c.draws.begin(), c.draws.end());
        // With a null generator the call must return without drawing. The last row of the table
        // covers that.
        leaf->AddJitter(c.percent, c.generator ? &random : nullptr);
        EXPECT_EQ(random.intCalls, c.bounds);
        EXPECT_EQ(leaf->GetValues(), c.result);
        EXPECT_EQ(leaf->GetChances(), std::vector<float>{40}) << "chances are never jittered";
    }
}

TEST_F(DefenseAttributeTest, ScalingTruncatesAndCompounds) {
    DefenseAttributeStore store;
    auto* leaf = LoadFire(store, "7;15;100", "40");
    ASSERT_TRUE(leaf);
    leaf->ScaleAttribute(0);
    EXPECT_EQ(leaf->GetValues(), (std::vector<float>{7, 15, 100})) << "0 means no scaling";
    // The gain is cut to a whole number for each entry: 15 gains 1 out of 1.5, and 100 gains the
    // full 10.
    leaf->ScaleAttribute(10);
    EXPECT_EQ(leaf->GetValues(), (std::vector<float>{7, 16, 110})) << "7 gains trunc(0.7) = 0, 15 gains 1";
    leaf->ScaleAttribute(10);
    // The second step starts from 16 and 110, which gain 1 and 11. Two steps of 10 are therefore
    // not the same as one step of 20, which would give 18 and 120.
    EXPECT_EQ(leaf->GetValues(), (std::vector<float>{7, 17, 121})) << "each call works on the current values";
    EXPECT_EQ(leaf->GetChances(), std::vector<float>{40});
}

// --- Text ---

TEST_F(DefenseAttributeTest, TextLinesGoToTheBonusList) {
    DefenseAttributeStore store;
    // At level 3 the chance repeats as 25 but the value is 0, so that row shows that a chance
    // alone does not bring out a line.
    auto* leaf = LoadFire(store, "10;10;0", "0;25");
    ASSERT_TRUE(leaf);
    struct Case {
        unsigned int level;
        std::vector<std::string> lines;
        const char* why;
    } cases[] = {
        {1, {"DefenseFire(10)"}, "no chance piece for a chance of 0"},
        {2, {"ChanceOfTag(25)DefenseFire(10)"}, "the chance piece, then the value"},
        {3, {}, "a value of 0 writes nothing"},
        {0, {}, "level 0 writes nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TextList base, bonus;
        leaf->CreateText(c.level, base, bonus);
        EXPECT_TRUE(base.empty());
        EXPECT_EQ(Texts(bonus), c.lines);
    }
}

TEST_F(DefenseAttributeTest, NextTextOnlyWhenValueOrChanceChanges) {
    DefenseAttributeStore store;
    // Level 4 has no chance entry and repeats 25, so from level 3 to level 4 only the value
    // changes.
    auto* leaf = LoadFire(store, "10;10;10;0", "0;0;25");
    ASSERT_TRUE(leaf);
    struct Case {
        unsigned int level, next;
        std::vector<std::string> lines;
        const char* why;
    } cases[] = {
        {1, 2, {}, "same value and chance"},
        {2, 3, {"ChanceOfTag(25)DefenseFire(10)"}, "same value, other chance"},
        {3, 4, {"ChanceOfTag(25)DefenseFire(0)"}, "a next value of 0 still gets its line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TextList base, bonus;
        leaf->CreateNextText(c.level, c.next, base, bonus);
        EXPECT_TRUE(base.empty());
        EXPECT_EQ(Texts(bonus), c.lines);
    }
}

TEST_F(DefenseAttributeTest, MonsterOnlyDefencesWriteNoText) {
    for (const char* name : {"DefenseAttributeAbs_ManaBurnRatio", "DefenseAttributeAbs_PercentCurrentLife"}) {
        SCOPED_TRACE(name);
        DefenseAttributeStore store;
        // Loaded from an empty record with keepIfEmpty, just to get a leaf that can name its key.
        // The attribute under test is the second one, loaded below.
        auto* leaf = Load<DefenseAttribute_Typical>(name, store, LoadTable(), true);
        ASSERT_TRUE(leaf);
        DefenseAttribute* kept = Load(name, store, MakeTable({{leaf->GetValueKey(), "10;20"}}));
        ASSERT_TRUE(kept);
        TextList base, bonus;
        kept->CreateText(1, base, bonus);
        // The value goes from 10 to 20 here, a change that would earn another leaf its next-level
        // line.
        kept->CreateNextText(1, 2, base, bonus);
        EXPECT_TRUE(base.empty() && bonus.empty());
    }
}

// --- Cost ---

TEST_F(DefenseAttributeTest, CostCountsTheLevelOneWorthInTheFamilysField) {
    // The worth is the level 1 value, weighted by its chance: 20 at chance 25 gives 20 * 25 / 100
    // = 5, and the 40 of level 2 plays no part. Without a chance the value counts in full.
    struct Case {
        const char* leaf;
        const char* key;
        const char* values;
        const char* chances;
        // A pointer to the member that should receive the worth, so one loop can check a different
        // field for each row.
        float CostInfo_DefenseAttributes::*field;
        float worth;
        const char* why;
    } cases[] = {
        {"DefenseAttributeAbs_Fire", "defensiveFire", "20;40", "25", &CostInfo_DefenseAttributes::base, 5,
         "value 20 at chance 25 adds 5"},
        {"DefenseAttributeAbs_Stun", "defensiveStun", "8", "", &CostInfo_DefenseAttributes::base, 8,
         "restricted leaves count as absolute"},
        {"DefenseAttributeMisc_Reflect", "defensiveReflect", "3", "", &CostInfo_DefenseAttributes::base, 3,
         "so do the miscellaneous ones"},
        {"DefenseAttributeDur_Cold", "defensiveColdDuration", "6", "", &CostInfo_DefenseAttributes::baseDuration, 6,
         "duration"},
        {"DefenseAttributeAbsMod_Cold", "defensiveColdModifier", "-4", "", &CostInfo_DefenseAttributes::mod, -4,
         "a negative worth counts too"},
        {"DefenseAttributeDurMod_Cold", "defensiveColdDurationModifier", "9", "",
         &CostInfo_DefenseAttributes::modDuration, 9, "duration modifier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DefenseAttributeStore store;
        DefenseAttribute* leaf = Load(c.leaf, store, MakeTable({{c.key, c.values}, {std::string(c.key) + "Chance", c.chances}}));
        ASSERT_TRUE(leaf);
        CostInfo_DefenseAttributes info;
        leaf->GetCostInfo(info);
        EXPECT_EQ(info.*c.field, c.worth);
        EXPECT_EQ(info.count, 1);
        // The five fields together must equal the one worth, so an amount that also went into a
        // second field would be noticed.
        EXPECT_EQ(info.armor + info.base + info.baseDuration + info.mod + info.modDuration, c.worth)
            << "no other field";
    }

    DefenseAttributeStore store;
    DefenseAttribute* empty = Load("DefenseAttributeAbs_Fire", store, LoadTable(), true);
    CostInfo_DefenseAttributes info;
    empty->GetCostInfo(info);
    EXPECT_EQ(info.count, 0) << "a worth of 0 is not counted";
}

// --- Armour protection ---

// A base protection loaded with the given records, region Torso.
DefenseAttribute_BaseProtectionAbsorption* LoadArmor(DefenseAttributeStore& store, const LoadTable& base,
                                                      const LoadTable* prefix = nullptr,
                                                      const LoadTable* suffix = nullptr) {
    auto armor = std::make_unique<DefenseAttribute_BaseProtectionAbsorption>();
    // This overload reads the base protection and both affixes, where a null pointer means that
    // there is no such affix. On success the store owns the object, which is why it is released at
    // the end.
    if (!armor->LoadFromTable(store, base, prefix, suffix, false)) return nullptr;
    // The region is set by the caller and not taken from the tables, so it has to follow the load
    // before the item is handed over.
    armor->SetRegion(CombatAttributeRegion::Torso);
    return armor.release();
}

TEST_F(ArmorTest, ProtectionAndAffixesMakeOneArmourItem) {
    DefenseAttributeStore store;
    LoadTable prefix = MakeTable({{"defensiveProtection", "5"}});
    LoadTable suffix = MakeTable({{"defensiveProtection", "7"}});
    auto* armor = LoadArmor(store, MakeTable({{"defensiveProtection", "30;40"}}), &prefix, &suffix);
    ASSERT_TRUE(armor);
    EXPECT_EQ(armor->GetAbsorption(), 0.5f) << "the game engine's absorption";
    EXPECT_EQ(armor->GetType(), C::BasePhysical);
    EXPECT_EQ(armor->GetChanceKey(), nullptr);

    ScriptedAccumulator acc;
    // A scripted refusal proves that protection does not depend on chance: the item has to appear
    // anyway.
    acc.chanceResult = false;
    armor->AddToAccumulator(acc, 2, acc.random, false);
    EXPECT_TRUE(acc.chanceTests.empty()) << "no chance test";
    ASSERT_EQ(acc.GetDefenses().size(), 1u);
    auto* item = dynamic_cast<CombatAttributeDefense_AbsorptionProtection*>(acc.GetDefenses()[0].get());
    ASSERT_TRUE(item);
    // The affixes have one value for all levels and are added to the level's own protection: 40 +
    // 5 + 7 = 52.
    EXPECT_EQ(item->GetProtection(), 52.0f) << "level 2's 40 plus 7 plus 5";
    EXPECT_EQ(item->GetAbsorption(), 0.5f);
    EXPECT_EQ(item->GetRegion(), CombatAttributeRegion::Torso);
    // The item has a type of its own, different from the BasePhysical that the attribute reports
    // above.
    EXPECT_EQ(item->GetType(), C::AbsorptionProtection);

    CostInfo_DefenseAttributes cost;
    armor->GetCostInfo(cost);
    EXPECT_EQ(cost.armor, 42.0f) << "level 1 with both affixes";
    EXPECT_EQ(cost.count, 1);

    TextList base, bonus;
    armor->CreateText(1, base, bonus);
    EXPECT_EQ(Texts(base), std::vector<std::string>{"DefenseAbsorptionProtection(30)"});
    // The two affixes share one line with their sum, 5 + 7 = 12, apart from the 30 of the armour
    // itself.
    EXPECT_EQ(Texts(bonus), std::vector<std::string>{"DefenseAbsorptionProtectionBonus(12)"});
    armor->CreateNextText(1, 2, base, bonus);
    // The lists were not cleared, so they still hold the two lines from CreateText. The protection
    // rises from 30 to 40, and even so no line is added.
    EXPECT_EQ(base.size() + bonus.size(), 2u) << "the base protection has no next-level line";
}

TEST_F(ArmorTest, TotalsOfZeroOrBelowGiveNothing) {
    struct Case {
        const char* protection;
        const char* prefix;
        unsigned int level;
        const char* why;
    } cases[] = {
        {"", "", 1, "no protection anywhere"},
        {"10", "-10", 1, "a total of 0"},
        {"10", "-15", 1, "a total below 0"},
        {"10", "", 0, "level 0"},
    };
    // What decides is the sum of the level's protection and the affixes: 10 - 10 is 0 and 10 - 15
    // is -5, and neither makes an item. At level 0 the base gives 0 and there is no affix to lift
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DefenseAttributeStore store;
        LoadTable prefix = MakeTable({{"defensiveProtection", c.prefix}});
        auto* armor = LoadArmor(store, MakeTable({{"defensiveProtection", c.protection}}), &prefix);
        ASSERT_TRUE(armor) << "always kept";
        ScriptedAccumulator acc;
        armor->AddToAccumulator(acc, c.level, acc.random, false);
        EXPECT_TRUE(acc.GetDefenses().empty());
    }
}

TEST_F(DefenseAttributeTest, ProtectionWithoutAbsorptionAddsNothingButShowsItsText) {
    DefenseAttributeStore store;
    auto* armor = LoadArmor(store, MakeTable({{"defensiveProtection", "30"}}));
    ASSERT_TRUE(armor);
    EXPECT_EQ(armor->GetAbsorption(), 0.0f) << "no game engine, no absorption";
    ScriptedAccumulator acc;
    armor->AddToAccumulator(acc, 1, acc.random, false);
    // An item needs an absorption as well as a protection. The text below depends on the
    // protection alone, so the line is written even though nothing is handed over.
    EXPECT_TRUE(acc.GetDefenses().empty());
    TextList base, bonus;
    armor->CreateText(1, base, bonus);
    EXPECT_EQ(Texts(base), std::vector<std::string>{"DefenseAbsorptionProtection(30)"});
    EXPECT_TRUE(bonus.empty());
}

TEST_F(DefenseAttributeTest, ProtectionJitterTouchesOnlyTheAffixesAndScalingOnlyTheBase) {
    DefenseAttributeStore store;
    LoadTable prefix = MakeTable({{"defensiveProtection", "10"}});
    LoadTable suffix = MakeTable({{"defensiveProtection", "20"}});
    auto* armor = LoadArmor(store, MakeTable({{"defensiveProtection", "30;50"}}), &prefix, &suffix);
    ASSERT_TRUE(armor);
    ScriptedRandom random;
    // The prefix of 10 may move by 20 percent, that is 2, and the suffix of 20 by 4. The draws of
    // 1 and -3 turn them into 11 and 17.
    random.ints = {1, -3};
    armor->AddJitter(20, &random);
    EXPECT_EQ(random.intCalls, (std::vector<std::pair<int, int>>{{-2, 2}, {-4, 4}})) << "prefix first";
    EXPECT_EQ(armor->GetPrefixProtection(), 11.0f);
    EXPECT_EQ(armor->GetSuffixProtection(), 17.0f);
    EXPECT_EQ(armor->GetProtection(1), 30.0f) << "the per-level protection is never jittered";

    // Scaling works on the per-level list: 30 gains 3 and 50 gains 5. It comes after the jitter
    // here, and the prefix still holds its jittered 11.
    armor->ScaleAttribute(10);
    EXPECT_EQ(armor->GetProtection(1), 33.0f);
    EXPECT_EQ(armor->GetProtection(2), 55.0f);
    EXPECT_EQ(armor->GetPrefixProtection(), 11.0f) << "affixes are not scaled";

    DefenseAttributeStore other;
    // A negative affix is a valid penalty, but it is left as it is and uses up no number of the
    // generator.
    LoadTable negative = MakeTable({{"defensiveProtection", "-10"}});
    auto* unaffixed = LoadArmor(other, MakeTable({{"defensiveProtection", "30"}}), &negative);
    ScriptedRandom none;
    unaffixed->AddJitter(20, &none);
    EXPECT_TRUE(none.intCalls.empty()) << "only affix protections above 0 are jittered";
}

TEST_F(DefenseAttributeTest, SkillProtectionShowsInTheBonusListWithANextLevelLine) {
    DefenseAttributeStore store;
    DefenseAttribute* skill = Load("DefenseAttribute_SkillProtectionAbsorption", store,
                                   MakeTable({{"defensiveProtection", "30;30;45"}}));
    ASSERT_TRUE(skill);
    TextList base, bonus;
    skill->CreateText(1, base, bonus);
    EXPECT_TRUE(base.empty());
    EXPECT_EQ(Texts(bonus), std::vector<std::string>{"DefenseAbsorptionProtection(30)"});
    // Emptied so that the check after the next call sees only what that call adds.
    bonus.clear();
    skill->CreateNextText(1, 2, base, bonus);
    EXPECT_TRUE(bonus.empty()) << "no change to the next level";
    // The line shows the protection of the next level, 45, and not the gain of 15.
    skill->CreateNextText(2, 3, base, bonus);
    EXPECT_EQ(Texts(bonus), std::vector<std::string>{"DefenseAbsorptionProtection(45)"});
}

}  // namespace
}  // namespace GAME::test
