/*
 * Checks skill attributes from their record keys up to the stores that hold them. An attribute
 * loads a base table and optional prefix and suffix tables, and then yields a total by drawing
 * against chances, adds itself to an accumulator, writes display text or reports cost figures.
 * Most tests drive a single attribute with scripted random numbers, so the number and range of the
 * draws are checked along with the results. The store test at the end covers which leaves are
 * kept, in what order, and when jitter is drawn.
 */
#include "Game/attributes/SkillAttribute.h"

#include <gtest/gtest.h>

#include "Engine/LocalizationManager.h"
#include "Game/attributes/SkillAttributeAccumulator.h"
#include "Game/attributes/SkillAttributeStore.h"
#include "tests/attributes/AttributeTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using S = SkillAttributeType;

class SkillAttributeTest : public EngineTest {};

// Lets the expected lines be written as plain literals and compared with the UTF-16 text that the
// attributes produce.
std::u16string U16(const std::string& text) { return LocalizationManager::ToWChar(text); }

// Opens the draw for tests.
class CooldownProbe : public SkillAttributeVal_CooldownReduction {
public:
    using SkillAttribute::GetTotalValue;
};

TEST(SkillAttributeLeaves, KeysFollowTheNamingRule) {
    ASSERT_EQ(GetSkillAttributeLeaves().size(), 5u);
    for (const SkillAttributeLeafInfo& leaf : GetSkillAttributeLeaves()) {
        SCOPED_TRACE(leaf.className);
        std::unique_ptr<SkillAttribute> attribute = leaf.create();
        // With the name CooldownReduction and the modifier flag set, the keys are
        // skillCooldownReductionModifier and skillCooldownReductionModifierChance. The display tag
        // differs from the value key only in its capital S.
        std::string suffix = leaf.modifier ? "Modifier" : "";
        EXPECT_EQ(attribute->GetType(), leaf.type);
        EXPECT_EQ(attribute->GetValueKey(), "skill" + std::string(leaf.name) + suffix);
        EXPECT_EQ(attribute->GetChanceKey(), "skill" + std::string(leaf.name) + suffix + "Chance");
        EXPECT_EQ(attribute->GetDisplayTag(), "Skill" + std::string(leaf.name) + suffix);
    }
}

