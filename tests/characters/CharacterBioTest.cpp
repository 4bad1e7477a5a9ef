#include "Game/characters/CharacterBio.h"

#include <gtest/gtest.h>

#include <memory>

#include "Game/attributes/CombatAttributeAccumulator.h"

#include "Game/characters/Character.h"
#include "Game/items/Bonus.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class CharacterBioTest : public EngineTest {
protected:
    // A character with the game's regeneration record and full life and mana.
    Character* Make(const std::string& regen) {
        AddRecord("Records/Game/HealthManaRegen.dbr", regen);
        AddRecord("Records/Creatures/Test.dbr", "Class = Character\ncharacterLife = 200\ncharacterMana = 100\n");
        Character* c = Objects().CreateObjectFromFile<Character>("Records/Creatures/Test.dbr");
        c->InitialUpdate();
        Frame(c, 16);
        return c;
    }
    // A frame of that length: the character measures it in its own update,
    // and its bio runs on that measure in the next pre-animation update.
    static void Frame(Character* c, int milliseconds) {
        gEngine->AdvanceTime(static_cast<uint32_t>(milliseconds));
        c->UpdateSelf(milliseconds);
        c->PreAnimationUpdate(milliseconds);
    }
};

TEST_F(CharacterBioTest, CostsDrainAndFeedsFlowAtTheirRates) {
    Character* c = Make("manaDrainRate = 2\nhealthFeedRate = 10\nhealthOverStorageLimit = 2\nmanaOverStorageLimit = 1\n");
    CharacterBio& bio = c->GetCharacterBio();
    c->SubtractMana(50);
    Frame(c, 500);
    EXPECT_FLOAT_EQ(c->GetCurrentMana(), 75.0f) << "a full total drains in 2 s: 50 per second";
    Frame(c, 500);
    EXPECT_FLOAT_EQ(c->GetCurrentMana(), 50.0f);
    EXPECT_FLOAT_EQ(bio.GetManaDrainStore(), 0.0f);

    c->SubtractLife(100, PlayStatsDamageType(1, 6));
    c->AddLifeSlow(1000, PlayStatsLifeType::Potion);
    EXPECT_FLOAT_EQ(bio.GetLifeFeedStore(), 400.0f) << "capped at the life total times the over-storage limit";
    Frame(c, 1000);
    EXPECT_FLOAT_EQ(c->GetCurrentLife(), 120.0f) << "a full total flows in 10 s: 20 per second";
    c->AddManaSlow(500);
    EXPECT_FLOAT_EQ(bio.GetManaFeedStore(), 100.0f);
}

TEST_F(CharacterBioTest, RegenerationFollowsTheGamesFormulas) {
    Character* c = Make("lifeRegenEquation = (0-5)*elapsedTime\nmanaRegenEquation = manaTotal*elapsedTime\n");
    c->SubtractLife(196, PlayStatsDamageType(1, 6));
    c->SubtractMana(0);
    Frame(c, 200);
    EXPECT_FLOAT_EQ(c->GetCurrentLife(), 3.0f) << "-1 a step";
    Frame(c, 200);
    EXPECT_FLOAT_EQ(c->GetCurrentLife(), 2.0f);
    Frame(c, 200);
    EXPECT_FLOAT_EQ(c->GetCurrentLife(), 1.0f);
    Frame(c, 200);
    EXPECT_FLOAT_EQ(c->GetCurrentLife(), 1.0f) << "regeneration never kills: it stops at 1";
    EXPECT_FLOAT_EQ(c->GetCurrentMana(), 100.0f);

    log.Clear();
    Make("lifeRegenEquation = (0-5\n");
    EXPECT_TRUE(log.Contains("-=- CharacterBio Equation load failure : lifeRegenEquation "));
}

TEST_F(CharacterBioTest, ABonusGivesPercentagesFirst) {
    Character* c = Make("healthOverStorageLimit = 1\n");
    c->SubtractLife(150, PlayStatsDamageType(1, 6));
    Bonus bonus;
    bonus.lifePercent = 10;
    bonus.lifePoints = 30;
    EXPECT_FLOAT_EQ(c->GetCharacterBio().GetBonusLifeAmount(bonus), 50.0f);
    c->TakeBonus(bonus, true, PlayStatsLifeType::Potion);
    EXPECT_FLOAT_EQ(c->GetCurrentLife(), 70.0f) << "20 at once";
    EXPECT_FLOAT_EQ(c->GetCharacterBio().GetLifeFeedStore(), 30.0f) << "the points flow in";
}

TEST_F(CharacterBioTest, CopiesOwnTheirAttributesDefencesAndFormulas) {
    AddRecord("Records/Game/HealthManaRegen.dbr", "lifeRegenEquation = lifeRegen*elapsedTime\n");
    LoadTable record;
    record.Parse("characterStrength = 40\ncharacterLife = 300\ndefensiveFire = 25;35\ndefensiveStun = 10\n");
    auto original = std::make_unique<CharacterBio>();
    original->Load(record);
    ASSERT_EQ(original->GetDefenseAttributeStore().GetAttributes().size(), 12u);
    ASSERT_EQ(original->GetLifeRegenValue(3, 0, 2), 6.0f);

    CharacterBio copy(*original);
    CharacterBio assigned;
    assigned = *original;
    original.reset();  // the copies must own everything they use

    for (CharacterBio* bio : {&copy, &assigned}) {
        EXPECT_EQ(bio->GetBaseAttributes().GetBaseValue(CharAttributeType::Strength), 40.0f);
        CombatAttributeAccumulator acc;
        bio->GetDefenseAttributes(acc);
        EXPECT_EQ(acc.GetDefenses().size(), 12u);
        EXPECT_EQ(acc.GetTotalDefenseType(CombatAttributeType::Fire), 25.0f) << "no game engine: level 1";
        EXPECT_EQ(acc.GetTotalDefenseType(CombatAttributeType::Stun), 10.0f);
        EXPECT_EQ(bio->GetLifeRegenValue(4, 0, 2), 8.0f) << "the formula reads the copy's own variables";
    }
}

}  // namespace
}  // namespace GAME::test
