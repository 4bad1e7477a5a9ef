// One side of a trade on one machine: what an offer does to the player's own
// items, how a peer's offer is placed or refused, and that cancelling leaves
// no object behind.
#include <gtest/gtest.h>

#include "Engine/IOStream.h"
#include "Game/core/DialogManager.h"
#include "Game/items/TradeManager.h"
#include "tests/items/BagTestSupport.h"

namespace GAME::test {
namespace {

constexpr uint32_t kPartner = 0x20000002;

class TradeOffers : public BagTest {
protected:
    void SetUp() override {
        BagTest::SetUp();
        trade = gGameEngine->GetTradeManager();
        trade->HandleInitiateTradeInbound(kPartner);
        gGameEngine->GetDialogManager().AddResponse({DialogManager::PartyTrade, 1});
        trade->Update();
        ASSERT_TRUE(trade->GetIsTradeActive());
    }
    // A description of a peer's item under an id free here.
    ItemReplicaInfo Offered(const std::string& name, uint32_t id) {
        ItemReplicaInfo replica;
        replica.baseName = Path(name);
        replica.seed = 11;
        replica.objectId = id;
        return replica;
    }
    size_t PlayerCarries(const std::string& name) const {
        size_t count = 0;
        for (uint32_t id : player->GetInventoryItems())
            if (Live(id) && !name.empty()) ++count;
        return count;
    }

    // The live items of the record the player carries (worn ones are not listed).
    size_t CountOf(const std::string& name) const {
        size_t count = 0;
        for (uint32_t id : player->GetInventoryItems())
            if (const Item* item = Live(id); item && FileNamesEqual(item->GetObjectName(), Path(name))) ++count;
        return count;
    }

    // The partner asks again and the user says yes, unless a trade is open.
    void Reopen() {
        if (trade->GetIsTradeActive()) return;
        trade->HandleInitiateTradeInbound(kPartner);
        gGameEngine->GetDialogManager().AddResponse({DialogManager::PartyTrade, 1});
        trade->Update();
    }
    // The first carried item of the record; 0 when none.
    uint32_t FirstOf(const std::string& name) const {
        for (uint32_t id : player->GetInventoryItems())
            if (const Item* item = Live(id); item && FileNamesEqual(item->GetObjectName(), Path(name))) return id;
        return 0;
    }

