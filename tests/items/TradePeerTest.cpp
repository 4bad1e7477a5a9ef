// Trades between two clients through the server: invitation and answers,
// gold offers and confirmations that cross offer changes in flight, and a
// storm of seeded garbage trade traffic.
#include <gtest/gtest.h>

#include <random>

#include "Engine/GraphicsEngine.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Game/core/DialogManager.h"
#include "Game/core/Utility.h"
#include "Game/items/Item.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/items/TradeManager.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/ServerBooks.h"
#include "Game/network/PartyAndBonusPackets.h"
#include "Game/network/RequestPackets.h"
#include "tests/support/MarketWorld.h"
#include "tests/support/PeerFixture.h"

namespace GAME::test {
namespace {

constexpr int kA = 1;
constexpr int kB = 2;
constexpr int kThird = 0;  // the server's own player
constexpr uint32_t kMoney = 5000;

class TradePeers : public PeerTest {
protected:
    TradePeers() : PeerTest(2) {}
    void SetUp() override {
        PeerTest::SetUp();
        UseTestRecords();
        for (int host = 0; host < NumPeers(); ++host) {
            OnPeer(host, [&] {
                Region* region = AddField();
                auto* player = Objects().CreateObject<RoomyPlayer>("RoomyPlayer");
                gEngine->GetWorld()->AddEntity(player, WorldCoords(WorldVec3(region, Vec3(10.0f + 2.0f * host, 0, 10))));
                gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
                player->AddMoney(kMoney);
                players.push_back(player->GetObjectId());
            });
        }
        // Trades pass the server, which keeps the books of the players it admitted.
        AdmitPlayers();
    }
    TradeManager& Trade(int host) { return *OnPeer(host, [] { return gGameEngine->GetTradeManager(); }); }
    template <class Fn>
    void At(int host, Fn&& fn) {
        OnPeer(host, [&] { fn(*gGameEngine->GetTradeManager()); });
    }
    void Answer(int host, int answer) {
        OnPeer(host, [&] {
            gGameEngine->GetDialogManager().AddResponse({DialogManager::PartyTrade, answer});
            gGameEngine->GetTradeManager()->Update();
        });
    }
    // A invites B and B says yes.
    void Open() {
        At(kA, [&](TradeManager& t) { t.HandleInitiateTradeOutbound(players[kB], true); });
        Pump();
        Answer(kB, 1);
        Pump();
        ASSERT_TRUE(Trade(kA).GetIsTradeActive());
        ASSERT_TRUE(Trade(kB).GetIsTradeActive());
    }
    uint32_t Money(int host) {
        return OnPeer(host, [] { return gGameEngine->GetMainPlayer()->GetCurrentMoney(); });
    }
    void SetGold(int host, uint32_t amount) {
        At(host, [&](TradeManager& t) { t.HandleSetGoldAmountOutbound(amount); });
    }
    void Confirm(int host) {
        At(host, [](TradeManager& t) { t.HandleFinalizeTradeOutbound(); });
    }

    // B's host goes away mid-trade (his frames are gone with him): the server
    // and A take his players out of the game, which ends A's trade as B's
    // cancel would. A's ring comes back once, its copy goes, no gold moves.
    // Rings can be made on every machine.
    void UseRings() {
        AddRecord("Records/Items/PeerRing.dbr", "Class = ArmorJewelry_Ring\nbitmap = ring.tex\n");
        for (int host = 0; host < NumPeers(); ++host)
            OnPeer(host, [] { gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>()); });
    }
    // The host's player is given a ring (booked on the server) and offers it; the offered copy's id.
    uint32_t OfferRing(int host) {
        uint32_t copy = 0;
        ItemReplicaInfo ring;
        ring.baseName = "Records/Items/PeerRing.dbr";
        const uint32_t given = GiveItem(host, ring);
        OnPeer(host, [&] {
            TradeManager& t = *gGameEngine->GetTradeManager();
            ASSERT_TRUE(t.HandleAddItemOutbound(Vec2(), given));
            copy = t.GetMyTradeState().GetInventorySack().GetInventory().begin()->first;
        });
        return copy;
    }
    size_t Rings(int host) {
        return OnPeer(host, [] {
            size_t rings = 0;
            for (uint32_t id : gGameEngine->GetMainPlayer()->GetInventoryItems())
                if (const Item* item = Objects().GetObject<Item>(id);
                    item && FileNamesEqual(item->GetObjectName(), "Records/Items/PeerRing.dbr"))
                    ++rings;
            return rings;
        });
    }

