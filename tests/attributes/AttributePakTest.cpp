/*
 * Fills attribute paks from in-memory tables or named records and checks what they hand to the
 * accumulators and the text list. Most tests go one way: a record loads into a pak, Contribute
 * asks it for everything at one level, and the Contribution that comes back is compared as a
 * whole. The record text in kEveryStore is shared, so a change to its numbers also changes the
 * expected values of the tests that load it. Where counts would hide an entry's type or a line's
 * place, the tests read the accumulator or the lines directly.
 */
#include "Game/attributes/AttributePak.h"

#include <gtest/gtest.h>

#include <string>

#include "Game/attributes/CharAttributeAccumulator.h"
#include "Game/attributes/SkillAttributeAccumulator.h"
#include "tests/attributes/DamageAttributeTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using C = CombatAttributeType;

class AttributePakTest : public EngineTest {};

// One attribute of each store, each with a text line of its own.
const char* const kEveryStore =
    "characterStrength = 5;7\n"
    "skillCooldownReduction = 10\n"
    "offensiveFireMin = 4\n"
    "offensiveColdModifier = 6\n"
    "retaliationPoisonMin = 3\n"
    "retaliationPoisonModifier = 9\n"
    "defensiveLightning = 12;14\n";

// Everything a pak hands out at a level, as comparable numbers.
struct Contribution {
    float strength, cooldown;
    // These are numbers of entries, not amounts, so a wrong damage amount alone would not show in
    // a comparison.
    size_t damage, damageModifiers, retaliation, retaliationModifiers;
    float lightning;
    size_t lines;

    // Compares floats exactly, which holds here because the expected values are small whole
    // numbers.
    bool operator==(const Contribution&) const = default;
};

// Offensive damage and its modifiers come from two calls into one accumulator, while a single call
// fills both retaliation lists. Retaliation gets an accumulator of its own so that its entries
// stay out of the offensive counts.
Contribution Contribute(const AttributePak& pak, unsigned int level) {
    CharAttributeAccumulator chars;
    pak.GetCharAttributes(chars, level);
    SkillAttributeAccumulator skills;
    pak.GetSkillAttributes(skills, level);
    CombatAttributeAccumulator damage, retaliation, defense;
    pak.GetOffensiveDamageAttributes(damage, level);
    pak.GetOffensiveModifierAttributes(damage, level);
    pak.GetRetaliationAttributes(retaliation, level);
    pak.GetDefenseAttributes(defense, level);
    std::vector<GameTextLine> lines;
    pak.GetUIDisplayText(level, GameTextClass::Default, lines);
    // The values are matched to the fields by position. The counts share one type, so two swapped
    // entries would still compile.
    return {chars.GetValue(CharAttributeType::Strength),
            skills.GetValue(SkillAttributeType::CooldownReduction),
            damage.GetDamage().size(),
            damage.GetDamageModifiers().size(),
            retaliation.GetDamage().size(),
            retaliation.GetDamageModifiers().size(),
            defense.GetTotalDefenseType(C::Lightning),
            lines.size()};
}

// Lets a failed EXPECT_EQ print the fields by name; without it GoogleTest would fall back to the
// raw bytes.
std::ostream& operator<<(std::ostream& os, const Contribution& c) {
    return os << "{strength " << c.strength << ", cooldown " << c.cooldown << ", damage " << c.damage << "+"
              << c.damageModifiers << ", retaliation " << c.retaliation << "+" << c.retaliationModifiers
              << ", lightning " << c.lightning << ", lines " << c.lines << "}";
}

TEST_F(AttributePakTest, EveryStoreLoadsFromTheOneRecord) {
    AttributePak pak;
    pak.LoadFromTable(MakeTable({}));
    EXPECT_EQ(Contribute(pak, 1), (Contribution{0, 0, 0, 0, 0, 0, 0, 0}))
        << "a record without any of the keys accumulates nothing and writes no text";

    LoadTable record;
    record.Parse(kEveryStore);
    pak.LoadFromTable(record);
    // Level 2 takes the second number of a pair, so strength 5;7 gives 7 and lightning 12;14 gives
    // 14. A key with one number serves level 2 as well, hence cooldown 10. The seven keys give
    // seven lines.
    EXPECT_EQ(Contribute(pak, 2), (Contribution{7, 10, 1, 1, 1, 1, 14, 7}));
    EXPECT_EQ(Contribute(pak, 0).lines, 0u) << "level 0 shows nothing";

    pak.LoadFromTable(MakeTable({{"defensiveLightning", "3"}}));
    EXPECT_EQ(Contribute(pak, 1), (Contribution{0, 0, 0, 0, 0, 0, 3, 1})) << "a second load replaces the first";
}