    TradeManager* trade = nullptr;
};

TEST_F(TradeOffers, OfferingTakesTheOriginalAndCancellingGivesBackANewObject) {
    const uint32_t ring = Carried("Dye");
    ASSERT_TRUE(trade->HandleAddItemOutbound(Vec2(), ring));
    const auto& offered = trade->GetMyTradeState().GetInventorySack().GetInventory();
    ASSERT_EQ(offered.size(), 1u);
    const uint32_t copy = offered.begin()->first;
    EXPECT_NE(copy, ring) << "the sack holds a copy under a fresh id";
    Frame();
    EXPECT_EQ(Live(ring), nullptr) << "the original left the player when offered";
    EXPECT_EQ(PlayerCarries("Dye"), 0u);

    trade->HandleCancelTradeOutbound(kPartner);
    Frame();
    EXPECT_EQ(Live(copy), nullptr) << "the sack's copy is destroyed once re-created";
    EXPECT_EQ(PlayerCarries("Dye"), 1u) << "returned as one new object, listed once";
    EXPECT_TRUE(trade->GetMyTradeState().GetInventorySack().GetInventory().empty());
}

TEST_F(TradeOffers, RemovingAnOfferGivesTheItemBack) {
    const uint32_t ring = Carried("Dye");
    ASSERT_TRUE(trade->HandleAddItemOutbound(Vec2(), ring));
    const uint32_t copy = trade->GetMyTradeState().GetInventorySack().GetInventory().begin()->first;
    EXPECT_FALSE(trade->HandleRemoveItemOutbound(copy + 1000)) << "not offered: nothing changes";
    EXPECT_TRUE(trade->HandleRemoveItemOutbound(copy));
    Frame();
    EXPECT_EQ(Live(copy), nullptr);
    EXPECT_EQ(PlayerCarries("Dye"), 1u);
}

TEST_F(TradeOffers, PeerOffersArePlacedInsideTheSackOrRefused) {
    TradeState& his = trade->GetHisTradeState();
    const InventorySack& sack = his.GetInventorySack();
    uint32_t nextId = 0x20000100;
    struct Case {
        Vec2 cell;
        const char* record;
        bool kept;
        const char* why;
    };
    const Case cases[] = {
        {Vec2(2, 1), "Ring", true, "a free cell inside: placed there"},
        {Vec2(2, 1), "Ring", true, "over the first: placed elsewhere"},
        {Vec2(40, 3), "Ring", true, "right of the sack: placed inside"},
        {Vec2(-5, -5), "Ring", true, "above and left: placed inside"},
        {Vec2(1e30f, 1e30f), "Ring", true, "far outside: placed inside"},
        {Vec2(0, 0), "NoSuchThing", false, "no record: no item"},
    };
    for (const Case& c : cases) {
        const uint32_t id = ++nextId;
        trade->HandleAddItemInbound(kPartner, c.cell, Offered(c.record, id));
        const auto it = sack.GetInventory().find(id);
        EXPECT_EQ(it != sack.GetInventory().end(), c.kept) << c.why;
        EXPECT_EQ(Live(id) != nullptr, c.kept) << c.why << ": nothing left behind";
        if (it == sack.GetInventory().end()) continue;
        const Rect& r = it->second;
        EXPECT_GE(r.x, 0.0f) << c.why;
        EXPECT_GE(r.y, 0.0f) << c.why;
        EXPECT_LE(r.Right(), sack.GetWidth() * sack.GetCellWidth()) << c.why;
        EXPECT_LE(r.Bottom(), sack.GetHeight() * sack.GetCellHeight()) << c.why;
        for (const auto& [other, rect] : sack.GetInventory()) {
            if (other == id) continue;
            EXPECT_FALSE(r.x < rect.Right() && rect.x < r.Right() && r.y < rect.Bottom() && rect.y < r.Bottom())
                << c.why << ": over item " << other;
        }
    }
    EXPECT_EQ(sack.GetInventory().at(0x20000101).x, sack.GridToPixels(Vec2(2, 1)).x);

    // An id already in use here is refused: a removal could not tell them apart.
    trade->HandleAddItemInbound(kPartner, Vec2(0, 0), Offered("Ring", player->GetObjectId()));
    EXPECT_EQ(sack.GetInventory().count(player->GetObjectId()), 0u);
    // A stranger's offer is ignored.
    trade->HandleAddItemInbound(0x30000003, Vec2(0, 0), Offered("Ring", ++nextId));
    EXPECT_EQ(Live(nextId), nullptr);

    // A full sack refuses with nothing left behind.
    while (sack.GetInventory().size() < 60) {
        const size_t before = sack.GetInventory().size();
        trade->HandleAddItemInbound(kPartner, Vec2(0, 0), Offered("Ring", ++nextId));
        ASSERT_EQ(sack.GetInventory().size(), before + 1);
    }
    trade->HandleAddItemInbound(kPartner, Vec2(0, 0), Offered("Ring", ++nextId));
    EXPECT_EQ(Live(nextId), nullptr);

    // The partner's cancel destroys every copy of his offer here.
    std::vector<uint32_t> held;
    for (const auto& [id, rect] : sack.GetInventory()) held.push_back(id);
    trade->HandleCancelTradeInbound(kPartner);
    for (uint32_t id : held) EXPECT_EQ(Live(id), nullptr);
}

TEST_F(TradeOffers, AnOfferThePartnerRefusesComesBackToThePlayer) {
    const uint32_t dye = Carried("Dye");
    ASSERT_TRUE(trade->HandleAddItemOutbound(Vec2(), dye));
    const uint32_t copy = trade->GetMyTradeState().GetInventorySack().GetInventory().begin()->first;
    Frame();
    ASSERT_EQ(PlayerCarries("Dye"), 0u);
    const uint32_t revision = trade->GetOfferRevision();
    trade->HandleRemoveItemInbound(kPartner, copy);  // his answer: no room for it
    Frame();
    EXPECT_TRUE(trade->GetMyTradeState().GetInventorySack().GetInventory().empty())
        << "no longer offered: he does not list it either";
    EXPECT_EQ(Live(copy), nullptr);
    EXPECT_EQ(PlayerCarries("Dye"), 1u) << "back as a new object";
    EXPECT_EQ(trade->GetOfferRevision(), revision + 1) << "a change like any other";
}

// Cancelling after confirming: the partner may be completing the exchange
// on that confirmation, so the offers stay until his answer arrives.
TEST_F(TradeOffers, ACancelAfterConfirmingWaitsForThePartnersAnswer) {
    enum Answer { HisConfirmation, HisCancel, HisChange };
    struct Case {
        Answer answer;
        bool exchanged;
        const char* why;
    };
    const Case cases[] = {
        {HisConfirmation, true, "he completed before he saw the cancel: so does this side"},
        {HisCancel, false, "he saw the cancel first: the offers come back"},
        {HisChange, false, "his change lapsed the confirmation: he cannot complete on it"},
    };
    uint32_t nextId = 0x20000900;
    for (const Case& c : cases) {
        Reopen();
        ASSERT_TRUE(trade->GetIsTradeActive()) << c.why;
        const uint32_t his = ++nextId;
        trade->HandleAddItemInbound(kPartner, Vec2(0, 0), Offered("Chest", his));
        ASSERT_TRUE(trade->HandleAddItemOutbound(Vec2(), Carried("Dye"))) << c.why;
        Frame();
        const size_t dyes = CountOf("Dye");
        const size_t chests = CountOf("Chest");

        trade->HandleFinalizeTradeOutbound();
        trade->HandleCancelTradeOutbound(kPartner);
        EXPECT_TRUE(trade->IsWithdrawing()) << c.why;
        EXPECT_TRUE(trade->GetIsTradeActive()) << c.why << ": nothing given back yet";
        EXPECT_EQ(trade->GetMyTradeState().GetInventorySack().GetInventory().size(), 1u) << c.why;
        trade->HandleSetGoldAmountOutbound(5);
        trade->HandleFinalizeTradeOutbound();
        EXPECT_EQ(trade->GetMyTradeState().GetGoldAmount(), 0u) << c.why << ": bound while withdrawing";

        switch (c.answer) {
            case HisConfirmation: trade->HandleFinalizeTradeInbound(kPartner, trade->GetOfferRevision()); break;
            case HisCancel: trade->HandleCancelTradeInbound(kPartner); break;
            case HisChange: trade->HandleSetGoldAmountInbound(kPartner, 7); break;
        }
        Frame();
        EXPECT_FALSE(trade->GetIsTradeActive()) << c.why;
        EXPECT_FALSE(trade->IsWithdrawing()) << c.why;
        EXPECT_EQ(Live(his), nullptr) << c.why << ": his copy is gone either way";
        // Exchanged: the dye went, his chest came. Returned: the dye is back.
        EXPECT_EQ(CountOf("Dye"), c.exchanged ? dyes : dyes + 1) << c.why;
        EXPECT_EQ(CountOf("Chest"), c.exchanged ? chests + 1 : chests) << c.why;
    }
}

// Offered gold leaves the purse when offered, so nothing spent meanwhile can
// make the exchange pay gold the payer no longer has.
TEST_F(TradeOffers, GoldOfferedIsHeldOutOfThePurseUntilTheTradeEnds) {
    player->AddMoney(300);
    trade->HandleSetGoldAmountOutbound(1000000);
    EXPECT_EQ(trade->GetMyTradeState().GetGoldAmount(), 300u) << "cut to the purse";
    EXPECT_EQ(player->GetCurrentMoney(), 0u) << "held out of it";
    trade->HandleSetGoldAmountOutbound(120);
    EXPECT_EQ(trade->GetMyTradeState().GetGoldAmount(), 120u);
    EXPECT_EQ(player->GetCurrentMoney(), 180u) << "a lower offer gives the rest back";
    EXPECT_EQ(trade->GetHeldFor(player->GetObjectId()).gold, 120u);
    EXPECT_EQ(trade->GetHeldFor(kPartner).gold, 0u) << "held for the player only";
    trade->HandleCancelTradeOutbound(kPartner);
    EXPECT_EQ(player->GetCurrentMoney(), 300u) << "back when the trade ends";
}

// No purse holds more than 2 000 000 000: a larger offer is forged (as a
// signed payment, 2^31 and more would take the victim's gold).
TEST_F(TradeOffers, AGoldOfferNoPurseCanHoldEndsTheTrade) {
    struct Case {
        uint32_t amount;
        bool kept;
        const char* why;
    };
    const Case cases[] = {
        {2000000000u, true, "the most a purse holds"},
        {2000000001u, false, "past the limit"},
        {0x80000000u, false, "negative as a signed payment"},
        {0xFFFFFFFFu, false, "the largest"},
    };
    Carried("Dye");
    for (const Case& c : cases) {
        Reopen();
        ASSERT_TRUE(trade->HandleAddItemOutbound(Vec2(), FirstOf("Dye"))) << c.why;
        trade->HandleSetGoldAmountInbound(kPartner, c.amount);
        EXPECT_EQ(trade->GetIsTradeActive(), c.kept) << c.why;
        EXPECT_EQ(trade->GetHisTradeState().GetGoldAmount(), c.kept ? c.amount : 0u) << c.why;
        if (c.kept) trade->HandleCancelTradeOutbound(kPartner);
        EXPECT_EQ(CountOf("Dye"), 1u) << c.why << ": the offer came back";
    }
}

// Gold past the purse's limit would be lost in the exchange: this side does
// not confirm such an offer, so the payer keeps it.
TEST_F(TradeOffers, ConfirmingGoldThePurseCannotHoldIsRefused) {
    player->SubtractMoney(player->GetCurrentMoney());
    player->AddMoney(2000000000u - 10);
    trade->HandleSetGoldAmountInbound(kPartner, 11);
    trade->HandleFinalizeTradeOutbound();
    EXPECT_FALSE(trade->GetMyTradeState().GetFinalized());
    trade->HandleSetGoldAmountInbound(kPartner, 10);
    trade->HandleFinalizeTradeOutbound();
    EXPECT_TRUE(trade->GetMyTradeState().GetFinalized());
}

// Only what the player carries can be offered, and once: the original leaves
// at once, so a second offer of it in the same frame finds nothing.
TEST_F(TradeOffers, OnlyAnItemThePlayerCarriesIsOfferedOnce) {
    const uint32_t dye = Carried("Dye");
    ItemReplicaInfo loose;
    loose.baseName = Path("Dye");
    Item* notCarried = Item::CreateItem(loose);
    ASSERT_NE(notCarried, nullptr);
    EXPECT_FALSE(trade->HandleAddItemOutbound(Vec2(), notCarried->GetObjectId())) << "not the player's";
    EXPECT_TRUE(trade->HandleAddItemOutbound(Vec2(), dye));
    EXPECT_FALSE(trade->HandleAddItemOutbound(Vec2(), dye)) << "already offered";
    EXPECT_EQ(trade->GetMyTradeState().GetInventorySack().GetInventory().size(), 1u);
    EXPECT_FALSE(player->HasItem(dye));
    EXPECT_EQ(Live(dye), nullptr);
}

// Whatever ends the game with the window open gives the offers back first;
// a save written meanwhile writes them as carried.
TEST_F(TradeOffers, EndingTheGameGivesTheOffersBack) {
    struct Case {
        void (*end)();
        const char* why;
    };
    const Case cases[] = {
        {[] { gGameEngine->GetTradeManager()->ShutDown(); }, "the trade shut down"},
        {[] { gGameEngine->ExitPlayingMode(); }, "the game ended"},
    };
    uint32_t hisId = 0x20000500;
    for (const Case& c : cases) {
        Reopen();
        const uint32_t his = ++hisId;
        player->AddMoney(200);
        const uint32_t money = player->GetCurrentMoney();
        const size_t dyes = CountOf("Dye");
        ASSERT_TRUE(trade->HandleAddItemOutbound(Vec2(), Carried("Dye"))) << c.why;
        trade->HandleSetGoldAmountOutbound(150);
        const uint32_t mine = trade->GetMyTradeState().GetInventorySack().GetInventory().begin()->first;
        trade->HandleAddItemInbound(kPartner, Vec2(0, 0), Offered("Ring", his));
        Frame();  // whatever the offer left for the player's update has run
        ASSERT_EQ(CountOf("Dye"), dyes) << c.why;
        c.end();
        EXPECT_EQ(CountOf("Dye"), dyes + 1) << c.why << ": the offer is carried again";
        EXPECT_EQ(player->GetCurrentMoney(), money) << c.why << ": and the gold";
        EXPECT_EQ(Live(mine), nullptr) << c.why;
        EXPECT_EQ(Live(his), nullptr) << c.why << ": his copy is gone";
        EXPECT_TRUE(trade->IsIdle()) << c.why;
    }
}

TEST_F(TradeOffers, ASaveWrittenWhileTradingHoldsTheOffersAsCarried) {
    Bagged("Ring");
    player->SubtractMoney(player->GetCurrentMoney());
    player->AddMoney(500);
    ASSERT_TRUE(trade->HandleAddItemOutbound(Vec2(), Carried("Dye")));
    trade->HandleSetGoldAmountOutbound(200);
    Frame();
    ASSERT_EQ(CountOf("Dye"), 0u);
    IOStreamWrite out;
    player->StreamProperties(&out);

    Player* saved = player;
    NewPlayer();
    ASSERT_NE(player, saved);
    IOStreamRead in(out.GetBytes(), IOStream::kState);
    player->StreamProperties(&in);
    EXPECT_EQ(player->GetCurrentMoney(), 500u) << "the offered gold is the player's";
    EXPECT_EQ(CountOf("Dye"), 1u) << "the offered dye is the player's";
    EXPECT_EQ(CountOf("Ring"), 1u);
}

}  // namespace
}  // namespace GAME::test