    // The server's copy of the host's player holds the rings its machine
    // shows (the books hold them: nothing granted is left due), and the
    // server refused nothing.
    void ExpectTheServerHoldsItsRings(int host) {
        const size_t rings = Rings(host);
        OnPeer(kThird, [&] {
            size_t held = 0;
            for (uint32_t id : Objects().GetObject<Player>(players[host])->GetInventoryItems())
                if (const Item* item = Objects().GetObject<Item>(id);
                    item && FileNamesEqual(item->GetObjectName(), "Records/Items/PeerRing.dbr"))
                    ++held;
            EXPECT_EQ(held, rings) << "the server's copy of host " << host << "'s player";
            EXPECT_TRUE(gGameEngine->GetPlayerManagerServer()->GetBooks().Summarize(players[host]).due.empty());
            EXPECT_FALSE(log.Contains("refused"));
            EXPECT_FALSE(log.Contains("not taken"));
        });
    }
    // Each client's player holds on the books the gold its machine shows.
    void ExpectTheBooksShowThePurses() {
        for (int host : {kA, kB}) {
            const ServerBooks::Summary books = OnPeer(kThird, [&] {
                return gGameEngine->GetPlayerManagerServer()->GetBooks().Summarize(players[host]);
            });
            EXPECT_EQ(int64_t{books.purse}, int64_t{Money(host)})
                << "the books of host " << host;
        }
    }

    void PartnerLeaves(bool withdrawing, const char* why) {
        UseRings();
        Open();
        const uint32_t moneyA = Money(kA);
        const uint32_t copy = OfferRing(kA);
        SetGold(kA, 100);
        SetGold(kB, 50);
        Pump();
        ASSERT_EQ(Trade(kB).GetHisTradeState().GetInventorySack().GetInventory().size(), 1u) << why;
        if (withdrawing) {
            Confirm(kA);
            Pump();
            At(kA, [&](TradeManager& t) { t.HandleCancelTradeOutbound(players[kB]); });
            ASSERT_TRUE(Trade(kA).IsWithdrawing()) << why;
        }
        Network().Disconnect(kB);
        for (int host : {kThird, kA}) OnPeer(host, [] { gGameEngine->RemovePlayerFromGame(kB); });
        Pump();
        EXPECT_TRUE(Trade(kA).AbleToTrade()) << why;
        EXPECT_FALSE(Trade(kA).IsWithdrawing()) << why;
        EXPECT_EQ(Trade(kA).GetTradePartner(), 0u) << why;
        EXPECT_EQ(Money(kA), moneyA) << why << ": no gold moved";
        OnPeer(kA, [&] {
            TradeManager& t = *gGameEngine->GetTradeManager();
            EXPECT_TRUE(t.GetMyTradeState().GetInventorySack().GetInventory().empty()) << why;
            EXPECT_TRUE(t.GetHisTradeState().GetInventorySack().GetInventory().empty()) << why;
            EXPECT_EQ(Objects().GetObject(copy), nullptr) << why << ": the offered copy is destroyed";
        });
        EXPECT_EQ(Rings(kA), 1u) << why << ": the ring is back, once";
    }

