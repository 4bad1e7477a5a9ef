/*
 * Drives the experience rules of a character end to end: gaining and losing experience, spending
 * points, loading the level table and streaming the counters. A test writes a creature record,
 * lets the object manager build a Character from it, and then works on that character's
 * ExperienceLevelControl. Two recorders in the fixture, one for skill-up events and one for calls
 * to the user interface, show the side effects of a level gained. The expected totals are worked
 * out from the table's formula, so a change to the shared level table changes the numbers here.
 */
#include "Game/characters/ExperienceLevelControl.h"

#include <gtest/gtest.h>

#include "Engine/EventManager.h"
#include "Engine/GameInfo.h"
#include "Engine/IOStream.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/quests/GameEvents.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingUI.h"

namespace GAME::test {
namespace {

// Characters on the test records' level table: "playerLevel * 100" to level
// 10, 2 modifier and 1 skill point a level, 3 skill points to begin with.
class ExperienceLevelControlTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseTestRecords();
        InitializeObjects();
        gGameEngine->SetUI(&ui);
        // Switched on because each level gained asks for a save only as an automatic one; the
        // SaveGame counts below depend on it.
        gGameEngine->SetAutoSave(true);
        Singleton<EventManager>::Get()->Register("GameEvent_PlayerSkillUp", &skillUps);
    }
    void TearDown() override {
        // The event manager was handed the address of a fixture member, so the handler has to come
        // off before the fixture is destroyed.
        Singleton<EventManager>::Get()->UnRegister("GameEvent_PlayerSkillUp", &skillUps);
        ShutdownObjects();
        EngineTest::TearDown();
    }
    // Each call writes the same record path again. A second call in one test therefore builds from
    // the new keys, while the character made earlier keeps the values it was loaded with.
    Character* Make(const std::string& keys = "levelFileName = Records/Creatures/LevelTable.dbr\n") {
        AddRecord("Records/Creatures/Hero.dbr", "Class = Character\n" + keys);
        return Objects().CreateObjectFromFile<Character>("Records/Creatures/Hero.dbr");
    }

    // Keeps the sender's id of each event, so one comparison checks both the number of events and
    // whom they concern. The cast is unchecked and holds because the handler is registered under
    // the name of this one event.
    struct SkillUps : EventHandlerInterface {
        std::vector<uint32_t> ids;
        void HandleEvent(const GameEvent* event) override {
            ids.push_back(static_cast<const GameEvent_PlayerSkillUp*>(event)->objectId);
        }
    } skillUps;
    RecordingUI ui;
};

TEST_F(ExperienceLevelControlTest, ExperienceForThreeLevelsGivesThreeLevelsAtOnce) {
    Character* c = Make();
    ExperienceLevelControl& xp = c->GetExperienceLevelControl();
    EXPECT_EQ(xp.GetSkillPoints(), 3u) << "the table's initial skill points";
    EXPECT_EQ(xp.GetNextLevelExperience(), 100u);
    EXPECT_EQ(xp.GetCurrentLevelExperience(), 0u);

    // 350 passes the thresholds 100, 200 and 300, which makes level 4. Three levels bring 3 * 2 =
    // 6 modifier points, and 3 * 1 skill points on top of the initial 3.
    EXPECT_TRUE(xp.ReceiveExperience(350));
    EXPECT_EQ(xp.GetCharLevel(), 4u);
    EXPECT_EQ(xp.GetExperiencePoints(), 350u);
    EXPECT_EQ(xp.GetModifierPoints(), 6u);
    EXPECT_EQ(xp.GetSkillPoints(), 6u);
    EXPECT_EQ(skillUps.ids, std::vector<uint32_t>(3, c->GetObjectId())) << "one skill-up event a level";
    EXPECT_EQ(ui.Count("SaveGame"), 3) << "one automatic save a level";
    EXPECT_EQ(c->GetLastLevelExperience(), 300u);
    EXPECT_EQ(c->GetNextLevelExperience(), 400u);

    // 350 + 49 = 399 is one short of the 400 that level 5 needs. The result tells whether a level
    // was gained, so it is false here.
    EXPECT_FALSE(xp.ReceiveExperience(49));
    EXPECT_EQ(xp.GetCharLevel(), 4u);
}

