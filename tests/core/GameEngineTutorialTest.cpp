// The tutorial pages that the frame unlocks from counters, fed by what the
// main player really does: picking items up, drinking, dying, leaving points
// unspent, learning skills.
#include <gtest/gtest.h>

#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/items/Item.h"
#include "Game/items/OneShot.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/skills/SkillManager.h"
#include "tests/support/PlayerWorld.h"
#include "tests/support/SkillSupport.h"

namespace GAME::test {
namespace {

class TutorialCounters : public PlayerWorldTest {
protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        AddRecord("Records/Items/Health.dbr", "Class = OneShot_PotionHealth\n");
        AddRecord("Records/Items/Plain.dbr", "Class = Item\n");
        // Made from its record as the game makes it (its loading names the inventory's owner).
        AddRecord("Records/Test/Tutorial/Hero.dbr", "Class = Player\n");
        player = Objects().CreateObjectFromFile<Player>("Records/Test/Tutorial/Hero.dbr");
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(gEngine->GetWorld()->AddEntity(player, WorldCoords(At(20, 0, 20))));
        player->SetIsControllingCharacter(true);
        gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
        gGameEngine->ResetTutorialState();
    }
    Item* PickUp(const char* record) {
        Item* item = Objects().CreateObjectFromFile<Item>(record);
        player->GetInventory().AddItemToInventory(item->GetObjectId(), false);
        return item;
    }
    static bool Unlocked(unsigned int page) { return gGameEngine->IsTutorialPageUnlocked(page); }
};

// Page 30: a player who died three times with a potion picked up and never drunk.
TEST_F(TutorialCounters, DeathsWithAnUndrunkPotionUnlockThePotionReminder) {
    struct Case {
        int deaths;
        bool pickUp, drink;
        bool page30;
        const char* why;
    } cases[] = {
        {3, true, false, true, "three deaths, a potion carried and never drunk"},
        {2, true, false, false, "two deaths are not enough"},
        {3, true, true, false, "the potion was drunk"},
        {3, false, false, false, "no potion picked up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        gGameEngine->ResetTutorialState();
        if (c.pickUp) {
            Item* potion = PickUp("Records/Items/Health.dbr");
            EXPECT_TRUE(Unlocked(13)) << "the potion page comes with the pick-up";
            if (c.drink) static_cast<OneShot_Potion*>(potion)->Use(player);
        }
        for (int i = 0; i < c.deaths; ++i) player->CharacterIsDying();
        EXPECT_EQ(Unlocked(23), c.deaths > 0) << "the death page comes with the first death";
        gGameEngine->Update(1);
        EXPECT_EQ(Unlocked(30), c.page30);
    }
}

// Page 28: sixteen items picked up, long before ten minutes of play.
TEST_F(TutorialCounters, TheSixteenthItemPickedUpUnlocksTheInventoryPage) {
    for (int i = 0; i < 15; ++i) PickUp("Records/Items/Plain.dbr");
    gGameEngine->Update(1);
    EXPECT_FALSE(Unlocked(28));
    PickUp("Records/Items/Plain.dbr");
    gGameEngine->Update(1);
    EXPECT_TRUE(Unlocked(28));
}

// Page 31: skill or attribute points left unspent for more than ten minutes;
// spending them restarts the wait.
TEST_F(TutorialCounters, PointsLeftUnspentForTenMinutesUnlockTheirPage) {
    ASSERT_EQ(player->GetModifierPoints(), 0u);
    player->AddSkillPoints(1);
    gGameEngine->Update(599999);
    player->SubtractSkillPoint();  // spent in the last millisecond
    gGameEngine->Update(1);
    player->AddSkillPoints(1);
    gGameEngine->Update(2);
    EXPECT_FALSE(Unlocked(31)) << "the wait restarted when the point was spent";
    gGameEngine->Update(600000);
    EXPECT_TRUE(Unlocked(31));

    gGameEngine->ResetTutorialState();
    player->SubtractSkillPoint();
    player->AddModifierPoints(2);
    gGameEngine->Update(600000);
    EXPECT_FALSE(Unlocked(31)) << "exactly ten minutes is not more";
    gGameEngine->Update(1);
    EXPECT_TRUE(Unlocked(31)) << "attribute points wait the same";
}

// Pages 29 and 32 read the skills the player's own update reports.
TEST_F(TutorialCounters, ThePlayersUpdateReportsItsSkillPointsToTheFrame) {
    AddRecord("Records/Skills/Mastery.dbr", "Class = Skill_Mastery\nskillMaxLevel = 32\n");
    SkillManager& skills = player->GetSkillManager();
    ASSERT_NE(LoadSkill(skills, "Records/Skills/Mastery.dbr", 9), 0u);
    ASSERT_EQ(skills.GetNumMasteryPoints(), 9u);
    ASSERT_EQ(skills.GetNumRegularSkillPoints(), 0u);
    gGameEngine->Update(1);
    EXPECT_FALSE(Unlocked(32)) << "the frame has not heard from the player yet";
    player->UpdateSelf(1);
    gGameEngine->Update(1);
    EXPECT_TRUE(Unlocked(32)) << "nine mastery points and no other skill";
}

// Page 29: points in regular skills (under a mastery) while the hot slots
// stay as they came, for five minutes.
TEST_F(TutorialCounters, SkillsWithUntouchedHotSlotsUnlockTheHotSlotPage) {
    AddRecord("Records/Skills/Warfare.dbr", "Class = Skill_Mastery\nskillMaxLevel = 32\n");
    AddRecord("Records/Skills/Strike.dbr", "Class = Skill_Passive\nskillMaxLevel = 32\n");
    SkillManager& skills = player->GetSkillManager();
    uint32_t mastery = 0, base = 0;
    ASSERT_NE(skills.CreateAndLoadSkill("Records/Skills/Warfare.dbr", 1, mastery, base), 0u);
    ASSERT_NE(skills.CreateAndLoadSkill("Records/Skills/Strike.dbr", 1, mastery, base), 0u);
    ASSERT_EQ(skills.GetNumRegularSkillPoints(), 1u);
    player->UpdateSelf(1);
    gGameEngine->Update(299999);
    EXPECT_FALSE(Unlocked(29));
    gGameEngine->Update(1);
    EXPECT_TRUE(Unlocked(29)) << "at exactly five minutes";
}

}  // namespace
}  // namespace GAME::test
