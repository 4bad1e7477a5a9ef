// Quest messages between a server and its clients over the in-process
// network: kills decided on the server and shared, exclusive kills that make
// a quest unsolvable elsewhere, echoes, the data a late joiner asks for, and
// a client's quest command reaching the server. Each peer sends through its
// game engine's network interface; pumping the network delivers the packets,
// and the words each peer put on the wire are read back from its sends.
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
#include "Game/network/RequestPackets.h"
#include "Game/quests/CreatureActions.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestNetMsg.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/QuestStep.h"
#include "Game/quests/TriggerConditionGame.h"
#include "Game/quests/WorldObjectActions.h"
#include "Game/world/Proxy.h"
#include "tests/quests/QuestPacketTrace.h"
#include "tests/support/PeerFixture.h"
#include "tests/support/QuestFile.h"
#include "tests/support/RecordingControllers.h"

namespace GAME::test {
namespace {

// The stranger's machine is in the game, its player in no party.
constexpr int kServer = 0, kClient = 1, kStrangerHost = 2;

class QuestMessagesPeerTest : public PeerTest {
protected:
    QuestMessagesPeerTest() : PeerTest(2) {}

    void SetUp() override {
        PeerTest::SetUp();
        gEngine->GetFileSystem().Clear();
        for (int host : {kServer, kClient, kStrangerHost}) {
            players_[host] = OnPeer(host, [] {
                Player* player = Objects().CreateObject<Player>("Player");
                gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
                return player->GetObjectId();
            });
        }
        stranger_ = PlayerOf(kStrangerHost);
        // What the peers tell each other on starting (the server's own player
        // list among it) arrives first; the parties below then stand.
        Pump();
        for (int host : {kServer, kClient, kStrangerHost}) OnPeer(host, [&] { ListAll(); });
    }
    void TearDown() override {
        for (int host : {kServer, kClient, kStrangerHost}) OnPeer(host, [] { QuestRepository::Destroy(); });
        gEngine->GetFileSystem().Clear();
        PeerTest::TearDown();
    }
    uint32_t PlayerOf(int host) const { return players_[host]; }
    // Server and client players in party 3, the stranger alone.
    void ListAll() {
        std::vector<PlayerNetBasicInfo> list;
        for (auto [id, party] : {std::pair{PlayerOf(kServer), 3u}, {PlayerOf(kClient), 3u}, {stranger_, 0u}}) {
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

    // The quest messages the peer's own player put on the wire since the last
    // call (the server also hands on its clients' messages: not these).
    std::vector<QuestSend> TakeSent(int host) {
        return OnPeer(host, [&] {
            std::vector<QuestSend> own;
            for (const QuestSend& s : TakeQuestSends())
                if (s.sender == PlayerOf(host)) own.push_back(s);
            return own;
        });
    }
    // Words sent by the peer's game engine as its own quest packet.
    void SendFrom(int host, const QuestWords& words) {
        OnPeer(host, [&] { gGameEngine->SendQuestPacket(words, 0, false); });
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

    uint32_t players_[3] = {};
    uint32_t stranger_ = 0;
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

    Die("Records/Creatures/Zombie.dbr", 51, stranger_);
    EXPECT_FALSE(Condition(kServer, ids[1])->GetSatisfied()) << "a stranger's kill";
    sent = TakeSent(kServer);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].words, (QuestWords{1, ids[1], stranger_, stranger_, 51, 0})) << "announced all the same";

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

    // The client counts its party's kills as they arrive, without announcing
    // them again; the server's own copies come back to it and change nothing.
    TakeSent(kServer);
    TakeSent(kClient);
    Pump();
    EXPECT_TRUE(Condition(kClient, ids[0])->GetSatisfied());
    EXPECT_FALSE(Condition(kClient, ids[1])->GetSatisfied()) << "the stranger's";
    EXPECT_TRUE(Condition(kClient, ids[2])->GetSatisfied());
    EXPECT_TRUE(Condition(kClient, ids[3])->GetSatisfied());
    EXPECT_TRUE(TakeSent(kClient).empty());
    EXPECT_TRUE(TakeSent(kServer).empty());
}

// The server decides kills for every machine but counts for its own player
// only: a kill by its client's player (in its party) counts on the client's
// machine, not on the server's; nor does a kill by a creature of no player.
TEST_F(QuestMessagesPeerTest, OnTheServerOnlyItsOwnPlayersKillsSatisfyItsKillConditions) {
    const uint32_t pet = OnPeer(kServer, [] { return Objects().CreateObject<Monster>("Monster")->GetObjectId(); });
    struct Case {
        const char* creature;
        const char* camp;
        uint32_t killer;
        bool onServer, onClient;
        const char* why;
    } cases[] = {
        {"Records/Creatures/Skeleton.dbr", "Records/Proxies/Crypt.dbr", PlayerOf(kServer), true, true,
         "the server's own player"},
        {"Records/Creatures/Zombie.dbr", "Records/Proxies/Grave.dbr", PlayerOf(kClient), false, true,
         "its party's client player"},
        {"Records/Creatures/Ghoul.dbr", "Records/Proxies/Pit.dbr", pet, false, true,
         "a creature: no player of the server's"},
        {"Records/Creatures/Bat.dbr", "Records/Proxies/Cave.dbr", stranger_, false, false, "a stranger"},
    };
    // Per case a kill, a herd of one and a camp of one, each hearing its death.
    std::vector<TriggerCondition*> conditions;
    for (const Case& k : cases) {
        conditions.push_back(With<Condition_KillCreature>(k.creature));
        conditions.push_back(With<Condition_KillCreatureHerd>(k.creature, 1));
        conditions.push_back(With<Condition_KillAllCreaturesFromProxy>(k.camp));
    }
    const std::vector<uint32_t> ids = AddQuest("Quests/Kills.qst", conditions);
    uint32_t victim = 70;
    for (const Case& k : cases) {
        Die(k.creature, ++victim, k.killer);
        // A camp's creatures are heard under the camp's name.
        const uint32_t camper = OnPeer(kServer, [&] {
            Monster* dead = Objects().CreateObject<Monster>("Monster");
            dead->SetObjectName("Records/Creatures/Camper.dbr");
            dead->SetProxyParent(k.camp);
            dead->SetProxyNumSiblings(1);
            return dead->GetObjectId();
        });
        Die("Records/Creatures/Camper.dbr", camper, k.killer);
    }
    auto expect = [&](const char* when) {
        for (size_t i = 0; i < std::size(cases); ++i)
            for (size_t kind = 0; kind < 3; ++kind) {
                const uint32_t id = ids[3 * i + kind];
                const char* what[] = {"kill", "herd", "camp"};
                SCOPED_TRACE(std::string(cases[i].why) + ": " + what[kind] + when);
                EXPECT_EQ(Condition(kServer, id)->GetSatisfied(), cases[i].onServer) << "on the server";
                if (*when) {
                    EXPECT_EQ(Condition(kClient, id)->GetSatisfied(), cases[i].onClient) << "on the client";
                }
            }
    };
    expect("");
    Pump();
    expect(", shared");

    // A client hears no deaths itself: a kill it sees counts only as the server tells it.
    const uint32_t rat = AddQuest("Quests/Rats.qst", {With<Condition_KillCreature>("Records/Creatures/Rat.dbr")})[0];
    OnPeer(kClient, [&] {
        GameEvent_CreatureDeath death;
        death.objectName = "Records/Creatures/Rat.dbr";
        death.objectId = 90;
        death.attackerId = PlayerOf(kClient);
        Singleton<EventManager>::Get()->Send(&death, GameEvent_CreatureDeath::kName);
    });
    Pump();
    EXPECT_FALSE(Condition(kClient, rat)->GetSatisfied());
}

TEST_F(QuestMessagesPeerTest, AStrangersKillMakesAnExclusiveQuestUnsolvableOnTheClient) {
    uint32_t plain = AddQuest("Quests/Plain.qst", {With<Condition_KillCreature>("Records/Creatures/Ghoul.dbr")})[0];
    uint32_t exclusive =
        AddQuest("Quests/Mine.qst", {With<Condition_KillCreature>("Records/Creatures/Ghoul.dbr", 0, true)})[0];
    TakeSent(kServer);
    Die("Records/Creatures/Ghoul.dbr", 60, stranger_);
    std::vector<QuestSend> sent = TakeSent(kServer);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FALSE(QuestOf(kClient, exclusive)->IsUnsolvable()) << "nothing arrives before the network is pumped";
    Pump();
    EXPECT_FALSE(QuestOf(kClient, plain)->IsUnsolvable()) << "without the flag nothing happens";
    EXPECT_FALSE(Condition(kClient, plain)->GetSatisfied());
    EXPECT_TRUE(QuestOf(kClient, exclusive)->IsUnsolvable());
    EXPECT_FALSE(Condition(kClient, exclusive)->GetSatisfied());
}

TEST_F(QuestMessagesPeerTest, EchoesChangeNothingAndALateJoinerGetsTheSetThenTheSpawns) {
    std::vector<uint32_t> ids = AddQuest("Quests/Kills.qst", {With<Condition_KillCreature>("Records/Creatures/Ghoul.dbr"),
                                                              With<Condition_KillCreature>("Records/Creatures/Bat.dbr")});
    const uint32_t id = ids[0], id2 = ids[1];
    const uint32_t server = PlayerOf(kServer), client = PlayerOf(kClient);
    auto elsewhere = [&](int host) { return OnPeer(host, [] { return QuestRepository::Get()->GetSatisfiedElsewhere(); }); };

    // The server hears its own message through the loopback, the client its
    // party's; a client's own claim goes no further than the server, which
    // alone announces satisfied conditions.
    SendFrom(kServer, {0, id, server});
    SendFrom(kClient, {0, id, client});
    Pump();
    EXPECT_TRUE(elsewhere(kServer).empty());
    EXPECT_TRUE(elsewhere(kClient).empty());
    // Nor is a stranger's claim news anywhere: it would make exclusive quests
    // unsolvable at a client's word.
    SendFrom(kStrangerHost, {0, id, stranger_});
    Pump();
    EXPECT_TRUE(elsewhere(kServer).empty());
    EXPECT_TRUE(elsewhere(kClient).empty()) << "not handed on by the server";
    EXPECT_TRUE(OnPeer(kServer, [&] { return log.Contains("only the server tells a satisfied condition"); }));
    // Conditions completed on the server alone.
    char hex[16];
    for (uint32_t completed : {id, id2}) {
        std::snprintf(hex, sizeof hex, "%x", completed);
        OnPeer(kServer, [&] { QuestRepository::Get()->CompleteCondition(hex); });
    }
    const std::set<ConditionId> both{ConditionId::FromWord(id), ConditionId::FromWord(id2)};
    TakeSent(kServer);
    TakeSent(kClient);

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
    // Its broadcast went out before the client was there.
    ASSERT_EQ(TakeSent(kServer).size(), 1u);
    Network().ClearInboxes();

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
    EXPECT_EQ(request[0].target, 0u);
    Pump();
    std::vector<QuestSend> answer = TakeSent(kServer);
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_TRUE(answer[0].conditionSet) << "the set first";
    EXPECT_EQ(answer[0].words, (QuestWords{id, id2}));
    EXPECT_EQ(answer[0].target, client);
    EXPECT_FALSE(answer[1].conditionSet);
    EXPECT_EQ(answer[1].words[0], 5u);
    EXPECT_EQ(answer[1].target, client);

    EXPECT_EQ(elsewhere(kClient), both);
    EXPECT_EQ(kill->GetCreatureIds(), wolves) << "replaced by the server's creatures, not extended";
    OnPeer(kClient, [&] { kill.reset(); });
}

// A client's spawner never runs, so the client hears of it only through the
// server's spawn message, which names the spawner but does not carry its id:
// the client's disable takes its own spawner of that name, and leaves the
// switching off to the server.
TEST_F(QuestMessagesPeerTest, AClientsDisableFindsItsOwnSpawnerByTheNameInTheServersMessage) {
    AddRecord("Records/Creatures/Wolf.dbr", "Class = Monster\ncharacterLife = 100\n");
    AddRecord("Records/Pools/Wolves.dbr", "spawnMax = 2\nname1 = Records/Creatures/Wolf.dbr\nweight1 = 1\n");
    AddRecord("Records/Proxies/Den.dbr", "Class = Proxy\npool1 = Records/Pools/Wolves.dbr\nweight1 = 1\n");
    auto placeDen = [] {
        Region* region = gEngine->GetWorld()->AddRegion(7, IntVec3(0, 0, 0));
        auto* den = Objects().CreateObjectFromFile<Proxy>("Records/Proxies/Den.dbr");
        gEngine->GetWorld()->AddEntity(den, WorldCoords(WorldVec3(region, Vec3(20, 0, 20))));
        return den;
    };
    std::unique_ptr<Action_DisableProxy> disable;
    Proxy* clientDen = OnPeer(kClient, [&] {
        disable = std::make_unique<Action_DisableProxy>(0x00000100, nullptr);
        disable->SetProxy("Records\\Proxies\\Den.dbr");
        IOStreamWrite out(IOStream::kDefinition);
        disable->SerializeChildProperties(&out);
        IOStreamRead in(out.GetBytes(), IOStream::kDefinition);
        disable->SerializeChildProperties(&in);
        Proxy* den = placeDen();
        den->InitialUpdate();  // a client's spawner stays silent
        disable->Fire(0, false);
        return den;
    });
    EXPECT_TRUE(disable->IsPendingFire()) << "no spawner of the name heard of yet";

    OnPeer(kServer, [&] {
        QuestRepository::Get();  // hears the spawner's initial update and tells the clients
        placeDen()->InitialUpdate();
    });
    Pump();
    EXPECT_FALSE(disable->IsPendingFire()) << "the message named the client's own spawner";
    EXPECT_FALSE(OnPeer(kClient, [&] { return clientDen->IsDisabled(); })) << "switching off is the server's";
    OnPeer(kClient, [&] { disable.reset(); });
}

// A client leaves a creature's move to the server: the command travels as a
// packet and the server's creature is the one that moves; a re-fire on the
// client sends nothing.
TEST_F(QuestMessagesPeerTest, AClientsMoveReachesTheServerAsAQuestCommandAndARefireDoesNothing) {
    const char* skel = "Records/Creatures/Skel.dbr";
    // The server admits the client's player (its copy is there): quest
    // commands come only from a host in the game.
    OnPeer(kServer, [&] { Objects().CreateObject<Player>("Player", PlayerOf(kClient)); });
    OnPeer(kClient, [&] {
        PlayerNetBasicInfo record;
        Objects().GetObject<Player>(PlayerOf(kClient))->GetPlayerNetBasicInfo(record);
        gGameEngine->GetNetworkInterface()->CtoS_AddNewPlayer(record);
    });
    Pump();
    // The server plays the same quest: its action reaches the creature too.
    OnPeer(kServer, [&] {
        LoadQuestOfOneTrigger("Quests/Task.qst", [&](Trigger& trigger) {
            trigger.AddCondition(With<Condition_KillCreature>("Records/Creatures/Nobody.dbr"));
            auto* task = new Action_TaskCreatureToLocation(trigger.GetId(), nullptr);
            task->SetCreature(skel);
            task->SetFight(true);
            trigger.AddAction(task);
        });
    });
    RecordingControllerMonster* controller = nullptr;
    const uint32_t monster = OnPeer(kServer, [&] {
        Monster* made = Objects().CreateObject<Monster>("Monster");
        made->SetObjectName(skel);
        controller = Objects().CreateObject<RecordingControllerMonster>("RecordingControllerMonster");
        controller->SetParentId(made->GetObjectId());
        made->SetControllerId(controller->GetObjectId());
        GameEvent_CreatureInitialUpdate seen;
        seen.objectName = skel;
        seen.objectId = made->GetObjectId();
        Singleton<EventManager>::Get()->Send(&seen, GameEvent_CreatureInitialUpdate::kName);
        return made->GetObjectId();
    });
    std::unique_ptr<Action_TaskCreatureToLocation> call;
    OnPeer(kClient, [&] {
        Monster* replica = Objects().CreateObject<Monster>("Monster", monster);
        replica->SetObjectName(skel);
        call = std::make_unique<Action_TaskCreatureToLocation>(0x00000100, nullptr);
        call->SetCreature(skel);
        call->SetFight(true);
        IOStreamWrite out(IOStream::kDefinition);
        call->SerializeChildProperties(&out);
        IOStreamRead in(out.GetBytes(), IOStream::kDefinition);
        call->SerializeChildProperties(&in);
        GameEvent_CreatureInitialUpdate seen;
        seen.objectName = skel;
        seen.objectId = monster;
        Singleton<EventManager>::Get()->Send(&seen, GameEvent_CreatureInitialUpdate::kName);
        gEngine->GetNetworkConnectionManager()->Clear();
        call->Fire(0, false);
    });
    EXPECT_FALSE(call->IsPendingFire()) << "asked of the server";
    auto commands = [&](int host) {
        return OnPeer(host, [] {
            size_t n = 0;
            for (const auto& sent : gEngine->GetNetworkConnectionManager()->GetSentPackets())
                n += sent.type == QuestCommandMovePacket::kType;
            return n;
        });
    };
    EXPECT_EQ(commands(kClient), 1u);
    EXPECT_TRUE(OnPeer(kServer, [&] { return controller->log.Named("QuestCommandMove").empty(); }))
        << "nothing moves before the packet arrives";
    Pump();
    std::vector<std::string> moved = OnPeer(kServer, [&] { return controller->log.Named("QuestCommandMove"); });
    ASSERT_EQ(moved.size(), 1u) << "the server's creature moves";
    ControllerCallLog expected;
    WorldVec3 at = OnPeer(kClient, [&] { return Objects().GetObject<Player>(PlayerOf(kClient))->GetPosition(); });
    expected.Note("QuestCommandMove", PlayerOf(kClient), at, true);
    EXPECT_EQ(moved[0], expected.calls[0]) << "to the client's player, fighting";

    OnPeer(kClient, [&] { call->Fire(0, true); });
    EXPECT_FALSE(call->IsPendingFire());
    EXPECT_EQ(commands(kClient), 1u) << "a re-fire on a client sends nothing";
    Pump();
    EXPECT_EQ(OnPeer(kServer, [&] { return controller->log.Named("QuestCommandMove").size(); }), 1u);
    OnPeer(kClient, [&] { call.reset(); });
}

}  // namespace
}  // namespace GAME::test
