// Markets across a server and three clients: every participant lists the
// same stock, purchases and sell-backs speak only for the sender's own
// player, and a storm of seeded garbage market traffic leaves every item
// object listed exactly once and pays only for what was sold.
#include <gtest/gtest.h>

#include <random>

#include "Engine/Level.h"
#include "Engine/NetworkConnectionManager.h"
#include "Game/items/Item.h"
#include "Game/items/MarketServer.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/RequestPackets.h"
#include "tests/support/MarketWorld.h"
#include "tests/support/PeerFixture.h"

namespace GAME::test {
namespace {

// Plays one server, host 0, and its clients in one process: OnPeer switches the engine globals to
// a host, and Pump delivers what the hosts have sent. SetUp builds the same small world on each
// host, with a player of its own and a merchant under one shared id, then admits the players so
// that the server accepts them as buyers. The tests send packets or call the game engine on a
// chosen host, pump, and compare the server's market with the copies the hosts hold.
class MarketPeers : public PeerTest {
protected:
    void SetUp() override {
        PeerTest::SetUp();
        UseTestRecords();
        MarketTest::AddMarketRecords();
        for (int host = 0; host < NumPeers(); ++host) {
            OnPeer(host, [&] {
                MarketTest::SizeTextures();
                // The same generator seed on each host starts them from equal random draws.
                gGameEngine->GetRandomGen().Seed(1);
                Region* region = gEngine->GetWorld()->AddRegion(7, IntVec3(0, 0, 0));
                region->SetSize(IntVec3(512, 512, 512));
                // The fixture owns the level and the region gets a bare pointer. Holding it
                // through unique_ptr keeps that address valid when the vector grows for the next
                // host.
                levels.push_back(std::make_unique<Level>());
                region->SetLevel(levels.back().get());
                auto* player = Objects().CreateObject<RoomyPlayer>("RoomyPlayer");
                gEngine->GetWorld()->AddEntity(player, WorldCoords(WorldVec3(region, Vec3(10, 0, 10))));
                gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
                player->AddMoney(kMoney);
                // Hosts are visited in ascending order, so players[h] is the player of host h.
                players.push_back(player->GetObjectId());
                // The merchant is one entity of the world: the same id on every machine.
                auto* merchant = Objects().CreateObjectFromFile<NpcMerchant>(MarketTest::kMerchant, merchantId);
                // A failed ASSERT returns from this lambda only; the loop goes on with the next
                // host.
                ASSERT_NE(merchant, nullptr);
                // Host 0 passes an id of 0 and stores the one it was given. The later hosts then
                // ask for that same id, so host 0 has to come first.
                merchantId = merchant->GetObjectId();
                gEngine->GetWorld()->AddEntity(merchant, WorldCoords(WorldVec3(region, Vec3(12, 0, 10))));
            });
        }
        // The buyers are the server's listed players.
        AdmitPlayers();
        // Leaves time for the market's first restock and for its announcement to reach the clients
        // before a test reads the stock.
        Frames(8);
    }
    // Every machine's services, then delivery.
    void Frames(int count) {
        // All hosts update before the one Pump, so what a host sends to another in a round is
        // handled after everybody has had that round's update.
        for (int i = 0; i < count; ++i) {
            for (int host = 0; host < NumPeers(); ++host) {
                OnPeer(host, [] {
                    gGameEngine->GetServerServices()->Update(1);
                    gGameEngine->GetClientServices()->Update(1);
                });
            }
            Pump();
        }
    }
    // The result stays usable outside OnPeer for reading lists and statuses. Calls that act
    // through the engine globals, such as RequestPurchase, still have to run inside OnPeer for the
    // same host.
    MarketClient* Market(int host) {
        return OnPeer(host, [&] { return gGameEngine->GetClientServices()->GetMarketClient(merchantId); });
    }
    // FindMarket is reached through the server module's own class, hence the cast. Host 0 is the
    // one that runs the server market.
    MarketServer* Server() {
        return OnPeer(0, [&] {
            return static_cast<GameEngineServerServicesModule*>(gGameEngine->GetServerServices())->FindMarket(merchantId);
        });
    }
    // Sends straight through the host's connection manager, past the checks the game's own calls
    // would make, so a test can put any sender, buyer or index together. Call Pump before looking
    // at the effect.
    template <class Packet>
    void SendFrom(int host, Packet& packet) {
        OnPeer(host, [&] { gEngine->GetNetworkConnectionManager()->Send(&packet); });
    }
    uint32_t Money(int host) {
        return OnPeer(host, [&] { return gGameEngine->GetMainPlayer()->GetCurrentMoney(); });
    }

