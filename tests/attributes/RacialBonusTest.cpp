/*
 * Checks how a racial bonus is built from a record, added to damage and defence, and turned into
 * text. Each test makes the bonus through one of the two factories, from a table in memory or a
 * named record, then asks it for values by level, counted from 1. Matching is tested against lists
 * of race names, and display through tags set in the localization manager. The last test runs on a
 * different fixture, because there the race names come from the game engine's tags and not from
 * the race name itself.
 */
#include "Game/attributes/RacialBonus.h"

#include <gtest/gtest.h>

#include <string>

#include "Engine/LocalizationManager.h"
#include "tests/attributes/AttributeTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using Races = std::vector<std::string>;

class RacialBonusTest : public EngineTest {};

// Keeps only the text of each line; the text class is lost here, so a test that cares about it has
// to look at the lines themselves.
std::vector<std::string> Texts(const std::vector<GameTextLine>& lines) {
    std::vector<std::string> texts;
    for (const GameTextLine& line : lines) texts.push_back(LocalizationManager::ToChar(line.text));
    return texts;
}

TEST_F(RacialBonusTest, FactoriesGiveNoObjectWithoutABonus) {
    // A table with other attributes but no racial keys counts as no bonus, so callers must expect
    // null as a normal answer.
    EXPECT_EQ(RacialBonus::CreateFromTable(MakeTable({{"characterStrength", "5"}})), nullptr);
    EXPECT_EQ(RacialBonus::CreateFromFile(""), nullptr);
    EXPECT_EQ(RacialBonus::CreateFromFile("Records/Missing.dbr"), nullptr);

    AddRecord("Records/Sword.dbr", "racialBonusRace = Undead\nracialBonusPercentDamage = 20\n");
    std::unique_ptr<RacialBonus> bonus = RacialBonus::CreateFromFile("Records/Sword.dbr");
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->GetRaces(), Races{"Undead"});
    EXPECT_EQ(bonus->GetPercentDamage(1), 20.0f);
}

TEST_F(RacialBonusTest, MatchingRacesAddTheLevelsValuesOnce) {
    // Lists hold one entry per level: level 2 reads 20 from "10;20;30" and 6 from "5;6", while the
    // single "4" serves each level from 1 up.
    std::unique_ptr<RacialBonus> bonus = RacialBonus::CreateFromTable(
        MakeTable({{"racialBonusRace", "Undead;Beast"},
                   {"racialBonusPercentDamage", "10;20;30"},
                   {"racialBonusAbsoluteDamage", "4"},
                   {"racialBonusPercentDefense", "5;6"},
                   {"racialBonusAbsoluteDefense", "1;2;3"}}));
    ASSERT_NE(bonus, nullptr);
    struct Case {
        Races races;
        unsigned int level;
        RacialBonus_Damage damage;
        RacialBonus_Defense defense;
        const char* why;
    } cases[] = {
        {{"Beast"}, 2, {20, 4}, {6, 2}, "one race matches"},
        {{"undead"}, 2, {0, 0}, {0, 0}, "letter case matters"},
        {{"Undead", "Beast"}, 1, {10, 4}, {5, 1}, "two matching races add once"},
        {{"Beast"}, 7, {30, 4}, {6, 3}, "past the lists' ends, their last entries"},
        {{"Beast"}, 0, {0, 0}, {0, 0}, "level 0 adds nothing"},
        {{}, 1, {0, 0}, {0, 0}, "no races, no match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Starting from 1 and not 0 tells adding from overwriting: at level 2 a match must leave
        // 21, and a case without a match must leave the 1 untouched.
        RacialBonus_Damage damage{1, 1};
        RacialBonus_Defense defense{1, 1};
        bonus->ContributeDamage(c.races, damage, c.level);
        bonus->ContributeDefense(c.races, defense, c.level);
        EXPECT_EQ(damage.percent, 1 + c.damage.percent) << "added to what the record held";
        EXPECT_EQ(damage.absolute, 1 + c.damage.absolute);
        EXPECT_EQ(defense.percent, 1 + c.defense.percent);
        EXPECT_EQ(defense.absolute, 1 + c.defense.absolute);
    }
}

TEST_F(RacialBonusTest, TextShowsOneLinePerRaceAndValue) {
    // Level 1 has 20 and 0, level 2 has 20 and 3, level 3 has 25 and again 3, so each step up
    // changes exactly one of the two values.
    std::unique_ptr<RacialBonus> bonus = RacialBonus::CreateFromTable(
        MakeTable({{"racialBonusRace", "Undead;Beast"},
                   {"racialBonusPercentDamage", "20;20;25"},
                   {"racialBonusAbsoluteDefense", "0;3"}}));
    ASSERT_NE(bonus, nullptr);
    // Only Undead gets a tag, so Beast shows under its raw name.
    LocalizationManager::Instance()->SetTag("Undead", "undead");
    LocalizationManager::Instance()->SetTag("RacialBonusPercentDamage", "+%g%% damage to %ls");

    std::vector<GameTextLine> lines;
    bonus->GetUIDisplayText(1, GameTextClass::ItemRelicBonus, lines);
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"+20% damage to undead", "+20% damage to Beast"}))
        << "a zero value shows nothing; the race's name as the text table has it";
    for (const GameTextLine& line : lines) EXPECT_EQ(line.textClass, GameTextClass::ItemRelicBonus);

    lines.clear();
    bonus->GetUINextDisplayText(1, 2, GameTextClass::Default, lines);
    // The defence value has no format tag here, so the expected text is the tag's name with its
    // arguments in brackets.
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"RacialBonusAbsoluteDefense(3,undead)",
                                                      "RacialBonusAbsoluteDefense(3,Beast)"}))
        << "only the value that changes, at the next level";
    lines.clear();
    bonus->GetUINextDisplayText(2, 3, GameTextClass::Default, lines);
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"+25% damage to undead", "+25% damage to Beast"}));
}

class RacialBonusInGameTest : public ModuleTest {};

TEST_F(RacialBonusInGameTest, RaceNamesComeFromTheGameEnginesPluralTags) {
    std::unique_ptr<RacialBonus> bonus = RacialBonus::CreateFromTable(
        MakeTable({{"racialBonusRace", "Undead;NoSuchRace"}, {"racialBonusAbsoluteDamage", "8"}}));
    ASSERT_NE(bonus, nullptr);
    // Undead is looked up under a numbered plural tag here, and a race the engine does not know
    // yields noTagUnknownRace but still gets its line.
    LocalizationManager::Instance()->SetTag("tagRace06P", "the undead");
    std::vector<GameTextLine> lines;
    bonus->GetUIDisplayText(1, GameTextClass::Default, lines);
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"RacialBonusAbsoluteDamage(8,the undead)",
                                                      "RacialBonusAbsoluteDamage(8,noTagUnknownRace)"}));
}

}  // namespace
}  // namespace GAME::test
