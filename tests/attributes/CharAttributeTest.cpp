/*
 * Checks character attributes from the single leaf up to the stores that load and forward them.
 * The leaf table drives the tests of names and types. The number tests set or load values, apply
 * jitter or scaling, and read the result by level or from an accumulator. ScriptedRandom stands in
 * for the generator where a test must know both the range asked for and the draw returned. The
 * store tests then check which attributes are loaded, in what order they draw random numbers, and
 * in what order their texts come out.
 */
#include "Game/attributes/CharAttribute.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Engine/LocalizationManager.h"
#include "Game/attributes/CharAttributeAccumulator.h"
#include "Game/attributes/CharAttributeStore.h"
#include "tests/attributes/AttributeTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using T = CharAttributeType;

// The text and store tests run on this fixture, as some of them set text tags or read the log. The
// tests of plain numbers do without it.
class CharAttributeTest : public EngineTest {};

std::u16string U(const std::string& text) { return LocalizationManager::ToWChar(text); }

// --- The leaf table ---

TEST(CharAttributeLeaves, KeysAndTagsFollowTheNamingRule) {
    // Each leaf is created and compared with names built from its table row. A modifier row named
    // Strength, for example, must give the key characterStrengthModifier and the tag
    // CharacterStrengthModifier.
    for (const CharAttributeLeafInfo& leaf : GetCharAttributeLeaves()) {
        SCOPED_TRACE(leaf.className);
        std::unique_ptr<CharAttribute> attribute = leaf.create();
        std::string suffix = leaf.modifier ? "Modifier" : "";
        EXPECT_EQ(std::string(leaf.className), std::string(leaf.modifier ? "CharAttributeMod_" : "CharAttributeVal_") + leaf.name);
        EXPECT_EQ(attribute->GetType(), leaf.type);
        EXPECT_EQ(attribute->GetRecordKey(), "character" + std::string(leaf.name) + suffix);
        std::string tag = "Character" + std::string(leaf.name) + suffix;
        // The two tags the text tables spell their own way.
        if (leaf.type == T::DeflectProjectile) tag = "CharacterDeflectProjectiles";
        if (leaf.type == T::GlobalReqReduction) tag = "CharcterItemGlobalReduction";
        EXPECT_EQ(attribute->GetDisplayTag(), tag);
    }
}

TEST(CharAttributeLeaves, EveryTypeMapsToItsLeaf) {
    // Values and modifiers are kept apart because one type may have a leaf of each kind. Within a
    // set, insert reports false for a type already there, so a duplicate row fails.
    std::set<int> values, modifiers;
    for (const CharAttributeLeafInfo& leaf : GetCharAttributeLeaves())
        EXPECT_TRUE((leaf.modifier ? modifiers : values).insert(static_cast<int>(leaf.type)).second) << leaf.className;
    for (int type = 1; type <= 46; ++type) {
        SCOPED_TRACE(type);
        // TotalSpeed exists only as a modifier; modifiers exist for types 1 to 13.
        EXPECT_EQ(values.count(type), type == 10 ? 0u : 1u);
        EXPECT_EQ(modifiers.count(type), type <= 13 ? 1u : 0u);
        // The factory has to agree with the table in both directions: a leaf where the table has
        // one, null where it has none.
        for (bool modifier : {false, true}) {
            std::unique_ptr<CharAttribute> leaf = CreateCharAttribute(static_cast<T>(type), modifier);
            ASSERT_EQ(leaf != nullptr, (modifier ? modifiers : values).count(type) == 1);
            if (leaf) {
                EXPECT_EQ(static_cast<int>(leaf->GetType()), type);
            }
        }
    }
    // 0 and 47 lie just outside the range of types and must give null rather than some leaf.
    EXPECT_EQ(CreateCharAttribute(static_cast<T>(0), false), nullptr);
    EXPECT_EQ(CreateCharAttribute(static_cast<T>(47), false), nullptr);
}

// --- Values per level ---