    // Starting gold of every player. The money checks are relative to it: a buyer ends at kMoney
    // minus the cost, a bystander at kMoney.
    static constexpr uint32_t kMoney = 5000;
    // Stays 0 until host 0 has created the merchant.
    uint32_t merchantId = 0;
    std::vector<uint32_t> players;  // by host
    std::vector<std::unique_ptr<Level>> levels;
};

// Takes the list held on host 0 as the reference and compares the names on every host with it,
// along with the seed the server reports.
TEST_F(MarketPeers, EveryParticipantListsTheStockTheServerAnnounced) {
    MarketServer* server = Server();
    ASSERT_NE(server, nullptr);
    const std::vector<std::string> stock = MarketTest::Names(Market(0)->GetStockItems());
    // A minimum size keeps the comparison below from passing on empty lists.
    EXPECT_GE(stock.size(), 3u);
    for (int host = 0; host < NumPeers(); ++host) {
        SCOPED_TRACE(host);
        EXPECT_EQ(Market(host)->GetSeed(), server->GetSeed());
        EXPECT_EQ(MarketTest::Names(Market(host)->GetStockItems()), stock);
    }
}

// Buys index 0 from host 1, then tries to return it three wrong ways and one right way. Level,
// seed and index are correct in every packet, so who sends it and whom it names are the only
// grounds for refusal.
TEST_F(MarketPeers, OnlyTheBuyersHostMaySellAnIndexBack) {
    MarketServer* server = Server();
    const uint32_t level = server->GetLevel(), seed = server->GetSeed();
    const uint32_t item = Market(1)->GetStockItems()[0]->itemId;
    // Read before the purchase, on the buyer's host: this is the amount by which its 5000 must
    // drop.
    const uint32_t cost = Market(1)->GetStockItems()[0]->cost;
    ASSERT_TRUE(OnPeer(1, [&] { return Market(1)->RequestPurchase(item); }));
    // Before Pump the answer has not arrived, so the buyer's own copy shows the request and not
    // yet the sale.
    EXPECT_EQ(Market(1)->GetStockItems()[0]->status, MarketItemStatus_PurchaseRequested);
    Pump();
    EXPECT_EQ(server->GetItemStatus(0), MarketItemStatus_Sold);
    for (int host = 0; host < NumPeers(); ++host)
        EXPECT_EQ(Market(host)->GetStockItems()[0]->status, MarketItemStatus_Sold) << "every participant marks it";
    EXPECT_EQ(Money(1), kMoney - cost) << "only the buyer pays";
    EXPECT_EQ(Money(2), kMoney);

    struct Case {
        const char* why;
        int host;
        uint32_t player;
    };
    // The first case names the true buyer but comes from host 2, so a matching buyerId alone must
    // not be enough. In the other two, sender and player belong together but did not buy the item.
    const Case refused[] = {
        {"another host speaking for the buyer", 2, players[1]},
        {"another player of another host", 2, players[2]},
        {"the server's own player", 0, players[0]},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.why);
        MarketC2SSellBackPacket packet;
        packet.marketId = merchantId;
        packet.level = level;
        packet.seed = seed;
        packet.itemIndex = 0;
        packet.buyerId = c.player;
        SendFrom(c.host, packet);
        Pump();
        // Checked after every packet, so a return that slips through is reported under its own
        // case.
        EXPECT_EQ(server->GetItemStatus(0), MarketItemStatus_Sold);
    }
    // The same fields as the refused packets, but now host 1 sends and names its own player, who
    // is the buyer.
    MarketC2SSellBackPacket mine;
    mine.marketId = merchantId;
    mine.level = level;
    mine.seed = seed;
    mine.itemIndex = 0;
    mine.buyerId = players[1];
    SendFrom(1, mine);
    Pump();
    EXPECT_EQ(server->GetItemStatus(0), MarketItemStatus_Available);
    // Host 3 took no part in the trade, so its copy shows that the return is announced beyond the
    // buyer.
    EXPECT_EQ(Market(3)->GetStockItems()[0]->status, MarketItemStatus_Available);
}

// A listing keeps the states a market knows (none to sold); the server's
// word of any other is refused with a line, the listing as it was.
TEST_F(MarketPeers, AStatusNoMarketKeepsIsRefusedWithALine) {
    struct Case {
        int32_t status;
        bool taken;
        const char* why;
    };
    // Two values just inside the range and two just outside it. Sold is 3, so the last case sends
    // 4.
    const Case cases[] = {
        {-1, false, "below none"},
        {MarketItemStatus_None, true, "none, the lowest"},
        {MarketItemStatus_Sold, true, "sold, the highest"},
        {MarketItemStatus_Sold + 1, false, "past sold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Every case starts with an empty log and Available written directly into the client's
        // copy. A refused status must leave that value, and a line logged by an earlier case
        // cannot count for this one.
        OnPeer(1, [&] {
            log.Clear();
            Market(1)->GetStockItems()[1]->status = MarketItemStatus_Available;
        });
        MarketS2CStatusUpdatePacket packet;
        packet.marketId = merchantId;
        packet.itemIndex = 1;
        packet.status = c.status;
        SendFrom(0, packet);
        Pump();
        const int32_t kept = c.taken ? c.status : int32_t{MarketItemStatus_Available};
        EXPECT_EQ(int32_t{Market(1)->GetStockItems()[1]->status}, kept);
        // Checks both ways: the line must appear for a refused status and must be absent for an
        // accepted one.
        EXPECT_EQ(OnPeer(1, [&] { return log.Contains("Market answer from host 0 carries no item status"); }), !c.taken);
    }
}

// Mixes 10000 random packets and player actions, with enough correct values among them that many
// get past the first checks and fail, or succeed, further in. Afterwards the lists, sacks, bags
// and purses of every host are compared with each other.
TEST_F(MarketPeers, SeededGarbageMarketTrafficBreaksNothing) {
    std::mt19937 random(41);
    // Uses the remainder instead of a standard distribution, whose results differ between
    // libraries, so seed 41 gives a repeatable sequence.
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    const uint32_t level = Server()->GetLevel(), seed = Server()->GetSeed();
    // pick(4) is nonzero three times in four, so about three quarters of the packets name the real
    // merchant.
    auto anyMarket = [&] { return pick(4) ? merchantId : static_cast<uint32_t>(random()); };
    // The right level two times in three, otherwise 0 to 5, which can still hit the right one by
    // chance.
    auto anyLevel = [&] { return pick(3) ? level : pick(6); };
    auto anySeed = [&] { return pick(3) ? seed : static_cast<uint32_t>(random()); };
    // Of the four outcomes, one is a random id, one is any host's player, and the remaining two
    // are the sending client's own player.
    auto anyPlayer = [&](int host) {
        switch (pick(4)) {
            case 0: return static_cast<uint32_t>(random());
            case 1: return players[pick(static_cast<uint32_t>(players.size()))];
            default: return players[static_cast<size_t>(host)];
        }
    };
    const char* names[] = {MarketTest::kMarket, "RECORDS\\TEST\\MARKET\\MARKET.DBR", "Records/Test/Market/Merchant.dbr",
                           "Records/Creatures/Nothing.dbr", ""};
    // Gold each host may have gained, summed from the prices of accepted sales. Entry 0 stays 0,
    // because the loop acts for hosts 1 to 3.
    std::vector<uint32_t> credited(players.size(), 0);
    // A few goods to sell, given to every player.
    for (int host = 0; host < NumPeers(); ++host) {
        OnPeer(host, [&] {
            for (int i = 0; i < 3; ++i)
                if (Item* item = Objects().CreateObjectFromFile<Item>("Records/Test/Market/Items/AxeB.dbr"))
                    gGameEngine->GetMainPlayer()->GiveItemToCharacter(item);
        });
    }

    for (int call = 0; call < 10000; ++call) {
        // pick(3) gives 0 to 2, so this is host 1, 2 or 3 and not the server.
        const int client = 1 + static_cast<int>(pick(3));
        // Cases 0 to 2 go from a client to the server, 3 to 6 from host 0 to the clients, 7 and 8
        // through the game engine.
        switch (pick(9)) {
            case 0: {
                MarketC2SPurchaseRequestPacket p;
                // Indexes run from 0 to 699, beyond the limit past which the server denies a
                // purchase.
                p.marketId = anyMarket(), p.level = anyLevel(), p.seed = anySeed(), p.itemIndex = pick(700),
                p.buyerId = anyPlayer(client);
                SendFrom(client, p);
                break;
            }
            case 1: {
                MarketC2SSellBackPacket p;
                p.marketId = anyMarket(), p.level = anyLevel(), p.seed = anySeed(), p.itemIndex = pick(700),
                p.buyerId = anyPlayer(client);
                SendFrom(client, p);
                break;
            }
            case 2: {
                MarketC2SUpdateRequestPacket p;
                p.marketId = anyMarket();
                SendFrom(client, p);
                break;
            }
            case 3: {
                MarketS2CUpdatePacket p;
                p.marketId = anyMarket(), p.marketName = names[pick(5)], p.level = anyLevel(), p.seed = anySeed();
                // Zero to three sold indexes from 0 to 999, so duplicates and indexes beyond the
                // stock both occur.
                for (uint32_t n = pick(4); n > 0; --n) p.soldIndexes.push_back(pick(1000));
                SendFrom(0, p);
                break;
            }
            case 4: {
                MarketS2CStatusUpdatePacket p;
                // The cast comes before the subtraction, so the status runs from -3 to 5 instead
                // of wrapping to a huge unsigned value.
                p.marketId = anyMarket(), p.itemIndex = pick(8), p.status = static_cast<int32_t>(pick(9)) - 3;
                SendFrom(0, p);
                break;
            }
            case 5: {
                // Host 0 confirms purchases the server market did not decide and the client may
                // not have asked for.
                MarketS2CPurchaseConfirmationPacket p;
                p.marketId = anyMarket(), p.itemIndex = pick(8), p.buyerId = anyPlayer(client);
                SendFrom(0, p);
                break;
            }
            case 6: {
                MarketS2CPurchaseDeniedPacket p;
                p.marketId = anyMarket(), p.itemIndex = pick(8), p.buyerId = anyPlayer(client);
                p.status = static_cast<int32_t>(pick(9)) - 3;
                SendFrom(0, p);
                break;
            }
            case 7: {
                MarketClient* market = Market(client);
                // The random id stands unless the coin toss picks a listed item. The emptiness
                // check comes before pick, which would otherwise divide by 0.
                uint32_t id = static_cast<uint32_t>(random());
                if (pick(2) && !market->GetStockItems().empty())
                    id = market->GetStockItems()[pick(static_cast<uint32_t>(market->GetStockItems().size()))]->itemId;
                OnPeer(client, [&] { gGameEngine->PlayerPurchaseRequest(anyMarket(), id); });
                break;
            }
            default: {
                OnPeer(client, [&] {
                    Player* player = gGameEngine->GetMainPlayer();
                    const auto& carried = player->GetInventory().GetInventoryItems();
                    uint32_t id = static_cast<uint32_t>(random());
                    // Copies the id out of the bag's list, because the list changes when the item
                    // is removed below.
                    if (pick(2) && !carried.empty()) id = carried[pick(static_cast<uint32_t>(carried.size()))];
                    MarketClient* market = gGameEngine->GetClientServices()->GetMarketClient(merchantId);
                    // Asked before the sale, while the item still exists and is still carried.
                    const uint32_t price = market->GetSellPrice(id, false);
                    if (gGameEngine->PlayerSaleRequest(merchantId, id, true)) {
                        credited[static_cast<size_t>(client)] += price;
                        // The caller takes the sold item from the player.
                        player->GetInventory().RemoveItemFromInventory(id);
                        // The item leaves the bag first and is destroyed after, so the bag does
                        // not keep the id of a missing object; the final check looks up every
                        // carried id.
                        if (Object* sold = Objects().GetObject(id)) Objects().DestroyObjectEx(sold, "test", __LINE__);
                    }
                });
                break;
            }
        }
        // One round after every 50 calls, 200 rounds in all, so many packets pile up before the
        // services update again.
        if (call % 50 == 49) Frames(1);
    }
    // Lets answers to the last batch arrive before the hosts are inspected.
    Frames(8);

    for (int host = 0; host < NumPeers(); ++host) {
        SCOPED_TRACE(host);
        OnPeer(host, [&] {
            MarketClient* market = gGameEngine->GetClientServices()->GetMarketClient(merchantId);
            ASSERT_NE(market, nullptr);
            // How often each item id occurs across the five sacks.
            std::map<uint32_t, int> places;
            for (Market_TypeEnum sack : {MarketType_Armor, MarketType_MeleeWeapons, MarketType_RangedWeapons,
                                         MarketType_Miscellaneous, static_cast<Market_TypeEnum>(0)})
                for (const auto& [id, rect] : market->GetInventorySack(sack)->GetInventory()) ++places[id];
            size_t listed = 0;
            for (const auto* list : {&market->GetStockItems(), &market->GetFixedItems(), &market->GetBuyBackItems()}) {
                for (const auto& item : *list) {
                    ++listed;
                    EXPECT_NE(Objects().GetObject<Item>(item->itemId), nullptr) << "an item, made from an item record";
                    // The lookup inserts a 0 for an id that is in no sack, so a listed item
                    // missing from the sacks fails here.
                    EXPECT_EQ(places[item->itemId], 1) << "in exactly one sack";
                }
            }
            // An id that is in a sack but not listed makes places larger than listed; an id listed
            // twice makes it smaller.
            EXPECT_EQ(places.size(), listed) << "nothing in a sack that is not listed";
            Player* player = gGameEngine->GetMainPlayer();
            for (uint32_t id : player->GetInventory().GetInventoryItems()) {
                EXPECT_NE(Objects().GetObject<Item>(id), nullptr);
                // Uses count and not the index operator, which would add the carried id to the
                // map.
                EXPECT_EQ(places.count(id), 0u) << "carried, not listed";
            }
            // An upper bound, since accepted purchases may have lowered the money.
            EXPECT_LE(player->GetCurrentMoney(), kMoney + credited[static_cast<size_t>(host)])
                << "no gold but for what was sold";
            EXPECT_EQ(market->GetRecordName(), MarketTest::kMarket) << "no other record was taken";
        });
    }
}

}  // namespace
}  // namespace GAME::test
