// Reward, quest and player-state actions: the difficulty columns, the
// announcements, the item road and the tokens.
#include "Game/quests/RewardActions.h"

#include "Engine/LocalizationManager.h"
#include "Engine/Sound.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/Item.h"
#include "Game/items/LootBase.h"
#include "tests/quests/TriggerWorldSupport.h"

namespace GAME::test {
namespace {

// Counts the sends of one event name.
template <class Record>
struct HeardReward : EventHandlerInterface {
    HeardReward() { Singleton<EventManager>::Get()->Register(Record::kName, this); }
    ~HeardReward() override { Singleton<EventManager>::Get()->UnRegister(Record::kName, this); }
    // The cast is unchecked and relies on Record::kName being used for events of type Record. The
    // event is stored as a copy, so it can be read after the sender's own is gone.
    void HandleEvent(const GameEvent* event) override { records.push_back(static_cast<const Record&>(*event)); }
    std::vector<Record> records;
};

class RewardActionsTest : public TriggerWorldTest {
protected:
    void SetUp() override {
        TriggerWorldTest::SetUp();
        // The expected texts are put together from these tags: "20 Gold" takes its second word
        // from tagRewardGold, "2 Skill Points" from tagRewardSkill.
        LocalizationManager::Instance()->SetTag("SimpleStringFormat", "%s");
        LocalizationManager::Instance()->SetTag("tagRewardGold", "Gold");
        LocalizationManager::Instance()->SetTag("tagRewardSkill", "Skill Points");
    }
    void TearDown() override {
        // The tags sit in a shared instance and would otherwise still be there for the next test.
        LocalizationManager::Instance()->Clear();
        TriggerWorldTest::TearDown();
    }
    // A player controller under the main player, as the game gives it one.
    ControllerPlayer* Control() {
        // The link is made in both directions by object id. It uses whatever player points to at
        // the time, so a test that replaces the player has to call this afterwards.
        auto* controller = Objects().CreateObject<ControllerPlayer>("ControllerPlayer");
        controller->SetParentId(player->GetObjectId());
        player->SetControllerId(controller->GetObjectId());
        return controller;
    }
};

TEST_F(RewardActionsTest, TheDifficultyPicksTheColumnAndTheRewardIsAnnounced) {
    HeardReward<GameEvent_ShowTextBanner> banners;
    HeardReward<GameEvent_Reward> rewards;
    Action_GiveMoney money(1, nullptr);
    // Three different amounts make a wrong column show up in the player's money.
    money.SetMoneyAmountNormal(10);
    money.SetMoneyAmountEpic(20);
    money.SetMoneyAmountLegendary(30);
    money.SetLocationTag("tagPlace");
    money.SetTitleTag("tagTitle");
    gGameEngine->SetGameDifficulty(GameDifficulty_Epic);
    uint32_t before = player->GetCurrentMoney();
    money.Fire(0, false);
    EXPECT_EQ(player->GetCurrentMoney(), before + 20) << "moneyAmount[1], to the local player for id 0";
    ASSERT_EQ(banners.records.size(), 1u);
    EXPECT_EQ(banners.records[0].text, u"20 Gold");
    EXPECT_EQ(banners.records[0].values[5], 0.4f);
    ASSERT_EQ(rewards.records.size(), 1u);
    EXPECT_EQ(rewards.records[0].text, u"20 Gold");
    // No region has been set up to here, so the 1 is what the action starts with.
    EXPECT_EQ(rewards.records[0].region, 1);

    // Region 0: the reward without a word.
    money.SetRegion(0);
    money.Fire(player->GetObjectId(), false);
    // The second payment of 20 still arrives, so region 0 silences the announcement and not the
    // reward.
    EXPECT_EQ(player->GetCurrentMoney(), before + 40);
    EXPECT_EQ(banners.records.size(), 1u);
    EXPECT_EQ(rewards.records.size(), 1u);

    // Nobody of that id: no reward, no announcement.
    money.SetRegion(1);
    money.Fire(0x0FFFFFF0, false);
    EXPECT_EQ(banners.records.size(), 1u);

    // The hardest difficulty pays its own column.
    gGameEngine->SetGameDifficulty(GameDifficulty_Legendary);
    money.Fire(player->GetObjectId(), false);
    // 20 + 20 + 30 makes 70. The total also shows that the firing for the unknown id did not fall
    // back to paying the local player.
    EXPECT_EQ(player->GetCurrentMoney(), before + 70) << "moneyAmount[2]";
}

TEST_F(RewardActionsTest, ZeroSkillPointsGiveAndAnnounceNothing) {
    HeardReward<GameEvent_ShowTextBanner> banners;
    HeardReward<GameEvent_PlayerSkillUp> skillUps;
    Action_GiveSkillPoints points(1, nullptr);
    // Just the Epic column is filled. The test sets no difficulty, and the second half shows that
    // the Normal column applies, so the 3 must not be given.
    points.SetSkillPointsAmountEpic(3);
    uint32_t before = player->GetSkillPoints();
    points.Fire(0, false);
    EXPECT_EQ(player->GetSkillPoints(), before);
    EXPECT_TRUE(banners.records.empty());
    EXPECT_TRUE(skillUps.records.empty());

    points.SetSkillPointsAmountNormal(2);
    // The same action is fired again, so the amount is read at firing time and the earlier zero
    // leaves nothing behind.
    points.Fire(0, false);
    EXPECT_EQ(player->GetSkillPoints(), before + 2);
    ASSERT_EQ(skillUps.records.size(), 1u);
    // Fire was given 0, yet the event carries the real id of the local player.
    EXPECT_EQ(skillUps.records[0].objectId, player->GetObjectId());
    ASSERT_EQ(banners.records.size(), 1u);
    EXPECT_EQ(banners.records[0].text, u"2 Skill Points");
}

TEST_F(RewardActionsTest, RemovingAnItemAlwaysActsOnTheLocalPlayer) {
    AddRecord("Records/Items/Key.dbr", "Class = QuestItem\n");
    Player* other = MakePlayer();
    // Both players get an item of their own made from the same record, so who still has one
    // afterwards tells whose inventory was searched.
    for (Player* p : {player, other}) {
        ItemReplicaInfo key;
        key.baseName = "Records/Items/Key.dbr";
        p->GetInventory().AddItemToInventory(Item::CreateItem(key)->GetObjectId(), false);
    }
    Action_RemoveItemFromInventory remove(1, nullptr);
    remove.SetItemName("Records/Items/Key.dbr");
    remove.Fire(other->GetObjectId(), false);
    EXPECT_FALSE(player->HasItem("Records/Items/Key.dbr"));
    EXPECT_TRUE(other->HasItem("Records/Items/Key.dbr")) << "the id given is not used";
}

TEST_F(RewardActionsTest, ALootTableRewardDrawsItsNameThenASeedAndHandsTheItemOver) {
    AddRecord("Records/Items/Ring.dbr", "Class = QuestItem\n");
    AddRecord("Records/Loot/Rings.dbr",
              "Class = LootItemTable_FixedWeight\nlootName1 = Records/Items/Ring.dbr\nlootWeight1 = 1\n");
    Action_GiveItem give(1, nullptr);
    give.SetItemNormal("Records/Loot/Rings.dbr");
    give.SetRegion(0);

    // The same draws by hand from the same generator state.
    RandomUniform& random = gGameEngine->GetRandomGen();
    // A fixed seed makes the draws repeatable: the name and the seed drawn by hand here are what
    // the action has to arrive at by itself.
    random.Seed(99);
    std::string base, prefix, suffix;
    {
        auto* table = Objects().CreateObjectFromFile<LootBase>("Records/Loot/Rings.dbr");
        int count = 1;
        table->GetLootName(base, prefix, suffix, random, count);
        Objects().DestroyObjectEx(table, __FILE__, __LINE__);
    }
    // This has to follow the loot name, because every draw moves the generator on. Swapping the
    // two would give other values than the action gets.
    int seed = random.IGenerate(0, 10000);
    // Winds the generator back to the same start, so that Fire sees the sequence just used by
    // hand.
    random.Seed(99);

    give.Fire(0, false);
    ASSERT_NE(give.GetItemId(), 0u);
    auto* item = Objects().GetObject<Item>(give.GetItemId());
    // Stops the test here on null, since the lines below dereference the item.
    ASSERT_NE(item, nullptr) << "made under the id the action drew";
    EXPECT_EQ(base, "Records/Items/Ring.dbr");
    EXPECT_EQ(item->GetObjectName(), base);
    EXPECT_EQ(item->GetItemReplicaInfo().seed, uint32_t(seed));
    EXPECT_LE(item->GetItemReplicaInfo().seed, 10000u);
    EXPECT_TRUE(player->HasItem(give.GetItemId())) << "handed to the player";
    EXPECT_EQ(give.GetRewardDescription(), item->GetGameDescription(false)) << "the scratch item gave its text";
}

// A reward without a region is given silently: the hand-over's sound (the
// pick-up, or the full bag's) is not heard; with a region it is. The quiet
// ends with the hand-over.
TEST_F(RewardActionsTest, AnItemRewardWithoutARegionIsHandedOverSilently) {
    AddRecord("Records/Items/Ring.dbr", "Class = QuestItem\n");
    AddRecord("Records/Sounds/Take.dbr", "Class = SoundPak\nsoundFiles = take.wav\n");
    // Pick-up and full bag share one sound, so the hand-over has something to play whichever way
    // it ends.
    AddRecord("Records/Creatures/PC/Heard.dbr",
              "Class = Player\npickUpSoundName = Records/Sounds/Take.dbr\ninventoryFullSound = Records/Sounds/Take.dbr\n");
    // Replaces the fixture's player with one that has sounds. It has to be in the world and be the
    // main player before the rewards fire, and it needs a controller of its own.
    player = Objects().CreateObjectFromFile<Player>("Records/Creatures/PC/Heard.dbr");
    ASSERT_NE(player, nullptr);
    gEngine->GetWorld()->AddEntity(player, WorldCoords(At(20, 0, 20)));
    gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
    Control();
    SoundManager& sounds = *SoundManager::Get();
    struct Case {
        int region;
        bool muted;
        const char* why;
    } cases[] = {
        {0, true, "no region: given silently"},
        {1, false, "a region: heard"},
    };
    for (const Case& k : cases) {
        Action_GiveItem give(1, nullptr);
        give.SetItemNormal("Records/Items/Ring.dbr");
        give.SetRegion(k.region);
        // The counter is a running total, so each case compares it with its own starting value.
        const int before = sounds.GetNumMutedPlays();
        give.Fire(0, false);
        // Asked by item id, not by name: in the second case the ring from the first is already
        // there and a name would match it.
        EXPECT_TRUE(player->HasItem(give.GetItemId())) << k.why;
        EXPECT_EQ(sounds.GetNumMutedPlays() > before, k.muted) << k.why;
        // Muting is state of the shared sound manager. If it were left on after the hand-over,
        // other sounds would be silenced too.
        EXPECT_FALSE(sounds.AreWorldSoundsMuted()) << k.why;
        EXPECT_FALSE(sounds.AreFlatSoundsMuted()) << k.why;
    }
}

TEST_F(RewardActionsTest, AnItemRewardWithoutALocalPlayerWaitsForOne) {
    AddRecord("Records/Items/Ring.dbr", "Class = QuestItem\n");
    Action_GiveItem give(1, nullptr);
    give.SetItemNormal("Records/Items/Ring.dbr");
    // The player object lives on; it is just no longer the main player, so the action finds nobody
    // to give to.
    gGameEngine->GetPlayerManagerClient()->SetMainPlayer(0);
    ASSERT_EQ(gGameEngine->GetMainPlayer(), nullptr);
    give.Fire(0, false);
    EXPECT_TRUE(give.IsWaitingForPlayer());
    // An id of 0 shows that no item has been made while the action waits.
    EXPECT_EQ(give.GetItemId(), 0u);

    // The main player is put back before the event is sent, so that the action can find it when it
    // reacts. Setting it alone is not what the test takes as the arrival.
    gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
    GameEvent_CreatureSpawn spawn;
    spawn.objectName = "Records/Creatures/Wolf.dbr";
    spawn.isPlayer = false;
    Send(spawn);
    EXPECT_TRUE(give.IsWaitingForPlayer()) << "only a player's arrival";
    // The object name still says Wolf.dbr, so it is the flag and not the name that counts as a
    // player's arrival.
    spawn.isPlayer = true;
    Send(spawn);
    EXPECT_FALSE(give.IsWaitingForPlayer());
    EXPECT_TRUE(player->HasItem("Records/Items/Ring.dbr"));
}

TEST_F(RewardActionsTest, TokensGoThroughThePlayersControllerAndKeepOtherNames) {
    // The bestowed token travels through the controller, so the player needs one before the action
    // fires.
    Control();
    Action_BestowTriggerToken bestow(1, nullptr);
    bestow.SetTokenName("tokA");
    bestow.Fire(0, false);
    // Firing leaves the token among the pending ones, which is where the test looks for it.
    ASSERT_EQ(player->GetPendingTokens().size(), 1u);
    EXPECT_EQ(player->GetPendingTokens()[0].GetName(), "tokA");

    // Given directly, so that the removal below does not depend on the pending token having been
    // delivered.
    player->GiveToken("tokA");
    Action_RemoveTriggerToken remove(2, nullptr);
    remove.SetTokenName("tokA");
    remove.RemoveTokenReferences("tokB");
    EXPECT_STREQ(remove.GetTokenName(), "tokA") << "another name leaves the token";
    EXPECT_TRUE(remove.ContainsToken("tokA"));
    // Fired while the name is still set; the matching RemoveTokenReferences call further down
    // empties it.
    remove.Fire(0, false);
    EXPECT_FALSE(player->HasToken("tokA"));
    remove.RemoveTokenReferences("tokA");
    EXPECT_STREQ(remove.GetTokenName(), "");
}

TEST_F(RewardActionsTest, QuestActionsNameTheQuestAsTheRepositoryDoes) {
    HeardReward<GameEvent_InheritQuest> inherited;
    HeardReward<GameEvent_CompleteQuestNow> completed;
    Action_BestowQuest bestow(1, nullptr);
    bestow.SetQuestFile("Quests/Main.qst");
    bestow.Fire(0, false);
    // Written in lower case with a backslash, unlike the path given to the action. Equal ids show
    // that both spellings lead to the same quest.
    Name handle = Name::Create("quests\\main.qst");
    ASSERT_EQ(inherited.records.size(), 1u);
    EXPECT_EQ(inherited.records[0].questId,
              UniqueId(handle.GetWord(0), handle.GetWord(1), handle.GetWord(2), handle.GetWord(3)));

    Action_CompleteQuestNow complete(2, nullptr);
    complete.SetQuestFile("Quests/Main.qst");
    // With reFire true both flags must come out false, which tells them apart from a plain copy of
    // the argument.
    complete.Fire(0, true);
    ASSERT_EQ(completed.records.size(), 1u);
    // This event carries the path as it was set, with its capitals and forward slash, while the
    // bestowing event carries an id.
    EXPECT_EQ(completed.records[0].questFile, "Quests/Main.qst");
    EXPECT_FALSE(completed.records[0].flag1) << "both flags are not reFire";
    EXPECT_FALSE(completed.records[0].flag2);
}

}  // namespace
}  // namespace GAME::test