TEST_F(ExperienceLevelControlTest, AtTheMaximumLevelExperienceIsDiscarded) {
    ExperienceLevelControl& xp = Make()->GetExperienceLevelControl();
    // Level n starts at (n - 1) * 100, so level 10 starts at 900. The rest of the 100000 is
    // dropped, not stored.
    xp.ReceiveExperience(100000);
    EXPECT_EQ(xp.GetCharLevel(), 10u);
    EXPECT_TRUE(xp.IsMaxLevel());
    EXPECT_EQ(xp.GetExperiencePoints(), 900u) << "held at the start of the last level";
    EXPECT_FALSE(xp.ReceiveExperience(5000));
    EXPECT_EQ(xp.GetExperiencePoints(), 900u);
}

TEST_F(ExperienceLevelControlTest, ALossNeverTakesALevelAway) {
    ExperienceLevelControl& xp = Make()->GetExperienceLevelControl();
    xp.ReceiveExperience(350);
    xp.LoseExperience(20);
    EXPECT_EQ(xp.GetExperiencePoints(), 330u);
    // 330 - 100 would be 230, below the 300 where level 4 starts, so the loss stops there.
    xp.LoseExperience(100);
    EXPECT_EQ(xp.GetExperiencePoints(), 300u) << "stops at the start of level 4";
    // More than the character holds: a plain 32-bit unsigned subtraction from 300 would wrap round
    // to 294967596 instead of stopping at the floor.
    xp.LoseExperience(4000000000u);
    EXPECT_EQ(xp.GetExperiencePoints(), 300u);
    EXPECT_EQ(xp.GetCharLevel(), 4u);
}

TEST_F(ExperienceLevelControlTest, WithoutALevelTableExperienceNeverRaisesTheLevel) {
    // With no levelFileName there is no formula and the maximum level is 0, so the experience is
    // dropped just as at the top of a table.
    ExperienceLevelControl& xp = Make("")->GetExperienceLevelControl();
    EXPECT_EQ(xp.GetMaxLevel(), 0u);
    EXPECT_FALSE(xp.ReceiveExperience(100000));
    EXPECT_EQ(xp.GetCharLevel(), 1u);
    EXPECT_EQ(xp.GetExperiencePoints(), 0u);
    EXPECT_TRUE(skillUps.ids.empty());
}

TEST_F(ExperienceLevelControlTest, TheRecordSetsTheStartAndTheLevelFollowsTheDifficulty) {
    // Epic picks the second entry of charLevel, which is 5. The record's 450 points fit that
    // level, which runs from 400 to 500.
    gEngine->GetGameInfo()->SetDifficulty(GameDifficulty_Epic);
    ExperienceLevelControl& xp = Make("levelFileName = Records/Creatures/LevelTable.dbr\ncharLevel = 3;5;7\n"
                                      "experiencePoints = 450\nmodifierPoints = 2\nskillPoints = 9\n")
                                     ->GetExperienceLevelControl();
    EXPECT_EQ(xp.GetCharLevel(), 5u);
    EXPECT_EQ(xp.GetExperiencePoints(), 450u);
    EXPECT_EQ(xp.GetModifierPoints(), 2u);
    EXPECT_EQ(xp.GetSkillPoints(), 9u) << "the record's points win over the table's initial ones";

    gEngine->GetGameInfo()->SetDifficulty(GameDifficulty_Legendary);
    // Legendary needs a third entry. With only one in the list the level falls back to 1; the last
    // entry, 3, is not used in its place.
    EXPECT_EQ(Make("charLevel = 3\n")->GetCharLevel(), 1u) << "a list too short for the difficulty";

    // Spending: each increment costs one point; none left gives 0.
    EXPECT_EQ(xp.IncrementBaseStrength(), 4u);
    EXPECT_EQ(xp.IncrementBaseLife(), 40u);
    // These calls still act on the first character. Strength and life used up the record's 2
    // points, so mana gets nothing and the count stays at 0 instead of wrapping below it.
    EXPECT_EQ(xp.IncrementBaseMana(), 0u);
    EXPECT_EQ(xp.GetModifierPoints(), 0u);
}

