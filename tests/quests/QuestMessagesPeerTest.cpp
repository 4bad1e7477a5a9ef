// Quest messages between a server and a client: kills decided on the server
// and shared, exclusive kills that make a quest unsolvable elsewhere, echoes,
// and the data a late joiner asks for. The words each peer sends are read
// from its message trace and handed to the other peer's inbound interface,
// as the quest packet would carry them.
#include <cstdio>
#include <type_traits>

#include "Engine/FileSystem.h"
#include "Engine/IOStream.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/quests/CreatureActions.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestNetMsg.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/QuestStep.h"
#include "Game/quests/TriggerConditionGame.h"
#include "Game/world/Proxy.h"
#include "tests/support/PeerFixture.h"

namespace GAME::test {
namespace {

constexpr int kServer = 0, kClient = 1;
constexpr uint32_t kStranger = 0x20000005;  // in the game, in no party

struct QuestSend {
    bool conditionSet;
    uint32_t target;
    QuestWords words;
};

class QuestMessagesPeerTest : public PeerTest {
protected:
    QuestMessagesPeerTest() : PeerTest(1) {}

    void SetUp() override {
        PeerTest::SetUp();
        gEngine->GetFileSystem().Clear();
        for (int host : {kServer, kClient}) {
            players_[host] = OnPeer(host, [] {
                Player* player = Objects().CreateObject<Player>("Player");
                gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
                return player->GetObjectId();
            });
        }
        for (int host : {kServer, kClient}) OnPeer(host, [&] { ListAll(); });
    }
    void TearDown() override {
        for (int host : {kServer, kClient}) OnPeer(host, [] { QuestRepository::Destroy(); });
        gEngine->GetFileSystem().Clear();
        PeerTest::TearDown();
    }
    uint32_t PlayerOf(int host) const { return players_[host]; }
    // Server and client players in party 3, the stranger alone.
    void ListAll() {
        std::vector<PlayerNetBasicInfo> list;
        for (auto [id, party] : {std::pair{PlayerOf(kServer), 3u}, {PlayerOf(kClient), 3u}, {kStranger, 0u}}) {
            PlayerNetBasicInfo entry;
            entry.info.objectId = id;
            entry.info.partyId = party;
            list.push_back(entry);
        }
        gGameEngine->GetPlayerManagerClient()->HandlePlayerUpdate(list);
    }

    // Writes a quest file whose first step holds one trigger per condition,
    // and loads it on both peers; returns the conditions' ids.
    std::vector<uint32_t> AddQuest(const std::string& path, std::vector<TriggerCondition*> conditions) {
        OnPeer(kServer, [&] {
            std::unique_ptr<Quest> quest(new Quest(0));
            QuestStep* step = quest->AddNewQuestStep();
            for (TriggerCondition* condition : conditions) step->AddNewTrigger()->AddCondition(condition);
            IOStreamWrite stream(IOStream::kDefinition);
            quest->Serialize(&stream);
            gEngine->GetFileSystem().AddFile(path, stream.GetBytes());
        });
        paths_.push_back(path);
        for (int host : {kServer, kClient})
            OnPeer(host, [&] {
                gEngine->GetWorld()->SetQuestFiles(paths_);
                QuestRepository::Get()->Load();
            });
        std::vector<uint32_t> ids;
        OnPeer(kServer, [&] {
            QuestRepository* quests = QuestRepository::Get();
            QuestStep* step = quests->GetQuestAt(quests->GetNumQuests() - 1)->GetQuestStepAtIndx(0);
            for (int t = 0; t < step->GetTriggerCount(); ++t) ids.push_back(step->GetTriggerOfIdx(t)->GetCondition(0)->GetId());
        });
        return ids;
    }
    TriggerCondition* Condition(int host, uint32_t id) {
        return OnPeer(host, [&] { return QuestRepository::Get()->FindConditionById(id); });
    }
    Quest* QuestOf(int host, uint32_t id) {
        return OnPeer(host, [&] { return QuestRepository::Get()->GetQuestAt(int(id >> 24)); });
    }

    // What the peer sent since the last call, from its message trace.
    std::vector<QuestSend> TakeSent(int host) {
        return OnPeer(host, [] {
            std::vector<QuestSend> sent;
            for (const LogLine& line : gEngine->GetLogLines()) {
                if (line.channel != "QuestMessages") continue;
                QuestSend s{line.text.rfind("sent condition set", 0) == 0, 0, {}};
                size_t at = line.text.find(" to ");
                size_t colon = line.text.find(':', at);
                s.target = uint32_t(std::stoul(line.text.substr(at + 4, colon - at - 4), nullptr, 16));
                for (size_t p = colon + 1; p + 1 < line.text.size(); p += 9)
                    s.words.push_back(uint32_t(std::stoul(line.text.substr(p + 1, 8), nullptr, 16)));
                sent.push_back(s);
            }
            gEngine->ClearLog();
            return sent;
        });
    }
    // Hands what one peer sent to the other, from the sending peer's player.
    void Deliver(const std::vector<QuestSend>& sent, int from, int to) {
        OnPeer(to, [&] {
            for (const QuestSend& s : sent)
                gGameEngine->GetInboundNetworkInterface()->HandleQuestMessagePacket(PlayerOf(from), s.conditionSet,
                                                                                    s.words, s.target);
        });
    }
    void Die(const char* name, uint32_t victim, uint32_t attacker) {
        OnPeer(kServer, [&] {
            GameEvent_CreatureDeath death;
            death.objectName = name;
            death.objectId = victim;
            death.attackerId = attacker;
            Singleton<EventManager>::Get()->Send(&death, GameEvent_CreatureDeath::kName);
        });
    }

