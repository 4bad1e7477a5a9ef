// The game engine's market calls reach the merchant's client market and the
// server's market: what the host's market window asks goes through them.
#include <gtest/gtest.h>

#include <vector>

#include "Game/core/GameEngine.h"
#include "Game/core/GameTextLine.h"
#include "Game/items/MarketClient.h"
#include "tests/support/MarketWorld.h"

namespace GAME::test {
namespace {

// Provides a merchant whose client market is already stocked, since the tests take the first stock
// item without checking for one.
class GameEngineMarket : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        merchant = MakeMerchant();
        ASSERT_NE(merchant, nullptr);
        market = ClientOf(merchant);
        ASSERT_NE(market, nullptr);
        // A new client market gets its stock by way of the services, so they must run before the
        // stock is read.
        RunServices(6);
        ASSERT_FALSE(market->GetStockItems().empty());
    }
    NpcMerchant* merchant = nullptr;
    MarketClient* market = nullptr;
};

TEST_F(GameEngineMarket, TheWindowsCallsReachTheMerchantsMarket) {
    GameEngine& game = *gGameEngine;
    // The same question is asked through a const reference too, and must lead to the same sack.
    const GameEngine& reading = game;
    const uint32_t id = merchant->GetObjectId();
    // The id and cost are copied before anything is bought, so later checks don't depend on the
    // stock list staying as it is.
    const uint32_t stock = market->GetStockItems()[0]->itemId;
    const uint32_t cost = market->GetStockItems()[0]->cost;
    EXPECT_EQ(game.GetMarketInventorySack(id, MarketType_Miscellaneous),
              market->GetInventorySack(MarketType_Miscellaneous));
    EXPECT_EQ(reading.GetMarketInventorySack(id, MarketType_Miscellaneous),
              market->GetInventorySack(MarketType_Miscellaneous));
    EXPECT_TRUE(game.GetMarketIsItemAffordable(id, stock));
    Market_TypeEnum type = MarketType_MeleeWeapons;
    // The type is passed by reference and overwritten: melee weapons goes in as the wish, the page
    // the market really opens comes out.
    game.OpenMarket(id, type, Vec2(3, 4));
    EXPECT_EQ(type, MarketType_Miscellaneous) << "the market's answer: its stock is all potions";
    EXPECT_EQ(market->GetWindowPosition(), Vec2(3, 4));

    const uint32_t money = player->GetCurrentMoney();
    ASSERT_TRUE(game.PlayerPurchaseRequest(id, stock));
    EXPECT_EQ(game.GetMarketItemStatus(id, stock), MarketItemStatus_Sold);
    EXPECT_EQ(player->GetCurrentMoney(), money - cost);
    // The purchase puts the item at the end of the inventory, so the last entry is the one just
    // bought.
    const uint32_t bought = player->GetInventory().GetInventoryItems().back();
    std::vector<GameTextLine> lines;
    game.CreateUIPlayerSellText(id, bought, lines);
    EXPECT_FALSE(lines.empty()) << "the sale price is shown";
    // The money went from money to money - cost at the purchase, and the sale has to add exactly
    // cost again.
    ASSERT_TRUE(game.PlayerSaleRequest(id, bought, true));
    EXPECT_EQ(player->GetCurrentMoney(), money) << "a full refund while the window is open";
    EXPECT_EQ(game.GetMarketItemStatus(id, stock), MarketItemStatus_Available);
    game.CloseMarket(id);

    // From here on the merchant is addressed by id; the fixture's market pointer belongs to the
    // client just destroyed and must not be used.
    game.DestroyMarketClient(id);
    EXPECT_EQ(ClientOf(merchant), nullptr);
    EXPECT_FALSE(game.PlayerPurchaseRequest(id, stock)) << "no market, no purchase";
    game.CreateMarketClient(id);
    EXPECT_NE(ClientOf(merchant), nullptr);
}

TEST_F(GameEngineMarket, AForcedRefreshRestocksTheServersMarket) {
    // The seed stands for the stock: a new seed at the client means that the server has restocked
    // and that the news has arrived.
    const uint32_t seed = market->GetSeed();
    RunServices(3);
    ASSERT_EQ(market->GetSeed(), seed) << "nothing restocks by itself here";
    gGameEngine->ForceMarketRefresh(merchant->GetObjectId());
    // The refresh happens at the server, so the services must run before the client can show it.
    RunServices(3);
    EXPECT_NE(market->GetSeed(), seed) << "the server restocked and told the client";
    const uint32_t again = market->GetSeed();
    gGameEngine->ForceMarketRefresh(0);  // every market
    RunServices(3);
    EXPECT_NE(market->GetSeed(), again);
}

}  // namespace
}  // namespace GAME::test