    // A holds a ring (booked on the server) and offers it just as B ends the
    // trade (his cancel, or his host leaving), before A heard: the server
    // answers without a refusal, A's machine gives the ring back, and the
    // books hold it as A's machine does.
    void OfferAsThePartnerEnds(bool leaves) {
        UseRings();
        Open();
        ItemReplicaInfo ring;
        ring.baseName = "Records/Items/PeerRing.dbr";
        const uint32_t given = GiveItem(kA, ring);
        Replicate();
        if (leaves)
            Network().Disconnect(kB);
        else
            At(kB, [&](TradeManager& t) { t.HandleCancelTradeOutbound(players[kA]); });
        OnPeer(kA, [&] { EXPECT_TRUE(gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), given)); });
        Pump();
        Replicate();
        EXPECT_TRUE(Trade(kA).AbleToTrade());
        EXPECT_EQ(Rings(kA), 1u) << "the ring is back on A's machine";
        ExpectTheServerHoldsItsRings(kA);
    }

    std::vector<uint32_t> players;  // by host
};

TEST_F(TradePeers, AGoldChangeClearsBothConfirmationsAndOnlyTheNextPairExchanges) {
    Open();
    SetGold(kA, 100);
    SetGold(kB, 50);
    Pump();
    Confirm(kA);
    Pump();
    EXPECT_FALSE(Trade(kB).GetHisTradeState().GetFinalized()) << "the server holds A's confirmation until B's";
    SetGold(kB, 60);  // after A confirmed: both confirmations clear
    Pump();
    for (int host : {kA, kB}) {
        EXPECT_FALSE(Trade(host).GetMyTradeState().GetFinalized()) << host;
        EXPECT_FALSE(Trade(host).GetHisTradeState().GetFinalized()) << host;
    }
    Confirm(kB);
    Pump();
    EXPECT_TRUE(Trade(kA).GetIsTradeActive()) << "one confirmation exchanges nothing";
    EXPECT_EQ(Money(kA), kMoney - 100) << "the offer is held out of the purse";
    Confirm(kA);
    Pump();
    EXPECT_FALSE(Trade(kA).GetIsTradeActive());
    EXPECT_FALSE(Trade(kB).GetIsTradeActive());
    EXPECT_EQ(Money(kA), kMoney - 100 + 60);
    EXPECT_EQ(Money(kB), kMoney - 60 + 100);
    Replicate();
    ExpectTheBooksShowThePurses();  // B's raise took only the 10 more
}

TEST_F(TradePeers, AConfirmationCrossingAnOfferChangeExchangesOnNeitherSide) {
    Open();
    SetGold(kA, 100);
    Pump();
    struct Case {
        int confirming;
        int changing;
        uint32_t gold;
        const char* why;
    };
    const Case cases[] = {
        {kA, kB, 70, "B's change crosses A's confirmation"},
        {kB, kA, 90, "A's change crosses B's confirmation"},
    };
    for (const Case& c : cases) {
        Confirm(c.confirming);
        SetGold(c.changing, c.gold);  // sent before the confirmation arrived
        Pump();
        for (int host : {kA, kB}) {
            EXPECT_TRUE(Trade(host).GetIsTradeActive()) << c.why;
            EXPECT_FALSE(Trade(host).GetMyTradeState().GetFinalized()) << c.why;
            EXPECT_FALSE(Trade(host).GetHisTradeState().GetFinalized()) << c.why;
            EXPECT_EQ(Money(host) + Trade(host).GetMyTradeState().GetGoldAmount(), kMoney) << c.why;
        }
        EXPECT_EQ(Trade(kA).GetOfferRevision(), Trade(kB).GetOfferRevision()) << c.why;
    }
    // A confirmed side's own offers are bound: the partner may be completing.
    Confirm(kA);
    SetGold(kA, 5);
    Pump();
    EXPECT_EQ(Trade(kA).GetMyTradeState().GetGoldAmount(), 90u);
    EXPECT_EQ(Trade(kB).GetHisTradeState().GetGoldAmount(), 90u);
    Confirm(kB);  // both confirmations cross each other: both exchange
    Pump();
    EXPECT_EQ(Money(kA), kMoney - 90 + 70);
    EXPECT_EQ(Money(kB), kMoney - 70 + 90);
    EXPECT_TRUE(Trade(kA).AbleToTrade());
    EXPECT_TRUE(Trade(kB).AbleToTrade());
}

