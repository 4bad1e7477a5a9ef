// One-shot items: potion stacks, gold that keeps its value in its
// description, dyes by gender, and the trail that shows while an item flies.
#include "Game/items/OneShot.h"

#include <gtest/gtest.h>

#include "Engine/EffectEntity.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/network/PlayerManagerServer.h"
#include "tests/support/GameFixture.h"

namespace GAME::test {
namespace {

// A player that keeps the bonuses it is given.
class BonusKeepingPlayer : public Player {
    // Together with GAME_DEFINE_CLASS below, this lets SetUp create the class by its name.
    GAME_DECLARE_CLASS()
public:
    struct Taken {
        Bonus bonus;
        PlayStatsLifeType type;
    };
    std::vector<Taken> taken;
    // Keeps a copy and then passes the bonus on, so the player still reacts as an ordinary one
    // does. The slow flag is not kept.
    void TakeBonus(const Bonus& bonus, bool slow, PlayStatsLifeType type) override {
        taken.push_back({bonus, type});
        Player::TakeBonus(bonus, slow, type);
    }
};
GAME_DEFINE_CLASS(BonusKeepingPlayer, Player)

class OneShots : public GameTest {
protected:
    // Two players of the same class, of which me is the main player and listed with the server;
    // someoneElse is neither. The tests use the pair to tell the local player from another
    // character.
    void SetUp() override {
        GameTest::SetUp();
        me = Objects().CreateObject<BonusKeepingPlayer>("BonusKeepingPlayer");
        Game().GetPlayerManagerClient()->SetMainPlayer(me->GetObjectId());
        PlayerNetBasicInfo info;
        info.info.objectId = me->GetObjectId();
        // Gold reaches its bonus by way of the server, so the player is made known there as well.
        Game().GetPlayerManagerServer()->HandleNewPlayer(info);
        someoneElse = Objects().CreateObject<BonusKeepingPlayer>("BonusKeepingPlayer");
        AddRecord("Records/Sounds/Gulp.dbr", "Class = SoundPak\n");
        AddRecord("Records/Effects/Sparkle.dbr", "Class = EffectEntity\n");
        AddRecord("Records/Items/Potion.dbr", "Class = OneShot_PotionHealth\nbonusLifePoints = 50\nitemCost = 10\n"
                                              "useSound = Records/Sounds/Gulp.dbr\nuseDelayTime = 1.5\n");
        AddRecord("Records/Items/Gold.dbr", "Class = OneShot_Gold\ndescription = tagGold\n"
                                            "useSound = Records/Sounds/Gulp.dbr\ntrailEffect = Records/Effects/Sparkle.dbr\n");
        // The female texture is left empty on purpose, for the case in which a dye has nothing to
        // apply.
        AddRecord("Records/Items/Dye.dbr", "Class = OneShot_Dye\nmaleTexture = blue.tex\nfemaleTexture =\n");
    }
    // Builds an item from its record through the general factory. The cast to a reference throws
    // std::bad_cast if the record's class is not a T. For gold, var1 carries the value.
    template <class T>
    static T& Make(const std::string& record, uint32_t var1 = 0) {
        ItemReplicaInfo info;
        info.baseName = record;
        info.var1 = var1;
        return dynamic_cast<T&>(*Item::CreateItem(info));
    }
    // Sets the gender as the game data would, by loading a small record named after it.
    static void SetGender(Character& character, const char* gender) {
        character.Load(AddRecord(std::string("Records/Creatures/") + gender + ".dbr",
                                 std::string("characterGenderProfile = ") + gender + "\n"));
    }