TEST(CharAttribute, ValuesPerLevelWithAffixes) {
    CharAttributeVal_Strength a;
    a.LoadBaseTable(MakeTable({{"characterStrength", "1;2;3"}}));
    a.LoadPrefixTable(MakeTable({{"characterStrength", "10"}}), nullptr);
    a.LoadSuffixTable(MakeTable({{"characterStrength", "100"}}), nullptr);
    EXPECT_EQ(a.GetValue(0), 0.0f) << "level 0 has nothing, affixes neither";
    // The affixes are added on top of the level's own value: 1 + 10 + 100 at level 1 and 3 + 10 +
    // 100 at level 3.
    EXPECT_EQ(a.GetValue(1), 111.0f);
    EXPECT_EQ(a.GetValue(3), 113.0f);
    EXPECT_EQ(a.GetValue(10), 113.0f) << "the last level serves every higher one";

    // A prefix alone makes the attribute count as filled and serves level 2 without any base list.
    CharAttributeVal_Strength affixOnly;
    affixOnly.LoadPrefixTable(MakeTable({{"characterStrength", "4"}}), nullptr);
    EXPECT_TRUE(affixOnly.IsNotEmpty());
    EXPECT_EQ(affixOnly.GetValue(2), 4.0f);
}

TEST(CharAttribute, ASingleZeroIsNoListAtAll) {
    CharAttributeVal_Strength zero, twoLevels, missing;
    zero.LoadBaseTable(MakeTable({{"characterStrength", "0"}}));
    twoLevels.LoadBaseTable(MakeTable({{"characterStrength", "0;5"}}));
    missing.LoadBaseTable(LoadTable());
    EXPECT_FALSE(zero.IsNotEmpty());
    EXPECT_TRUE(zero.GetLevelValues().empty());
    // The leading 0 has to stay in a longer list, because dropping it would move the 5 from level
    // 2 to level 1.
    EXPECT_EQ(twoLevels.GetLevelValues(), (std::vector<float>{0, 5}));
    EXPECT_FALSE(missing.IsNotEmpty());
}

// --- Jitter and scaling ---

TEST(CharAttribute, JitterMovesByAWholeNumberWithinTheSpread) {
    // The spread is the value times the percentage, cut to a whole number and at least 1 in
    // magnitude. The percentage is capped at 50, so 100 at 80 percent asks for -50 to 50. For -7
    // at 20 percent, -1.4 is cut to -1, which puts the larger bound first.
    struct Case {
        float value, percent;
        int draw;
        int bound;  // the draw is asked from -bound to bound
        float expected;
        const char* why;
    } cases[] = {
        {7, 20, -1, 1, 6, "spread trunc(1.4) = 1"},
        {7, 20, 0, 1, 7, "a draw of 0 keeps it"},
        {7, 20, 1, 1, 8, "upper end"},
        {50, 20, -10, 10, 40, "20 percent of 50 is exactly 10, not 9.999"},
        {0.5f, 20, -1, 1, 0.5f, "spread 0 becomes 1; -0.5 is below 1 in magnitude and refused"},
        {0.5f, 20, 1, 1, 1.5f, "1.5 is accepted"},
        {100, 80, -50, 50, 50, "80 percent acts as 50"},
        {-7, 20, 1, -1, -6, "a negative value asks its bounds the other way round"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CharAttributeVal_Strength a;
        a.SetBaseValue(c.value);
        ScriptedRandom random;
        // The script returns this draw whatever range is asked for, so the range needs its own
        // check below.
        random.ints = {c.draw};
        a.AddJitter(c.percent, &random);
        // Must hold before intCalls[0] is read.
        ASSERT_EQ(random.intCalls.size(), 1u);
        EXPECT_EQ(random.intCalls[0], std::make_pair(-c.bound, c.bound));
        EXPECT_EQ(a.GetValue(1), c.expected);
    }
}

TEST(CharAttribute, JitterWithTheRealGeneratorReachesBothSidesOfTheValue) {
    RandomUniform random;
    // A fixed seed makes the 200 draws the same on every run.
    random.Seed(11);
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) {
        // A new attribute is made each round because jitter changes the stored value; reusing one
        // would let it wander away from 7.
        CharAttributeVal_Strength a;
        a.SetBaseValue(7);
        a.AddJitter(20, &random);
        seen.insert(a.GetValue(1));
    }
    // Equality with the whole set shows two things: 6 and 8 are both reached, and nothing beyond
    // them is.
    EXPECT_EQ(seen, (std::set<float>{6, 7, 8}));
}