// A confirmation sent before the partner's change reached its machine
// reaches the server after that change: it confirmed the terms before it
// and lapses there, as it does on its own machine. Only a pair of
// confirmations of the terms as they stand exchanges, on the books and on
// every machine alike.
TEST_F(TradePeers, AConfirmationOfOffersThatChangedSinceExchangesNothing) {
    Open();
    SetGold(kA, 100);
    SetGold(kB, 50);
    Pump();
    SetGold(kB, 10);  // reaches the server first
    Confirm(kA);      // of 50: B's 10 is still on its way to A
    Pump();
    Confirm(kB);  // of 10: with A's lapsed confirmation it would complete
    Pump();
    for (int host : {kA, kB}) EXPECT_TRUE(Trade(host).GetIsTradeActive()) << host;
    EXPECT_FALSE(Trade(kA).GetMyTradeState().GetFinalized());
    EXPECT_FALSE(Trade(kA).GetHisTradeState().GetFinalized()) << "the server holds B's confirmation";
    EXPECT_EQ(Money(kA), kMoney - 100);
    EXPECT_EQ(Money(kB), kMoney - 10);
    Confirm(kA);  // of 10, seen
    Pump();
    Replicate();
    for (int host : {kA, kB}) EXPECT_FALSE(Trade(host).GetIsTradeActive()) << host;
    const uint32_t expected[] = {0, kMoney - 100 + 10, kMoney - 10 + 100};
    for (int player : {kA, kB}) {
        const ServerBooks::Summary books = OnPeer(kThird, [&] {
            return gGameEngine->GetPlayerManagerServer()->GetBooks().Summarize(players[player]);
        });
        EXPECT_EQ(books.purse, expected[player]) << "the books of host " << player;
        for (int host : {kThird, kA, kB})
            EXPECT_EQ(OnPeer(host, [&] { return Objects().GetObject<Player>(players[player])->GetCurrentMoney(); }),
                      expected[player])
                << "host " << host << "'s copy of host " << player << "'s player";
    }
}