TEST_F(ExperienceLevelControlTest, LevelOneBeginsAtNoExperienceWhateverTheFormula) {
    // The start of level n is the formula with playerLevel = n - 1. Level 1 would start at 0 * 100
    // + 50 = 50, which would put a new character with 0 points below its own level.
    AddRecord("Records/Creatures/Offset.dbr", "experienceLevelEquation = (playerLevel * 100) + 50\nmaxPlayerLevel = 5\n");
    ExperienceLevelControl& xp = Make("levelFileName = Records/Creatures/Offset.dbr\n")->GetExperienceLevelControl();
    EXPECT_EQ(xp.GetCurrentLevelExperience(), 0u);
    EXPECT_EQ(xp.GetNextLevelExperience(), 150u);
    // Reaching a threshold exactly is enough: 150 is the start of level 2.
    xp.ReceiveExperience(150);
    EXPECT_EQ(xp.GetCurrentLevelExperience(), 150u);
    EXPECT_TRUE(skillUps.ids.empty()) << "no skill points a level: no event";
    EXPECT_EQ(ui.Count("SaveGame"), 1) << "the save request comes all the same";

    log.Clear();
    xp.DumpExperienceLevels();
    // The dump prints the formula's raw values, so level 1 shows 50 here although
    // GetCurrentLevelExperience answers 0 for it.
    EXPECT_EQ(log.Texts(0), (std::vector<std::string>{
                                "Level                       Experience", "--------------------------------------",
                                "  1                                    50",
                                "  2                                   150",
                                "  3                                   250",
                                "  4                                   350",
                                "  5                                   450",
                                "--------------------------------------"}));
}

TEST_F(ExperienceLevelControlTest, ABadFormulaIsLoggedAndDropped) {
    AddRecord("Records/Creatures/Broken.dbr", "experienceLevelEquation = (playerLevel * \nmaxPlayerLevel = 5\n");
    // The bracket is never closed, so the formula cannot be loaded. The character is still made,
    // and its next level reads as 0.
    ExperienceLevelControl& xp = Make("levelFileName = Records/Creatures/Broken.dbr\n")->GetExperienceLevelControl();
    EXPECT_TRUE(log.Contains("-=- Experience Level Control Equation load failure : experienceEquation "));
    EXPECT_EQ(xp.GetNextLevelExperience(), 0u);
    float value = 0;
    // The name playerLevel is still answered without a usable formula; a name the control does not
    // know is reported by false.
    EXPECT_TRUE(xp.GetDesignerVariable("playerLevel", value));
    EXPECT_FALSE(xp.GetDesignerVariable("monsterLevel", value));
}

TEST_F(ExperienceLevelControlTest, ANegativeMaximumLevelIsLoggedAndGivesNoLevels) {
    // The formula itself is good, so it is the maximum alone that blocks the gain. Taken as an
    // unsigned number, -3 would be 4294967293 levels.
    AddRecord("Records/Creatures/Negative.dbr", "experienceLevelEquation = playerLevel * 100\nmaxPlayerLevel = -3\n");
    ExperienceLevelControl& xp = Make("levelFileName = Records/Creatures/Negative.dbr\n")->GetExperienceLevelControl();
    EXPECT_TRUE(log.Contains("maxPlayerLevel -3"));
    EXPECT_EQ(xp.GetMaxLevel(), 0u) << "not wrapped round to about 4 billion";
    EXPECT_FALSE(xp.ReceiveExperience(1000));
    EXPECT_EQ(xp.GetCharLevel(), 1u);
}

TEST_F(ExperienceLevelControlTest, TheStreamCarriesTheFourCounters) {
    ExperienceLevelControl& xp = Make()->GetExperienceLevelControl();
    xp.ReceiveExperience(250);
    // 250 experience gives level 3 with 4 modifier and 3 + 2 = 5 skill points. Spending one leaves
    // 4, a number that the level alone would not produce.
    xp.SubtractSkillPoint();
    IOStreamWrite out;
    xp.StreamProperties(&out);

    // The receiver has no level table, so it cannot work the counters out for itself: what it
    // shows afterwards came from the stream.
    ExperienceLevelControl& in = Make("")->GetExperienceLevelControl();
    IOStreamRead read(out.GetBytes(), IOStream::kState);
    in.StreamProperties(&read);
    EXPECT_EQ(in.GetCharLevel(), 3u);
    EXPECT_EQ(in.GetExperiencePoints(), 250u);
    EXPECT_EQ(in.GetModifierPoints(), 4u);
    EXPECT_EQ(in.GetSkillPoints(), 4u);
}

}  // namespace
}  // namespace GAME::test