TEST(CharAttribute, JitterDrawsOncePerNonZeroValueAndNeedsAGenerator) {
    CharAttributeVal_Strength a;
    a.LoadBaseTable(MakeTable({{"characterStrength", "0;7;9"}}));
    ScriptedRandom random;
    a.AddJitter(20, &random);
    EXPECT_EQ(random.intCalls.size(), 2u) << "0 is never jittered";
    // Zero percent or a null generator means no draw here. An affix behaves differently: its load
    // still draws from -1 to 1 at zero percent, as EquipmentJittersAffixesThenTheMarkedValues
    // shows.
    a.AddJitter(0, &random);
    a.AddJitter(20, nullptr);
    EXPECT_EQ(random.intCalls.size(), 2u);
}

TEST(CharAttribute, ScalingTruncatesTheChangeAndTouchesAffixes) {
    CharAttributeVal_Strength a;
    a.LoadBaseTable(MakeTable({{"characterStrength", "7;50"}}));
    a.LoadPrefixTable(MakeTable({{"characterStrength", "15"}}), nullptr);
    a.ScaleAttribute(10);
    EXPECT_EQ(a.GetLevelValues(), (std::vector<float>{7, 55})) << "7 gains trunc(0.7) = 0";
    // The prefix is scaled by the same rule as the levels: 15 gains trunc(1.5) = 1, while 50 above
    // gains a full 5.
    EXPECT_EQ(a.GetPrefixValue(), 16.0f);

    CharAttributeVal_Strength b;
    b.SetBaseValue(50);
    b.ScaleAttribute(-10);
    EXPECT_EQ(b.GetValue(1), 45.0f);
}

TEST(CharAttribute, SpeedValuesAndLevelRequirementNeverChange) {
    // A plain array can be filled from the temporary unique_ptrs, which a vector's initializer
    // list could not, as it copies its elements.
    std::unique_ptr<CharAttribute> fixed[] = {
        std::make_unique<CharAttributeVal_AttackSpeed>(), std::make_unique<CharAttributeVal_SpellCastSpeed>(),
        std::make_unique<CharAttributeVal_RunSpeed>(), std::make_unique<CharAttributeVal_BaseAttackSpeed>(),
        std::make_unique<CharAttributeVal_LevelReqReduction>()};
    for (auto& a : fixed) {
        SCOPED_TRACE(a->GetRecordKey());
        a->SetBaseValue(40);
        ScriptedRandom random;
        // If jitter did act, this draw would turn 40 into 45, so an unchanged value is a real
        // result and not a draw of 0.
        random.ints = {5};
        a->AddJitter(20, &random);
        a->ScaleAttribute(50);
        EXPECT_EQ(a->GetValue(1), 40.0f);
        EXPECT_TRUE(random.intCalls.empty());
    }
}

TEST(CharAttribute, AffixesJitterByTheirOwnPercentWhenAGeneratorIsGiven) {
    // The percentage comes from the affix record itself. 10 percent of 40 gives the range -4 to 4,
    // and the scripted draw of -3 leaves 37.
    LoadTable prefix = MakeTable({{"characterLife", "40"}, {"lootRandomizerJitter", "10"}});
    CharAttributeVal_Life a;
    ScriptedRandom random;
    random.ints = {-3};
    a.LoadPrefixTable(prefix, &random);
    EXPECT_EQ(random.intCalls, (std::vector<std::pair<int, int>>{{-4, 4}}));
    EXPECT_EQ(a.GetPrefixValue(), 37.0f);

    CharAttributeVal_Life plain;
    // Without a generator the affix is taken as written, and its jitter percentage has no effect.
    plain.LoadPrefixTable(prefix, nullptr);
    EXPECT_EQ(plain.GetPrefixValue(), 40.0f);
}

// --- Accumulation ---

TEST(CharAttribute, TotalSpeedModifiesEverySpeedButItself) {
    CharAttributeAccumulator acc;
    CharAttributeMod_TotalSpeed total;
    total.SetBaseValue(10);
    // One total speed entry is spread over the four single speeds when it is added. Its own slot
    // stays 0, so code that wants the bonus has to ask for one of those speeds.
    total.AddToAccumulator(acc, 1);
    for (T type : {T::RunSpeed, T::AttackSpeed, T::BaseAttackSpeed, T::SpellCastSpeed})
        EXPECT_EQ(acc.GetModifier(type), 10.0f) << static_cast<int>(type);
    EXPECT_EQ(acc.GetModifier(T::TotalSpeed), 0.0f);
    acc.AddValue(T::AttackSpeed, 100);
    // The value added afterwards still gets the modifier: 100 + 100 * 10 / 100 = 110.
    EXPECT_FLOAT_EQ(acc.GetValue(T::AttackSpeed), 110.0f);
}