// A cancel sent after confirming crosses the partner's completing
// confirmation: the server takes whichever reaches it first, and either both
// sides exchange or neither does.
TEST_F(TradePeers, ACancelCrossingThePartnersConfirmationExchangesOnBothSidesOrNeither) {
    struct Case {
        bool partnerConfirms;  // else the partner changes his gold
        bool partnerFirst;     // B's message reaches the server before A's cancel
        bool wordLost;         // and the server's word of it to A is lost before A cancels
        bool exchanged;
        const char* why;
    };
    const Case cases[] = {
        {true, true, false, true, "B's confirmation came first: the server exchanged, A completes on it"},
        {true, false, false, false, "A's cancel came first: the server ends the trade, B's confirmation finds none"},
        {false, true, false, false, "B's change crossed the cancel: nothing was exchanged, A gives back"},
        {true, true, true, true,
         "B's confirmation exchanged but its word to A was lost: the answer to A's cancel shows the gap, A is cut "
         "off, and back it hears the exchange"},
    };
    for (const Case& c : cases) {
        Open();
        const uint32_t moneyA = Money(kA);
        const uint32_t moneyB = Money(kB);
        SetGold(kA, 100);
        SetGold(kB, 50);
        Pump();
        Confirm(kA);
        Pump();
        // Both sent before either arrives.
        const auto partner = [&] {
            if (c.partnerConfirms)
                Confirm(kB);
            else
                SetGold(kB, 60);
        };
        if (c.wordLost) {
            Network().Hold(kA);
            partner();
            Pump();
            ASSERT_TRUE(Network().DropFirst(kA)) << c.why;
            Network().Release(kA);
        } else if (c.partnerFirst) {
            partner();
        }
        At(kA, [&](TradeManager& t) { t.HandleCancelTradeOutbound(players[kB]); });
        if (!c.partnerFirst) partner();
        Pump();
        if (c.wordLost) {
            // A frame lost on its way is a cut: the server's word reaches A once it is back.
            ASSERT_FALSE(Network().IsConnected(kA)) << c.why;
            EXPECT_TRUE(Trade(kA).IsWithdrawing()) << "A waits for the word";
            Network().Leave(kA);
            Network().Join(Peer(kA), kA);
            AdmitPlayers();
        }
        for (int host : {kA, kB}) {
            EXPECT_TRUE(Trade(host).AbleToTrade()) << c.why << " host " << host;
            EXPECT_FALSE(Trade(host).IsWithdrawing()) << c.why << " host " << host;
        }
        EXPECT_EQ(Money(kA), c.exchanged ? moneyA - 100 + 50 : moneyA) << c.why;
        EXPECT_EQ(Money(kB), c.exchanged ? moneyB - 50 + 100 : moneyB) << c.why;
    }
    // Confirmed and cancelled at once: the server answers the cancel.
    Open();
    Confirm(kA);
    At(kA, [&](TradeManager& t) { t.HandleCancelTradeOutbound(players[kB]); });
    EXPECT_TRUE(Trade(kA).IsWithdrawing());
    Pump();
    EXPECT_TRUE(Trade(kA).AbleToTrade());
    EXPECT_TRUE(Trade(kB).AbleToTrade());
}

// B's side of the trade cannot hold A's offer: it goes back to A rather than
// staying listed there and leaving A in the exchange.
TEST_F(TradePeers, AnOfferThePartnerCannotHoldIsTakenOffTheSendersList) {
    AddRecord("Records/Items/PeerRing.dbr", "Class = ArmorJewelry_Ring\nbitmap = ring.tex\n");
    for (int host = 0; host < NumPeers(); ++host)
        OnPeer(host, [] { gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>()); });
    Open();
    // B's view of A's offers is full already (as after traffic it refused).
    OnPeer(kB, [&] {
        TradeManager& t = *gGameEngine->GetTradeManager();
        ItemReplicaInfo filler;
        filler.baseName = "Records/Items/PeerRing.dbr";
        for (uint32_t i = 0; i < 60; ++i) {
            filler.objectId = 0x1F000000u + i;
            t.HandleAddItemInbound(players[kA], Vec2(0, 0), filler);
        }
        ASSERT_EQ(t.GetHisTradeState().GetInventorySack().GetInventory().size(), 60u);
    });
    Pump();
    const uint32_t revisionA = Trade(kA).GetOfferRevision();
    const uint32_t revisionB = Trade(kB).GetOfferRevision();
    ItemReplicaInfo ring;
    ring.baseName = "Records/Items/PeerRing.dbr";
    const uint32_t given = GiveItem(kA, ring);
    OnPeer(kA, [&] { ASSERT_TRUE(gGameEngine->GetTradeManager()->HandleAddItemOutbound(Vec2(), given)); });
    Pump();
    EXPECT_TRUE(Trade(kA).GetMyTradeState().GetInventorySack().GetInventory().empty())
        << "refused by B: no longer offered";
    EXPECT_EQ(Trade(kB).GetHisTradeState().GetInventorySack().GetInventory().size(), 60u);
    EXPECT_EQ(Trade(kA).GetOfferRevision() - revisionA, 2u) << "the offer and its refusal";
    EXPECT_EQ(Trade(kB).GetOfferRevision() - revisionB, 2u) << "the offer and its refusal";
    // The server gave the ring back to A's books: it is A's there, not the exchange's.
    Replicate();
    EXPECT_EQ(Rings(kA), 1u);
    ExpectTheServerHoldsItsRings(kA);
}

