// How often the server answers client 1's machine: an honest road the
// machine plays as the server does needs no answer (a share after a word of
// frames never sent), and a character loaded anew only its ring's new id
// (taken there, given under the id the books hold and worn there again
// where the server wears it: two), whatever came with the reload (a share
// heard in its frame or on its way, the ring worn); a machine that differs by
// no road is answered once, and once it heard that answer it agrees (an item
// or gold gone or come there by no road, a worn ring taken off there, a share
// lost with a cut). Each row ends settled within a few rounds, the census
// holding on every machine, nothing refused.
#include "tests/network/ProbePackets.h"
#include "tests/network/SettledGame.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace GAME::test {
namespace {

class Answers : public SettledGame {
public:
    size_t AnswersSoFar() {
        return OnPeer(kServer, [] { return gGameEngine->GetPlayerManagerServer()->GetBooks().GetAnswers(); });
    }
    // Rounds of frames until every machine showed the server's state; how many it took.
    int RoundsToSettle(int most) {
        for (int round = 1; round <= most; ++round) {
            Frame();
            Replicate();
            if (round >= 3 && Count().unsettled == 0) return round;
        }
        return most + 1;
    }
    // Where the host's machine has client 1's ring: worn on the finger, or not.
    bool RingWorn(int host) {
        return OnPeer(host, [&] {
            const Player* player = Objects().GetObject<Player>(players[kHostile]);
            for (const EquipManagerContainer& worn : player->GetAttachedItems()) {
                const Item* item = Objects().GetObject<Item>(worn.itemId);
                if (item && item->GetObjectName() == kHostileRing) return true;
            }
            return false;
        });
    }
    // Client 1's rings as the host's machine holds them, in the bag or worn.
    size_t RingsOn(int host) {
        return OnPeer(host, [&] {
            const Player* player = Objects().GetObject<Player>(players[kHostile]);
            std::vector<uint32_t> ids = player->GetInventoryItems();
            for (const EquipManagerContainer& worn : player->GetAttachedItems()) ids.push_back(worn.itemId);
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            return static_cast<size_t>(std::count_if(ids.begin(), ids.end(), [](uint32_t id) {
                const Item* item = Objects().GetObject<Item>(id);
                return item && item->GetObjectName() == kHostileRing;
            }));
        });
    }
};

// Client 1's word that it heard frames the server never sent it: a frame
// naming no packet, marked as having heard a thousand.
void ClaimHeardBeyondSent(Answers& t) {
    t.OnPeer(kServer, [] {
        std::vector<uint8_t> stream;
        NetFrame::Append(stream, 0xFFF0, static_cast<uint8_t>(kHostile), 0, nullptr, 0);
        const NetFrame::Marks marks{1, 1000};
        gEngine->GetNetworkConnectionManager()->Receive(stream.data(), stream.size(), &marks, 1);
    });
}

TEST_F(Answers, AnHonestRoadNeedsNoneAndAMachineThatDiffersIsAnsweredOnce) {
    struct Row {
        const char* why;
        std::function<void(Answers&)> ready;  // settled before the road
        std::function<void(Answers&)> road;
        size_t answers;
        int64_t gold;  // what client 1's purse gains
    };
    const Row rows[] = {
        {"a share heard in the frame its character is loaded anew: the new player takes it", nullptr,
         [](Answers& t) {
             t.Network().Hold(kHostile);
             t.ShareGold(t.players[kHostile], 100);
             t.Pump();
             t.Network().Release(kHostile);
             t.players[kHostile] = t.MakeHostilePlayerAnew(true);
         },
         2, 100},
        {"a share on its way while its character is loaded anew: the new player takes it", nullptr,
         [](Answers& t) {
             t.Network().Hold(kHostile);
             t.ShareGold(t.players[kHostile], 100);
             t.Pump();
             t.players[kHostile] = t.MakeHostilePlayerAnew(false);
             t.Network().Release(kHostile);
             t.Pump();
         },
         2, 100},
        {"a worn ring carried through a reload: worn on every machine as before",
         [](Answers& t) {
             t.OnPeer(kHostile, [&] {
                 Objects().GetObject<Player>(t.players[kHostile])
                     ->Enqueue(new AttachItemConfigCmd(t.players[kHostile], HostileClient::kHostileHeldToken,
                                                       EquipLocations::Finger));
             });
         },
         [](Answers& t) { t.players[kHostile] = t.MakeHostilePlayerAnew(false); }, 2, 0},
        {"its worn ring taken off on its machine by no road: worn there again, once",
         [](Answers& t) {
             t.OnPeer(kHostile, [&] {
                 Objects().GetObject<Player>(t.players[kHostile])
                     ->Enqueue(new AttachItemConfigCmd(t.players[kHostile], HostileClient::kHostileHeldToken,
                                                       EquipLocations::Finger));
             });
         },
         [](Answers& t) {
             t.OnPeer(kHostile, [&] { DetachItemConfigCmd(t.players[kHostile], HostileClient::kHostileHeldToken).Execute(); });
         },
         1, 0},
        {"a share after its word that it heard frames never sent: its marks count only what it was sent", nullptr,
         [](Answers& t) {
             ClaimHeardBeyondSent(t);
             t.Refusals();  // the frame naming no packet, dropped
             t.ShareGold(t.players[kHostile], 100);
             // Its replica, written before the share reached it, crosses it.
             t.OnPeer(kHostile, [] { ReplicationManager::Get()->Update(); });
             t.Pump();
         },
         0, 100},
        {"its ring destroyed on its machine by no road: given back once", nullptr,
         [](Answers& t) {
             t.OnPeer(kHostile, [] {
                 gGameEngine->GetMainPlayer()->TakeItemFromCharacter(HostileClient::kHostileHeldToken);
                 Objects().DestroyObjectEx(Objects().GetObject(HostileClient::kHostileHeldToken), "test", __LINE__);
             });
         },
         1, 0},
        {"gold added on its machine by no road: its purse set back once", nullptr,
         [](Answers& t) { t.OnPeer(kHostile, [] { gGameEngine->GetMainPlayer()->AddMoney(50); }); }, 1, 0},
        {"a share lost with a cut: its purse answered once it is back", nullptr,
         [](Answers& t) {
             t.Network().Hold(kHostile);
             t.ShareGold(t.players[kHostile], 100);
             t.Pump();
             t.Network().Release(kHostile);
             t.CutAndReturnHostile(false);
         },
         1, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (&row != &rows[0]) PlayAnew();
        if (row.ready) row.ready(*this);
        const Census before = Settle();
        ASSERT_EQ(before.error, "");
        const bool worn = RingWorn(kHostile);
        for (int host = 0; host < NumPeers(); ++host) ASSERT_EQ(RingWorn(host), worn) << "before, host " << host;
        const uint32_t purse = before.purses.at(players[kHostile]);
        const size_t answered = AnswersSoFar();
        row.road(*this);
        EXPECT_LE(RoundsToSettle(8), 8) << "every machine showed the server's state";
        const Census after = Settle();
        EXPECT_EQ(after.error, "");
        EXPECT_EQ(after.unsettled, 0u);
        EXPECT_EQ(Refusals(), "");
        EXPECT_EQ(AnswersSoFar() - answered, row.answers);
        ASSERT_TRUE(after.purses.count(players[kHostile])) << "listed";
        EXPECT_EQ(int64_t{after.purses.at(players[kHostile])} - purse, row.gold);
        EXPECT_EQ(after.Count(kHostileRing), before.Count(kHostileRing));
        for (int host = 0; host < NumPeers(); ++host) EXPECT_EQ(RingWorn(host), worn) << "host " << host;
    }
}

// The answer to a character loaded anew takes its machine's copy of the ring
// and gives the account's: the take lands with the give as the machine hears
// them, before its world runs again, so its player never holds both (a sale
// in between sold the copy the server had already taken). Behind a command
// of the server still waiting on that player (a blow's, in a fight), the take
// does not wait for the world: what waits runs first, then the take.
TEST_F(Answers, TheTakeOfAnAnswerLandsWithItsGiveAfterACommandWaitingBeforeIt) {
    for (const bool commandWaits : {false, true}) {
        SCOPED_TRACE(commandWaits ? "a command waits: it runs, then the take" : "none waits: the take as heard");
        if (commandWaits) PlayAnew();
        ProbeRegistrations probes;
        ASSERT_EQ(Settle().error, "");
        ASSERT_EQ(RingsOn(kHostile), 1u);
        const size_t answered = AnswersSoFar();
        players[kHostile] = MakeHostilePlayerAnew(true);
        if (commandWaits)
            OnPeer(kServer, [&] {
                Objects().GetObject<Player>(players[kHostile])->Enqueue(new ProbeCommand(players[kHostile], 5));
            });
        // Client 1's world stands still while the others run and every
        // machine replicates: what it shows is what it handled.
        const auto waitedRan = [] {
            return std::any_of(Arrivals().begin(), Arrivals().end(),
                               [](const Arrival& ran) { return ran.host == kHostile && ran.value == 5; });
        };
        size_t most = 0;
        for (int round = 0; round < 6; ++round) {
            for (int host : {kServer, kOther}) OnPeer(host, [] { gEngine->GetWorld()->Update(33); });
            Pump();
            Replicate();
            most = std::max(most, RingsOn(kHostile));
        }
        ASSERT_EQ(AnswersSoFar() - answered, 2u) << "its ring taken there and given under the books' id";
        EXPECT_EQ(most, 1u);
        EXPECT_EQ(waitedRan(), commandWaits) << "what waited ran there before the take, its world still";
        Play();
        EXPECT_EQ(RingsOn(kHostile), 1u);
        EXPECT_EQ(Settle().error, "");
        EXPECT_EQ(Refusals(), "");
    }
}

// The server's take of a client's own item runs as heard, after what waits
// on that player; out of its world nothing waiting runs, and the take waits
// behind it until the player is back.
TEST_F(Answers, OutOfItsWorldTheServersTakeWaitsBehindWhatWaits) {
    for (const bool inWorld : {true, false}) {
        SCOPED_TRACE(inWorld ? "in its world: both as heard" : "out of its world: both once back");
        if (!inWorld) PlayAnew();
        ProbeRegistrations probes;
        ASSERT_EQ(Settle().error, "");
        ASSERT_EQ(RingsOn(kHostile), 1u);
        const auto waitedRan = [] {
            return std::any_of(Arrivals().begin(), Arrivals().end(),
                               [](const Arrival& ran) { return ran.host == kHostile && ran.value == 5; });
        };
        const WorldCoords stood = OnPeer(kHostile, [] { return gGameEngine->GetMainPlayer()->GetCoords(); });
        if (!inWorld) OnPeer(kHostile, [] { gEngine->GetWorld()->RemoveEntity(gGameEngine->GetMainPlayer()); });
        OnPeer(kServer, [&] {
            Objects().GetObject<Player>(players[kHostile])->Enqueue(new ProbeCommand(players[kHostile], 5));
            RemoveInventoryItemConfigCmd take(players[kHostile], kHostileHeldToken);
            std::unique_ptr<NetPacket> packet(take.GetNetPacket());
            gEngine->GetNetworkConnectionManager()->SendToHost(packet.get(), kHostile);
        });
        Pump();
        EXPECT_EQ(waitedRan(), inWorld);
        EXPECT_EQ(RingsOn(kHostile), inWorld ? 0u : 1u);
        if (inWorld) continue;
        OnPeer(kHostile, [&] {
            gEngine->GetWorld()->AddEntity(gGameEngine->GetMainPlayer(), stood);
            gEngine->GetWorld()->Update(33);
        });
        EXPECT_TRUE(waitedRan());
        EXPECT_EQ(RingsOn(kHostile), 0u);
    }
}

}  // namespace
}  // namespace GAME::test
