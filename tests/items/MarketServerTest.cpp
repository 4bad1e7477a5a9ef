// The server market: market levels from the player level, restocks with new
// seeds, the sale state of each index and who may hand an index back.
#include <gtest/gtest.h>

#include "Game/items/MarketServer.h"
#include "Game/network/GameEngineServicesModules.h"
#include "tests/support/MarketWorld.h"

namespace GAME::test {
namespace {

// Runs one server market without a network: RecordingMarketNet keeps what the market announces, as
// text in calls and as values in seeds and sold. SetUp connects the recorder to the module before
// the server exists, lets the first update do its restock, and then empties the records. Each test
// so begins with a stocked market and a blank log, acts on the server directly, and compares what
// was recorded.
class MarketServerTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        current = &net;
        // The module is given the address of the pointer, not the pointer itself, so current has
        // to stay in place as long as the module uses it.
        module.SetNetworkInterface(&current);
        merchant = MakeMerchant(kMarket, false);
        server = std::make_unique<MarketServer>(&module, merchant->GetObjectId());
        server->Initialize();
        server->Update(1);  // created with a restock requested: the first update restocks
        net.calls.clear();
        net.seeds.clear();
        net.sold.clear();
    }
    // The merchant id in decimal, as it appears in the recorded calls.
    std::string Id() const { return std::to_string(merchant->GetObjectId()); }

    RecordingMarketNet net;
    GameEngineNetworkInterface* current = nullptr;
    GameEngineServerServicesModuleBase module;
    NpcMerchant* merchant = nullptr;
    // Declared last so that it is destroyed first, while the module and the recorder it was built
    // on still exist.
    std::unique_ptr<MarketServer> server;
};

// The level is 1 plus the number of thresholds strictly below the player level. With 10, 20 and
// 30, player level 10 gives 1 because 10 is not below 10, while 11 gives 2 and 31 gives 4.
TEST_F(MarketServerTest, TheMarketLevelCountsTheThresholdsBelowThePlayerLevel) {
    server->SetLevelThresholds({10, 20, 30});
    const struct {
        uint32_t player, market;
    } cases[] = {{5, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}, {31, 4}};
    for (const auto& c : cases) EXPECT_EQ(server->GetMarketLevel(c.player), c.market) << "player level " << c.player;
    server->SetLevelThresholds({});
    EXPECT_EQ(server->GetMarketLevel(50), 1u) << "no thresholds";
}

TEST_F(MarketServerTest, ConsecutiveRestocksAnnounceDifferentSeeds) {
    uint32_t last = server->GetSeed();
    for (int i = 0; i < 50; ++i) {
        gGameEngine->GetRandomGen().Seed(1);  // the same draws every time: only the retry makes them differ
        server->Restock();
        // One announcement per restock; otherwise back() below could be the seed of an earlier
        // round.
        ASSERT_EQ(net.seeds.size(), static_cast<size_t>(i + 1));
        EXPECT_NE(net.seeds.back(), last);
        // Seeds stay within 16 bits.
        EXPECT_LE(net.seeds.back(), 0xFFFFu);
        // Compared with the immediately preceding seed only; an older one may come back.
        last = net.seeds.back();
    }
}

// The steps share one server and build on each other: index 7 is sold to the buyer, returned, then
// sold to the other player. Moving a step changes what the later ones must answer.
TEST_F(MarketServerTest, EachIndexIsSoldOnceAndReturnedOnlyByItsBuyer) {
    const uint32_t level = server->GetLevel(), seed = server->GetSeed();
    // In the expected texts these appear in decimal: 268435461 for the buyer and 536870919 for the
    // other player.
    const uint32_t buyer = 0x10000005, other = 0x20000007;
    const std::string id = Id();
    struct Step {
        const char* why;
        bool purchase;
        uint32_t level, seed, index, player;
        // The complete list of messages for the step; an empty list means that the request gets no
        // answer at all.
        std::vector<std::string> expected;
    };
    // A refused purchase is answered, with 3 when the index is sold and 0 when level, seed or
    // index do not fit. A refused sell-back stays silent. The stale purchases use index 2, which
    // is unsold, so a sale cannot be what denies them.
    const Step steps[] = {
        {"an index without status yet is sold", true, level, seed, 7, buyer,
         {"S2C_MarketPurchaseConfirmation(" + id + ", 7, 268435461)"}},
        {"a second purchase is denied with the sold status", true, level, seed, 7, other,
         {"S2C_MarketPurchaseDenied(" + id + ", 7, 536870919, 3)"}},
        {"a stale level is denied with 0", true, level + 1, seed, 2, buyer,
         {"S2C_MarketPurchaseDenied(" + id + ", 2, 268435461, 0)"}},
        {"a stale seed is denied with 0", true, level, seed + 1, 2, buyer,
         {"S2C_MarketPurchaseDenied(" + id + ", 2, 268435461, 0)"}},
        {"an index past the limit is denied with 0", true, level, seed, 600, buyer,
         {"S2C_MarketPurchaseDenied(" + id + ", 600, 268435461, 0)"}},
        {"selling back an available index is ignored", false, level, seed, 3, buyer, {}},
        {"selling back an index beyond the list is ignored", false, level, seed, 40, buyer, {}},
        {"another player may not sell back the buyer's index", false, level, seed, 7, other, {}},
        {"a stale sell-back is ignored", false, level, seed + 1, 7, buyer, {}},
        {"the buyer sells it back", false, level, seed, 7, buyer, {"S2C_MarketItemStatusUpdate(" + id + ", 7, 1)"}},
        {"and it is for sale again", true, level, seed, 7, other,
         {"S2C_MarketPurchaseConfirmation(" + id + ", 7, 536870919)"}},
        {"now the first buyer may not return it", false, level, seed, 7, buyer, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.why);
        // Emptied before each step so that the comparison sees this step's messages alone.
        net.calls.clear();
        if (step.purchase)
            server->PurchaseRequest(step.level, step.seed, step.index, step.player);
        else
            server->SellBack(step.level, step.seed, step.index, step.player);
        EXPECT_EQ(net.calls, step.expected);
    }
    // The ignored sell-back of index 3 left it for sale.
    EXPECT_EQ(server->GetItemStatus(3), MarketItemStatus_Available);
    server->SendUpdate();
    // Index 7 ended up sold again, so it is the single entry; the indexes that were merely asked
    // about are absent.
    EXPECT_EQ(net.sold.back(), (std::vector<uint32_t>{7})) << "sold indices in the update";
}

