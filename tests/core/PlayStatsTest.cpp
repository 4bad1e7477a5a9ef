/*
 * Checks the play statistics of a character: counting, saving and loading, the score formula, and
 * the text read-outs. The tests feed tallies and elapsed milliseconds in and read getters,
 * designer variables or finished lines out. Time moves through Update, which also allows the next
 * Display to rebuild lines it has already built. StreamProperties both writes and reads a save,
 * depending on the stream it gets. The record of the greatest monster killed has one slot per
 * difficulty, picked by the game engine's current setting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "Engine/EventManager.h"
#include "Engine/IOStream.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PlayStats.h"
#include "Game/quests/GameEvents.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// The module runs, so the statistics ask the game engine for the difficulty.
class PlayStatsTest : public ModuleTest {
protected:
    void SendPreRun() {
        GameEvent_PreRun event;
        Singleton<EventManager>::Get()->Send(&event, "GameEvent_PreRun");
    }
    // The cast lets a test set a number outside the named difficulties, such as -1 or 1000.
    static void SetDifficulty(int difficulty) {
        gGameEngine->SetGameDifficulty(static_cast<GameDifficulty>(difficulty));
    }

    PlayStats stats;
};

TEST_F(PlayStatsTest, UpdatesTurnMillisecondsIntoWholeSecondsWithACarry) {
    std::vector<unsigned> seconds;
    // Each whole second is taken out and the rest carried: 400, 800, 1200 gives second 1 and carry
    // 200, then 600, 1000 gives second 2 and carry 0, and 1200 at the eighth update gives second
    // 3.
    for (int i = 0; i < 8; ++i) {
        stats.Update(400);
        seconds.push_back(stats.GetPlayTimeInSeconds());
        if (i == 2) {
            EXPECT_EQ(stats.GetCarryMs(), 200) << "1200 ms at the third update";
        }
    }
    EXPECT_EQ(seconds, (std::vector<unsigned>{0, 0, 1, 1, 2, 2, 2, 3}));
    for (int i = 0; i < 150; ++i) stats.Update(1000);
    EXPECT_EQ(stats.GetPlayTimeInMinutes(), 2u);
}

TEST_F(PlayStatsTest, TalliesAndDesignerVariables) {
    EXPECT_EQ(stats.GetMaxLevel(), 1u) << "a new character is level 1";
    stats.IncrementLevel();
    stats.IncrementDeaths();
    // The first argument is experience and the second the hits the kill took, so the two calls
    // give 150 experience, 2 kills and 5 inflicted hits.
    stats.IncrementKills(120, 4);
    stats.IncrementKills(30, 1);
    stats.TallyDamageInflicted(55.5f, {PlayStatsDamageType::CombatAttribute, 3});
    stats.TallyDamageInflicted(99.0f, {PlayStatsDamageType::Retaliation, 0});  // not an attack: not the greatest
    for (int i = 0; i < 130; ++i) stats.Update(1000);

    struct Case {
        const char* name;
        float value;
    } known[] = {
        {"playTimeInMinutes", 2},  {"numberOfDeaths", 1},  {"experienceFromKills", 150},
        {"numberOfKills", 2},      {"healthPotionsUsed", 0}, {"manaPotionsUsed", 0},
        {"maxLevel", 2},           {"greatestDamageInflicted", 55.5f},
    };
    for (const Case& c : known) {
        float value = -1;
        EXPECT_TRUE(stats.GetDesignerVariable(c.name, value)) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    // Names must match exactly, case and spaces included. Inflicted hits are tallied, as the last
    // check shows, but are no designer variable.
    for (const char* unknown : {"numberofkills", "numberOfKills ", "", "hitsInflicted"}) {
        float value = -7;
        EXPECT_FALSE(stats.GetDesignerVariable(unknown, value)) << unknown;
        EXPECT_EQ(value, -7) << "left untouched";
    }
    EXPECT_EQ(stats.GetHitsInflicted(), 5u);
}

TEST_F(PlayStatsTest, PotionsCountByClass) {
    // Class records outside the registry, so no real class name is taken.
    RTTI_ClassInfo health("OneShot_PotionHealth", nullptr, nullptr);
    // Derived from the health potion class, so counting has to follow the parent chain and not
    // compare just the item's own class.
    RTTI_ClassInfo largeHealth("LargeHealthPotion", &health, nullptr);
    RTTI_ClassInfo mana("OneShot_PotionMana", nullptr, nullptr);
    RTTI_ClassInfo scroll("OneShot_Scroll", nullptr, nullptr);
    // Reports whichever class record it is given. It holds a reference, so the records have to
    // outlive the items, as their earlier declaration ensures.
    struct Item : Object {
        explicit Item(const RTTI_ClassInfo& i) : info(i) {}
        const RTTI_ClassInfo& GetClassInfo() const override { return info; }
        const RTTI_ClassInfo& info;
    };
    Item a(health), b(largeHealth), c(mana), d(scroll);
    // Of the five, the first two count as health and the third as mana. The scroll and the null
    // pointer must be accepted and count as nothing.
    for (const Object* item : {static_cast<const Object*>(&a), static_cast<const Object*>(&b),
                               static_cast<const Object*>(&c), static_cast<const Object*>(&d),
                               static_cast<const Object*>(nullptr)})
        stats.IncrementPotion(item);
    EXPECT_EQ(stats.GetHealthPotionsUsed(), 2u);
    EXPECT_EQ(stats.GetManaPotionsUsed(), 1u);
}

TEST_F(PlayStatsTest, PreRunLoadsTheScoreFormulaFromItsRecord) {
    EXPECT_EQ(stats.GetScore(), 0) << "no formula yet";
    SendPreRun();  // no record: nothing happens
    EXPECT_FALSE(stats.HasScoreEquation());

    AddRecord("Records/Game/PlayerScore.dbr", "scoreEquation = (numberOfKills*10)/3\n");
    SendPreRun();
    ASSERT_TRUE(stats.HasScoreEquation());
    // A kill without experience or hits still counts as a kill, so the formula sees 2: 2 x 10 / 3
    // = 6.67, cut to 6.
    stats.IncrementKills(0, 0);
    stats.IncrementKills(0, 0);
    EXPECT_EQ(stats.GetScore(), 6) << "20/3 truncated";

    // Two kills over no deaths is a division by zero. The new text is read at the PreRun event
    // that follows.
    AddRecord("Records/Game/PlayerScore.dbr", "scoreEquation = numberOfKills/numberOfDeaths\n");
    SendPreRun();
    EXPECT_EQ(stats.GetScore(), 0) << "a value no integer holds counts as 0";

    // A formula that cannot be parsed also drops the one loaded before, so the old one is not kept
    // in its place.
    AddRecord("Records/Game/PlayerScore.dbr", "scoreEquation = numberOfKills*\n");
    SendPreRun();
    EXPECT_FALSE(stats.HasScoreEquation());
    EXPECT_TRUE(log.Contains("-=- PlayStats Equation load failure : scoreEquation"));
}

TEST_F(PlayStatsTest, ListensOnlyWhileItLives) {
    auto& events = *Singleton<EventManager>::Get();
    // The fixture's own stats may be listening already, so the counts are compared with this
    // starting number and not with 0.
    size_t before = events.GetNumHandlers("GameEvent_PreRun");
    {
        PlayStats other;
        EXPECT_EQ(events.GetNumHandlers("GameEvent_PreRun"), before + 1);
    }
    // A handler left behind would have the event manager call a destroyed object.
    EXPECT_EQ(events.GetNumHandlers("GameEvent_PreRun"), before);
}

// Writes the saved keys in their order with the stream itself, as an older
// save would hold them.
std::vector<uint8_t> SavedStatistics() {
    IOStreamWrite out;
    // The nine values all differ, so two keys swapped on reading would show up.
    uint32_t u[] = {3725, 4, 17, 900, 6, 2, 12, 40, 61};
    const char* keys[] = {"playTimeInSeconds", "numberOfDeaths",    "numberOfKills",
                          "experienceFromKills", "healthPotionsUsed", "manaPotionsUsed",
                          "maxLevel",          "numHitsReceived",   "numHitsInflicted"};
    out.BeginBlock();
    for (int i = 0; i < 9; ++i) out.StreamUInt32(keys[i], u[i]);
    float greatest = 88.25f;
    out.StreamFloat("greatestDamageInflicted", greatest);
    // One entry per difficulty: Boss0 with 10 and 1000, Boss1 with 11 and 1001, Boss2 with 12 and
    // 1002. The key texts are the same in each round, the [i] included, so only the order tells
    // the entries apart.
    for (uint32_t i = 0; i < 3; ++i) {
        std::u16string name = u"Boss" + std::u16string(1, char16_t(u'0' + i));
        uint32_t level = 10 + i, lifeAndMana = 1000 + i;
        out.StreamWString("(*greatestMonsterKilledName)[i]", name);
        out.StreamUInt32("(*greatestMonsterKilledLevel)[i]", level);
        out.StreamUInt32("(*greatestMonsterKilledLifeAndMana)[i]", lifeAndMana);
    }
    uint32_t inflicted = 7, received = 8;
    out.StreamUInt32("criticalHitsInflicted", inflicted);
    out.StreamUInt32("criticalHitsReceived", received);
    out.EndBlock();
    return out.GetBytes();
}

TEST_F(PlayStatsTest, StreamPropertiesRestoresExactlyTheSavedTallies) {
    IOStreamRead in(SavedStatistics(), IOStream::kState);
    stats.StreamProperties(&in);
    EXPECT_TRUE(in.IsUsable());
    EXPECT_EQ(stats.GetPlayTimeInSeconds(), 3725u);
    EXPECT_EQ(stats.GetDeaths(), 4u);
    EXPECT_EQ(stats.GetKills(), 17u);
    EXPECT_EQ(stats.GetExperienceFromKills(), 900u);
    EXPECT_EQ(stats.GetHealthPotionsUsed(), 6u);
    EXPECT_EQ(stats.GetManaPotionsUsed(), 2u);
    EXPECT_EQ(stats.GetMaxLevel(), 12u);
    EXPECT_EQ(stats.GetHitsReceived(), 40u);
    EXPECT_EQ(stats.GetHitsInflicted(), 61u);
    EXPECT_EQ(stats.GetGreatestDamageInflicted(), 88.25f);
    for (int d = 0; d < 3; ++d) {
        SetDifficulty(d);
        EXPECT_EQ(stats.GetGreatestMonsterKilledName(), u"Boss" + std::u16string(1, char16_t(u'0' + d)));
        EXPECT_EQ(stats.GetGreatestMonsterKilledLevel(), 10u + d);
        EXPECT_EQ(stats.GetGreatestMonsterKilledLifeAndMana(), 1000u + d);
    }
    EXPECT_EQ(stats.GetCriticalHitsInflicted(), 7u);
    EXPECT_EQ(stats.GetCriticalHitsReceived(), 8u);

    // Writing it again gives the same bytes.
    IOStreamWrite again;
    // Equal bytes fix the keys, their order and the block layout, so a change to any of them in
    // StreamProperties breaks this check.
    stats.StreamProperties(&again);
    EXPECT_EQ(again.GetBytes(), SavedStatistics());
}

TEST_F(PlayStatsTest, StreamPropertiesLeavesWhatIsNotSaved) {
    PlayStats saved;
    saved.IncrementKills(5, 2);
    // The greatest single blow is saved, but the totals by damage type are not.
    saved.TallyDamageInflicted(10, {1, 2});
    saved.TallyDamageReceived(4, {1, 2});
    saved.SkillUsed("Records/Skills/Fireball.dbr");
    saved.GainExperience(300);
    saved.UseMana(12);
    saved.Update(700);  // not a whole second: the milliseconds are not saved
    IOStreamWrite out;
    saved.StreamProperties(&out);

    IOStreamRead in(out.GetBytes(), IOStream::kState);
    stats.StreamProperties(&in);
    EXPECT_EQ(stats.GetKills(), 1u);
    EXPECT_EQ(stats.GetGreatestDamageInflicted(), 10.0f);
    EXPECT_TRUE(stats.GetDamageInflicted().empty());
    EXPECT_TRUE(stats.GetSkillsUsed().empty());
    EXPECT_EQ(stats.GetExperienceGained(), 0);
    EXPECT_EQ(stats.GetManaUsed(), 0.0f);
    // 700 + 400 = 1100 would reach a second had the carry been saved. Loading leaves it out, so
    // 400 ms is not enough.
    stats.Update(400);
    EXPECT_EQ(stats.GetPlayTimeInSeconds(), 0u);
}

TEST_F(PlayStatsTest, DamagedSaveIsLoggedAndKeepsValues) {
    std::vector<uint8_t> bytes = SavedStatistics();
    // Half the bytes keep the play time, which is written first, and lose the critical hits, which
    // are written last.
    bytes.resize(bytes.size() / 2);
    IOStreamRead in(bytes, IOStream::kState);
    stats.StreamProperties(&in);
    EXPECT_EQ(stats.GetPlayTimeInSeconds(), 3725u) << "what was read before the damage";
    EXPECT_EQ(stats.GetCriticalHitsReceived(), 0u) << "past the damage: unchanged";
    EXPECT_TRUE(log.Contains("PlayStats: the saved statistics are damaged"));
}

TEST_F(PlayStatsTest, DifficultyOutsideTheEntriesIsIgnored) {
    stats.SetGreatestMonsterKilledName(u"Brute");
    stats.SetGreatestMonsterKilledLevel(20);
    stats.SetGreatestMonsterKilledLifeAndMana(5000);
    // The slots are 0 to 2, so 3 is the first number past the end. Writes must go nowhere and
    // reads give empty values instead of touching another slot.
    for (int bad : {3, -1, 1000}) {
        SetDifficulty(bad);
        stats.SetGreatestMonsterKilledName(u"Ignored");
        stats.SetGreatestMonsterKilledLevel(99);
        stats.SetGreatestMonsterKilledLifeAndMana(1);
        EXPECT_EQ(stats.GetGreatestMonsterKilledName(), u"") << bad;
        EXPECT_EQ(stats.GetGreatestMonsterKilledLevel(), 0u) << bad;
        EXPECT_EQ(stats.GetGreatestMonsterKilledLifeAndMana(), 0u) << bad;
    }
    SetDifficulty(0);
    EXPECT_EQ(stats.GetGreatestMonsterKilledName(), u"Brute");
    EXPECT_EQ(stats.GetGreatestMonsterKilledLevel(), 20u);
    EXPECT_EQ(stats.GetGreatestMonsterKilledLifeAndMana(), 5000u);
}

TEST_F(PlayStatsTest, AKillAtLegendaryIsSavedAndReadBackInTheLegendarySlot) {
    SetDifficulty(GameDifficulty_Legendary);
    stats.SetGreatestMonsterKilledName(u"Brute");
    stats.SetGreatestMonsterKilledLevel(42);
    stats.SetGreatestMonsterKilledLifeAndMana(9000);
    IOStreamWrite out;
    stats.StreamProperties(&out);

    PlayStats loaded;
    IOStreamRead in(out.GetBytes(), IOStream::kState);
    loaded.StreamProperties(&in);
    ASSERT_TRUE(in.IsUsable());
    EXPECT_EQ(loaded.GetGreatestMonsterKilledName(), u"Brute");
    EXPECT_EQ(loaded.GetGreatestMonsterKilledLevel(), 42u);
    EXPECT_EQ(loaded.GetGreatestMonsterKilledLifeAndMana(), 9000u);
    for (int other : {GameDifficulty_Normal, GameDifficulty_Epic}) {
        SetDifficulty(other);
        EXPECT_EQ(loaded.GetGreatestMonsterKilledName(), u"") << other;
        EXPECT_EQ(loaded.GetGreatestMonsterKilledLevel(), 0u) << other;
    }
}

TEST_F(PlayStatsTest, DisplayShowsTheRealTimeLines) {
    AddRecord("Records/Game/PlayerScore.dbr", "scoreEquation = numberOfKills*100\n");
    SendPreRun();
    // The hits below land in second 7 and the later ones in second 67, far outside the window of
    // the damage rate.
    for (int i = 0; i < 7; ++i) stats.Update(1000);
    stats.TallyDamageInflicted(20, {2, 0});
    stats.TallyDamageInflicted(30, {1, 4});
    stats.IncrementKills(0, 0);
    stats.SkillUsed("Zap");
    stats.SkillUsed("Bolt");
    stats.SkillUsed("Zap");
    stats.GainLife(12.5f, PlayStatsLifeType::Potion);
    stats.GainLife(2.25f, PlayStatsLifeType::Regeneration);
    stats.SetShieldBlockChance(35);
    for (int i = 0; i < 60; ++i) stats.Update(1000);
    stats.TallyDamageInflicted(15, {1, 0});
    stats.TallyDamageInflicted(5, {1, 0});
    stats.Update(10);  // the read-out reflects the latest tallies

    stats.Display();
    std::vector<std::string> expected = {
        "Play Statistics:",
        "    Play Time:           1 min 7 sec",
        "    Total Score:         100",
        "    Number of deaths:    0",
        "    Number of kills:     1",
        "    Health potions used: 0",
        "    Mana potions used:   0",
        "    Max. level achieved: 1",
        "",
        "    Damage per second: 4.00",  // (15 + 5) x 0.2; the hits of second 7 are a minute old
        "",
        "    Skills Used:",
        "        Bolt : 1",
        "        Zap : 2",
        "    Life healed: 14.75",
        "    Shield block chance    : 35.00",
    };
    EXPECT_EQ(gEngine->GetStatisticTexts(), expected);

    // The shield line exists only while a chance is set, so the list gets one line shorter, though
    // not before the next rebuild.
    stats.DisableShieldBlockChance();
    stats.Display();  // not rebuilt until the next update
    EXPECT_EQ(stats.GetRealTimeLines().size(), expected.size());
    stats.Update(10);
    stats.Display();
    EXPECT_EQ(stats.GetRealTimeLines().size(), expected.size() - 1);
}

TEST_F(PlayStatsTest, RecentDamageWithinFiveSecondsCountsTowardsDamagePerSecond) {
    // At second 7 the blow of second 2 is exactly five seconds old and still counts, while the one
    // of second 0 is too old. Retaliation damage, category 2, counts as well.
    stats.TallyDamageInflicted(1000, {1, 0});  // second 0
    for (int i = 0; i < 2; ++i) stats.Update(1000);
    stats.TallyDamageInflicted(40, {1, 0});  // second 2
    for (int i = 0; i < 5; ++i) stats.Update(1000);
    stats.TallyDamageInflicted(20, {2, 0});  // second 7
    stats.Display();
    EXPECT_EQ(stats.GetRealTimeLines()[9], "    Damage per second: 12.00") << "(40 + 20) x 0.2";
}

TEST_F(PlayStatsTest, AMinuteOfHitsKeepsOnlyTheLastSecondsForDamagePerSecond) {
    // The final update moves the clock to second 60, which has no hits yet, so the five-second
    // window reaches back to second 55: 5 x 30 = 150.
    for (int second = 0; second < 60; ++second) {
        for (int hit = 0; hit < 3; ++hit) stats.TallyDamageInflicted(10, {1, 0});
        stats.Update(1000);
    }
    stats.Display();
    EXPECT_EQ(stats.GetRealTimeLines()[9], "    Damage per second: 30.00") << "seconds 55 to 59: 150 x 0.2";
}

TEST_F(PlayStatsTest, BurstsOfHitsOfManyTypesKeepEveryTotalAndTheRecentSum) {
    // Half a minute of a few hits a second, then bursts of 25 to 29, over
    // fifteen damage types, more than the tallies remember at once: the
    // recent blows wrap around their room and outgrow it while wrapped. The
    // read-out after each second counts that second and the four before it.
    std::map<PlayStatsDamageType, float> totals;
    std::vector<float> perSecond;
    for (int second = 0; second < 40; ++second) {
        const int hits = second < 30 ? 3 + second % 4 : 25 + second % 5;
        perSecond.push_back(0.0f);
        for (int hit = 0; hit < hits; ++hit) {
            // Since 3 and 5 share no factor, 15 hits in a row run through all fifteen pairs.
            const PlayStatsDamageType type(1 + hit % 3, hit % 5);
            // Small whole numbers add up exactly as floats, so the totals can be compared with
            // plain equality at the end.
            const float amount = static_cast<float>(1 + hit % 4);
            stats.TallyDamageInflicted(amount, type);
            totals[type] += amount;
            perSecond.back() += amount;
        }
        stats.Update(1000);
        float recent = 0.0f;
        // Second 0 has hits of 1, 2 and 3, giving 6 x 0.2 = 1.20. Second 1 adds 10 for 16 x 0.2 =
        // 3.20.
        for (int s = std::max(0, second - 4); s <= second; ++s) recent += perSecond[s];
        char line[64];
        std::snprintf(line, sizeof line, "    Damage per second: %0.2f", recent * 0.2);
        stats.Display();
        ASSERT_EQ(stats.GetRealTimeLines()[9], line) << "second " << second;
    }
    EXPECT_EQ(stats.GetDamageInflicted(), totals);
}

TEST_F(PlayStatsTest, DumpWritesRealTimeThenLogLines) {
    // Over the 10 seconds run below, 2 kills give 0.20 a second and 5 hits give 2.50 a kill, while
    // 20 damage gives 2.00 and 50 experience 5.00 a second.
    stats.IncrementKills(0, 3);
    stats.IncrementKills(0, 2);
    stats.TallyDamageInflicted(20, {PlayStatsDamageType::Retaliation, 0});
    stats.TallyDamageReduction(6, PlayStatsDamageReductionType::Blocked);
    stats.GainExperience(50);
    stats.IMissed();
    for (int i = 0; i < 10; ++i) stats.Update(1000);
    // Earlier messages would shift the positions checked below.
    log.Clear();
    stats.Dump();
    std::vector<std::string> texts = log.Texts(0);
    ASSERT_EQ(texts.size(), stats.GetRealTimeLines().size() + stats.GetLogLines().size());
    EXPECT_EQ(texts.front(), "Play Statistics:");
    EXPECT_EQ(texts[stats.GetRealTimeLines().size()], "    Kills per second (whole game): 0.20");
    for (const char* line : {"    Average hits per kill: 2.50", "         Retaliation::Unknown 2.00",
                             "         Retaliation::Unknown 20.00", "    Damage Inflicted (total)   20.00",
                             "         Blocked 6.00", "         Gained per second 5.00", "   Player misses:  1"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line;
}

TEST(PlayStatsDamageType, TextNamesCategoryAndType) {
    // A type number without a name keeps its category's name, as with 33, while categories 0 and 8
    // have no name at all.
    struct Case {
        PlayStatsDamageType type;
        const char* text;
    } cases[] = {
        {{1, 6}, "CombatAttributeType::Fire"}, {{1, 33}, "CombatAttributeType::Unknown"},
        {{2, 0}, "Retaliation::Unknown"},      {{4, 0}, "RacialBonus::Unknown"},
        {{7, 9}, "BuffSelf::Unknown"},         {{0, 0}, "Unknown::Unknown"},
        {{8, 0}, "Unknown::Unknown"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.type.ToString(), c.text);
    EXPECT_STREQ(GetPlayStatsDamageReductionName(PlayStatsDamageReductionType::AbsorbtionProtection),
                 "AbsorbtionProtection");
    EXPECT_STREQ(GetPlayStatsLifeName(PlayStatsLifeType::Shrine), "Shrine");
}

}  // namespace
}  // namespace GAME::test
