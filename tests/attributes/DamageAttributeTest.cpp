/*
 * Checks the damage and retaliation attribute classes from their creation tables through loading,
 * jitter, scaling, combat contributions, text and price weight. Outside the two table checks the
 * path is the same: string values go into a LoadTable, a leaf loads itself into a
 * DamageAttributeStore, and the leaf or the store is then called and its output compared. A leaf
 * has to load before its values mean anything, and the store has to outlive the raw leaf pointer a
 * test holds. Scripted or seeded generators replace chance, so the draws themselves can be
 * compared as well as the results.
 */
#include "Game/attributes/DamageAttribute.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <typeindex>

#include "Game/attributes/CombatAttributeDamage.h"
#include "Game/attributes/RetaliationAttribute.h"
#include "tests/attributes/DamageAttributeTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using C = CombatAttributeType;

// Adds nothing to EngineTest but a suite name. The two table tests use plain TEST instead, so they
// run without the engine fixture and must not depend on what it sets up.
class DamageAttributeTest : public EngineTest {};

// Copies the damage table and appends the retaliation table to the copy, so the tables themselves
// stay unchanged and a loop sees damage leaves first. With the sizes checked below that makes 77 +
// 49 = 126 rows.
std::vector<DamageAttributeLeafInfo> AllLeaves() {
    std::vector<DamageAttributeLeafInfo> all = GetDamageAttributeLeaves();
    const auto& retaliation = GetRetaliationAttributeLeaves();
    all.insert(all.end(), retaliation.begin(), retaliation.end());
    return all;
}

// Searches both tables by name and calls the matching row's creator, so the leaf is built but
// holds no loaded values yet. The vector from AllLeaves lives until the loop ends, which is long
// enough for the call to create.
std::unique_ptr<DamageAttribute> NewLeaf(const std::string& className) {
    for (const DamageAttributeLeafInfo& leaf : AllLeaves())
        if (className == leaf.className) return leaf.create();
    // ADD_FAILURE records the failure without leaving the test, so control goes on to the null
    // return. LoadLeaf passes that null on to its caller.
    ADD_FAILURE() << "no leaf " << className;
    return nullptr;
}

// Loads a new leaf of the class from the record into the store; null when nothing loaded.
DamageAttribute* LoadLeaf(const std::string& className, DamageAttributeStore& store, const LoadTable& table) {
    std::unique_ptr<DamageAttribute> leaf = NewLeaf(className);
    // The null check has to come first, because an unknown class name gives no leaf to load. When
    // loading is refused, the unique_ptr deletes the leaf on return and the caller sees null.
    if (!leaf || !leaf->LoadFromTable(store, table)) return nullptr;
    // After a successful load the leaf is in the store, so the local pointer must let go of it
    // rather than delete it. The returned pointer is for looking and calling; callers must not
    // delete it or use it after the store is gone.
    return leaf.release();
}

// The typed counterpart of LoadLeaf: it builds the class directly instead of looking up its name,
// so tests can call members of T without a cast. Ownership works the same way: released once
// loaded, deleted and reported as null when loading is refused.
template <class T>
T* LoadAs(DamageAttributeStore& store, const LoadTable& table) {
    auto leaf = std::make_unique<T>();
    return leaf->LoadFromTable(store, table) ? leaf.release() : nullptr;
}

