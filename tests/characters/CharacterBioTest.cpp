/*
 * Checks how a character's bio turns base values, formulas, stores and equipment into current and
 * total life and mana, and what copying, replication and saving keep of it. Frame is the clock: it
 * advances the time and runs the updates, and drains, feeds, regeneration and new totals show only
 * after it. The first fixture works without the module's objects, while the second adds them for
 * items and sets. Most expected numbers follow from round totals such as 200 life and 100 mana.
 */
#include "Game/characters/CharacterBio.h"

#include <gtest/gtest.h>

#include <memory>

#include "Game/attributes/CombatAttributeAccumulator.h"

#include "Engine/IOStream.h"
#include "Game/attributes/CharAttributeAccumulator.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Bonus.h"
#include "Game/items/Item.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {

// Notes the life total the totals hold when the game balance is asked, then adds 100.
class BalanceCharacter : public Character {
    GAME_DECLARE_CLASS()
public:
    void ContributeGameBalanceCharAttributes(CharAttributeAccumulator& accumulator) const override {
        // The accumulator is read before anything is added, so lifeSeen shows exactly what was
        // summed up ahead of the balance.
        lifeSeen = accumulator.GetValue(CharAttributeType::Life);
        accumulator.AddValue(CharAttributeType::Life, 100.0f);
    }
    // Stays at -1 if the balance is never asked. It is mutable because the hook that writes it is
    // const.
    mutable float lifeSeen = -1.0f;
};
GAME_DEFINE_CLASS(BalanceCharacter, Character)

