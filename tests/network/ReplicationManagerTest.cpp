// The engine's replication between a server and three clients: copies are
// made, follow their owner and go with it; a client's objects reach the
// server and the other clients; replicas that do not fit are refused with a
// log line and leave nothing behind; character actions reach the copies.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/LocalNetwork.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ReplicationManager.h"
#include "Engine/World.h"
#include "Game/characters/CharacterEnums.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/network/CharacterActionPackets.h"
#include "Game/world/FixedItem.h"
#include "tests/support/PeerFixture.h"

namespace GAME::test {
namespace {

constexpr const char* kJackal = "Records/Level/Creatures/Jackal.dbr";
constexpr const char* kPlayer = "Records/Creatures/PC/Player.dbr";

class Replication : public PeerTest {
protected:
    void SetUp() override {
        PeerTest::SetUp();
        UseBundledRecords();
        for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [&] { AddField(); });
    }

    // Made on the active machine from the record and put into its world.
    template <class T>
    T* Place(const char* record, float x) {
        auto* made = Objects().CreateObjectFromFile<T>(record);
        EXPECT_NE(made, nullptr) << record;
        if (made) gEngine->GetWorld()->AddEntity(made, WorldCoords(Here(x)));
        return made;
    }
    static WorldVec3 Here(float x) { return WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(x, 0, 5)); }
};

TEST_F(Replication, TheServersObjectsReachEveryClientFollowTheirOwnerAndGoWithIt) {
    const uint32_t id = OnPeer(0, [&] { return Place<Monster>(kJackal, 3.0f)->GetObjectId(); });
    Replicate();
    for (int host = 1; host < NumPeers(); ++host)
        OnPeer(host, [&] {
            auto* copy = Objects().GetObject<Monster>(id);
            ASSERT_NE(copy, nullptr) << "h" << host;
            EXPECT_TRUE(copy->IsInWorld());
            EXPECT_EQ(copy->GetObjectName(), kJackal);
            EXPECT_FLOAT_EQ(copy->GetCoords().GetPosition().GetRegionPosition().x, 3.0f);
        });

    OnPeer(0, [&] { Objects().GetObject<Monster>(id)->SetCoords(WorldCoords(Here(9.0f))); });
    Replicate();
    for (int host = 1; host < NumPeers(); ++host)
        OnPeer(host, [&] {
            EXPECT_FLOAT_EQ(Objects().GetObject<Monster>(id)->GetCoords().GetPosition().GetRegionPosition().x, 9.0f)
                << "h" << host;
        });

    OnPeer(0, [&] { Objects().DestroyObjectEx(Objects().GetObject(id), __FILE__, __LINE__); });
    Replicate();
    for (int host = 1; host < NumPeers(); ++host)
        OnPeer(host, [&] { EXPECT_EQ(Objects().GetObject(id), nullptr) << "h" << host << " keeps the copy"; });
}

TEST_F(Replication, AClientsPlayerIsCopiedToTheServerAndTheOtherClients) {
    const uint32_t id = OnPeer(2, [&] { return Place<Player>(kPlayer, 6.0f)->GetObjectId(); });
    ASSERT_EQ(id >> 28, 2u);
    Replicate();
    for (int host = 0; host < NumPeers(); ++host)
        OnPeer(host, [&] {
            auto* copy = Objects().GetObject<Player>(id);
            ASSERT_NE(copy, nullptr) << "h" << host;
            EXPECT_TRUE(copy->IsInWorld());
            EXPECT_FLOAT_EQ(copy->GetCoords().GetPosition().GetRegionPosition().x, 6.0f);
        });
    // A second frame updates the copies and makes none anew.
    Replicate();
    for (int host = 0; host < NumPeers(); ++host)
        OnPeer(host, [&] {
            int players = 0;
            for (Entity* entity : gEngine->GetWorld()->GetAllEntities()) players += entity->GetObjectId() == id;
            EXPECT_EQ(players, 1) << "h" << host;
        });
    for (int host = 0; host < NumPeers(); ++host)
        for (const std::string& line : OnPeer(host, [&] { return log.Texts(1); }))
            EXPECT_EQ(line.find("ReplicationManager"), std::string::npos) << "h" << host << ": " << line;
}