// The first update stops 1 ms short of the minute. The second would pass it, but a player is
// trading and the timer starts over. The third brings a full minute with nobody there and
// restocks.
TEST_F(MarketServerTest, TheTimerRestocksWhileNobodyTradesAndWaitsWhileSomeoneDoes) {
    EXPECT_EQ(server->GetRefreshTimeMin(), 60000) << "one minute";
    const uint32_t before = server->GetSeed();
    server->Update(59999);
    EXPECT_TRUE(net.calls.empty());
    // A social target on the merchant is what counts as somebody trading.
    merchant->AddSocialTarget(player->GetObjectId());
    server->Update(60000);
    EXPECT_TRUE(net.calls.empty()) << "chatting resets the timer";
    merchant->DeleteSocialTarget(player->GetObjectId());
    server->Update(60000);
    ASSERT_EQ(net.seeds.size(), 1u);
    EXPECT_NE(net.seeds[0], before);

    // The player is back in conversation, so the restock that follows can come from the request
    // alone.
    merchant->AddSocialTarget(player->GetObjectId());
    server->RequestRefresh();
    server->Update(1);
    EXPECT_EQ(net.seeds.size(), 2u) << "a requested restock does not wait";
}

// A missing refresh time must mean no timer, not a wait of 0, which would restock on every update.
TEST_F(MarketServerTest, WithoutSettingsAMarketRestocksOnlyOnRequest) {
    struct Case {
        const char* why;
        uint32_t merchantId;
    };
    AddRecord("Records/Test/Market/NoTimes.dbr", "marketNumAxeMin = 0\n");
    NpcMerchant* timeless = MakeMerchant("Records/Test/Market/NoTimes.dbr", false);
    // The first id belongs to no object; the second merchant exists, but its record sets no
    // refresh times.
    const Case cases[] = {{"no merchant: no settings", 0x0FFFFFF0}, {"both bounds 0", timeless->GetObjectId()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MarketServer market(&module, c.merchantId);
        market.Initialize();
        net.calls.clear();
        market.Update(10);
        EXPECT_EQ(net.calls.size(), 1u) << "the first update's requested restock";
        // Twenty further updates without a request must add nothing to the one call already
        // recorded.
        for (int i = 0; i < 20; ++i) market.Update(10);
        EXPECT_EQ(net.calls.size(), 1u) << "no restock on every tick";
        market.RequestRefresh();
        market.Update(10);
        EXPECT_EQ(net.calls.size(), 2u);
    }
}

// Compares a market whose formula cannot be parsed with one whose formula works. The first falls
// back to the highest player level, so both start from the same number.
TEST_F(MarketServerTest, AFormulaThatDoesNotParseIsLoggedAndTheHighestLevelServes) {
    AddRecord("Records/Test/Market/Bad.dbr", "playerLevelEquation = ((averagePlayerLevel\n");
    AddRecord("Records/Test/Market/Good.dbr", "playerLevelEquation = maxPlayerLevel+3\n");
    AddRecord("Records/Test/Market/WithBad.dbr", "marketRefreshTimeMin = 1\nmarketRefreshTimeMax = 1\n"
                                                 "marketPlayerLevelEquationFile = Records/Test/Market/Bad.dbr\n");
    AddRecord("Records/Test/Market/WithGood.dbr", "marketRefreshTimeMin = 1\nmarketRefreshTimeMax = 1\n"
                                                  "marketPlayerLevelEquationFile = Records/Test/Market/Good.dbr\n");
    player->GetExperienceLevelControl().SetLevelAndExperience(8, 800);
    // Emptied so that the line found below comes from the bad market's Initialize.
    log.Clear();
    MarketServer bad(&module, MakeMerchant("Records/Test/Market/WithBad.dbr", false)->GetObjectId());
    bad.Initialize();
    EXPECT_TRUE(log.Contains("-=- Market Equation load failure : playerLevelEquation"));
    MarketServer good(&module, MakeMerchant("Records/Test/Market/WithGood.dbr", false)->GetObjectId());
    good.Initialize();
    // With a highest level of 8 the bad market reports 8 and the good one 11.
    EXPECT_EQ(good.GetPlayerLevel(), bad.GetPlayerLevel() + 3) << "the formula, or the highest level";
    // Level 8 minus 1000 is -992, which must become 0 and not wrap round to a huge unsigned level.
    AddRecord("Records/Test/Market/Below.dbr", "playerLevelEquation = maxPlayerLevel-1000\n");
    AddRecord("Records/Test/Market/WithBelow.dbr", "marketPlayerLevelEquationFile = Records/Test/Market/Below.dbr\n");
    MarketServer below(&module, MakeMerchant("Records/Test/Market/WithBelow.dbr", false)->GetObjectId());
    below.Initialize();
    EXPECT_EQ(below.GetPlayerLevel(), 0u) << "a level below 0 is the lowest";
}

}  // namespace
}  // namespace GAME::test