    BonusKeepingPlayer* me = nullptr;
    BonusKeepingPlayer* someoneElse = nullptr;
};

// The stack number counts the potions beyond the first: a new potion has number 0 and adding 2
// makes it 3 potions, shown and priced as 3.
TEST_F(OneShots, APotionStackCountsAndPricesEveryPotion) {
    auto& potion = Make<OneShot_Potion>("Records/Items/Potion.dbr");
    // The record gives seconds, 1.5, and the item reports milliseconds.
    EXPECT_EQ(potion.GetUseDelayTime(), 1500);
    std::u16string count;
    potion.GetUIBitmapText(count);
    EXPECT_EQ(count, u"") << "a single potion shows no count";
    const unsigned int single = potion.GetItemCost(true);
    EXPECT_EQ(potion.AddToStack(2), 2u);
    potion.GetUIBitmapText(count);
    EXPECT_EQ(count, LocalizationManager::Instance()->Format("IntFormat", 3));
    EXPECT_EQ(potion.GetItemCost(true), 3 * single);
    // Without the stack flag the price is that of one potion, whatever the count.
    EXPECT_EQ(potion.GetItemCost(false), single);

    EXPECT_EQ(potion.RemoveFromStack(5), 0u) << "never below 0";
    const auto limit = static_cast<unsigned int>(Game().GetDatabase().GetInt("potionStackLimit", 10));
    // With a limit of 10, number 8 means nine potions and room for one more; number 9 means ten
    // and a full stack. Adding 3 to that still gives 12.
    potion.SetStackCount(limit - 2);
    EXPECT_FALSE(potion.IsStackFull());
    potion.SetStackCount(limit - 1);
    EXPECT_TRUE(potion.IsStackFull()) << "the stack holds its number + 1";
    EXPECT_EQ(potion.AddToStack(3), limit + 2) << "adding has no cap of its own";
}

// Using a lone potion starts from stack number 0 and leaves it at 0, so the number cannot tell
// whether the drink took place; the bonus, the tutorial flag and the sound do.
TEST_F(OneShots, ThePotionOfASingleStackStillGivesItsBonus) {
    auto& potion = Make<OneShot_Potion>("Records/Items/Potion.dbr");
    potion.Use(me);
    EXPECT_EQ(potion.GetNumberInStack(), 0u);
    // Must stop the test on failure, because the next lines read the first entry.
    ASSERT_EQ(me->taken.size(), 1u);
    EXPECT_FLOAT_EQ(me->taken[0].bonus.lifePoints, 50.0f);
    EXPECT_EQ(me->taken[0].type, PlayStatsLifeType::Potion);
    EXPECT_TRUE(Game().IsTutorialPotionUsed()) << "the main player drank";
    ASSERT_TRUE(potion.GetUseSound());
    EXPECT_EQ(potion.GetUseSound()->GetNumPlays(), 1);
}

// The value goes in as var1 and comes out again in the replica info, so 125 survives being sent or
// stored.
TEST_F(OneShots, GoldKeepsItsValueAndGoesOnlyToTheLocalPlayer) {
    auto& gold = Make<OneShot_Gold>("Records/Items/Gold.dbr", 125);
    EXPECT_EQ(gold.GetGoldValue(), 125u);
    EXPECT_EQ(gold.GetItemReplicaInfo().var1, 125u);
    std::vector<GameTextLine> lines;
    gold.GetUIGameDescription(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, LocalizationManager::Instance()->Format("tagGoldFormat", 125u, "tagGold"));

    gold.Use(someoneElse);
    EXPECT_TRUE(someoneElse->taken.empty()) << "another character only hears it";
    // The main player must not be paid either when somebody else uses the gold.
    EXPECT_TRUE(me->taken.empty());
    EXPECT_EQ(gold.GetUseSound()->GetNumPlays(), 1);

    gold.Use(me);
    ASSERT_EQ(me->taken.size(), 1u) << "to the server and back";
    // The bonus is already there when Use returns, with no frame in between.
    EXPECT_EQ(me->taken[0].bonus.goldPoints, 125u);
}

TEST_F(OneShots, ADyeChangesOnlyWhatTheWearersGenderNames) {
    // One dye serves both characters, so the difference in outcome comes from their gender alone.
    auto& dye = Make<OneShot_Dye>("Records/Items/Dye.dbr");
    SetGender(*someoneElse, "Female");
    dye.Use(someoneElse);
    EXPECT_EQ(someoneElse->GetPlayerTexture(), "") << "an empty female texture changes nothing";
    SetGender(*me, "Male");
    dye.Use(me);
    EXPECT_EQ(me->GetPlayerTexture(), "blue.tex");
    EXPECT_TRUE(me->taken.empty()) << "a dye gives no bonus";
}

TEST_F(OneShots, TheTrailShowsWhileTheItemFliesAndStopsWhenItLands) {
    auto& gold = Make<OneShot_Gold>("Records/Items/Gold.dbr", 5);
    EffectEntity* trail = gold.GetTrailEffect();
    ASSERT_TRUE(trail);
    EXPECT_EQ(trail->GetAttachParent(), &gold);
    // The effect is attached from the start but silent until the item moves.
    EXPECT_FALSE(trail->IsEmitting());
    gold.SetSimulationEnabled(true);
    // Trail and landing follow the simulation switch at the next update, not at the switch itself,
    // so each change here is followed by UpdateSelf.
    gold.UpdateSelf(10);
    EXPECT_TRUE(trail->IsEmitting());
    EXPECT_FALSE(gold.HasLanded());
    gold.SetSimulationEnabled(false);
    gold.UpdateSelf(10);
    EXPECT_FALSE(trail->IsEmitting());
    EXPECT_TRUE(gold.HasLanded());
    // A second update without simulation ends the landed state, so code that reacts to a landing
    // has to ask in that one update.
    gold.UpdateSelf(10);
    EXPECT_FALSE(gold.HasLanded()) << "landed for one update only";
}

}  // namespace
}  // namespace GAME::test