TEST(CharAttribute, AttackSpeedModifierAlsoModifiesBaseAttackSpeed) {
    CharAttributeAccumulator acc;
    CharAttributeMod_AttackSpeed mod;
    mod.SetBaseValue(20);
    // The spread covers the two attack speeds only; casting speed stays at 0.
    mod.AddToAccumulator(acc, 1);
    EXPECT_EQ(acc.GetModifier(T::AttackSpeed), 20.0f);
    EXPECT_EQ(acc.GetModifier(T::BaseAttackSpeed), 20.0f);
    EXPECT_EQ(acc.GetModifier(T::SpellCastSpeed), 0.0f);
}

TEST(CharAttributeAccumulator, ModifierActsOnTheMagnitude) {
    CharAttributeAccumulator acc;
    acc.AddValue(T::Strength, -40);
    acc.AddModifier(T::Strength, 50);
    // A positive modifier therefore moves a negative value towards zero. Multiplying by 1.5
    // instead would give -60.
    EXPECT_EQ(acc.GetValue(T::Strength), -20.0f) << "-40 + |-40| * 50 / 100";
    acc.Clear();
    EXPECT_EQ(acc.GetValue(T::Strength), 0.0f);
    EXPECT_EQ(acc.GetModifier(T::Strength), 0.0f);
}

// --- Cost ---

TEST(CharAttribute, CostGroups) {
    using Cost = CostInfo_CharacterAttributes;
    // All five attributes report into this one object, so the sums and counts below also show that
    // no other attribute added to the same group.
    Cost info;
    CharAttributeVal_Strength strength;
    strength.SetBaseValue(5);
    strength.GetCostInfo(info);
    CharAttributeMod_TotalSpeed total;
    total.SetBaseValue(10);
    total.GetCostInfo(info);
    CharAttributeVal_ManaLimitReserve reserve;
    reserve.SetBaseValue(30);
    reserve.GetCostInfo(info);
    CharAttributeVal_BaseAttackSpeed base;
    base.SetBaseValue(-2);
    base.GetCostInfo(info);
    CharAttributeVal_Mana zero;
    zero.SetBaseValue(0);
    zero.GetCostInfo(info);

    EXPECT_EQ(info.groups[Cost::ValPri].sum, 5.0f);
    EXPECT_EQ(info.groups[Cost::ValPri].count, 1);
    EXPECT_EQ(info.groups[Cost::AttackSpeedMod].sum, 20.0f) << "total speed counts twice as attack speed";
    EXPECT_EQ(info.groups[Cost::AttackSpeedMod].count, 2);
    EXPECT_EQ(info.groups[Cost::OtherSpeedMod].sum, 10.0f);
    EXPECT_EQ(info.groups[Cost::OtherSpeedMod].count, 1);
    // The sum keeps the sign of the value, so a negative base attack speed lowers its group.
    EXPECT_EQ(info.groups[Cost::AttackSpeed].sum, -2.0f);
    EXPECT_EQ(info.groups[Cost::Val].count, 0) << "mana reserve reports nothing";
    EXPECT_EQ(info.groups[Cost::ValSec].count, 0) << "a value of 0 reports nothing";
}

// --- Texts ---

TEST_F(CharAttributeTest, TextsGoToTheSecondListWhenNotZero) {
    LocalizationManager::Instance()->SetTag("CharacterStrength", "+%g Strength");
    CharAttributeVal_Strength a;
    // The values 0, 5, 5 cover a level without text, a level that differs from the one before, and
    // a level that repeats it.
    a.LoadBaseTable(MakeTable({{"characterStrength", "0;5;5"}}));
    TextList first, second;
    a.CreateText(1, first, second);
    EXPECT_TRUE(second.empty());
    a.CreateText(2, first, second);
    // Levels 2 and 3 are both 5, so this adds nothing. The call after it goes from 0 to 5 and adds
    // the second line.
    a.CreateNextText(2, 3, first, second);
    a.CreateNextText(1, 2, first, second);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (TextList{U("+5 Strength"), U("+5 Strength")})) << "the next level shows only when it differs";
}