bool EndsWith(const std::string& s, const std::string& end) {
    // The length test guards the subtraction. Sizes are unsigned, so with a 6-character string and
    // a 14-character ending the difference would wrap to a huge position and compare would throw.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The order matters: the key and tag test casts a Family to int and uses it as an index into its
// familyWord array. A new or moved entry needs the same change there.
enum class Family { Abs, Dur, AbsMod, DurMod, Physical };

// Sorts a leaf by the base class it can be cast to, so classes derived from a base land in its
// family as well; DamageAttributeReflex_Stun, for example, has to count as Abs for its tag to come
// out as expected. Whatever matches none of the four bases is taken as Physical, so a leaf with a
// new base would end up there without any error.
Family FamilyOf(const DamageAttribute& leaf) {
    if (dynamic_cast<const DamageAttributeAbs*>(&leaf)) return Family::Abs;
    if (dynamic_cast<const DamageAttributeDur*>(&leaf)) return Family::Dur;
    if (dynamic_cast<const DamageAttributeAbsMod*>(&leaf)) return Family::AbsMod;
    if (dynamic_cast<const DamageAttributeDurMod*>(&leaf)) return Family::DurMod;
    return Family::Physical;
}

// --- The leaf tables ---

TEST(DamageAttributeLeaves, TablesHoldEveryKindOnce) {
    EXPECT_EQ(GetDamageAttributeLeaves().size(), 77u) << "76 loaded by creators, and the base physical damage";
    EXPECT_EQ(GetRetaliationAttributeLeaves().size(), 49u);
    // One set serves both tables, so a name may not appear in the damage table and again in the
    // retaliation table either.
    std::set<std::string> names;
    for (const DamageAttributeLeafInfo& leaf : AllLeaves()) {
        // insert reports false in second when the name was already there, which makes a duplicate
        // row fail with its own name.
        EXPECT_TRUE(names.insert(leaf.className).second) << leaf.className;
        // Creates the object and asks it for its name, which catches a row whose creator builds
        // another class than the one the row names.
        EXPECT_EQ(std::string(leaf.create()->GetClassName()), leaf.className);
    }
}

// The key, tag and type rules of the tables, checked from the class name, so
// that a mistyped row shows. Kinds are the class name's part after '_'.
TEST(DamageAttributeLeaves, KeysTagsAndTypesFollowTheClassName) {
    // Display tags that do not follow prefix + family word + kind.
    const std::map<std::string, std::string> tagExceptions{
        {"DamageAttributeAbsBase_Cold", "tagDamageBaseCold"},
        {"DamageAttributeAbsBase_Fire", "tagDamageBaseFire"},
        {"DamageAttributeAbsBase_Poison", "tagDamageBasePoison"},
        {"DamageAttributeAbsBase_Lightning", "tagDamageBaseLightning"},
        {"DamageAttributeAbsBase_Life", "tagDamageBaseVitality"},
        {"DamageAttributeAbs_ManaBurn", "DamageManaDrain"},
        {"DamageAttributeAbs_ElementalDamage", "DamageElemental"},
        {"RetaliationAttributeAbs_ElementalDamage", "RetaliationElemental"},
        {"DamageAttributeDur_TotalDamageReductionPercent", "DamageTotalDamageReductionPercent"},
        {"DamageAttributeDur_TotalDamageReductionAbsolute", "DamageTotalDamageReductionAbsolute"},
        {"DamageAttributeDur_TotalResistanceReductionPercent", "DamageTotalResistanceReductionPercent"},
        {"DamageAttributeDur_TotalResistanceReductionAbsolute", "DamageTotalResistanceReductionAbsolute"},
        {"DamageAttribute_Physical", ""},
        {"DamageAttribute_BasePhysical", "Not Used"},
    };
    // Kinds whose type has another name.
    const std::map<std::string, std::string> typeNames{
        {"LifeLeach", "LifeLeech"}, {"ManaLeach", "ManaLeech"}, {"ElementalDamage", "Elemental"},
        {"BonusPhysical", "Physical"}};
    // Over-time stems without "Slow".
    const std::set<std::string> noSlow{"Fumble",
                                       "ProjectileFumble",
                                       "TotalDamageReductionPercent",
                                       "TotalDamageReductionAbsolute",
                                       "TotalResistanceReductionPercent",
                                       "TotalResistanceReductionAbsolute"};

    // Each expected string is built from the class name and compared with what a freshly created,
    // unloaded leaf reports. An ASSERT that fails here ends the whole test, so rows after it are
    // not checked in that run; an EXPECT lets the loop go on.
    for (const DamageAttributeLeafInfo& info : AllLeaves()) {
        SCOPED_TRACE(info.className);
        std::unique_ptr<DamageAttribute> leaf = info.create();
        std::string name = info.className;
        // Takes the text after the first underscore: DamageAttributeDurMod_Fire gives Fire.
        // Without an underscore, npos + 1 wraps to 0 and the whole name becomes the kind.
        std::string kind = name.substr(name.find('_') + 1);
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test.
        bool retaliation = name.rfind("Retaliation", 0) == 0;
        Family family = FamilyOf(*leaf);

        // Kinds in the map are translated, such as LifeLeach to LifeLeech, and the others must
        // equal the type name as they stand.
        auto typeName = typeNames.count(kind) ? typeNames.at(kind) : kind;
        // Has to be an ASSERT, since the next line compares the result with a std::string, which
        // must not be done with a null pointer.
        ASSERT_NE(GetCombatAttributeTypeName(leaf->GetType()), nullptr);
        EXPECT_EQ(GetCombatAttributeTypeName(leaf->GetType()), typeName);

        // One word per Family, in enum order. DamageAttributeDurMod_Fire has index 3, so its tag
        // becomes Damage + DurationModifier + Fire = DamageDurationModifierFire; an Abs leaf gets
        // no word, as in DamageFire.
        const char* familyWord[] = {"", "Duration", "Modifier", "DurationModifier", ""};
        std::string tag = std::string(retaliation ? "Retaliation" : "Damage") +
                          familyWord[static_cast<int>(family)] + kind;
        // The exception replaces the built tag completely, so a listed class is held to its
        // literal tag and the rule no longer applies to it.
        if (tagExceptions.count(name)) tag = tagExceptions.at(name);
        EXPECT_EQ(leaf->GetDisplayTag(), tag);

        if (name == "DamageAttribute_BasePhysical") continue;  // reads none of these keys
        // Handled apart because its chance key ends in AdderChance; the general suffix check
        // further down would stop the test on it.
        if (name == "DamageAttributeAbsMod_ManaBurn") {
            // Chance and value named after the ratio, flags after the mana burn.
            EXPECT_STREQ(leaf->GetLoadChanceTag(), "offensiveManaBurnRatioAdderChance");
            EXPECT_STREQ(leaf->GetLoadXorTag(), "offensiveManaBurnXOR");
            EXPECT_STREQ(leaf->GetLoadGlobalTag(), "offensiveManaBurnGlobal");
            EXPECT_STREQ(dynamic_cast<DamageAttributeAbsMod&>(*leaf).GetLoadModifierTag(),
                         "offensiveManaBurnRatioAdder");
            continue;
        }
        bool modifier = family == Family::AbsMod || family == Family::DurMod;
        bool overTime = family == Family::Dur || family == Family::DurMod;
        std::string chanceKey = leaf->GetLoadChanceTag();
        std::string chanceSuffix = modifier ? "ModifierChance" : "Chance";
        // The stem is cut off by length alone, so the suffix must be known to be there. Otherwise
        // the next line would cut into the wrong characters, or pass a wrapped length for a short
        // key.
        ASSERT_TRUE(EndsWith(chanceKey, chanceSuffix)) << chanceKey;
        // The stem is taken from the leaf's real chance key and then reused to check its other
        // keys, so all of them must share it. offensiveSlowFireModifierChance without
        // ModifierChance leaves offensiveSlowFire.
        std::string stem = chanceKey.substr(0, chanceKey.size() - chanceSuffix.size());

        std::string stemKind = kind == "ElementalDamage" ? "Elemental" : kind;
        // Builds the stem a second time, now from the class name, so a row whose keys agree with
        // each other but belong to another kind still fails. DamageAttributeAbsBase_Fire gives
        // offensiveBaseFire, RetaliationAttributeDur_Cold gives retaliationSlowCold, and
        // DamageAttributeDur_Fumble gives offensiveFumble because it is listed in noSlow.
        std::string expectedStem = std::string(retaliation ? "retaliation" : "offensive") +
                                   (name.find("AbsBase_") != std::string::npos ? "Base" : "") +
                                   (overTime && !noSlow.count(kind) ? "Slow" : "") + stemKind;
        EXPECT_EQ(stem, expectedStem);
        EXPECT_EQ(leaf->GetLoadXorTag(), stem + "XOR");
        EXPECT_EQ(leaf->GetLoadGlobalTag(), stem + "Global");

        // The value keys depend on the family, so the cast picks which getters to check.
        // DamageAttribute_Physical matches no branch and is covered here by its chance, XOR and
        // global keys alone. The mana burn leaf puts Drain between stem and ending:
        // offensiveManaBurnDrainMin.
        if (auto abs = dynamic_cast<DamageAttributeAbs*>(leaf.get())) {
            std::string value = name == "DamageAttributeAbs_ManaBurn" ? stem + "Drain" : stem;
            EXPECT_EQ(abs->GetLoadValueMinTag(), value + "Min");
            EXPECT_EQ(abs->GetLoadValueMaxTag(), value + "Max");
        } else if (auto dur = dynamic_cast<DamageAttributeDur*>(leaf.get())) {
            EXPECT_EQ(dur->GetLoadValueMinTag(), stem + "Min");
            EXPECT_EQ(dur->GetLoadValueMaxTag(), stem + "Max");
            EXPECT_EQ(dur->GetLoadDurationMinTag(), stem + "DurationMin");
            EXPECT_EQ(dur->GetLoadDurationMaxTag(), stem + "DurationMax");
        } else if (auto absMod = dynamic_cast<DamageAttributeAbsMod*>(leaf.get())) {
            EXPECT_EQ(absMod->GetLoadModifierTag(), stem + "Modifier");
        } else if (auto durMod = dynamic_cast<DamageAttributeDurMod*>(leaf.get())) {
            EXPECT_EQ(durMod->GetLoadModifierTag(), stem + "Modifier");
            EXPECT_EQ(durMod->GetLoadDurationModifierTag(), stem + "DurationModifier");
        }
    }
}

// Every kind loads from its keys, contributes its combat attributes and writes its line.
TEST_F(DamageAttributeTest, EveryKindLoadsContributesAndWrites) {
    // Lists the leaves whose contributed types differ from their own GetType. The vectors are
    // compared as a whole, so the order of the parts counts too: total speed must give attack,
    // then cast, then run speed.
    const std::map<std::string, std::vector<C>> splits{
        {"DamageAttributeAbs_ElementalDamage", {C::Cold, C::Fire, C::Lightning}},
        {"RetaliationAttributeAbs_ElementalDamage", {C::Cold, C::Fire, C::Lightning}},
        {"DamageAttributeAbsMod_Elemental", {C::Cold, C::Fire, C::Lightning}},
        {"DamageAttributeDur_TotalSpeed", {C::AttackSpeed, C::SpellCastSpeed, C::RunSpeed}},
        // Physical damage items report themselves as combined physical.
        {"DamageAttribute_Physical", {C::CombinedPhysical}},
        {"DamageAttribute_BasePhysical", {C::CombinedPhysical}},
    };
    // The combat attribute made, where the form matters.
    const std::map<std::string, std::type_index> made{
        {"DamageAttributeAbsBase_Cold", typeid(CombatAttributeAbsDamageElemental)},
        {"DamageAttributeAbsBase_Poison", typeid(CombatAttributeAbsDamage)},
        {"DamageAttributeAbsBase_Life", typeid(CombatAttributeAbsDamage)},
        {"DamageAttributeAbs_Cold", typeid(CombatAttributeAbsDamageElemental)},
        {"DamageAttributeAbs_Poison", typeid(CombatAttributeAbsDamage)},
        {"DamageAttributeDur_Cold", typeid(CombatAttributeDurDamageElemental)},
        {"DamageAttributeDur_Poison", typeid(CombatAttributeDurDamage)},
        {"DamageAttributeDur_Fumble", typeid(CombatAttributeDurFixedDamage)},
        {"DamageAttributeReflex_Freeze", typeid(CombatAttributeReflexDamage)},
        {"DamageAttributeAbs_Taunt", typeid(CombatAttributeInfluenceDamage_Taunt)},
        {"DamageAttributeAbs_Convert", typeid(CombatAttributeInfluenceDamage_Convert)},
        {"DamageAttributeAbs_Fear", typeid(CombatAttributeInfluenceDamage_Fear)},
        {"DamageAttributeAbs_Confusion", typeid(CombatAttributeInfluenceDamage_Confusion)},
        {"DamageAttributeAbs_PercentCurrentLife", typeid(CombatAttributeAbsDamage_PercentLife)},
        {"DamageAttributeAbs_Disruption", typeid(CombatAttributeAbsDamage_Disruption)},
        {"DamageAttributeAbs_LifeLeech", typeid(CombatAttributeAbsDamage_LifeLeech)},
        {"DamageAttributeAbs_BonusPhysical", typeid(CombatAttributeDamage_BonusPhysical)},
        {"DamageAttributeAbs_ManaBurn", typeid(CombatAttributeAbsDamage_ManaBurn)},
        {"DamageAttributeAbsMod_Stun", typeid(CombatAttributeAbsDamageMod)},
        {"DamageAttributeDurMod_RunSpeed", typeid(CombatAttributeDurDamageMod)},
        {"DamageAttribute_Physical", typeid(CombatAttributeDamage_BasePhysical)},
        {"DamageAttribute_BasePhysical", typeid(CombatAttributeDamage_BasePhysical)},
        {"RetaliationAttributeReflex_Stun", typeid(CombatAttributeReflexDamage)},
        {"RetaliationAttributeAbs_PercentCurrentLife", typeid(CombatAttributeAbsDamage_PercentLife)},
        {"RetaliationAttributeAbs_Physical", typeid(CombatAttributeAbsDamage)},
        {"RetaliationAttributeDur_RunSpeed", typeid(CombatAttributeDurFixedDamage)},
    };

    for (const DamageAttributeLeafInfo& info : AllLeaves()) {
        SCOPED_TRACE(info.className);
        std::string name = info.className;
        LoadTable table;
        // A throwaway leaf goes to SetLeafValues together with the table. The leaf under test is a
        // second object, loaded from that table below, so nothing is carried over except through
        // the table.
        SetLeafValues(*info.create(), table);
        DamageAttributeStore store;
        DamageAttribute* leaf = LoadLeaf(name, store, table);
        ASSERT_NE(leaf, nullptr);
        // The values must not set the leaf's global flag: a global leaf would be filed in one of
        // the group lists, and the plain list would be empty.
        ASSERT_EQ(store.GetPlainAttributes().size(), 1u);

        CombatAttributeAccumulator acc;
        // A fixed seed makes the draws the same on each run.
        acc.SetSeed(5);
        // Both calls are made for every leaf, whatever its family. A damage leaf must stay silent
        // in the modifier call and a modifier leaf in the damage call, which the check for the
        // other list being empty proves.
        store.AddDamageToAccumulator(acc, 1);
        store.AddModifierToAccumulator(acc, 1);
        Family family = FamilyOf(*leaf);
        bool modifier = family == Family::AbsMod || family == Family::DurMod;
        const auto& items = modifier ? acc.GetDamageModifiers() : acc.GetDamage();
        EXPECT_TRUE((modifier ? acc.GetDamage() : acc.GetDamageModifiers()).empty());

        std::vector<C> types;
        for (const auto& item : items) types.push_back(item->GetType());
        // Without an entry in splits a leaf must contribute exactly one item, of its own type.
        // Both extra and missing items fail, since the vectors differ in length.
        EXPECT_EQ(types, splits.count(name) ? splits.at(name) : std::vector<C>{leaf->GetType()});
        // The check on items matters because the EXPECT above does not stop the test; with no
        // contribution, items[0] would read past the end.
        if (made.count(name) && !items.empty()) {
            // Binding a reference to the object lets typeid see its dynamic type. This asks for
            // the exact class, so an item of a derived class does not pass for its base.
            const auto& first = *items[0];
            EXPECT_EQ(std::type_index(typeid(first)), made.at(name));
        }
        // Retaliation cold, fire and lightning must use the plain damage forms, unlike the direct
        // ones in the table above. dynamic_cast also catches classes derived from the elemental
        // forms.
        if (name.rfind("Retaliation", 0) == 0) {
            for (const auto& item : items) {
                EXPECT_EQ(dynamic_cast<CombatAttributeAbsDamageElemental*>(item.get()), nullptr);
                EXPECT_EQ(dynamic_cast<CombatAttributeDurDamageElemental*>(item.get()), nullptr);
            }
        }

        TextList first, second, third;
        leaf->CreateText(first, second, third, 1);
        size_t lines = first.size() + second.size() + third.size();
        if (name == "DamageAttributeAbs_Taunt") {
            // Taunt still has to load and contribute; only its text is left out. The loop moves on
            // here because the code below needs at least one line to look at.
            EXPECT_EQ(lines, 0u) << "taunt is never shown";
            continue;
        }
        bool physical = family == Family::Physical;
        ASSERT_EQ(lines, physical ? 2u : 1u) << "physical damage adds a pierce-ratio line";
        // Picks the first line from the first list that has any. The count asserted just above
        // guarantees one exists, so third[0] is reached only when the other two lists are empty.
        const std::u16string& line = !first.empty() ? first[0] : !second.empty() ? second[0] : third[0];
        // The two physical leaves print DamageBasePhysical rather than their own display tag, so
        // their line is checked against that text.
        std::string tag = physical ? "DamageBasePhysical" : leaf->GetDisplayTag();
        EXPECT_NE(line.find(U(tag)), std::u16string::npos) << LocalizationManager::ToChar(line);
    }
}

TEST_F(DamageAttributeTest, EachClassWritesToItsList) {
    struct Case {
        const char* className;
        int list;  // 0 first, 1 second, 2 third
    } cases[] = {
        {"DamageAttributeAbsBase_Fire", 0},     {"DamageAttribute_BasePhysical", 0},
        {"DamageAttributeAbs_Fire", 2},         {"DamageAttributeReflex_Stun", 2},
        {"DamageAttributeAbs_Fear", 2},         {"DamageAttributeDur_Fire", 1},
        {"DamageAttributeDur_Fumble", 2},       {"DamageAttributeAbsMod_Fire", 1},
        {"DamageAttributeAbsMod_Stun", 1},      // second, though its base is the bonus side
        {"DamageAttributeDurMod_Fire", 1},      {"DamageAttributeDurMod_AttackSpeed", 2},
        {"DamageAttribute_Physical", 1},        {"RetaliationAttributeAbs_Cold", 2},
        {"RetaliationAttributeReflex_Stun", 2}, {"RetaliationAttributeDur_Cold", 2},
        {"RetaliationAttributeAbsMod_Cold", 1}, {"RetaliationAttributeDurMod_Cold", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        LoadTable table;
        // The table is filled with the help of a separate, temporary leaf of the same class; the
        // one whose text is checked is loaded afterwards.
        SetLeafValues(*NewLeaf(c.className), table);
        DamageAttributeStore store;
        DamageAttribute* leaf = LoadLeaf(c.className, store, table);
        ASSERT_NE(leaf, nullptr);
        TextList lists[3];
        leaf->CreateText(lists[0], lists[1], lists[2], 1);
        // One comparison checks both sides: the expected list must have text and the other two
        // must have none.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(lists[i].empty(), i != c.list) << "list " << i;
    }
}

// --- Loading ---

TEST_F(DamageAttributeTest, RangePairsFromMinimumAndMaximumLists) {
    // The pairs are minimum and spread, not minimum and maximum. With minimums 2;4;6 and the
    // single maximum 5, the spreads are 3, 1 and -1, and the last is raised to 0, so its range is
    // just 6. The number of pairs follows the minimum list.
    struct Case {
        const char* minimums;
        const char* maximums;  // null: no key
        std::vector<std::pair<float, float>> pairs;
        const char* why;
    } cases[] = {
        {"0", "10", {}, "a single 0 counts as no minimum list: nothing loads"},
        {"0;5", nullptr, {{0, 0}, {5, 0}}, "the carried maximum is the first minimum; a negative spread is 0"},
        {"2;4;6", "5", {{2, 3}, {4, 1}, {6, 0}}, "a short maximum list repeats its last entry"},
        {"5", "3", {{5, 0}}, "a maximum below the minimum gives the minimum"},
        {"1;2", "4;8;9", {{1, 3}, {2, 6}}, "extra maximums are unused"},
        {"3", "0", {{3, 0}}, "a single 0 maximum counts as none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        LoadTable table = MakeTable({{"offensiveFireMin", c.minimums}});
        // A null leaves the key out of the table altogether, which is a different input from a key
        // holding 0; the cases cover both.
        if (c.maximums) table.Set("offensiveFireMax", c.maximums);
        DamageAttributeStore store;
        auto* fire = LoadAs<DamageAttributeAbs_Fire>(store, table);
        // An empty list of pairs stands for a leaf that must refuse to load. The store is then
        // checked as well, since a refused leaf must not be left behind in it.
        ASSERT_EQ(fire != nullptr, !c.pairs.empty());
        if (!fire) {
            EXPECT_TRUE(store.IsEmpty());
            continue;
        }
        std::vector<std::pair<float, float>> pairs;
        for (const DamageRange& range : fire->GetValues()) pairs.emplace_back(range.min, range.spread);
        EXPECT_EQ(pairs, c.pairs);
    }
}

TEST_F(DamageAttributeTest, LevelsPickTheirEntryAndTheLastServesHigherLevels) {
    DamageAttributeStore store;
    auto* fire = LoadAs<DamageAttributeAbs_Fire>(
        store, MakeTable({{"offensiveFireMin", "2;4;6"}, {"offensiveFireMax", "3;5;8"}, {"offensiveFireChance", "10;20"}}));
    ASSERT_NE(fire, nullptr);
    // Levels count from 1, and level 0 means the attribute is not there yet, so it gives 0 for
    // value and chance alike instead of the first entry.
    EXPECT_EQ(fire->GetValueMin(0), 0.0f);
    EXPECT_EQ(fire->GetValueMax(0), 0.0f);
    EXPECT_EQ(fire->GetChance(0), 0.0f);
    EXPECT_EQ(fire->GetValueMin(2), 4.0f);
    EXPECT_EQ(fire->GetValueMax(2), 5.0f);
    // Each list stops at its own end: level 7 uses the third value pair, 6 to 8, but the second
    // chance, because the chance list has only two entries.
    EXPECT_EQ(fire->GetValueMin(7), 6.0f);
    EXPECT_EQ(fire->GetValueMax(7), 8.0f);
    EXPECT_EQ(fire->GetChance(7), 20.0f);
}

TEST_F(DamageAttributeTest, RequiredListsDecideWhetherALeafLoads) {
    // The over-time damage leaf needs both amounts and durations, while the over-time modifier is
    // content with either list. Additions such as a pierce ratio or a damage ratio do not make a
    // leaf load without the main values they belong to.
    struct Case {
        const char* className;
        std::vector<std::pair<std::string, std::string>> values;
        bool loads;
        const char* why;
    } cases[] = {
        {"DamageAttributeDur_Fire", {{"offensiveSlowFireMin", "5"}}, false, "amounts without durations"},
        {"DamageAttributeDur_Fire", {{"offensiveSlowFireDurationMin", "5"}}, false, "durations without amounts"},
        {"DamageAttributeDurMod_Fire", {{"offensiveSlowFireDurationModifier", "5"}}, true, "either modifier list"},
        {"DamageAttributeAbsMod_Fire", {{"offensiveFireModifier", "0"}}, false, "a single 0 modifier"},
        {"DamageAttribute_Physical", {{"offensivePierceRatio", "30"}}, false, "a pierce ratio alone"},
        {"DamageAttributeAbs_ManaBurn", {{"offensiveManaBurnDamageRatio", "50"}}, false, "a damage ratio alone"},
        {"DamageAttribute_BasePhysical", {}, true, "filed even without values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + ": " + c.why);
        DamageAttributeStore store;
        EXPECT_EQ(LoadLeaf(c.className, store, MakeTable(c.values)) != nullptr, c.loads);
        // The returned pointer and the store have to agree: a refused leaf leaves nothing in the
        // store, and a loaded one is in it.
        EXPECT_EQ(store.IsEmpty(), !c.loads);
    }
}

TEST_F(DamageAttributeTest, GlobalAndXorFlagsChooseTheList) {
    // The global flag decides whether the leaf belongs to a group, and the XOR flag then picks the
    // kind of group. An XOR flag alone therefore changes nothing, and a global flag files under
    // AND whether the XOR key is absent or 0.
    struct Case {
        const char* global;
        const char* xorFlag;
        int list;  // 0 plain, 1 AND, 2 XOR
    } cases[] = {{nullptr, nullptr, 0}, {nullptr, "1", 0}, {"1", nullptr, 1}, {"1", "0", 1}, {"1", "1", 2}};
    for (const Case& c : cases) {
        LoadTable table = MakeTable({{"offensiveFireModifier", "10"}});
        if (c.global) table.Set("offensiveFireGlobal", c.global);
        if (c.xorFlag) table.Set("offensiveFireXOR", c.xorFlag);
        DamageAttributeStore store;
        ASSERT_NE(LoadAs<DamageAttributeAbsMod_Fire>(store, table), nullptr);
        // Counting all three lists shows that the leaf is filed once, and not in a second list as
        // well.
        EXPECT_EQ(store.GetPlainAttributes().size(), c.list == 0 ? 1u : 0u);
        EXPECT_EQ(store.GetGlobalAndAttributes().size(), c.list == 1 ? 1u : 0u);
        EXPECT_EQ(store.GetGlobalXorAttributes().size(), c.list == 2 ? 1u : 0u);
    }
}

// --- Jitter and scaling ---

TEST_F(DamageAttributeTest, JitterMovesByAWholeNumberWithinThePercent) {
    // The bound is the percentage of the value, with the percentage capped at 50, the fraction
    // dropped and a minimum size of 1: 20 % of 3 is 0.6, then 0, then 1. Refusing results below 1
    // applies to positive values, as -10 may move to -8.
    struct Case {
        float value, percent;
        int draw;
        int bound;
        float result;
        const char* why;
    } cases[] = {
        {3, 20, -1, 1, 2, "20 % of 3 truncates to 0, raised to 1"},
        {3, 20, 1, 1, 4, "the other end"},
        {1, 20, -1, 1, 1, "a result below 1 is refused"},
        {1, 20, 1, 1, 2, "1 can only grow"},
        {10, 80, 5, 5, 15, "80 % acts as 50 %"},
        {50, 20, -10, 10, 40, "20 % of 50 is 10, not 9"},
        {-10, 20, 2, -2, -8, "negative values move too (the helper asks for the bounds reversed)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DamageAttributeStore store;
        auto* modifier = LoadAs<DamageAttributeAbsMod_Fire>(
            store, MakeTable({{"offensiveFireModifier", std::to_string(c.value)}}));
        ASSERT_NE(modifier, nullptr);
        ScriptedRandom random;
        // The draw is fixed by the test, and the generator records the bounds it was asked for, so
        // the range and its effect can be checked apart.
        random.ints = {c.draw};
        modifier->AddJitter(c.percent, &random);
        ASSERT_EQ(random.intCalls.size(), 1u);
        // For the value -10 the bound is -2, so the expected call is (2, -2). The order of the
        // arguments is part of what is compared.
        EXPECT_EQ(random.intCalls[0], std::make_pair(-c.bound, c.bound));
        EXPECT_EQ(modifier->GetModifierValue(1), c.result);
    }
}

// One draw per non-zero number, in a fixed order: an item's values are
// reproduced from its seed only when every attribute draws in this order.
TEST_F(DamageAttributeTest, JitterDrawOrderPerFamily) {
    // The bounds show which number was being jittered: at 20 %, 10 asks for 2, 20 for 4, 30 for 6,
    // 40 for 8 and 50 for 10. For the fire case the ranges are 10 with spread 20 and 40 with
    // spread 0, which gives 2, 4, 8 and no fourth draw.
    struct Case {
        const char* className;
        std::vector<std::pair<std::string, std::string>> values;
        std::vector<std::pair<int, int>> draws;
        const char* why;
    } cases[] = {
        {"DamageAttributeAbs_Fire",
         {{"offensiveFireMin", "10;40"}, {"offensiveFireMax", "30;40"}},
         {{-2, 2}, {-4, 4}, {-8, 8}},
         "per pair the minimum then the spread; a spread of 0 draws nothing"},
        {"DamageAttributeDur_Fire",
         {{"offensiveSlowFireMin", "10"}, {"offensiveSlowFireMax", "60"}, {"offensiveSlowFireDurationMin", "30"},
          {"offensiveSlowFireDurationMax", "90"}},
         {{-2, 2}, {-10, 10}},
         "durations are never jittered"},
        {"DamageAttributeDurMod_Fire",
         {{"offensiveSlowFireModifier", "10;20"}, {"offensiveSlowFireDurationModifier", "30"}},
         {{-2, 2}, {-4, 4}, {-6, 6}},
         "every modifier, then every duration modifier"},
        {"DamageAttribute_Physical",
         {{"offensivePhysicalMin", "10"}, {"offensivePhysicalMax", "60"}, {"offensivePierceRatio", "30;40"}},
         {{-2, 2}, {-10, 10}, {-6, 6}, {-8, 8}},
         "minimum, spread, then every pierce ratio"},
        {"DamageAttributeAbsBase_Fire", {{"offensiveBaseFireMin", "10"}}, {}, "an item's own damage is never jittered"},
        {"DamageAttributeAbs_ManaBurn",
         {{"offensiveManaBurnDrainMin", "10"}, {"offensiveManaBurnDamageRatio", "50"}},
         {{-2, 2}},
         "damage ratios are never jittered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DamageAttributeStore store;
        DamageAttribute* leaf = LoadLeaf(c.className, store, MakeTable(c.values));
        ASSERT_NE(leaf, nullptr);
        ScriptedRandom random;
        leaf->AddJitter(20, &random);
        // Compares the whole list of calls, so a draw that is added, dropped or moved fails even
        // if the resulting values would look reasonable.
        EXPECT_EQ(random.intCalls, c.draws);
    }
}

TEST_F(DamageAttributeTest, JitterIsReproducedFromTheSeed) {
    DamageAttributeStore store;
    auto* fire = LoadAs<DamageAttributeAbs_Fire>(
        store, MakeTable({{"offensiveFireMin", "10;40"}, {"offensiveFireMax", "20;40"}}));
    ASSERT_NE(fire, nullptr);
    RandomUniform random;
    random.Seed(77);
    fire->AddJitter(20, &random);

    // A second generator with the same seed is called by hand with the expected bounds. The
    // statements below must stay in this order, since each draw depends on how many came before
    // it.
    RandomUniform replay;
    replay.Seed(77);
    float min1 = 10.0f + replay.IGenerate(-2, 2);
    float spread1 = 10.0f + replay.IGenerate(-2, 2);
    float min2 = 40.0f + replay.IGenerate(-8, 8);  // the second spread is 0: no draw
    ASSERT_EQ(fire->GetValues().size(), 2u);
    EXPECT_EQ(fire->GetValues()[0].min, min1);
    EXPECT_EQ(fire->GetValues()[0].spread, spread1);
    EXPECT_EQ(fire->GetValues()[1].min, min2);
    EXPECT_EQ(fire->GetValues()[1].spread, 0.0f);
    // Equal values alone would not show a surplus draw at the end. Equal states do, and such a
    // draw would shift every attribute jittered afterwards from the same generator.
    EXPECT_EQ(random.GetState(), replay.GetState());
}

TEST_F(DamageAttributeTest, NoJitterWithoutPercentOrGenerator) {
    DamageAttributeStore store;
    auto* fire = LoadAs<DamageAttributeAbs_Fire>(store, MakeTable({{"offensiveFireMin", "10"}}));
    ASSERT_NE(fire, nullptr);
    ScriptedRandom random;
    fire->AddJitter(0, &random);
    fire->AddJitter(-5, &random);
    // A missing generator must be noticed before any draw. The recorded calls cannot show this
    // case, so the unchanged value below covers it.
    fire->AddJitter(20, nullptr);
    EXPECT_TRUE(random.intCalls.empty());
    EXPECT_EQ(fire->GetValueMin(1), 10.0f);
}

TEST_F(DamageAttributeTest, ScalingMovesMinimumsAndModifiersOnly) {
    DamageAttributeStore store;
    auto* fire = LoadAs<DamageAttributeAbs_Fire>(
        store, MakeTable({{"offensiveFireMin", "10;20"}, {"offensiveFireMax", "15;30"}, {"offensiveFireChance", "40"}}));
    auto* dur = LoadAs<DamageAttributeDur_Fire>(
        store, MakeTable({{"offensiveSlowFireMin", "10"}, {"offensiveSlowFireDurationMin", "4"}}));
    auto* durMod = LoadAs<DamageAttributeDurMod_Fire>(
        store, MakeTable({{"offensiveSlowFireModifier", "10"}, {"offensiveSlowFireDurationModifier", "20"}}));
    auto* physical = LoadAs<DamageAttribute_Physical>(
        store, MakeTable({{"offensivePhysicalMin", "10"}, {"offensivePhysicalMax", "15"}, {"offensivePierceRatio", "30"}}));
    auto* base = LoadAs<DamageAttribute_BasePhysical>(
        store, MakeTable({{"offensivePhysicalMin", "10"}, {"offensivePhysicalMax", "15"}, {"offensivePierceRatioMin", "30"}}));
    ASSERT_TRUE(fire && dur && durMod && physical && base);

    // A scale of 0 adds nothing; it does not wipe the values out. The argument is a percentage to
    // add, so 50 multiplies by 1.5.
    store.ScaleAttributes(0);  // no scaling
    EXPECT_EQ(fire->GetValueMin(1), 10.0f);
    store.ScaleAttributes(50);
    // The second call works on the stored result of the first, with the fraction dropped: 15
    // becomes 16.5 and is kept as 16. Calling the store reaches all five leaves filed in it.
    store.ScaleAttributes(10);  // compounds: 10 -> 15 -> 16
    EXPECT_EQ(fire->GetValueMin(1), 16.0f);
    // The spread is stored apart from the minimum and stays 5, so the top is 16 + 5 = 21. Scaling
    // both ends separately would have given 24.
    EXPECT_EQ(fire->GetValueMax(1), 21.0f) << "a range keeps its width";
    EXPECT_EQ(fire->GetValueMin(2), 33.0f);
    EXPECT_EQ(fire->GetChance(1), 40.0f);
    EXPECT_EQ(dur->GetValueMin(1), 16.0f);
    EXPECT_EQ(dur->GetDurationMin(1), 4.0f) << "durations stay";
    EXPECT_EQ(durMod->GetModifierValue(1), 16.0f);
    // Duration modifiers are scaled, 20 to 30 to 33, although the plain durations checked above
    // are not.
    EXPECT_EQ(durMod->GetDurationModifierValue(1), 33.0f);
    EXPECT_EQ(physical->GetValueMin(1), 16.0f);
    EXPECT_EQ(physical->GetValueMax(1), 21.0f);
    EXPECT_EQ(physical->GetPierceRatio(1), 30.0f);
    EXPECT_EQ(base->GetMin(), 16.0f);
    EXPECT_EQ(base->GetSpread(), 5.0f);
    EXPECT_EQ(base->GetPierceRatio(), 30.0f);
}

// --- Contributions ---

TEST_F(DamageAttributeTest, ElementalDamageSplitsOneDrawInThree) {
    DamageAttributeStore store;
    DamageAttribute* elemental = LoadLeaf("DamageAttributeAbs_ElementalDamage", store,
                                          MakeTable({{"offensiveElementalMin", "30"}, {"offensiveElementalMax", "30"}}));
    ASSERT_NE(elemental, nullptr);
    ScriptedAccumulator acc;
    // The scripted draw of 30 is the full amount before the split, so each element must get 10.
    // Three separate draws would let the elements differ from one another.
    acc.random.floats = {30};
    elemental->AddDamageToAccumulator(acc, 1, acc.GetRandomGen(), false);
    EXPECT_EQ(acc.random.floatCalls.size(), 1u) << "one draw for all three";
    ASSERT_EQ(acc.GetDamage().size(), 3u);
    const C types[] = {C::Cold, C::Fire, C::Lightning};
    for (int i = 0; i < 3; ++i) {
        auto* item = dynamic_cast<CombatAttributeAbsDamage*>(acc.GetDamage()[i].get());
        ASSERT_NE(item, nullptr);
        // The cast above also accepts derived classes, so the exact type is asked for here. Fire,
        // cold and lightning parts of a split are plain items, whereas DamageAttributeAbs_Cold
        // alone makes the elemental form.
        EXPECT_EQ(typeid(*item), typeid(CombatAttributeAbsDamage)) << "the plain form";
        EXPECT_EQ(item->GetType(), types[i]);
        EXPECT_FLOAT_EQ(item->GetAmount(), 10.0f);
    }
}

TEST_F(DamageAttributeTest, TotalSpeedAndElementalModifierGiveTheWholeValueThreeTimes) {
    DamageAttributeStore store;
    DamageAttribute* speed = LoadLeaf("DamageAttributeDur_TotalSpeed", store,
                                      MakeTable({{"offensiveSlowTotalSpeedMin", "20"},
                                                 {"offensiveSlowTotalSpeedDurationMin", "3"}}));
    DamageAttribute* modifier =
        LoadLeaf("DamageAttributeAbsMod_Elemental", store, MakeTable({{"offensiveElementalModifier", "20"}}));
    ASSERT_TRUE(speed && modifier);
    ScriptedAccumulator acc;
    // Just two numbers are scripted: the amount and the duration are drawn once and shared by the
    // three speeds. The modifier afterwards takes its value straight from the loaded list.
    acc.random.floats = {20, 3};
    speed->AddDamageToAccumulator(acc, 1, acc.GetRandomGen(), false);
    modifier->AddModifierToAccumulator(acc, 1, acc.GetRandomGen(), false);

    ASSERT_EQ(acc.GetDamage().size(), 3u);
    const C speeds[] = {C::AttackSpeed, C::SpellCastSpeed, C::RunSpeed};
    for (int i = 0; i < 3; ++i) {
        auto* item = dynamic_cast<CombatAttributeDurFixedDamage*>(acc.GetDamage()[i].get());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetType(), speeds[i]);
        // The amount is not divided as elemental damage is: each of the three speeds gets the
        // whole 20 for the whole 3 seconds.
        EXPECT_EQ(item->GetAmount(), 20.0f);
        EXPECT_EQ(item->GetDuration(), 3.0f);
    }
    ASSERT_EQ(acc.GetDamageModifiers().size(), 3u);
    const C elements[] = {C::Cold, C::Fire, C::Lightning};
    for (int i = 0; i < 3; ++i) {
        auto* item = dynamic_cast<CombatAttributeAbsDamageMod*>(acc.GetDamageModifiers()[i].get());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetType(), elements[i]);
        EXPECT_EQ(item->GetValue(), 20.0f);
    }
}

TEST_F(DamageAttributeTest, DrawsComeFromTheRangesAmountBeforeDuration) {
    DamageAttributeStore store;
    auto* dur = LoadAs<DamageAttributeDur_Poison>(
        store, MakeTable({{"offensiveSlowPoisonMin", "10"}, {"offensiveSlowPoisonMax", "20"},
                          {"offensiveSlowPoisonDurationMin", "2"}, {"offensiveSlowPoisonDurationMax", "5"}}));
    auto* durMod = LoadAs<DamageAttributeDurMod_Poison>(
        store, MakeTable({{"offensiveSlowPoisonModifier", "30"}, {"offensiveSlowPoisonDurationModifier", "40"}}));
    auto* burn = LoadAs<DamageAttributeAbs_ManaBurn>(
        store, MakeTable({{"offensiveManaBurnDrainMin", "5"}, {"offensiveManaBurnDamageRatio", "60"}}));
    ASSERT_TRUE(dur && durMod && burn);
    ScriptedAccumulator acc;
    // The numbers are used up in call order: 12 and 4 for the poison's amount and duration, then 5
    // for the mana burn. The modifier in between must take none, or the burn would get the wrong
    // one.
    acc.random.floats = {12, 4, 5};
    dur->AddDamageToAccumulator(acc, 1, acc.GetRandomGen(), false);
    durMod->AddModifierToAccumulator(acc, 1, acc.GetRandomGen(), false);
    burn->AddDamageToAccumulator(acc, 1, acc.GetRandomGen(), false);

    // The mana burn has no maximum, yet it still asks for a number between 5 and 5. This differs
    // from jitter, where a spread of 0 makes no draw; dropping the call would shift all later
    // results of the generator.
    EXPECT_EQ(acc.random.floatCalls,
              (std::vector<std::pair<float, float>>{{10, 20}, {2, 5}, {5, 5}}))
        << "amount, then duration; modifiers draw nothing";
    auto* poison = dynamic_cast<CombatAttributeDurDamage*>(acc.GetDamage()[0].get());
    ASSERT_NE(poison, nullptr);
    EXPECT_EQ(poison->GetAmount(), 12.0f);
    EXPECT_EQ(poison->GetDuration(), 4.0f);
    // Damage and modifiers are collected in separate lists, so the burn is second here although it
    // was the third leaf called.
    auto* manaBurn = dynamic_cast<CombatAttributeAbsDamage_ManaBurn*>(acc.GetDamage()[1].get());
    ASSERT_NE(manaBurn, nullptr);
    EXPECT_EQ(manaBurn->GetDamageRatio(), 60.0f);
    auto* poisonMod = dynamic_cast<CombatAttributeDurDamageMod*>(acc.GetDamageModifiers()[0].get());
    ASSERT_NE(poisonMod, nullptr);
    EXPECT_EQ(poisonMod->GetAmountModifier(), 30.0f);
    EXPECT_EQ(poisonMod->GetDurationModifier(), 40.0f);
}

// The last argument of the Add calls says whether the group has already decided. When false, the
// leaf tests its own chance before drawing its amount; when true, it goes straight to the amount.
TEST_F(DamageAttributeTest, ChanceTestComesFirstUnlessTheGroupDecided) {
    DamageAttributeStore store;
    auto* fire = LoadAs<DamageAttributeAbs_Fire>(
        store, MakeTable({{"offensiveFireMin", "10"}, {"offensiveFireChance", "50"}}));
    ASSERT_NE(fire, nullptr);

    ScriptedAccumulator failed;
    failed.chanceResult = false;
    fire->AddDamageToAccumulator(failed, 1, failed.GetRandomGen(), false);
    EXPECT_EQ(failed.chanceTests, std::vector<float>{50});
    EXPECT_TRUE(failed.random.floatCalls.empty()) << "a failed chance draws nothing";
    EXPECT_TRUE(failed.GetDamage().empty());

    ScriptedAccumulator member;
    // The accumulator would fail any chance test, so the single item below can appear only if the
    // test was skipped.
    member.chanceResult = false;
    fire->AddDamageToAccumulator(member, 1, member.GetRandomGen(), true);
    EXPECT_TRUE(member.chanceTests.empty()) << "a group member skips its own chance";
    EXPECT_EQ(member.GetDamage().size(), 1u);
}

TEST_F(DamageAttributeTest, BasePhysicalWithoutKeysIsFiledAndDealsZero) {
    DamageAttributeStore store;
    DamageAttribute_BasePhysical::Create_BasePhysical(store, LoadTable());
    ASSERT_EQ(store.GetPlainAttributes().size(), 1u);
    const DamageAttribute& base = *store.GetPlainAttributes()[0];
    EXPECT_STREQ(base.GetClassName(), "DamageAttribute_BasePhysical");

    ScriptedAccumulator acc;
    acc.chanceResult = false;
    // Level 0 and a failing chance would both stop an ordinary leaf. The base physical damage must
    // still add its item, with an amount of 0, so the accumulator receives one in either case.
    store.AddDamageToAccumulator(acc, 0);
    EXPECT_TRUE(acc.chanceTests.empty()) << "no chance test, whatever the level";
    ASSERT_EQ(acc.GetDamage().size(), 1u);
    auto* item = dynamic_cast<CombatAttributeDamage_BasePhysical*>(acc.GetDamage()[0].get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetPhysical(), 0.0f);

    TextList first, second, third;
    store.CreateText(first, second, third, 1);
    // The zero damage exists for the calculation but is not shown to the player.
    EXPECT_TRUE(first.empty() && second.empty() && third.empty());
}

// --- Text ---

TEST_F(DamageAttributeTest, LinesForOneLevel) {
    // Over-time lines show amount times duration: 10 to 20 for 3 seconds reads 30 to 60. With a
    // duration range each end takes its own time, so 10 for 2 to 4 seconds reads 20 to 40. Fixed
    // effects such as attack speed keep their amount, because the effect is held and does not add
    // up.
    struct Case {
        const char* className;
        std::vector<std::pair<std::string, std::string>> values;
        std::vector<std::string> lines;
        const char* why;
    } cases[] = {
        {"DamageAttributeDur_Fire",
         {{"offensiveSlowFireMin", "10"}, {"offensiveSlowFireMax", "20"}, {"offensiveSlowFireDurationMin", "3"}},
         {"DamageRangeFormat(30,60)DamageDurationFireDamageSingleFormatTime(3)"},
         "over time the total is shown, then the time"},
        {"DamageAttributeDur_Fire",
         {{"offensiveSlowFireMin", "10"}, {"offensiveSlowFireMax", "20"}, {"offensiveSlowFireDurationMin", "1"}},
         {"DamageRangeFormat(10,20)DamageDurationFiretagPerSecond"},
         "exactly one second reads per second"},
        {"DamageAttributeDur_Fire",
         {{"offensiveSlowFireMin", "10"}, {"offensiveSlowFireDurationMin", "2"},
          {"offensiveSlowFireDurationMax", "4"}, {"offensiveSlowFireChance", "25"}},
         {"ChanceOfTag(25)DamageRangeFormat(20,40)DamageDurationFireDamageRangeFormatTime(2,4)"},
         "a chance comes first; a time range"},
        {"DamageAttributeDur_AttackSpeed",
         {{"offensiveSlowAttackSpeedMin", "10"}, {"offensiveSlowAttackSpeedMax", "20"},
          {"offensiveSlowAttackSpeedDurationMin", "3"}},
         {"DamageRangeFormat(10,20)DamageDurationAttackSpeedDamageFixedSingleFormatTime(3)"},
         "a held level is not multiplied by its time"},
        {"DamageAttributeAbs_Fire", {{"offensiveFireMin", "15"}}, {"DamageSingleFormat(15)DamageFire"},
         "equal ends show one number"},
        {"DamageAttributeReflex_Stun", {{"offensiveStunMin", "2"}, {"offensiveStunMax", "3"}},
         {"DamageReflexRangeFormat(2,3)DamageStun"}, "reflex formats"},
        {"DamageAttributeAbs_Fear", {{"offensiveFearMin", "5"}}, {"DamageInfluenceSingleFormat(5)DamageFear"},
         "influence formats"},
        {"DamageAttributeAbs_ManaBurn",
         {{"offensiveManaBurnDrainMin", "10"}, {"offensiveManaBurnDrainMax", "20"},
          {"offensiveManaBurnDamageRatio", "50"}},
         {"DamageRangeFormat(10,20)DamageManaDrainDamageManaBurnRatio(50)"}, "the ratio follows the drain"},
        {"DamageAttributeAbsMod_Fire", {{"offensiveFireModifier", "15"}}, {"DamageModifierFire(15)"},
         "the display tag is the format"},
        {"DamageAttributeDurMod_Fire",
         {{"offensiveSlowFireModifier", "10"}, {"offensiveSlowFireDurationModifier", "5"}},
         {"DamageDurationModifierFire(10)ImprovedTimeFormat(5)"}, "a duration modifier adds its piece"},
        {"DamageAttribute_Physical",
         {{"offensivePhysicalMin", "10"}, {"offensivePhysicalMax", "20"}, {"offensivePierceRatio", "30"},
          {"offensivePhysicalChance", "5"}},
         {"ChanceOfTag(5)DamageRangeFormat(10,20)DamageBasePhysical", "DamageBasePierceRatio(30)"},
         "physical damage, then its pierce ratio"},
        {"DamageAttribute_BasePhysical",
         {{"offensivePhysicalMin", "10"}, {"offensivePierceRatioMin", "30"}},
         {"DamageSingleFormat(10)DamageBasePhysical", "DamageBasePierceRatio(30)"}, "a weapon's own damage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DamageAttributeStore store;
        DamageAttribute* leaf = LoadLeaf(c.className, store, MakeTable(c.values));
        ASSERT_NE(leaf, nullptr);
        TextList first, second, third;
        leaf->CreateText(first, second, third, 1);
        // The three lists are joined before comparing, so these cases check wording and order but
        // not which list a line goes to; EachClassWritesToItsList covers that.
        EXPECT_EQ(Joined(first, second, third), Texts(c.lines));

        if (std::string(c.className) == "DamageAttribute_BasePhysical") continue;  // shows no chance
        leaf->SetHideChanceIndentLine(true);
        TextList hidden[3];
        // The leaf is asked again with the flag set, into new lists so that the first lines do not
        // mix in. The indent is expected for leaves without a chance too, which keeps all members
        // of a group aligned.
        leaf->CreateText(hidden[0], hidden[1], hidden[2], 1);
        const TextList& written = !hidden[0].empty() ? hidden[0] : !hidden[1].empty() ? hidden[1] : hidden[2];
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written[0].rfind(u"tagIndent", 0), 0u) << "inside a group the chance is an indent";
    }
}

TEST_F(DamageAttributeTest, NextLevelLinesOnlyWhenSomethingChanges) {
    // The level is what the player has now and next is what is being compared with it; the lines
    // describe the next one. An empty list of lines means no text at all. Level 0 counts as having
    // nothing, so going from 0 to 1 always differs when level 1 has a value.
    struct Case {
        const char* className;
        std::vector<std::pair<std::string, std::string>> values;
        unsigned int level, next;
        std::vector<std::string> lines;
        const char* why;
    } cases[] = {
        {"DamageAttributeAbs_Fire", {{"offensiveFireMin", "10;10;20"}}, 1, 2, {}, "same values, no line"},
        {"DamageAttributeAbs_Fire", {{"offensiveFireMin", "10;10;20"}}, 1, 3, {"DamageSingleFormat(20)DamageFire"},
         "the next level's values"},
        {"DamageAttributeAbs_Fire", {{"offensiveFireMin", "10"}, {"offensiveFireChance", "10;20"}}, 1, 2,
         {"ChanceOfTag(20)DamageSingleFormat(10)DamageFire"}, "a changed chance is a change"},
        {"DamageAttributeAbs_Fire", {{"offensiveFireMin", "10"}}, 0, 1, {"DamageSingleFormat(10)DamageFire"},
         "from nothing"},
        {"DamageAttributeDur_Fire",
         {{"offensiveSlowFireMin", "10"}, {"offensiveSlowFireDurationMin", "2;3"}}, 1, 2,
         {"DamageSingleFormat(30)DamageDurationFireDamageSingleFormatTime(3)"}, "a changed duration"},
        {"DamageAttributeAbsMod_Fire", {{"offensiveFireModifier", "10;10"}}, 1, 2, {}, "same modifier"},
        {"DamageAttributeAbs_ManaBurn",
         {{"offensiveManaBurnDrainMin", "10"}, {"offensiveManaBurnDamageRatio", "50;60"}}, 1, 2,
         {"DamageManaBurnRatio(60)"}, "only the ratio changed"},
        {"DamageAttribute_Physical",
         {{"offensivePhysicalMin", "10;12"}, {"offensivePierceRatio", "30;30"}}, 1, 2,
         {"DamageSingleFormat(12)DamageBasePhysical"}, "a pierce ratio that did not grow is not repeated"},
        {"DamageAttribute_Physical",
         {{"offensivePhysicalMin", "10;12"}, {"offensivePierceRatio", "30;35"}}, 1, 2,
         {"DamageSingleFormat(12)DamageBasePhysical", "DamageBasePierceRatio(35)"}, "a grown pierce ratio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DamageAttributeStore store;
        DamageAttribute* leaf = LoadLeaf(c.className, store, MakeTable(c.values));
        ASSERT_NE(leaf, nullptr);
        TextList first, second, third;
        // Damage and its ratio are judged separately: a mana burn whose ratio alone changed prints
        // the ratio without repeating the drain, and a pierce ratio that stayed at 30 is dropped
        // while the physical line is still written.
        leaf->CreateNextText(first, second, third, c.level, c.next);
        EXPECT_EQ(Joined(first, second, third), Texts(c.lines));
    }
}

// --- Price weight ---

TEST_F(DamageAttributeTest, PriceWeights) {
    // The expected weights are midpoints times chance: 10 to 20 at 50 % gives 15 * 0.5 = 7.5. Over
    // time the chance counts twice, as amount 7.5 times duration 3 * 0.5 = 1.5 makes 11.25. The
    // minimum list 0;1 is used because a single 0 would not load; its first range, 0 to 10, is
    // priced at 10 rather than 5.
    struct Case {
        const char* className;
        std::vector<std::pair<std::string, std::string>> values;
        CostInfo_DamageAttributes expected;
        const char* why;
    } cases[] = {
        {"DamageAttributeAbs_Fire", {{"offensiveFireMin", "10"}, {"offensiveFireMax", "20"}},
         {.avgBonus = 15, .count = 1}, "the middle of the range"},
        {"DamageAttributeAbs_Fire", {{"offensiveFireMin", "10"}, {"offensiveFireMax", "20"}, {"offensiveFireChance", "50"}},
         {.avgBonus = 7.5f, .count = 1}, "weighted by the chance"},
        {"DamageAttributeAbs_Fire", {{"offensiveFireMin", "0;1"}, {"offensiveFireMax", "10"}},
         {.avgBonus = 10, .count = 1}, "a range from 0 is not halved"},
        {"DamageAttributeAbsBase_Fire", {{"offensiveBaseFireMin", "10"}, {"offensiveBaseFireMax", "20"}},
         {.avgBase = 15, .count = 1}, "an item's own damage"},
        {"DamageAttributeDur_Fire",
         {{"offensiveSlowFireMin", "10"}, {"offensiveSlowFireMax", "20"}, {"offensiveSlowFireDurationMin", "2"},
          {"offensiveSlowFireDurationMax", "4"}, {"offensiveSlowFireChance", "50"}},
         {.avgOverTime = 11.25f, .count = 1}, "amount and duration each weighted by the chance"},
        {"DamageAttributeAbsMod_Fire", {{"offensiveFireModifier", "10"}, {"offensiveFireModifierChance", "50"}},
         {.mod = 5, .count = 1}, "a modifier"},
        {"DamageAttributeDurMod_Fire",
         {{"offensiveSlowFireModifier", "10"}, {"offensiveSlowFireDurationModifier", "5"}},
         {.mod = 10, .modDur = 5, .count = 2}, "both modifiers count"},
        {"DamageAttributeAbsMod_Fire", {{"offensiveFireModifier", "-10"}}, {}, "a negative modifier is worth nothing"},
        {"DamageAttribute_Physical",
         {{"offensivePhysicalMin", "10"}, {"offensivePhysicalMax", "20"}, {"offensivePierceRatio", "30"}},
         {.avgPierceRatio = 30, .avgBonus = 15, .count = 1}, "physical damage per level"},
        {"DamageAttribute_BasePhysical",
         {{"offensivePhysicalMin", "10"}, {"offensivePhysicalMax", "20"}, {"offensivePierceRatioMin", "30"}},
         {.avgBase = 15, .avgPierceRatio = 30, .count = 1}, "a weapon's own damage"},
        {"DamageAttribute_BasePhysical", {}, {}, "nothing for nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DamageAttributeStore store;
        DamageAttribute* leaf = LoadLeaf(c.className, store, MakeTable(c.values));
        ASSERT_NE(leaf, nullptr);
        CostInfo_DamageAttributes info;
        // A marker value: if GetCostInfo replaced the whole structure instead of adding to its own
        // fields, the 7 would be lost.
        info.reserved = 7;
        leaf->GetCostInfo(info);
        EXPECT_EQ(info.reserved, 7) << "never touched";
        // Every field is compared, not just the one the case is about, so a weight added to the
        // wrong field also fails. The count is compared exactly; it is 2 for an over-time modifier
        // with both parts.
        EXPECT_FLOAT_EQ(info.avgBase, c.expected.avgBase);
        EXPECT_FLOAT_EQ(info.avgPierceRatio, c.expected.avgPierceRatio);
        EXPECT_FLOAT_EQ(info.avgBonus, c.expected.avgBonus);
        EXPECT_FLOAT_EQ(info.avgOverTime, c.expected.avgOverTime);
        EXPECT_FLOAT_EQ(info.mod, c.expected.mod);
        EXPECT_FLOAT_EQ(info.modDur, c.expected.modDur);
        EXPECT_EQ(info.count, c.expected.count);
    }
}

}  // namespace
}  // namespace GAME::test