    uint32_t players_[2] = {};
    std::vector<std::string> paths_;
};

template <class T>
T* With(const char* record, int count = 0, bool exclusive = false) {
    auto* condition = new T(0, nullptr);
    condition->SetExclusive(exclusive);
    if constexpr (std::is_same_v<T, Condition_KillAllCreaturesFromProxy>)
        condition->SetProxyRecord(record);
    else
        condition->SetCreatureRecord(record);
    if constexpr (std::is_same_v<T, Condition_KillCreatureHerd>) condition->SetCreatureCount(count);
    return condition;
}

TEST_F(QuestMessagesPeerTest, TheServerDecidesKillsSharesThemAndCountsOnlyItsParty) {
    std::vector<uint32_t> ids = AddQuest(
        "Quests/Kills.qst", {With<Condition_KillCreature>("Records/Creatures/Skeleton.dbr", 0, true),
                             With<Condition_KillCreature>("Records/Creatures/Zombie.dbr"),
                             With<Condition_KillCreatureHerd>("Records/Creatures/Imp.dbr", 0),
                             With<Condition_KillAllCreaturesFromProxy>("Records/Proxies/Camp.dbr")});
    const uint32_t server = PlayerOf(kServer);
    TakeSent(kServer);

    Die("Records/Creatures/Skeleton.dbr", 50, server);
    EXPECT_TRUE(Condition(kServer, ids[0])->GetSatisfied()) << "the server's own player";
    std::vector<QuestSend> sent = TakeSent(kServer);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].words, (QuestWords{1, ids[0], server, server, 50, 1}));
    EXPECT_EQ(sent[1].words, (QuestWords{0, ids[0], server})) << "then the announcement";
    EXPECT_EQ(sent[0].target, 0u);

    Die("Records/Creatures/Zombie.dbr", 51, kStranger);
    EXPECT_FALSE(Condition(kServer, ids[1])->GetSatisfied()) << "a stranger's kill";
    sent = TakeSent(kServer);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].words, (QuestWords{1, ids[1], kStranger, kStranger, 51, 0})) << "announced all the same";

    Die("Records/Creatures/Imp.dbr", 52, server);
    EXPECT_TRUE(Condition(kServer, ids[2])->GetSatisfied()) << "a herd of 0 on the first kill";

    std::vector<uint32_t> wolves = OnPeer(kServer, [] {
        std::vector<uint32_t> made;
        for (int i = 0; i < 2; ++i) {
            Monster* wolf = Objects().CreateObject<Monster>("Monster");
            wolf->SetObjectName("Records/Creatures/Wolf.dbr");
            wolf->SetProxyParent("Records/Proxies/Camp.dbr");
            wolf->SetProxyNumSiblings(2);
            made.push_back(wolf->GetObjectId());
        }
        return made;
    });
    TakeSent(kServer);
    Die("Records/Creatures/Wolf.dbr", wolves[0], server);
    EXPECT_FALSE(Condition(kServer, ids[3])->GetSatisfied()) << "one of the camp's two";
    sent = TakeSent(kServer);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].words, (QuestWords{2, ids[3], server, 2, 0}));
    Die("Records/Creatures/Wolf.dbr", wolves[1], server);
    EXPECT_TRUE(Condition(kServer, ids[3])->GetSatisfied()) << "the counter equals the siblings";

    // The client counts its party's kill without announcing it again.
    Deliver({{false, 0, {1, ids[0], server, server, 50, 1}}}, kServer, kClient);
    EXPECT_TRUE(Condition(kClient, ids[0])->GetSatisfied());
    EXPECT_TRUE(TakeSent(kClient).empty());
}