// A and B with 5000 each; A offers 4000, then a purchase of 4500 (a market,
// a skill buy-back) finds only what the offer left in the purse.
TEST_F(TradePeers, OfferedGoldCannotBeSpentBeforeTheExchange) {
    Open();
    SetGold(kA, 4000);
    Pump();
    EXPECT_EQ(Money(kA), kMoney - 4000) << "held out of the purse";
    uint32_t spent = 0;
    OnPeer(kA, [&] {
        Player* player = gGameEngine->GetMainPlayer();
        if (player->GetCurrentMoney() < 4500) return;
        player->SubtractMoney(4500);
        spent = 4500;
    });
    EXPECT_EQ(spent, 0u) << "not affordable any more";
    Confirm(kA);
    Pump();
    Confirm(kB);
    Pump();
    EXPECT_FALSE(Trade(kA).GetIsTradeActive());
    EXPECT_EQ(Money(kA), kMoney - 4000);
    EXPECT_EQ(Money(kB), kMoney + 4000);
    EXPECT_EQ(Money(kA) + Money(kB), 2 * kMoney - spent) << "no gold appears, none vanishes";
}

// An invitation needs an idle player, and an acceptance a request to answer:
// otherwise a partner would be switched without the old one hearing of it.
TEST_F(TradePeers, InvitationsAreSentOnlyByAnIdlePlayer) {
    At(kA, [&](TradeManager& t) { t.HandleInitiateTradeOutbound(players[kB], true); });
    Pump();
    ASSERT_EQ(Trade(kB).GetPendingRequest(), players[kA]);
    At(kB, [&](TradeManager& t) { t.HandleInitiateTradeOutbound(players[kThird], true); });
    Pump();
    EXPECT_FALSE(Trade(kB).IsInviting()) << "asked: B cannot invite";
    EXPECT_EQ(Trade(kThird).GetPendingRequest(), 0u);
    Answer(kB, 1);
    Pump();
    ASSERT_TRUE(Trade(kA).GetIsTradeActive());

    At(kA, [&](TradeManager& t) { t.HandleInitiateTradeOutbound(players[kThird], true); });
    At(kThird, [&](TradeManager& t) { t.HandleInitiateTradeOutbound(players[kA], false); });
    Pump();
    EXPECT_FALSE(Trade(kA).IsInviting()) << "trading: A cannot invite";
    EXPECT_EQ(Trade(kThird).GetPendingRequest(), 0u);
    EXPECT_FALSE(Trade(kThird).GetIsTradeActive()) << "an acceptance nobody asked for opens nothing";
    const auto& sent = OnPeer(kThird, [] { return gEngine->GetNetworkConnectionManager()->GetSentPackets(); });
    for (const auto& packet : sent) EXPECT_NE(packet.type, TradeInitiatePacket::kType);
    EXPECT_EQ(Trade(kA).GetTradePartner(), players[kB]);
    EXPECT_EQ(Trade(kB).GetTradePartner(), players[kA]);
    SetGold(kA, 10);
    Pump();
    Confirm(kA);
    Confirm(kB);
    Pump();
    EXPECT_EQ(Money(kB), kMoney + 10) << "the trade went on with the same partners";
}