TEST(SkillAttribute, TotalValueAlwaysDrawsThreeNumbers) {
    struct Case {
        const char* chance;
        float prefixChance, suffixChance;
        std::deque<float> draws;
        float expected;
        const char* why;
    } cases[] = {
        {"0", 0, 0, {99, 99, 99}, 111, "chance 0 always counts, yet draws"},
        {"30", 0, 0, {30, 0, 0}, 111, "a draw equal to the chance counts"},
        {"30", 0, 0, {30.5f, 0, 0}, 110, "a draw above the chance does not"},
        {"30", 50, 50, {10, 60, 50}, 101, "prefix and suffix decide by their own draws"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CooldownProbe a;
        // Base, prefix and suffix are worth 1, 10 and 100, so the total shows which parts counted.
        // In the last case 10 is within 30, 60 is over 50 and 50 equals 50, which gives 1 + 100 =
        // 101.
        a.LoadBaseTable(MakeTable({{"skillCooldownReduction", "1"}, {"skillCooldownReductionChance", c.chance}}));
        a.LoadPrefixTable(MakeTable({{"skillCooldownReduction", "10"},
                                     {"skillCooldownReductionChance", std::to_string(c.prefixChance)}}),
                          nullptr);
        a.LoadSuffixTable(MakeTable({{"skillCooldownReduction", "100"},
                                     {"skillCooldownReductionChance", std::to_string(c.suffixChance)}}),
                          nullptr);
        ScriptedRandom random;
        random.floats = c.draws;
        EXPECT_EQ(a.GetTotalValue(random, 1), c.expected);
        // Three draws from 0 to 100 are expected whatever the chances are. Skipping one for a
        // chance of 0 would shift every later draw from the same generator.
        EXPECT_EQ(random.floatCalls, (std::vector<std::pair<float, float>>(3, {0.0f, 100.0f})));
    }
}

TEST(SkillAttribute, ChancesAreReadByLevelIndependentlyOfValues) {
    CooldownProbe a;
    // Three values but two chances: each list is read at its own length, so level 3 pairs the
    // value 7 with the chance 40.
    a.LoadBaseTable(MakeTable({{"skillCooldownReduction", "5;6;7"}, {"skillCooldownReductionChance", "0;40"}}));
    ScriptedRandom random;
    // Each total uses up three numbers, so the base draw is 50 in both calls; it is ignored at
    // chance 0 and fails against 40. The other draws do not matter, as no affix is loaded.
    random.floats = {50, 0, 0, 50, 0, 0};
    EXPECT_EQ(a.GetTotalValue(random, 1), 5.0f) << "level 1 has chance 0";
    EXPECT_EQ(a.GetTotalValue(random, 3), 0.0f) << "level 3 takes the last chance, 40";
}

TEST(SkillAttribute, AccumulatesFromTheAccumulatorsGenerator) {
    SkillAttributeAccumulator acc;
    acc.SetSeed(77);
    // A second generator with the same seed is stepped by hand; equal states afterwards prove how
    // many numbers the accumulator's generator gave out.
    RandomUniform twin;
    twin.Seed(77);
    SkillAttributeVal_ManaCostReduction value;
    value.LoadBaseTable(MakeTable({{"skillManaCostReduction", "20"}}));
    SkillAttributeMod_ManaCostReduction modifier;
    modifier.LoadBaseTable(MakeTable({{"skillManaCostReductionModifier", "50"}}));
    value.AddToAccumulator(acc, 1);
    modifier.AddToAccumulator(acc, 1);
    // The value 20 raised by the modifier's 50 percent is 30.
    EXPECT_EQ(acc.GetValue(S::ManaCostReduction), 30.0f);
    for (int i = 0; i < 6; ++i) twin.FGenerate(0, 100);
    EXPECT_EQ(acc.GetRandomGen().GetState(), twin.GetState()) << "three draws per attribute";

    // The copy has its own values, so clearing the original leaves its 30 in place.
    SkillAttributeAccumulator copy = acc;
    acc.Clear();
    EXPECT_EQ(acc.GetValue(S::ManaCostReduction), 0.0f);
    EXPECT_EQ(copy.GetValue(S::ManaCostReduction), 30.0f);
    EXPECT_EQ(copy.GetRandomGen().GetState(), acc.GetRandomGen().GetState()) << "clearing keeps the generator";
}

TEST_F(SkillAttributeTest, TextShowsTheChanceOnlyAboveZero) {
    LocalizationManager* text = LocalizationManager::Instance();
    text->SetTag("ChanceOfTag", "%g%% chance of ");
    text->SetTag("SkillCooldownReduction", "-%g%% cooldown");
    SkillAttributeVal_CooldownReduction a;
    a.LoadBaseTable(MakeTable({{"skillCooldownReduction", "10;10;15"}, {"skillCooldownReductionChance", "0;25"}}));
    a.LoadSuffixTable(MakeTable({{"skillCooldownReduction", "3"}}), nullptr);
    std::vector<std::u16string> lines;
    // Both calls append to one list. The suffix gets its own line at each level, and as it has no
    // chance of its own, the base's 25 percent is not put before it.
    a.CreateText(1, lines);
    a.CreateText(2, lines);
    EXPECT_EQ(lines, (std::vector<std::u16string>{U16("-10% cooldown"), U16("-3% cooldown"),
                                                  U16("25% chance of -10% cooldown"), U16("-3% cooldown")}));
    lines.clear();
    // Levels 3 and 4 both lie at or past the lists' ends, so both read 15 with chance 25. From 1
    // to 2 the value stays 10 but the chance goes from 0 to 25, which is enough for a line. The
    // unchanged suffix is never repeated.
    a.CreateNextText(3, 4, lines);
    EXPECT_TRUE(lines.empty()) << "same value and chance";
    a.CreateNextText(1, 2, lines);
    a.CreateNextText(2, 3, lines);
    EXPECT_EQ(lines, (std::vector<std::u16string>{U16("25% chance of -10% cooldown"), U16("25% chance of -15% cooldown")}));
}

TEST(SkillAttribute, CostInfo) {
    CostInfo_SkillAttributes info;
    SkillAttributeVal_CooldownReduction affixesOnly;
    affixesOnly.LoadPrefixTable(MakeTable({{"skillCooldownReduction", "4"}}), nullptr);
    affixesOnly.LoadSuffixTable(MakeTable({{"skillCooldownReduction", "6"}}), nullptr);
    // Figures add up over calls into the same record. With no base value, the first attribute
    // gives 0 - (4 + 6) = -10; the modifier's 15 goes into a separate sum, and its prefix 2 raises
    // only the affix count, from 2 to 3.
    affixesOnly.GetCostInfo(info);
    SkillAttributeMod_CooldownReduction modifier;
    modifier.LoadBaseTable(MakeTable({{"skillCooldownReductionModifier", "15"}}));
    modifier.LoadPrefixTable(MakeTable({{"skillCooldownReductionModifier", "2"}}), nullptr);
    modifier.GetCostInfo(info);
    EXPECT_EQ(info.valueSum, -10.0f) << "level value minus the affixes, negative with affixes alone";
    EXPECT_EQ(info.affixValueSum, 10.0f);
    EXPECT_EQ(info.modifierSum, 15.0f);
    EXPECT_EQ(info.affixCount, 3);
}

TEST(SkillAttribute, JitterAndScale) {
    SkillAttributeVal_ProjectileSpeedModifier a;
    a.LoadBaseTable(MakeTable({{"skillProjectileSpeedModifier", "7;0;100"}}));
    a.LoadPrefixTable(MakeTable({{"skillProjectileSpeedModifier", "50"}}), nullptr);
    ScriptedRandom random;
    // The 80 percent is cut to 50, so 7 allows 3.5, taken as 3, and 100 allows 50. The scripted
    // draws 1 and -50 then give 8 and 50. There is no third call, so the prefix is not jittered.
    random.ints = {1, -50};
    a.AddJitter(80, &random);
    EXPECT_EQ(random.intCalls, (std::vector<std::pair<int, int>>{{-3, 3}, {-50, 50}})) << "clamped to 50, zero skipped";
    EXPECT_EQ(a.GetLevelValues(), (std::vector<float>{8, 0, 50}));
    a.ScaleAttribute(-10);
    // Ten percent off 50 gives 45, but 8 stays 8 and does not become 7.2: values remain whole
    // numbers and so small a change is lost.
    EXPECT_EQ(a.GetLevelValues(), (std::vector<float>{8, 0, 45}));
    CostInfo_SkillAttributes info;
    a.GetCostInfo(info);
    EXPECT_EQ(info.affixValueSum, 45.0f) << "the prefix is scaled too";
}

TEST(SkillAttributeStore, LoadsNonEmptyLeavesInOrderWithoutJitter) {
    ScriptedRandom random;
    SkillAttributeStore_Equipment store;
    store.SetRandomGen(&random);
    LoadTable suffix = MakeTable({{"skillManaCostReductionModifier", "5"}});
    store.Load(MakeTable({{"skillProjectileSpeedModifier", "0"},  // a single 0 is empty
                          {"skillProjectileSpeedModifierChance", "50"},
                          {"skillCooldownReduction", "10"}}),
               nullptr, &suffix, false);
    // The projectile speed leaf is dropped although its chance is set, since only the value
    // decides whether a leaf is empty. Mana cost is kept on the strength of its suffix alone.
    ASSERT_EQ(store.GetAttributes().size(), 2u);
    EXPECT_EQ(store.GetAttributes()[0]->GetType(), S::CooldownReduction);
    EXPECT_EQ(store.GetAttributes()[1]->GetType(), S::ManaCostReduction);
    EXPECT_EQ(random.intCalls.size(), 1u) << "only the suffix, jittered as it loads";

    store.AddJitter(20);
    // One more draw, for the base value 10; the attribute that has only a suffix has nothing for
    // this call to jitter.
    EXPECT_EQ(random.intCalls.size(), 2u);
    store.SetRandomGen(nullptr);
    store.AddJitter(20);
    EXPECT_EQ(random.intCalls.size(), 2u) << "no generator, no jitter";

    SkillAttributeStore_Skill skill;
    skill.Load(MakeTable({{"skillCooldownReductionModifier", "5"}}));
    SkillAttributeAccumulator acc;
    skill.AddToAccumulator(acc, 1);
    store.AddToAccumulator(acc, 1);
    // The 5 percent modifier is added before the value it acts on, and the result is still 10 *
    // 1.05 = 10.5, so stores may be added in either order. No seed is needed, because a chance of
    // 0 counts whatever is drawn.
    EXPECT_EQ(acc.GetValue(S::CooldownReduction), 10.5f);
}

}  // namespace
}  // namespace GAME::test