TEST_F(QuestMessagesPeerTest, AStrangersKillMakesAnExclusiveQuestUnsolvableOnTheClient) {
    uint32_t plain = AddQuest("Quests/Plain.qst", {With<Condition_KillCreature>("Records/Creatures/Ghoul.dbr")})[0];
    uint32_t exclusive =
        AddQuest("Quests/Mine.qst", {With<Condition_KillCreature>("Records/Creatures/Ghoul.dbr", 0, true)})[0];
    TakeSent(kServer);
    Die("Records/Creatures/Ghoul.dbr", 60, kStranger);
    std::vector<QuestSend> sent = TakeSent(kServer);
    ASSERT_EQ(sent.size(), 2u);
    Deliver(sent, kServer, kClient);
    EXPECT_FALSE(QuestOf(kClient, plain)->IsUnsolvable()) << "without the flag nothing happens";
    EXPECT_FALSE(Condition(kClient, plain)->GetSatisfied());
    EXPECT_TRUE(QuestOf(kClient, exclusive)->IsUnsolvable());
    EXPECT_FALSE(Condition(kClient, exclusive)->GetSatisfied());
}

TEST_F(QuestMessagesPeerTest, EchoesChangeNothingAndALateJoinerGetsTheSetThenTheSpawns) {
    uint32_t id = AddQuest("Quests/Kills.qst", {With<Condition_KillCreature>("Records/Creatures/Ghoul.dbr")})[0];
    const uint32_t server = PlayerOf(kServer), client = PlayerOf(kClient);
    auto elsewhere = [&](int host) { return OnPeer(host, [] { return QuestRepository::Get()->GetSatisfiedElsewhere(); }); };

    // Each peer's own message coming back to it.
    Deliver({{false, 0, {0, id, server}}}, kServer, kServer);
    Deliver({{false, 0, {0, id, client}}}, kClient, kClient);
    EXPECT_TRUE(elsewhere(kServer).empty());
    EXPECT_TRUE(elsewhere(kClient).empty());
    // A stranger's satisfaction is news on the server.
    OnPeer(kServer, [&] {
        gGameEngine->GetInboundNetworkInterface()->HandleQuestMessagePacket(kStranger, false, {0, id, kStranger}, 0);
    });
    EXPECT_EQ(elsewhere(kServer), std::set<ConditionId>{ConditionId::FromWord(id)});

    // The server's spawner ran before the client joined.
    AddRecord("Records/Creatures/Wolf.dbr", "Class = Monster\ncharacterLife = 100\n");
    AddRecord("Records/Pools/Wolves.dbr", "spawnMax = 2\nname1 = Records/Creatures/Wolf.dbr\nweight1 = 1\n");
    AddRecord("Records/Proxies/Den.dbr", "Class = Proxy\npool1 = Records/Pools/Wolves.dbr\nweight1 = 1\n");
    std::vector<uint32_t> wolves = OnPeer(kServer, [] {
        Proxy* den = Objects().CreateObjectFromFile<Proxy>("Records/Proxies/Den.dbr");
        GameEvent_GenericEntityInitialUpdate ran;
        ran.objectName = den->GetObjectName();
        ran.objectId = den->GetObjectId();
        Singleton<EventManager>::Get()->Send(&ran, GameEvent_GenericEntityInitialUpdate::kName);
        std::vector<uint32_t> made;
        den->GetPrimaryObjects(made);
        return made;
    });
    ASSERT_EQ(wolves.size(), 2u);
    TakeSent(kServer);  // its broadcast went out before the client was there

    // The client waits on the den with a creature of its own in the list.
    std::unique_ptr<Action_KillCreature> kill;
    OnPeer(kClient, [&] {
        // Made on the client: its listener registers with the client's events.
        kill = std::make_unique<Action_KillCreature>(0x00000100, nullptr);
        kill->SetCreatureRecord("Records/Proxies/Den.dbr");
        IOStreamWrite out(IOStream::kDefinition);
        kill->SerializeChildProperties(&out);
        GameEvent_CreatureSpawn own;
        own.objectName = "Records/Proxies/Den.dbr";
        own.objectId = 0x10000077;
        Singleton<EventManager>::Get()->Send(&own, GameEvent_CreatureSpawn::kName);
        QuestRepository::Get()->RequestClientData();
    });
    ASSERT_EQ(kill->GetCreatureIds(), std::vector<uint32_t>{0x10000077});

    std::vector<QuestSend> request = TakeSent(kClient);
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(request[0].words, (QuestWords{6, 0xFFFFFFFF, client}));
    Deliver(request, kClient, kServer);
    std::vector<QuestSend> answer = TakeSent(kServer);
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_TRUE(answer[0].conditionSet) << "the set first";
    EXPECT_EQ(answer[0].words, QuestWords{id});
    EXPECT_EQ(answer[0].target, client);
    EXPECT_FALSE(answer[1].conditionSet);
    EXPECT_EQ(answer[1].words[0], 5u);
    EXPECT_EQ(answer[1].target, client);

    Deliver(answer, kServer, kClient);
    EXPECT_EQ(elsewhere(kClient), std::set<ConditionId>{ConditionId::FromWord(id)});
    EXPECT_EQ(kill->GetCreatureIds(), wolves) << "replaced by the server's creatures, not extended";
    OnPeer(kClient, [&] { kill.reset(); });
}

}  // namespace
}  // namespace GAME::test