// B confirms last and is cut off while his confirmation waits at the
// server: what reached the server is performed before it hears that B left,
// so the exchange happens there and A completes on it. B cannot hear the
// server's word while cut off: having confirmed, it keeps its offer bound
// and waits; joining again, it hears the word and completes (A's gold
// reaching it as gold on its way), so nothing exists twice or is lost.
TEST_F(TradePeers, AFinalConfirmationOnItsWayWhenThePartnerIsCutOffStillCompletes) {
    UseRings();
    Open();
    const uint32_t moneyA = Money(kA);
    const uint32_t moneyB = Money(kB);
    OfferRing(kA);
    SetGold(kA, 100);
    SetGold(kB, 50);
    Pump();
    Confirm(kA);
    Pump();
    Confirm(kB);
    ASSERT_FALSE(Trade(kB).AbleToTrade()) << "B waits for the server's word";
    Network().Disconnect(kB);
    Pump();
    EXPECT_TRUE(Trade(kA).AbleToTrade());
    EXPECT_FALSE(Trade(kB).AbleToTrade()) << "B waits for the word";
    EXPECT_EQ(Rings(kA), 0u) << "the ring went to B on the server";
    EXPECT_EQ(Rings(kB), 0u) << "B's machine has not heard it yet";
    EXPECT_EQ(Money(kA), moneyA - 100 + 50);
    EXPECT_EQ(Money(kB), moneyB - 50) << "its offer stays bound";
    Network().Leave(kB);
    Network().Join(Peer(kB), kB);
    AdmitPlayers();
    EXPECT_TRUE(Trade(kB).AbleToTrade()) << "B heard the word";
    EXPECT_EQ(Rings(kB), 1u);
    EXPECT_EQ(Money(kB), moneyB - 50 + 100);
}

TEST_F(TradePeers, AnOfferCrossingThePartnersCancelComesBackWhole) { OfferAsThePartnerEnds(false); }

TEST_F(TradePeers, AnOfferCrossingThePartnersLeavingComesBackWhole) { OfferAsThePartnerEnds(true); }

// A says yes to B's invitation as B's host leaves, before A heard: the server
// answers it, refusing nothing, and no trade opens.
TEST_F(TradePeers, AYesToAPlayerWhoJustLeftIsAnsweredWithoutARefusal) {
    At(kB, [&](TradeManager& t) { t.HandleInitiateTradeOutbound(players[kA], true); });
    Pump();
    ASSERT_EQ(Trade(kA).GetPendingRequest(), players[kB]);
    Network().Disconnect(kB);
    Answer(kA, 1);
    Pump();
    EXPECT_TRUE(Trade(kA).AbleToTrade());
    OnPeer(kThird, [&] { EXPECT_FALSE(log.Contains("refused")); });
}

TEST_F(TradePeers, AThirdPlayerIsRefusedAndTheTradeGoesOn) {
    Open();
    At(kThird, [&](TradeManager& t) { t.HandleInitiateTradeOutbound(players[kA], true); });
    Pump();
    EXPECT_FALSE(Trade(kThird).IsInviting()) << "A's cancel ends the invitation";
    EXPECT_EQ(Trade(kA).GetTradePartner(), players[kB]);
    EXPECT_EQ(Trade(kB).GetTradePartner(), players[kA]);
    EXPECT_TRUE(Trade(kA).GetIsTradeActive());
    // A's refusal sent the message to the third player and a cancel.
    const auto& sent = OnPeer(kA, [] { return gEngine->GetNetworkConnectionManager()->GetSentPackets(); });
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().type, TradeCancelPacket::kType);
}

TEST_F(TradePeers, AnsweringNoLeavesBothIdle) {
    At(kA, [&](TradeManager& t) { t.HandleInitiateTradeOutbound(players[kB], true); });
    Pump();
    EXPECT_EQ(Trade(kB).GetPendingRequest(), players[kA]);
    Answer(kB, 0);
    Pump();
    for (int host : {kA, kB}) {
        EXPECT_TRUE(Trade(host).AbleToTrade()) << host;
        EXPECT_FALSE(Trade(host).IsInviting()) << host;
    }
}

TEST_F(TradePeers, AStrangersCancelDoesNotEndAnInvitation) {
    At(kA, [&](TradeManager& t) { t.HandleInitiateTradeOutbound(players[kB], true); });
    At(kThird, [&](TradeManager& t) { t.HandleCancelTradeOutbound(players[kA]); });
    Pump();
    EXPECT_TRUE(Trade(kA).IsInviting());
    Answer(kB, 1);
    Pump();
    EXPECT_TRUE(Trade(kA).GetIsTradeActive());
}

