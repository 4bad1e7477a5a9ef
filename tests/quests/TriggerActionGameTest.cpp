/*
 * Tests targeted quest actions, reward announcements, the action keyword table and the markup used
 * in descriptions. A targeted action reads a creature name from its definition, is fired while no
 * such creature is known and stays pending, then acts when an initial update brings an object of
 * that name. Those updates arrive by a direct call or through the EventManager, which also carries
 * the banner and reward events that the recorders collect. Recorders and actions therefore have to
 * be registered before the event in question is sent.
 */
#include "Game/quests/TriggerActionGame.h"

#include <memory>
#include <set>

#include "Engine/EventManager.h"
#include "Engine/World.h"
#include "Game/quests/GameEvents.h"
#include "Game/quests/QuestLocation.h"
#include "Game/world/Proxy.h"
#include "tests/quests/QuestTestSupport.h"

namespace GAME::test {
namespace {

// Acts on its creature by recording the ids it acted on.
class TargetAction : public TargetedAction {
public:
    static constexpr const char* kKeyword = "Test_TargetAction";
    using TargetedAction::TargetedAction;
    const char* GetKeyword() const override { return kKeyword; }
    // One call serves both directions: a read stream fills targetName_, a write stream stores it.
    // The registration depends on the name, so it has to come second.
    void SerializeChildProperties(IOStream* stream) override {
        stream->StreamString("creature", targetName_);
        RegisterTarget();
    }
    // Replaces the previous ids instead of adding to them, so acted shows the latest call.
    // Returning true reports the action as carried out, and the tests then expect the pending
    // state to be gone.
    bool Perform(const std::vector<uint32_t>& targets) override {
        acted = targets;
        return true;
    }
    std::vector<uint32_t> acted;
};

class RewardAction : public ActionRewardInterface {
public:
    std::u16string GetRewardDescription() override { return u"50 gold"; }
};

// Collects copies of one event type for as long as it lives. Unregistering in the destructor keeps
// the manager from holding a pointer to a recorder that has left scope.
template <class Record>
struct Heard : EventHandlerInterface {
    Heard() { Singleton<EventManager>::Get()->Register(Record::kName, this); }
    ~Heard() override { Singleton<EventManager>::Get()->UnRegister(Record::kName, this); }
    // The cast is unchecked. It holds because the handler is registered under Record's own name,
    // so events of another type must not be sent under that name.
    void HandleEvent(const GameEvent* event) override { events.push_back(static_cast<const Record&>(*event)); }
    std::vector<Record> events;
};

using TriggerActionGameTest = QuestTest;

TEST_F(TriggerActionGameTest, ATargetedActionFiredEarlyActsWhenItsCreatureArrives) {
    TargetAction action(0, nullptr);
    IOStreamWrite params(IOStream::kDefinition);
    std::string name = "Records/Creatures/Ogre.dbr";
    params.StreamString("creature", name);
    IOStreamRead read(params.GetBytes(), IOStream::kDefinition);
    action.SerializeChildProperties(&read);  // registers for the name

    // No creature of the name has appeared, so there is nothing to act on and the request is kept
    // as pending.
    action.Fire(0, false);
    EXPECT_TRUE(action.IsPendingFire());
    IOStreamWrite saved(IOStream::kState);
    // The pending request travels in the state stream: a second action that loads it is pending
    // without having been fired itself. Its name is set by hand, as no definition is read into it.
    action.StreamChildProperties(&saved);

    TargetAction restored(0, nullptr);
    IOStreamRead load(saved.GetBytes(), IOStream::kState);
    restored.StreamChildProperties(&load);
    restored.SetTargetName(name.c_str());
    EXPECT_TRUE(restored.IsPendingFire());

    GameEvent_CreatureInitialUpdate event;
    struct Case {
        const char* name;
        bool matches;
        const char* why;
    } cases[] = {
        {"records/creatures/ogre.dbr", true, "case ignored"},
        {"Records\\Creatures\\Ogre.dbr", true, "'\\' equals '/'"},
        {"Records/Creatures/Ogre.dbr2", false, "longer"},
        {"Records/Creatures/Ogre.db", false, "shorter"},
    };
    // Incremented before use, so the four cases carry ids 101 to 104. The first two names match
    // and lengthen the target list, yet acted stays at 101: that update used up the pending fire,
    // and 102 arrived with nothing left to carry out.
    uint32_t id = 100;
    for (const Case& c : cases) {
        event.objectName = c.name;
        event.objectId = ++id;
        size_t before = restored.GetTargetIds().size();
        restored.OnCreatureInitialUpdate(event);
        EXPECT_EQ(restored.GetTargetIds().size() > before, c.matches) << c.why;
    }
    // The first creature of the name made the pending action act, once.
    EXPECT_EQ(restored.acted, (std::vector<uint32_t>{101}));
    EXPECT_FALSE(restored.IsPendingFire());

    // Through the repository's table: the original action hears the event.
    event.objectName = "RECORDS/creatures/ogre.dbr";
    // This action got none of the direct calls above, so it is still pending from its own Fire. Id
    // 7 differs from the ids used there, which ties the result to this event.
    event.objectId = 7;
    Singleton<EventManager>::Get()->Send(&event, GameEvent_CreatureInitialUpdate::kName);
    EXPECT_EQ(action.acted, (std::vector<uint32_t>{7}));
    EXPECT_FALSE(action.IsPendingFire());
}

// A spawner named as the target stands for the creatures it made: its own
// initial update, heard through the repository, hands them over; a named
// object that spawns nothing (a location) is itself the target.
TEST_F(TriggerActionGameTest, ATargetedActionNamingASpawnerActsOnTheCreaturesItMade) {
    AddRecord("Records/Creatures/Wolf.dbr", "Class = Monster\ncharacterLife = 100\n");
    AddRecord("Records/Pools/Wolves.dbr", "spawnMax = 2\nname1 = Records/Creatures/Wolf.dbr\nweight1 = 1\n");
    AddRecord("Records/Proxies/Den.dbr", "Class = Proxy\npool1 = Records/Pools/Wolves.dbr\nweight1 = 1\n");
    AddRecord("Records/Places/Camp.dbr", "Class = QuestLocation\n");
    // StreamString can also write into its argument, so the name is taken by value and the lambda
    // has a string of its own to hand over.
    auto define = [](TargetAction& action, std::string name) {
        IOStreamWrite params(IOStream::kDefinition);
        params.StreamString("creature", name);
        IOStreamRead read(params.GetBytes(), IOStream::kDefinition);
        action.SerializeChildProperties(&read);
    };
    TargetAction pack(0, nullptr);
    define(pack, "records\\proxies\\den.dbr");
    pack.Fire(0, false);
    TargetAction camp(0, nullptr);
    define(camp, "Records/Places/Camp.dbr");
    camp.Fire(0, false);

    auto* den = Objects().CreateObjectFromFile<Proxy>("Records/Proxies/Den.dbr");
    ASSERT_NE(den, nullptr);
    // The ids are read before the initial update, so the expected list is fixed ahead of the
    // action's run. The wolves already exist as objects by then.
    std::vector<uint32_t> wolves;
    den->GetPrimaryObjects(wolves);
    ASSERT_EQ(wolves.size(), 2u);
    gEngine->GetWorld()->AddEntity(den, WorldCoords(At(40, 0, 40)));
    den->InitialUpdate();  // the spawner runs: it announces itself, then places its wolves
    EXPECT_EQ(pack.acted, wolves) << "the spawner's creatures, not the spawner";
    EXPECT_FALSE(pack.IsPendingFire());

    auto* place = Objects().CreateObjectFromFile<QuestLocation>("Records/Places/Camp.dbr");
    ASSERT_NE(place, nullptr);
    gEngine->GetWorld()->AddEntity(place, WorldCoords(At(60, 0, 60)));
    place->InitialUpdate();
    EXPECT_EQ(camp.acted, std::vector<uint32_t>{place->GetObjectId()});
    EXPECT_FALSE(camp.IsPendingFire());
}

TEST_F(TriggerActionGameTest, RewardsAnnounceByRegionAndTags) {
    QuestRepository::Get();
    Heard<GameEvent_ShowTextBanner> banners;
    Heard<GameEvent_Reward> rewards;
    RewardAction reward;
    Name quest("quests\\a.qst");

    // Region 0 announces nothing, even with both tags given.
    reward.AnnounceReward(quest, 0, "tagLoc", "tagTitle");
    EXPECT_TRUE(banners.events.empty());
    EXPECT_TRUE(rewards.events.empty());

    reward.AnnounceReward(quest, 1, "tagLoc", "");
    ASSERT_EQ(banners.events.size(), 1u);
    EXPECT_TRUE(rewards.events.empty());
    const float expected[9] = {160.0f, 718.0f, 0.0f, 0.0f, 0.0f, 0.4f, 0.0f, 0.0f, 3000.0f};
    EXPECT_EQ(banners.events[0].text, u"50 gold");
    for (int i = 0; i < 9; ++i) EXPECT_EQ(banners.events[0].values[i], expected[i]) << i;

    reward.AnnounceReward(quest, 3, "tagLoc", "tagTitle");
    ASSERT_EQ(rewards.events.size(), 1u);
    EXPECT_FALSE(rewards.events[0].simulated);
    EXPECT_EQ(rewards.events[0].region, 3);
    // The event identifies the quest by an id built from the four words of its Name, in order.
    EXPECT_EQ(rewards.events[0].questId, UniqueId(quest.GetWord(0), quest.GetWord(1), quest.GetWord(2), quest.GetWord(3)));
}

TEST_F(TriggerActionGameTest, KeywordTableMatchesTheListWrittenApart) {
    // (keyword, CanReFire, CanDelay), written apart from the code's table.
    const ActionKeywordInfo expected[] = {
        {"Action_GiveMoney", false, true}, {"Action_GiveItem", false, true},
        {"Action_DispenseItemFromNpc", true, true}, {"Action_DropItemFromNpc", false, true},
        {"Action_DispenseItemFromChest", true, true}, {"Action_TaskCreatureToLocation", true, true},
        {"Action_SpawnEntityAtLocation", false, true}, {"Action_BoatDialog", true, true},
        {"Action_OpenDoor", true, true}, {"Action_CloseDoor", true, true},
        {"Action_LockFixedItem", false, true}, {"Action_UnlockFixedItem", true, true},
        {"Action_GiveAttributePoints", false, true}, {"Action_GiveSkillPoints", false, true},
        {"Action_KillCreature", false, false}, {"Action_GiveExp", false, true},
        {"Action_BestowTriggerToken", false, false}, {"Action_RemoveTriggerToken", false, false},
        {"Action_RemoveItemFromInventory", false, false}, {"Action_UpdateNPCDialog", true, false},
        {"Action_TalkNPC", false, false}, {"Action_ClearNPCDialog", true, true},
        {"Action_LoadAmbientPlaylist", false, true}, {"Action_LoadMusicPlaylist", false, true},
        {"Action_FadeInMusic", false, true}, {"Action_FadeOutMusic", false, true},
        {"Action_LoadEventMusic", false, true}, {"Action_PlaySoundEffect", false, true},
        {"Action_SetCharacterInvincible", true, false}, {"Action_NpcPlayAnimation", false, true},
        {"Action_IlluminateNpc", true, true}, {"Action_HideNpc", true, false},
        {"Action_ShowNpc", true, false}, {"Action_DisableProxy", true, false},
        {"Action_ScreenFade", false, true}, {"Action_TeleportPlayer", false, true},
        {"Action_SetTimeOfDay", false, false}, {"Action_FadeOutEventMusic", false, true},
        {"Action_DebugText", false, false}, {"Action_UpdateMapMarker", true, true},
        {"Action_ClearMapMarker", true, true}, {"Action_UpdateDialogTab", true, true},
        {"Action_UpdateJournalEntry", true, true}, {"Action_BestowQuest", false, false},
        {"Action_CompleteQuestNow", true, true}, {"Action_SendTutorialEvent", false, true},
        {"Action_ScreenShake", false, false}, {"Action_FireSkill", false, true},
    };
    // Has to stop the test on failure: the loop indexes the real table by the expected list's
    // length, so a shorter table would be read past its end.
    ASSERT_EQ(std::size(kActionKeywordTable), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_STREQ(kActionKeywordTable[i].keyword, expected[i].keyword) << i;
        EXPECT_EQ(kActionKeywordTable[i].canReFire, expected[i].canReFire) << expected[i].keyword;
        EXPECT_EQ(kActionKeywordTable[i].canDelay, expected[i].canDelay) << expected[i].keyword;
    }

    // Producers that register out of order are listed in the table's order.
    struct Late : TriggerActionProducer {
        TriggerAction* Create(unsigned) override { return nullptr; }
    } late;
    // Registered in reverse: Action_FireSkill closes the table and Action_GiveMoney opens it, so a
    // list kept in registration order would fail.
    TriggerActionFactory::Get()->Register("Action_FireSkill", &late);
    TriggerActionFactory::Get()->Register("Action_GiveMoney", &late);
    std::vector<std::string> listed = TriggerActionFactory::Get()->GetKeywords();
    // The factory was given the address of a local object, so it is withdrawn before it goes out
    // of scope. The keywords were fetched beforehand and stay usable.
    TriggerActionFactory::Get()->Unregister(&late);
    auto at = [&](const char* keyword) { return std::find(listed.begin(), listed.end(), keyword) - listed.begin(); };
    EXPECT_LT(at("Action_GiveMoney"), at("Action_FireSkill"));
}

TEST(DescriptionMarkup, HighlightsNamesAndNegation) {
    // The calls add to the same string in turn. The true negation gives {BNot }, the path shrinks
    // to Ogre, the token gets {R instead of {B, the empty name becomes [empty], and the false
    // negation adds nothing.
    std::string out;
    AppendNot(out, true);
    AppendHighlight(out, DescribeName("Records/Creatures/Ogre.dbr"));
    AppendToken(out, "tokA");
    AppendHighlight(out, DescribeName(""));
    AppendNot(out, false);
    EXPECT_EQ(out, "{BNot }{BOgre}{RtokA}{B[empty]}");
}

}  // namespace
}  // namespace GAME::test