TEST_F(AttributePakTest, TextComesStoreByStoreInTheTextClass) {
    LoadTable record;
    record.Parse(std::string(kEveryStore) + "defensiveProtection = 8\n");
    AttributePak pak;
    pak.LoadFromTable(record);
    // This line is in the list before the call and has another text class, so the loop below
    // starts at index 1.
    std::vector<GameTextLine> lines{GameTextLine(GameTextClass::Default, u"kept", false)};
    pak.GetUIDisplayText(1, GameTextClass::ItemSetBonuses, lines);

    std::vector<std::string> texts;
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].textClass, GameTextClass::ItemSetBonuses);
        texts.push_back(LocalizationManager::ToChar(lines[i].text));
    }
    EXPECT_EQ(LocalizationManager::ToChar(lines[0].text), "kept") << "lines are appended";
    // The order is the pak's, not the record's: offense, defense, retaliation, character, skill,
    // with modifiers ahead of plain damage. Protection comes before lightning although its key is
    // last in the record.
    const char* starts[] = {"DamageModifierCold", "DamageSingleFormat(4)DamageFire", "DefenseAbsorptionProtection(8)",
                            "DefenseLightning", "RetaliationModifierPoison", "DamageSingleFormat(3)RetaliationPoison",
                            "CharacterStrength", "SkillCooldownReduction"};
    // Stops the test on a wrong count, since the loop would otherwise read past the end of starts.
    ASSERT_EQ(texts.size(), std::size(starts)) << ::testing::PrintToString(texts);
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i].rfind(starts[i], 0), 0u) << texts[i] << " should start with " << starts[i];
}

TEST_F(AttributePakTest, RetaliationGivesDamageAndModifiersTogether) {
    AttributePak pak;
    pak.LoadFromTable(MakeTable({{"retaliationPoisonMin", "3"}, {"retaliationPoisonModifier", "9"}}));
    CombatAttributeAccumulator acc;
    pak.GetRetaliationAttributes(acc, 1);
    ASSERT_EQ(acc.GetDamage().size(), 1u);
    EXPECT_EQ(acc.GetDamage()[0]->GetType(), C::Poison);
    ASSERT_EQ(acc.GetDamageModifiers().size(), 1u);
    EXPECT_EQ(acc.GetDamageModifiers()[0]->GetType(), C::Poison);
}

TEST_F(AttributePakTest, LoadsANamedRecord) {
    AddRecord("Records/Game/Balance.dbr", kEveryStore);
    AttributePak pak;
    pak.LoadFromDatabase("Records/Game/Balance.dbr");
    EXPECT_EQ(pak.GetRecordName(), "Records/Game/Balance.dbr");
    EXPECT_EQ(Contribute(pak, 1).lightning, 12.0f);
    EXPECT_TRUE(log.Lines().empty());

    pak.LoadFromDatabase("Records/Game/Missing.dbr");
    // The name changes even when the record is not found, and the log line names the same record.
    EXPECT_EQ(pak.GetRecordName(), "Records/Game/Missing.dbr");
    EXPECT_EQ(Contribute(pak, 1), (Contribution{0, 0, 0, 0, 0, 0, 0, 0})) << "a missing record empties the pak";
    EXPECT_TRUE(log.Contains("Records/Game/Missing.dbr"));
}

TEST_F(AttributePakTest, CopiesContributeLikeTheOriginalAndOutliveIt) {
    LoadTable record;
    record.Parse(kEveryStore);
    // Held by pointer so that it can be destroyed before the copies are read.
    auto original = std::make_unique<AttributePak>();
    original->LoadFromTable(record);
    const Contribution expected = Contribute(*original, 2);

    AttributePak copy(*original);
    AttributePak assigned;
    // The target starts out filled, so the assignment has to replace the fire defense rather than
    // add to it.
    assigned.LoadFromTable(MakeTable({{"defensiveFire", "1"}}));
    assigned = *original;
    original.reset();  // both copies must still own every attribute they use
    EXPECT_EQ(Contribute(copy, 2), expected);
    EXPECT_EQ(Contribute(assigned, 2), expected);
}

}  // namespace
}  // namespace GAME::test