namespace {

class CharacterBioTest : public EngineTest {
protected:
    // A character with the game's regeneration record and full life and mana.
    Character* Make(const std::string& regen) {
        // The regeneration record has to be in place before the character is made, since its bio
        // takes rates and formulas from there.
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
        // The order matters: if PreAnimationUpdate ran before UpdateSelf, the bio would work with
        // the length of the previous frame.
        gEngine->AdvanceTime(static_cast<uint32_t>(milliseconds));
        c->UpdateSelf(milliseconds);
        c->PreAnimationUpdate(milliseconds);
    }
};

TEST_F(CharacterBioTest, CostsDrainAndFeedsFlowAtTheirRates) {
    Character* c = Make("manaDrainRate = 2\nhealthFeedRate = 10\nhealthOverStorageLimit = 2\nmanaOverStorageLimit = 1\n");
    CharacterBio& bio = c->GetCharacterBio();
    // The cost is not taken at once but goes into a store. With 100 mana and a rate of 2 it drains
    // at 50 per second, so 500 ms take 25.
    c->SubtractMana(50);
    Frame(c, 500);
    EXPECT_FLOAT_EQ(c->GetCurrentMana(), 75.0f) << "a full total drains in 2 s: 50 per second";
    Frame(c, 500);
    EXPECT_FLOAT_EQ(c->GetCurrentMana(), 50.0f);
    EXPECT_FLOAT_EQ(bio.GetManaDrainStore(), 0.0f);

    // Life, unlike mana, is lost immediately: 200 becomes 100, and one second of feeding at 200 /
    // 10 = 20 brings it to 120.
    c->SubtractLife(100, PlayStatsDamageType(1, 6));
    c->AddLifeSlow(1000, PlayStatsLifeType::Potion);
    // Of the 1000 offered only 200 * 2 = 400 are stored. The mana feed below is held to 100 * 1 =
    // 100 in the same way.
    EXPECT_FLOAT_EQ(bio.GetLifeFeedStore(), 400.0f) << "capped at the life total times the over-storage limit";
    Frame(c, 1000);
    EXPECT_FLOAT_EQ(c->GetCurrentLife(), 120.0f) << "a full total flows in 10 s: 20 per second";
    c->AddManaSlow(500);
    EXPECT_FLOAT_EQ(bio.GetManaFeedStore(), 100.0f);
}

TEST_F(CharacterBioTest, RegenerationFollowsTheGamesFormulas) {
    Character* c = Make("lifeRegenEquation = (0-5)*elapsedTime\nmanaRegenEquation = manaTotal*elapsedTime\n");
    // Leaves 4 of 200. The formula gives -5 * 0.2 = -1 for each 200 ms frame, so life goes 3, 2, 1
    // and then stays.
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
    // The mana formula yields 100 * 0.2 = 20 a frame, but mana is already full and cannot pass its
    // total.
    EXPECT_FLOAT_EQ(c->GetCurrentMana(), 100.0f);

    log.Clear();
    // The parenthesis is never closed, so the formula cannot be parsed; the character is still
    // made and the failure only goes to the log.
    Make("lifeRegenEquation = (0-5\n");
    EXPECT_TRUE(log.Contains("-=- CharacterBio Equation load failure : lifeRegenEquation "));
}

TEST_F(CharacterBioTest, ABonusGivesPercentagesFirst) {
    Character* c = Make("healthOverStorageLimit = 1\n");
    c->SubtractLife(150, PlayStatsDamageType(1, 6));
    Bonus bonus;
    bonus.lifePercent = 10;
    bonus.lifePoints = 30;
    // 10 percent of 200 is 20, plus 30 points. This call only computes: life is still 50
    // afterwards, which is why the bonus then ends at 70.
    EXPECT_FLOAT_EQ(c->GetCharacterBio().GetBonusLifeAmount(bonus), 50.0f);
    c->TakeBonus(bonus, true, PlayStatsLifeType::Potion);
    EXPECT_FLOAT_EQ(c->GetCurrentLife(), 70.0f) << "20 at once";
    EXPECT_FLOAT_EQ(c->GetCharacterBio().GetLifeFeedStore(), 30.0f) << "the points flow in";
}

TEST_F(CharacterBioTest, CopiesOwnTheirAttributesDefencesAndFormulas) {
    AddRecord("Records/Game/HealthManaRegen.dbr", "lifeRegenEquation = lifeRegen*elapsedTime\n");
    LoadTable record;
    // The fire value is a list with one entry per level, and level 1 reads the first, 25.
    record.Parse("characterStrength = 40\ncharacterLife = 300\ndefensiveFire = 25;35\ndefensiveStun = 10\n");
    auto original = std::make_unique<CharacterBio>();
    original->Load(record);
    // Confirms what the original holds before it is copied, so the same 12 in the copies means
    // that nothing was lost.
    ASSERT_EQ(original->GetDefenseAttributeStore().GetAttributes().size(), 12u);
    // The arguments are put into the formula's variables: lifeRegen 3 times elapsedTime 2 gives 6.
    ASSERT_EQ(original->GetLifeRegenValue(3, 0, 2), 6.0f);

    CharacterBio copy(*original);
    CharacterBio assigned;
    // Assignment to a bio that already exists is a separate path from copy construction, so both
    // are checked.
    assigned = *original;
    original.reset();  // the copies must own everything they use

    for (CharacterBio* bio : {&copy, &assigned}) {
        EXPECT_EQ(bio->GetBaseAttributes().GetBaseValue(CharAttributeType::Strength), 40.0f);
        CombatAttributeAccumulator acc;
        bio->GetDefenseAttributes(acc);
        EXPECT_EQ(acc.GetDefenses().size(), 12u);
        EXPECT_EQ(acc.GetTotalDefenseType(CombatAttributeType::Fire), 25.0f) << "no game engine: level 1";
        EXPECT_EQ(acc.GetTotalDefenseType(CombatAttributeType::Stun), 10.0f);
        // 4 * 2 = 8 differs from the 6 computed earlier, so a result carried over from the
        // original would not pass.
        EXPECT_EQ(bio->GetLifeRegenValue(4, 0, 2), 8.0f) << "the formula reads the copy's own variables";
    }
}

// With the module's objects and the test records: worn items and sets need the game engine.
class CharacterBioTotalsTest : public CharacterBioTest {
protected:
    void SetUp() override {
        CharacterBioTest::SetUp();
        UseTestRecords();
        InitializeObjects();
    }
    void TearDown() override {
        ShutdownObjects();
        CharacterBioTest::TearDown();
    }
    Character* MakeWith(const std::string& record, const std::string& className = "Character") {
        AddRecord("Records/Creatures/Own.dbr", "Class = " + className + "\n" + record);
        Character* c = Objects().CreateObjectFromFile<Character>("Records/Creatures/Own.dbr");
        c->InitialUpdate();
        Frame(c, 16);
        return c;
    }
    static void Wear(Character* c, const std::string& attributes) {
        // Zero jitter switches off the random spread of item values, so the exact sums in the
        // tests hold.
        AddRecord("Records/Items/Worn.dbr", "Class = ItemEquipment\nlootRandomizerJitter = 0\n" + attributes);
        ItemReplicaInfo info;
        info.baseName = "Records/Items/Worn.dbr";
        Item* item = Item::CreateItem(info);
        // A fatal assertion needs a function returning void and leaves only this helper; the
        // calling test goes on.
        ASSERT_NE(item, nullptr);
        c->AttachItemAction(item->GetObjectId(), EquipLocations::Neck);
    }
};

TEST_F(CharacterBioTotalsTest, WornItemsCountAfterTheBaseAndBeforeTheGameBalance) {
    Character* c = MakeWith("characterLife = 10\n", "BalanceCharacter");
    Wear(c, "characterLife = 5\n");
    // The item counts only once the totals are rebuilt in a frame: 10 + 5 = 15 when the balance is
    // asked, then 115.
    Frame(c, 16);
    EXPECT_EQ(static_cast<BalanceCharacter*>(c)->lifeSeen, 15.0f) << "base and item before the balance";
    EXPECT_EQ(c->GetLifeLimit(), 115.0f);
    EXPECT_EQ(c->GetCharacterBio().GetBaseCharAttribute(CharAttributeType::Life), 10.0f) << "the base alone";
}

// A worn set's modifier (item modifiers carry a random jitter).
TEST_F(CharacterBioTotalsTest, EquipmentRaisingTheLifeTotalKeepsTheLifeFraction) {
    AddRecord("Records/Sets/Vigour.dbr", "characterLifeModifier = 20\n");
    gGameEngine->LoadItemSet("Records/Sets/Vigour.dbr");
    Character* c = MakeWith("characterLife = 100\n");
    c->SubtractLife(50, PlayStatsDamageType(1, 6));
    // No item is created. Naming one piece of the set is enough to bring in the set's modifier of
    // 20 percent.
    c->AddItemToSet("Records/Sets/Vigour.dbr", "Records/Items/Worn.dbr");
    Frame(c, 16);
    EXPECT_FLOAT_EQ(c->GetLifeLimit(), 120.0f);
    // Life was 50 of 100. The total grows to 120 and the half is kept, which gives 60.
    EXPECT_FLOAT_EQ(c->GetCurrentLife(), 60.0f);
}

TEST_F(CharacterBioTotalsTest, TheReplicaTruncatesAndRestoresBasesOnlyWhenAsked) {
    Character* c = MakeWith("characterLife = 200.9\ncharacterMana = 100\ncharacterStrength = 12.7\n"
                            "characterDexterity = 8.2\ncharacterIntelligence = 5.9\n");
    // 200.9 - 1.5 = 199.4, which the replica cuts to 199; likewise 33.9 becomes 33 and the base
    // strength 12.7 becomes 12.
    c->SubtractLife(1.5f, PlayStatsDamageType(1, 6));
    c->SetCurrentMana(33.9f);
    CharacterBioReplicaInfo info;
    c->GetCharacterBio().GetCurrentBioStats(info);
    EXPECT_EQ(info.life, 199u);
    EXPECT_EQ(info.mana, 33u);
    EXPECT_TRUE(info.tainted);
    EXPECT_EQ(info.baseLife, 200u);
    EXPECT_EQ(info.baseMana, 100u);
    EXPECT_EQ(info.baseStrength, 12u);
    EXPECT_EQ(info.baseDexterity, 8u);
    EXPECT_EQ(info.baseIntelligence, 5u);

    CharacterBio copy = c->GetCharacterBio();
    // Makes the copy's base 12.7 + 30 = 42.7, so it is plain whether a restore touched it.
    copy.IncrementBaseAttribute(CharAttributeType::Strength, 30.0f);
    copy.RestoreCurrentBioStats(info, false);
    EXPECT_EQ(copy.GetCurrentLife(), 199.0f);
    EXPECT_EQ(copy.GetCurrentMana(), 33.0f);
    EXPECT_EQ(copy.GetBaseAttributes().GetBaseValue(CharAttributeType::Strength), 42.7f) << "bases kept";
    // With true the bases are overwritten by the replica's whole numbers, so strength becomes 12
    // and the fraction of 12.7 is gone.
    copy.RestoreCurrentBioStats(info, true);
    EXPECT_EQ(copy.GetBaseAttributes().GetBaseValue(CharAttributeType::Strength), 12.0f);
    EXPECT_EQ(copy.GetBaseAttributes().GetBaseValue(CharAttributeType::Life), 200.0f);
}

TEST_F(CharacterBioTotalsTest, TheSaveStreamHoldsFiveBasesAndAZeroKeepsTheRecords) {
    Character* c = MakeWith("characterStrength = 11\ncharacterDexterity = 22\ncharacterIntelligence = 33\n"
                            "characterLife = 44\ncharacterMana = 55\n");
    IOStreamWrite out;
    c->GetCharacterBio().StreamProperties(&out);
    // Reads the bytes back by hand and not through the bio, which pins the layout itself: one
    // block with five floats.
    IOStreamRead written(out.GetBytes(), IOStream::kState);
    ASSERT_TRUE(written.BeginBlock());
    // Five different values, so two fields written in the wrong order would be noticed. All carry
    // the same name, and only their position tells them apart.
    for (float expected : {11.0f, 22.0f, 33.0f, 44.0f, 55.0f}) {
        float value = 0.0f;
        ASSERT_TRUE(written.StreamFloat("temp", value));
        EXPECT_EQ(value, expected) << "strength, dexterity, intelligence, life, mana";
    }
    EXPECT_TRUE(written.EndBlock());

    IOStreamWrite saved;
    saved.BeginBlock();
    // Same order as above: zeros for strength, intelligence and mana, real values for dexterity
    // and life.
    for (float value : {0.0f, 70.0f, 0.0f, 300.0f, 0.0f}) saved.StreamFloat("temp", value);
    saved.EndBlock();
    IOStreamRead read(saved.GetBytes(), IOStream::kState);
    CharacterBio& bio = c->GetCharacterBio();
    bio.StreamProperties(&read);
    // Where the stream held 0 the record's value stands (11, 33, 55); where it held a number, that
    // number replaces it (70 for 22, 300 for 44).
    const std::pair<CharAttributeType, float> table[] = {
        {CharAttributeType::Strength, 11.0f}, {CharAttributeType::Dexterity, 70.0f},
        {CharAttributeType::Intelligence, 33.0f}, {CharAttributeType::Life, 300.0f}, {CharAttributeType::Mana, 55.0f},
    };
    for (const auto& [type, value] : table)
        EXPECT_EQ(bio.GetBaseAttributes().GetBaseValue(type), value) << static_cast<int>(type);
}

}  // namespace
}  // namespace GAME::test