TEST_F(CharAttributeTest, BaseAttackSpeedShowsItsTagInTheFirstList) {
    LocalizationManager::Instance()->SetTag("CharacterAttackSpeedFast", "Fast Attack");
    CharAttributeVal_BaseAttackSpeed withTag, withoutTag;
    withTag.LoadBaseTable(MakeTable({{"characterBaseAttackSpeed", "-1"},
                                     {"characterBaseAttackSpeedTag", "CharacterAttackSpeedFast"}}));
    // An empty record still produces a line in the first list, with CharacterAttackSpeedNotSet in
    // place of a tag's text.
    withoutTag.LoadBaseTable(LoadTable());
    TextList first, second;
    withTag.CreateText(1, first, second);
    withoutTag.CreateText(1, first, second);
    // Adds nothing to either list, as the expected two entries below show.
    withTag.CreateNextText(1, 2, first, second);
    EXPECT_EQ(first, (TextList{U("Fast Attack"), U("CharacterAttackSpeedNotSet")}));
    EXPECT_TRUE(second.empty());
}

// --- Stores ---

TEST_F(CharAttributeTest, BioStoreKeepsItsMainAttributesAndLogsAMissingType) {
    CharAttributeStore_Bio store;
    // The record names only life regeneration, which shows both rules at once: it is kept because
    // the record has it, and the other five are kept although they are empty.
    store.Load(MakeTable({{"characterLifeRegen", "2"}}));
    std::vector<T> types;
    for (const auto& a : store.GetAttributes()) types.push_back(a->GetType());
    EXPECT_EQ(types, (std::vector<T>{T::Strength, T::Intelligence, T::Dexterity, T::Life, T::LifeRegen, T::Mana}))
        << "kept even when empty, except regeneration and speeds";

    // This works without a life key in the record because the empty attribute was kept.
    store.SetBaseValue(T::Life, 300);
    EXPECT_EQ(store.GetBaseValue(T::Life), 300.0f);
    // Reading a type the store does not hold gives 0, while setting one is logged, as the next
    // lines show.
    EXPECT_EQ(store.GetBaseValue(T::RunSpeed), 0.0f);
    // Drops earlier lines so that the count covers only the failed call.
    log.Clear();
    store.SetBaseValue(T::TotalSpeed, 5);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Lines()[0].severity, 1);
    EXPECT_EQ(log.Lines()[0].text, "CharAttributeStore_Bio: Could not find type (10) to set base values");
}

// A record that holds every character attribute key, value and modifier alike.
LoadTable EveryKey(const std::string& value) {
    LoadTable table;
    // An attribute is created for each row just to ask for its key, so the record follows the leaf
    // table when rows are added.
    for (const CharAttributeLeafInfo& leaf : GetCharAttributeLeaves())
        table.Set(leaf.create()->GetRecordKey(), value);
    return table;
}

// A value and its modifier report the same type, so the class has to tell them apart; true marks a
// modifier.
std::vector<std::pair<T, bool>> Contents(const CharAttributeStore& store) {
    std::vector<std::pair<T, bool>> contents;
    for (const auto& a : store.GetAttributes())
        contents.emplace_back(a->GetType(), dynamic_cast<const CharAttributeMod*>(a.get()) != nullptr);
    return contents;
}

TEST_F(CharAttributeTest, StoresLoadInTheirOrder) {
    LoadTable record = EveryKey("9");
    CharAttributeStore_Equipment equipment;
    // With false as the last argument the store also loads the base attack speed, ahead of the
    // load order. With true, further down, it is left out and the count is one lower.
    equipment.Load(record, nullptr, nullptr, false);
    auto contents = Contents(equipment);
    ASSERT_EQ(contents.size(), 1 + CharAttributeStore_Equipment::GetLoadOrder().size());
    EXPECT_EQ(contents.front(), std::make_pair(T::BaseAttackSpeed, false)) << "a weapon's own speed comes first";
    for (size_t i = 0; i < CharAttributeStore_Equipment::GetLoadOrder().size(); ++i) {
        const auto& entry = CharAttributeStore_Equipment::GetLoadOrder()[i];
        // The offset of 1 skips the base attack speed at the front.
        EXPECT_EQ(contents[i + 1], std::make_pair(entry.type, entry.modifier)) << i;
    }
    equipment.Load(record, nullptr, nullptr, true);
    EXPECT_EQ(equipment.GetAttributes().size(), CharAttributeStore_Equipment::GetLoadOrder().size())
        << "a reload empties the store first";

    CharAttributeStore_Skill skill;
    skill.Load(record);
    // The equipment count is taken after the second load, so it no longer includes the base attack
    // speed.
    EXPECT_EQ(skill.GetAttributes().size(), equipment.GetAttributes().size() - 2)
        << "the skill store leaves out the mana reserve value and modifier";
    CharAttributeStore_SkillPenalty penalty;
    penalty.Load(record);
    EXPECT_EQ(Contents(penalty), (std::vector<std::pair<T, bool>>{{T::ManaLimitReserve, false},
                                                                  {T::ManaLimitReserve, true}}));
}