// What did not change goes no further than the server: a standing monster
// is not sent again, a client's player that stands reaches the server every
// round and the other clients only when it changed, and every client hears
// from the server once a round all the same (one object's state, in turn).
TEST_F(Replication, WhatDidNotChangeGoesNoFurtherThanTheServerAndEachClientHearsFromItEveryRound) {
    const uint32_t monster = OnPeer(0, [&] { return Place<Monster>(kJackal, 3.0f)->GetObjectId(); });
    const uint32_t player = OnPeer(2, [&] { return Place<Player>(kPlayer, 6.0f)->GetObjectId(); });
    Replicate();
    Replicate();
    const int clients = NumPeers() - 1;
    const auto round = [&] {
        const uint64_t before = Network().GetNumFramesDelivered();
        Replicate();
        return Network().GetNumFramesDelivered() - before;
    };
    struct Row {
        const char* what;
        std::function<void()> change;
        uint64_t frames;
    };
    const Row rows[] = {
        {"nothing changed: client 2's player to the server, one frame to each client", [] {}, 1u + clients},
        {"the monster moved: its update to each client too",
         [&] { OnPeer(0, [&] { Objects().GetObject<Monster>(monster)->SetCoords(WorldCoords(Here(9.0f))); }); },
         1u + 2u * clients},
        {"client 2's player moved: handed on to the other clients",
         [&] { OnPeer(2, [&] { Objects().GetObject<Player>(player)->SetCoords(WorldCoords(Here(8.0f))); }); },
         1u + clients + (clients - 1u)},
        {"nothing changed again", [] {}, 1u + clients},
    };
    for (const Row& row : rows) {
        row.change();
        EXPECT_EQ(round(), row.frames) << row.what;
    }
    for (int host = 0; host < NumPeers(); ++host)
        OnPeer(host, [&] {
            EXPECT_FLOAT_EQ(Objects().GetObject<Monster>(monster)->GetCoords().GetPosition().GetRegionPosition().x, 9.0f);
            EXPECT_FLOAT_EQ(Objects().GetObject<Player>(player)->GetCoords().GetPosition().GetRegionPosition().x, 8.0f);
        });
}

// A copy that strays on a machine (its own frame, a machine of its own mind)
// is put right in time though its owner never changes it: a client's door
// that stands, as the server's monster that stands.
TEST_F(Replication, ACopyThatStraysIsPutRightThoughItsOwnerNeverChangesIt) {
    const uint32_t monster = OnPeer(0, [&] { return Place<Monster>(kJackal, 3.0f)->GetObjectId(); });
    const uint32_t door = OnPeer(2, [&] { return Place<FixedItem>("Records/Level/Items/Door.dbr", 6.0f)->GetObjectId(); });
    Replicate();
    Replicate();
    const auto x = [&](int host, uint32_t id) {
        return OnPeer(host, [&] {
            return Objects().GetObject<Entity>(id)->GetCoords().GetPosition().GetRegionPosition().x;
        });
    };
    OnPeer(1, [&] {
        for (uint32_t id : {monster, door}) Objects().GetObject<Entity>(id)->SetCoords(WorldCoords(Here(20.0f)));
    });
    for (int round = 0; round < 8 && (x(1, monster) != 3.0f || x(1, door) != 6.0f); ++round) Replicate();
    EXPECT_FLOAT_EQ(x(1, monster), 3.0f);
    EXPECT_FLOAT_EQ(x(1, door), 6.0f);
}