TEST_F(TradePeers, APartnerWhoLeavesMidTradeEndsItAndTheOffersComeBack) {
    PartnerLeaves(false, "B leaves while both are still offering");
}

TEST_F(TradePeers, APartnerWhoLeavesWhileThisSideWithdrawsEndsTheWithdrawal) {
    PartnerLeaves(true, "B leaves after A confirmed and cancelled, before B answered");
}

// What is not yet a trade ends too: an invitation to the leaver, and his
// request the user has not answered (a yes then opens nothing).
TEST_F(TradePeers, APlayerWhoLeavesEndsHisInvitationAndHisRequest) {
    At(kA, [&](TradeManager& t) { t.HandleInitiateTradeOutbound(players[kB], true); });
    Pump();
    ASSERT_EQ(Trade(kB).GetPendingRequest(), players[kA]);
    // A leaves while B is asked, and B while A is inviting him.
    Network().Disconnect(kA);
    OnPeer(kB, [] { gGameEngine->RemovePlayerFromGame(kA); });
    OnPeer(kA, [] { gGameEngine->RemovePlayerFromGame(kB); });
    EXPECT_FALSE(Trade(kA).IsInviting());
    EXPECT_TRUE(Trade(kA).AbleToTrade());
    Answer(kB, 1);
    Pump();
    EXPECT_FALSE(Trade(kB).GetIsTradeActive()) << "no trade opens with a player who left";
    EXPECT_TRUE(Trade(kB).AbleToTrade());
    EXPECT_EQ(OnPeer(kB, [] { return gGameEngine->GetDialogManager().GetNumResponsesFor(DialogManager::PartyTrade); }),
              0) << "the answer was taken, so it cannot answer the next request";
}

// Seeded garbage from every side: partners, strangers, ids, positions and
// records that make no item. Afterwards no gold moved that no offer named and
// every item object is in exactly one sack.
TEST_F(TradePeers, GarbageTradeTrafficIsSanitised) {
    Open();
    std::mt19937 random(41);
    const char* records[] = {"Records/Test/NoSuchThing.dbr", "", "Records/Game/GameEngine.dbr"};
    for (int i = 0; i < 10000; ++i) {
        const int host = static_cast<int>(random() % NumPeers());
        const uint32_t from = random() % 4 == 0 ? random() : players[random() % players.size()];
        At(host, [&](TradeManager& t) {
            switch (random() % 8) {
                case 0:
                    t.HandleAddItemInbound(from, Vec2(static_cast<float>(static_cast<int>(random() % 64) - 16),
                                                      static_cast<float>(static_cast<int>(random() % 64) - 16)),
                                           [&] {
                                               ItemReplicaInfo r;
                                               r.baseName = records[random() % 3];
                                               r.objectId = random();
                                               r.seed = random();
                                               return r;
                                           }());
                    break;
                case 1: t.HandleRemoveItemInbound(from, random()); break;
                case 2: t.HandleSetGoldAmountInbound(from, random()); break;
                case 3: t.HandleFinalizeTradeInbound(from, random() % 3); break;
                case 4: t.HandleInitiateTradeInbound(random()); break;
                case 5: t.HandleRemoveItemOutbound(random()); break;
                case 6: t.HandleAddItemOutbound(Vec2(), random()); break;
                default: t.Update(); break;
            }
        });
        if (i % 50 == 0) Pump();
    }
    Pump();
    for (int host = 0; host < NumPeers(); ++host) {
        EXPECT_EQ(Money(host), kMoney) << host;
        OnPeer(host, [&] {
            TradeManager& t = *gGameEngine->GetTradeManager();
            for (TradeState* state : {&t.GetMyTradeState(), &t.GetHisTradeState()})
                EXPECT_TRUE(state->GetInventorySack().GetInventory().empty()) << host;
        });
    }
}

}  // namespace
}  // namespace GAME::test