TEST_F(CharAttributeTest, EquipmentJittersAffixesThenTheMarkedValues) {
    CharAttributeStore_Equipment store;
    ScriptedRandom random;
    // The generator has to be set before Load, because the jitter is applied while loading.
    store.SetRandomGen(&random);
    LoadTable prefix = MakeTable({{"characterStrength", "4"}, {"lootRandomizerJitter", "0"}});
    store.Load(MakeTable({{"characterStrength", "50"}, {"characterLife", "50"}, {"characterLifeModifier", "50"}}),
               &prefix, nullptr, true);
    // Strength: the prefix moves by up to 1 even at 0 percent, then the value by 20 percent.
    // Life: not jittered. Life modifier: 20 percent.
    EXPECT_EQ(random.intCalls, (std::vector<std::pair<int, int>>{{-1, 1}, {-10, 10}, {-10, 10}}));
}

TEST_F(CharAttributeTest, StoresFilledFromGeneratorsSeededAlikeAreAlike) {
    LoadTable record = EveryKey("20;40;60");
    LoadTable prefix = MakeTable({{"characterStrength", "12"}, {"characterMana", "30"}, {"lootRandomizerJitter", "25"}});
    LoadTable suffix = MakeTable({{"characterDexterity", "-9"}, {"lootRandomizerJitter", "40"}});
    // Each call builds a new generator and a new store from the same three records, so the seed is
    // the only thing that differs between calls.
    auto fill = [&](unsigned int seed) {
        RandomUniform random;
        random.Seed(seed);
        CharAttributeStore_Equipment store;
        store.SetRandomGen(&random);
        store.Load(record, &prefix, &suffix, false);
        store.SetRandomGen(nullptr);
        std::vector<float> values;
        for (const auto& a : store.GetAttributes()) {
            // The record has three numbers per key, so reading levels 1 to 3 covers each jittered
            // value.
            for (unsigned int level = 1; level <= 3; ++level) values.push_back(a->GetValue(level));
        }
        return values;
    };
    std::vector<float> first = fill(4711);
    EXPECT_EQ(fill(4711), first);
    EXPECT_NE(fill(4712), first) << "the jitter really depends on the seed";
}

TEST_F(CharAttributeTest, StoreForwardsInOrder) {
    LocalizationManager::Instance()->SetTag("CharacterStrength", "S%g");
    LocalizationManager::Instance()->SetTag("CharacterDexterity", "D%g");
    CharAttributeStore_Skill store;
    store.Load(MakeTable({{"characterStrength", "10;20"}, {"characterDexterity", "5"}}));
    CharAttributeAccumulator acc;
    // Strength has a second number and gives 20; dexterity has only one, which serves level 2 as
    // well.
    store.AddToAccumulator(acc, 2);
    EXPECT_EQ(acc.GetValue(T::Strength), 20.0f);
    EXPECT_EQ(acc.GetValue(T::Dexterity), 5.0f);
    store.ScaleAttributes(50);
    TextList first, second;
    // The store takes the two lists first and the levels last, the other way round from the
    // attributes' own CreateText.
    store.CreateText(first, second, 1);
    store.CreateNextText(first, second, 1, 2);
    // Scaling by 50 percent makes strength 15 and 30, and dexterity 5 + trunc(2.5) = 7. The texts
    // for level 1 come first, then the next level adds strength alone, since dexterity stays at 7.
    EXPECT_EQ(second, (TextList{U("S15"), U("D7"), U("S30")}));
    store.Clear();
    EXPECT_TRUE(store.GetAttributes().empty());
}

}  // namespace
}  // namespace GAME::test