TEST_F(Replication, ReplicasThatDoNotFitAreRefusedAndLeaveNothing) {
    // A real replica of a jackal, written by the server.
    ReplicaSpawnPacket good;
    OnPeer(0, [&] {
        auto* jackal = Place<Monster>(kJackal, 3.0f);
        NetPacketOutBuffer data;
        jackal->WriteReplicationData(data);
        good.objectId = 0x00000100;
        good.className = "Monster";
        good.record = kJackal;
        good.data = data.GetBytes();
        good.coords = jackal->GetCoords();
        Objects().DestroyObjectEx(jackal, __FILE__, __LINE__);
    });
    struct Case {
        const char* why;
        int source;
        std::function<void(ReplicaSpawnPacket&)> change;
        const char* logged;
    };
    const Case cases[] = {
        {"a client speaks for the server's object", 2, [](ReplicaSpawnPacket&) {}, "not that host's object"},
        {"the receiver's own object", 0, [](ReplicaSpawnPacket& p) { p.objectId = 0x10000100; },
         "not that host's object"},
        {"no such record", 0, [](ReplicaSpawnPacket& p) { p.record = "Records/None.dbr"; }, "cannot be made here"},
        {"the record makes another class", 0, [](ReplicaSpawnPacket& p) { p.className = "Player"; },
         "cannot be made here"},
        {"a class that is no entity", 0,
         [](ReplicaSpawnPacket& p) {
             p.record.clear();
             p.className = "Object";
         },
         "cannot be made here"},
        {"the replica ends early", 0, [](ReplicaSpawnPacket& p) { p.data.pop_back(); }, "the replica is damaged"},
        {"the replica runs on", 0, [](ReplicaSpawnPacket& p) { p.data.push_back(0); }, "the replica is damaged"},
        {"a region the receiver lacks", 0,
         [](ReplicaSpawnPacket& p) { p.coords = WorldCoords(WorldVec3(nullptr, Vec3(1, 0, 1))); },
         "its region is not held here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ReplicaSpawnPacket spawn = good;
        c.change(spawn);
        OnPeer(1, [&] { log.Clear(); });
        OnPeer(c.source, [&] { spawn.PrepareOutBuffer(); });
        Network().Deliver(1, ReplicaSpawnPacket::kType, static_cast<uint8_t>(c.source), 1, spawn.GetOutBytes().data(),
                          static_cast<uint32_t>(spawn.GetOutBytes().size()));
        Pump();
        OnPeer(1, [&] {
            EXPECT_EQ(Objects().GetObject(spawn.GetObjectId()), nullptr) << "nothing is left";
            bool found = false;
            for (const std::string& line : log.Texts(1)) found = found || line.find(c.logged) != std::string::npos;
            EXPECT_TRUE(found) << "no line says \"" << c.logged << "\"";
        });
    }
    // The unchanged replica makes its copy.
    OnPeer(0, [&] { good.PrepareOutBuffer(); });
    Network().Deliver(1, ReplicaSpawnPacket::kType, 0, 1, good.GetOutBytes().data(),
                      static_cast<uint32_t>(good.GetOutBytes().size()));
    Pump();
    EXPECT_TRUE(OnPeer(1, [&] { return Objects().GetObject<Monster>(0x100) != nullptr; }));
}

// A client may fill the server with copies only up to a bound no level
// reaches: beyond it a new spawn is refused with a line, here and for every
// other client, while its copies already made still follow it.
TEST_F(Replication, AClientsSpawnsStopAtTheBound) {
    constexpr uint32_t kBound = 4096;
    const uint32_t first = OnPeer(1, [&] { return Place<Monster>(kJackal, 3.0f)->GetObjectId(); });
    Replicate();
    // What a hostile client would have spawned meanwhile, held by the server.
    OnPeer(0, [&] {
        for (uint32_t i = 1; Objects().GetNumObjectsOfHost(1) < kBound; ++i)
            Objects().CreateObject<Entity>("Entity", 0x1F000000u + i);
    });
    const uint32_t late = OnPeer(1, [&] {
        Objects().GetObject<Monster>(first)->SetCoords(WorldCoords(Here(7.0f)));
        return Place<Monster>(kJackal, 5.0f)->GetObjectId();
    });
    Replicate();
    OnPeer(0, [&] {
        EXPECT_EQ(Objects().GetObject(late), nullptr);
        EXPECT_TRUE(log.Contains("ReplicationManager: spawn of 0x" + [&] {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%x", late);
            return std::string(hex);
        }() + " from host 1 refused: 4096 objects of that host here"));
        EXPECT_FLOAT_EQ(Objects().GetObject<Monster>(first)->GetCoords().GetPosition().GetRegionPosition().x, 7.0f);
    });
    EXPECT_EQ(OnPeer(2, [&] { return Objects().GetObject(late); }), nullptr) << "not handed on";
}

TEST_F(Replication, ACharacterActionReachesEveryCopyOnlyFromItsOwnersHost) {
    const uint32_t mine = OnPeer(1, [&] { return Place<Player>(kPlayer, 2.0f)->GetObjectId(); });
    const uint32_t theirs = OnPeer(2, [&] { return Place<Player>(kPlayer, 4.0f)->GetObjectId(); });
    Replicate();
    // Client 1 stuns its own player and, as it may not, client 2's.
    OnPeer(1, [&] {
        for (uint32_t id : {mine, theirs}) {
            TakeStunPacket stun;
            stun.objectId = id;
            gEngine->GetNetworkConnectionManager()->Send(&stun);
        }
    });
    Pump();
    for (int host : {0, 2, 3})
        OnPeer(host, [&] {
            EXPECT_EQ(Objects().GetObject<Player>(mine)->GetActionState(), ActionState_Stun) << "h" << host;
        });
    for (int host : {0, 1, 2, 3})
        OnPeer(host, [&] {
            EXPECT_NE(Objects().GetObject<Player>(theirs)->GetActionState(), ActionState_Stun) << "h" << host;
        });
    bool refused = false;
    for (const std::string& line : OnPeer(0, [&] { return log.Texts(1); }))
        refused = refused || line.find("is another host's") != std::string::npos;
    EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace GAME::test
