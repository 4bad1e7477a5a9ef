// The client market in single play, where the requests reach the server market
// at once: prices, listing, purchases and sales, buy-back and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Engine/LocalizationManager.h"
#include "Game/core/GameTextLine.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/MarketMiniMart.h"
#include "Game/items/Item.h"
#include "Game/items/MarketServer.h"
#include "Game/network/GameEngineServicesModules.h"
#include "tests/support/MarketWorld.h"

namespace GAME::test {
namespace {

// Gives each test a fresh merchant in the level together with both ends of its market: the client
// that lists goods and moves the player's money, and the server that decides which stock indexes
// are sold. Most tests act through the client and compare the two; calling the server directly
// bypasses the client's own checks.
class MarketClientTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        merchant = MakeMerchant();
        // A fatal failure in SetUp keeps the test body from running, so the tests use merchant and
        // market without checking them again.
        ASSERT_NE(merchant, nullptr);
        market = ClientOf(merchant);
        ASSERT_NE(market, nullptr) << "made as the merchant entered the level";
        // The client lists regenerated stock one good a frame, so the goods asserted below appear
        // only after several rounds of services.
        RunServices(6);
        // The table may draw an axe twice: fewer goods, never a repeated one.
        ASSERT_GE(market->GetStockItems().size(), 3u);
        ASSERT_EQ(market->GetFixedItems().size(), 1u);
        // The server market is looked up by the merchant's object id, the same id that ties the
        // client market to its merchant.
        server = gGameEngine->GetServerServices()->GetMarket(merchant->GetObjectId());
    }
    // The text a market message shows.
    static std::u16string Message(const char* tag) {
        // Expected texts go through the localization manager as well, so the tests compare tags
        // and do not depend on the wording of a language.
        return LocalizationManager::Instance()->Format("SimpleStringFormat", std::string(tag));
    }
    // Empties the dialog queue and returns the texts in the order they came off the top. Tests
    // also call it just to discard dialogs left by earlier steps, so that the next comparison sees
    // only what one request raised.
    std::vector<std::u16string> TakeDialogs() {
        std::vector<std::u16string> texts;
        DialogManager& dialogs = gGameEngine->GetDialogManager();
        while (dialogs.GetNumDialog() > 0) {
            texts.push_back(dialogs.PeekTopDialog().text);
            dialogs.RemoveTopDialog();
        }
        return texts;
    }
    // Reads the id from the current listing on each call, so it must be called again after the
    // stock is regenerated. An index past the end throws from at() instead of reading beyond the
    // list.
    uint32_t StockId(size_t i) const { return market->GetStockItems().at(i)->itemId; }
    // The newest item the player was given.
    uint32_t Newest() const { return player->GetInventory().GetInventoryItems().back(); }
    // Counts the items in the player's inventory; purchases that must give nothing are checked
    // against 0.
    size_t Carried() const { return player->GetInventory().GetInventoryItems().size(); }

    NpcMerchant* merchant = nullptr;
    // Owned elsewhere and destroyed when the merchant leaves the level, after which this pointer
    // must not be used.
    MarketClient* market = nullptr;
    MarketServer* server = nullptr;
};

// The buy price is the cost plus a percentage of it, with the percentage part truncated before it
// is added. At 10 percent a cost of 99 gives 9.9, cut to 9, hence 108.
TEST_F(MarketClientTest, TheBuyPriceAddsTheTruncatedAdjustment) {
    AddRecord("Records/Test/Market/Cheap.dbr", "marketCostAdjustment = -25\n");
    // This client gets its update by hand on the next line instead of from a server. The record
    // named there has to be the merchant's own, since a client refuses any other.
    MarketClient cheap(nullptr, MakeMerchant("Records/Test/Market/Cheap.dbr", false)->GetObjectId());
    cheap.HandleMarketUpdate("Records/Test/Market/Cheap.dbr", 1, 1, {});
    const struct {
        const MarketClient* market;
        uint32_t cost, price;
        const char* why;
    } cases[] = {
        {market, 100, 109, "10 x 0.01 in single precision lands just under 10: truncated to 9"},
        {market, 99, 108, "9.9 truncated to 9"},
        {market, 400, 439, "39.99... truncated"},
        {market, 5, 5, "0.5 truncated away"},
        {market, 0, 0, "nothing costs nothing"},
        {&cheap, 100, 75, "a negative adjustment takes off"},
        {&cheap, 3, 3, "-0.75 truncates toward zero"},
    };
    // The row of cost 3 separates truncation from rounding down: 25 percent off is -0.75, which
    // truncates to 0 and leaves 3, where rounding down would take off 1 and give 2.
    for (const auto& c : cases) EXPECT_EQ(c.market->GetBuyPrice(c.cost), c.price) << c.why;
    auto* first = Objects().GetObject<Item>(StockId(0));
    // The listed cost already includes the adjustment, so it is compared with the buy price and
    // not with the item's bare cost.
    EXPECT_EQ(market->GetStockItems()[0]->cost, market->GetBuyPrice(first->GetItemCost(false))) << "listed at it";

    // The price the server charges for an index is that of the stock it announced.
    uint32_t price = 0;
    // A stock index means something only together with the level and seed that drew the stock. The
    // lookup therefore takes all three and fails when either of the first two differs from the
    // market's own.
    ASSERT_TRUE(market->GetStockPrice(market->GetLevel(), market->GetSeed(), 0, price));
    EXPECT_EQ(price, market->GetStockItems()[0]->cost);
    EXPECT_FALSE(market->GetStockPrice(market->GetLevel(), market->GetSeed() + 1, 0, price)) << "another seed's stock";
    EXPECT_FALSE(market->GetStockPrice(market->GetLevel() + 1, market->GetSeed(), 0, price)) << "another level's";
}

// What a merchant pays for an item it did not sell: the item's cost less the
// truncated depreciation, and never more than its "maxPlayerPurchase".
TEST_F(MarketClientTest, TheSellPriceTakesOffTheDepreciationUpToTheMostTheMerchantPays) {
    // Two more markets with the same 50 percent depreciation differ only in their limit, so a
    // difference between their rows comes from the limit alone. A cost of 80 gives 40 under the
    // limit of 40, and 0 under the limit of -5.
    const std::string capped = "Records/Test/Market/Capped.dbr";
    AddRecord(capped, "marketDepreciation = 50\nmaxPlayerPurchase = 40\n");
    MarketClient thrifty(nullptr, MakeMerchant(capped, false)->GetObjectId());
    thrifty.HandleMarketUpdate(capped, 1, 1, {});
    const std::string broken = "Records/Test/Market/Broken.dbr";
    AddRecord(broken, "marketDepreciation = 50\nmaxPlayerPurchase = -5\n");
    MarketClient miser(nullptr, MakeMerchant(broken, false)->GetObjectId());
    // The limit is signed in the record while prices are unsigned. Were -5 converted unchecked, it
    // would become a number above four billion and limit nothing.
    miser.HandleMarketUpdate(broken, 1, 1, {});
    const struct {
        const MarketClient* market;
        unsigned cost, price;
        const char* why;
    } cases[] = {
        {market, 82, 41, "half of 82; a limit of 0 is no limit"},
        {market, 5, 3, "2.5 off, truncated to 2"},
        {&thrifty, 78, 39, "just below the most it pays"},
        {&thrifty, 80, 40, "exactly the most it pays"},
        {&thrifty, 82, 40, "41 is past the most it pays"},
        {&thrifty, 1000, 40, "far past it"},
        {&thrifty, 0, 0, "nothing for nothing"},
        {&miser, 80, 0, "a limit below 0 pays nothing, not a wrapped fortune"},
    };
    // Numbers the item records. The cost belongs to the record, so each row needs a record name of
    // its own, from Sold1 onwards.
    int n = 0;
    for (const auto& c : cases) {
        ItemReplicaInfo info;
        info.baseName = ItemRecord("Sold" + std::to_string(++n), c.cost);
        Item* item = Item::CreateItem(info);
        ASSERT_NE(item, nullptr);
        // These items were not bought from the market asked, so no refund applies and the
        // depreciated price is what comes back.
        EXPECT_EQ(c.market->GetSellPrice(item->GetObjectId(), false), c.price) << c.cost << ": " << c.why;
    }

    // What the host shows and the player is paid.
    AddRecord(capped + ".merchant.dbr", std::string("Class = NpcMerchant\nmarketFileName = ") + capped + "\n");
    // The markets above were only asked for prices. A sale needs a merchant that has entered the
    // level, so this one is placed in the world and given two rounds of services to receive its
    // record.
    NpcMerchant* keeper = Objects().CreateObjectFromFile<NpcMerchant>(capped + ".merchant.dbr");
    gEngine->GetWorld()->AddEntity(keeper, WorldCoords(WorldVec3(region, Vec3(14, 0, 10))));
    RunServices(2);
    MarketClient* shop = ClientOf(keeper);
    ASSERT_EQ(shop->GetRecordName(), capped);
    ItemReplicaInfo info;
    // Half of 300 is 150, well past the limit of 40. The sell text, the payment and the buy-back
    // price must each show 40, which fails if one of them skips the limit.
    info.baseName = ItemRecord("Dear", 300);
    Item* dear = Item::CreateItem(info);
    player->GetInventory().AddItemToInventory(dear->GetObjectId(), false);
    std::vector<GameTextLine> lines;
    shop->CreateSellText(dear->GetObjectId(), lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, LocalizationManager::Instance()->Format("MarketValue", 40u));
    // Taken before the sale so that the check is on the difference and does not depend on the
    // purse the fixture starts with.
    const uint32_t money = player->GetCurrentMoney();
    ASSERT_TRUE(shop->RequestSale(dear->GetObjectId(), true));
    EXPECT_EQ(player->GetCurrentMoney(), money + 40);
    ASSERT_EQ(shop->GetBuyBackItems().size(), 1u);
    EXPECT_EQ(shop->GetBuyBackItems()[0]->cost, 40u) << "bought back at what was paid";
}

// A good of the static list is priced only as a client's window of the
// market lists it (drawn from the market's seed, affixes from any of its
// item table's randomizer lists, the fifteenth prefix list, the sixtieth
// entry of a suffix list): each listed good at its buy price, and nothing
// for the same good under another seed or with other affixes.
TEST_F(MarketClientTest, AStaticGoodIsPricedOnlyAsAClientsWindowListsIt) {
    // The records put the affixes at high positions, prefix list 15 and suffix entry 60. A pricing
    // search that stopped at a lower position would miss goods the window can list.
    const std::string sharp = "Records/Test/Market/Sharp.dbr", bright = "Records/Test/Market/Bright.dbr";
    AddRecord(sharp, "Class = LootRandomizer\n");
    AddRecord(bright, "Class = LootRandomizer\n");
    AddRecord("Records/Test/Market/Sharpness.dbr",
              "Class = LootRandomizerTable\nrandomizerName1 = " + sharp + "\nrandomizerWeight1 = 1\n");
    AddRecord("Records/Test/Market/Dull.dbr", "Class = LootRandomizer\n");
    AddRecord("Records/Test/Market/Brightness.dbr",
              "Class = LootRandomizerTable\nrandomizerName1 = Records/Test/Market/Dull.dbr\nrandomizerWeight1 = 1\n"
              "randomizerName60 = " + bright + "\nrandomizerWeight60 = 1\n");
    // The lantern's cost of 40 is what the expected prices below are computed from, through
    // GetBuyPrice(40).
    const std::string lantern = ItemRecord("Lantern", 40);
    AddRecord(kStaticTable, "Class = LootItemTable_FixedWeight\nlootName1 = " + lantern +
                                "\nlootWeight1 = 1\nprefixRandomizerName15 = Records/Test/Market/Sharpness.dbr\n"
                                "prefixRandomizerWeight15 = 1\nsuffixRandomizerName1 = Records/Test/Market/Brightness.dbr\n"
                                "suffixRandomizerWeight1 = 1\nprefixRandomizerChance = 100\nsuffixRandomizerChance = 100\n");
    // Equal minimum and maximum fix the count draw at four, but goods with the same three names
    // are staged once, so the listing may be shorter. The test therefore asks only that it is not
    // empty.
    AddRecord("Records/Test/Market/Lanterns.dbr",
              std::string("marketNumStaticMin = 4\nmarketNumStaticMax = 4\nmarketStaticTable1 = ") + kStaticTable +
                  "\nmarketCostAdjustment = 10\n");
    NpcMerchant* lanterns = MakeMerchant("Records/Test/Market/Lanterns.dbr");
    MarketClient* shop = ClientOf(lanterns);
    RunServices(6);
    std::vector<ItemReplicaInfo> listed;
    // Repeats the client's draw independently: a new generator started from the shop's seed, with
    // the same record and level, yields the goods a window lists.
    RandomUniform window;
    window.Seed(shop->GetSeed());
    MarketMisc_Static().Draw(Objects().GetLoadTable("Records/Test/Market/Lanterns.dbr"), shop->GetLevel(), window, listed);
    ASSERT_FALSE(listed.empty());
    for (const ItemReplicaInfo& good : listed) {
        EXPECT_EQ(shop->PriceStaticGood(good, shop->GetLevel(), shop->GetSeed()), shop->GetBuyPrice(40)) << "listed";
        ItemReplicaInfo other = good;
        // Gives a different seed that still lies in the valid range of 1 to 32767: 5 becomes 6,
        // and 32767 wraps to 1. The refusal is thus for a seed that was not drawn, not for one out
        // of range.
        other.seed = good.seed % 32767 + 1;
        EXPECT_EQ(shop->PriceStaticGood(other, shop->GetLevel(), shop->GetSeed()), 0u) << "another seed";
        other = good;
        // Flips the prefix between none and the sharp one and drops the suffix, so the names are
        // real records in a combination that may not have been drawn.
        other.prefixName = other.prefixName.empty() ? sharp : "";
        other.suffixName.clear();
        // The altered good could by chance equal another listed one, which would rightly have a
        // price, so such a case is left out.
        if (std::find(listed.begin(), listed.end(), other) == listed.end()) {
            EXPECT_EQ(shop->PriceStaticGood(other, shop->GetLevel(), shop->GetSeed()), 0u) << "other affixes";
        }
    }
    // A window that has not heard of a restock yet buys of the listing
    // before it, never of an older one.
    const uint32_t level = shop->GetLevel(), seed = shop->GetSeed();
    // The market keeps one earlier listing besides the current one. After seed + 1 the original is
    // that earlier listing and still priced; after seed + 2 its place is taken by seed + 1, and
    // the original prices at 0.
    shop->HandleMarketUpdate("Records/Test/Market/Lanterns.dbr", level, seed + 1, {});
    EXPECT_EQ(shop->PriceStaticGood(listed[0], level, seed), shop->GetBuyPrice(40)) << "the listing a restock replaced";
    shop->HandleMarketUpdate("Records/Test/Market/Lanterns.dbr", level, seed + 2, {});
    EXPECT_EQ(shop->PriceStaticGood(listed[0], level, seed), 0u) << "two restocks back";
}

// A price of 0 is treated as no price at all, just as PriceStaticGood answers 0 for a good that is
// not listed. The purchase is refused with the message for a purse that is too small.
TEST_F(MarketClientTest, AnItemOfCostZeroIsNeverAffordable) {
    AddRecord("Records/Test/Market/Free.dbr", "marketHealthPotion = " + ItemRecord("Free", 0) + "\n");
    NpcMerchant* giver = MakeMerchant("Records/Test/Market/Free.dbr");
    RunServices(3);
    MarketClient* free = ClientOf(giver);
    ASSERT_EQ(free->GetFixedItems().size(), 1u);
    const uint32_t id = free->GetFixedItems()[0]->itemId;
    EXPECT_FALSE(free->IsItemAffordable(id));
    // Discards earlier dialogs so that the comparison below sees only the refusal.
    TakeDialogs();
    EXPECT_FALSE(free->RequestPurchase(id));
    EXPECT_EQ(TakeDialogs(), std::vector<std::u16string>{Message("tagMarketError01")});
    EXPECT_EQ(Carried(), 0u);
}

TEST_F(MarketClientTest, ARepeatedUpdateInOtherLetterCaseKeepsTheItemsAndRefreshesTheirSoldStates) {
    // Item ids identify the listed objects. Comparing them before and after shows that the same
    // objects stay listed, where equal names could also come from regenerated goods.
    std::vector<uint32_t> ids;
    for (const auto& item : market->GetStockItems()) ids.push_back(item->itemId);
    std::string shouted = kMarket;
    // Upper case and backslashes spell the same record path, so with level and seed unchanged the
    // update must count as a repeat.
    std::transform(shouted.begin(), shouted.end(), shouted.begin(), ::toupper);
    std::replace(shouted.begin(), shouted.end(), '/', '\\');
    market->HandleMarketUpdate(shouted, market->GetLevel(), market->GetSeed(), {1, 600, 4000});
    std::vector<uint32_t> after;
    for (const auto& item : market->GetStockItems()) after.push_back(item->itemId);
    EXPECT_EQ(after, ids) << "nothing regenerated";
    EXPECT_EQ(market->GetStockItems()[1]->status, MarketItemStatus_Sold);
    EXPECT_EQ(market->GetSoldIndexes(), std::vector<uint32_t>{1}) << "indices of 600 or more are dropped";
    // The sold list of an update replaces the previous one and does not add to it: an empty list
    // puts index 1 back on sale.
    market->HandleMarketUpdate(kMarket, market->GetLevel(), market->GetSeed(), {});
    EXPECT_EQ(market->GetStockItems()[1]->status, MarketItemStatus_Available);

    // Cleared so that the count below covers only the refused update.
    log.Clear();
    market->HandleMarketUpdate("Records/Test/Market/Cheap.dbr", 1, 5, {});
    EXPECT_EQ(market->GetRecordName(), kMarket) << "another record than the merchant's own is refused";
    EXPECT_EQ(log.Texts(1).size(), 1u);
}

// The window lists a regenerated stock one good a frame: what the server
// tells of a good not listed yet holds once it is.
TEST_F(MarketClientTest, TheServersWordOnAStockGoodNotListedYetHoldsOnceItIsListed) {
    // Stands for a buyer other than the local player, so the word about index 0 concerns somebody
    // else's purchase.
    constexpr uint32_t kOther = 0x20000001u;
    const struct {
        const char* why;
        std::vector<uint32_t> sold;  // as the update lists them
        std::function<void(MarketClient&)> told;
        MarketItemStatus status;
    } cases[] = {
        {"nothing told", {}, [](MarketClient&) {}, MarketItemStatus_Available},
        {"bought by another player", {}, [](MarketClient& m) { m.PurchaseConfirmed(0, kOther); },
         MarketItemStatus_Sold},
        {"refused to another player as sold", {}, [](MarketClient& m) { m.PurchaseDenied(0, kOther, MarketItemStatus_Sold); },
         MarketItemStatus_Sold},
        {"its status told sold", {}, [](MarketClient& m) { m.SetItemStatus(0, MarketItemStatus_Sold); },
         MarketItemStatus_Sold},
        {"sold as updated, then given back", {0}, [](MarketClient& m) { m.SetItemStatus(0, MarketItemStatus_Available); },
         MarketItemStatus_Available},
        {"sold as updated, nothing told since", {0}, [](MarketClient&) {}, MarketItemStatus_Sold},
    };
    uint32_t seed = market->GetSeed();
    // Each row raises the seed, because an update with the same level and seed would keep the
    // listed goods and leave nothing pending.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.why);
        market->HandleMarketUpdate(kMarket, market->GetLevel(), ++seed, row.sold);
        ASSERT_TRUE(market->GetStockItems().empty()) << "listed anew, a good a frame";
        // Runs between the update and the first listing, while index 0 has no listed item to carry
        // a status. The word has to be kept by index and applied later, and it overrides the sold
        // list of the update, as the row that gives the good back shows.
        row.told(*market);
        // The limit of 64 frames ends the test with a result if the pending stock never drains.
        for (int frame = 0; frame < 64 && !market->GetPendingStock().empty(); ++frame) market->Update(1);
        ASSERT_FALSE(market->GetStockItems().empty());
        EXPECT_EQ(market->GetStockItems()[0]->status, row.status);
    }
}

// Follows one purchase through refund and return, then shows the ways a refund is lost. While it
// holds, the sell price is the full cost paid; afterwards it falls to the depreciated price.
TEST_F(MarketClientTest, SellingBackAJustBoughtStockItemRefundsItsCostUntilTheStockChanges) {
    const uint32_t money = player->GetCurrentMoney();
    const uint32_t cost = market->GetStockItems()[0]->cost;
    ASSERT_TRUE(market->RequestPurchase(StockId(0)));
    EXPECT_EQ(market->GetStockItems()[0]->status, MarketItemStatus_Sold) << "confirmed at once in single play";
    EXPECT_EQ(player->GetCurrentMoney(), money - cost);
    ASSERT_EQ(Carried(), 1u);
    const uint32_t bought = Newest();
    EXPECT_EQ(market->GetSellPrice(bought, false), cost) << "a full refund";
    // The request fails on the client's own status, which the confirmed purchase has just set to
    // sold.
    EXPECT_FALSE(market->RequestPurchase(StockId(0))) << "sold";

    ASSERT_TRUE(market->RequestSale(bought, true));
    EXPECT_EQ(player->GetCurrentMoney(), money);
    // Both sides are checked, since the client's status alone would not show that the server can
    // sell the index again.
    EXPECT_EQ(server->GetItemStatus(0), MarketItemStatus_Available) << "handed back to the server";
    EXPECT_EQ(market->GetStockItems()[0]->status, MarketItemStatus_Available);
    EXPECT_TRUE(market->GetBuyBackItems().empty()) << "a stock return is not listed for buy-back";

    ASSERT_TRUE(market->RequestPurchase(StockId(1)));
    Item* changed = Objects().GetObject<Item>(Newest());
    ItemReplicaInfo info;
    changed->GetItemReplicaInfo(info);
    // A refund is given only for an unaltered copy of the stock good, and changing this one field
    // is enough to break the match.
    ++info.var1;
    changed->SetItemReplicaInfo(info);
    // The expression below truncates the depreciation and not the price: for a worth of 5 it takes
    // off 2 and leaves 3.
    const uint32_t worth = changed->GetItemCost(false);
    EXPECT_EQ(market->GetSellPrice(changed->GetObjectId(), false), worth - worth / 2)
        << "no longer the stock's copy: the item's cost less half";

    // Buying index 0 again also proves that the earlier return really put it back on sale.
    ASSERT_TRUE(market->RequestPurchase(StockId(0)));
    const uint32_t again = Newest();
    const uint32_t value = Objects().GetObject<Item>(again)->GetItemCost(false);
    market->Close();
    EXPECT_EQ(market->GetSellPrice(again, false), value - value / 2) << "the window closed: the item's cost less half";
    // The window is already closed here, so this checks that a new stock does not bring the lost
    // refund back.
    market->HandleMarketUpdate(kMarket, market->GetLevel(), market->GetSeed() + 1, {});
    EXPECT_EQ(market->GetSellPrice(again, false), value - value / 2) << "regenerated: the item's cost less half";
}

// Unlike stock, a fixed good stays on sale after a purchase, so one listed potion serves the three
// purchases here. Each is sold or priced under a different condition.
TEST_F(MarketClientTest, AFixedPurchaseRefundsItsPriceWhileTheWindowIsOpen) {
    const uint32_t money = player->GetCurrentMoney();
    const uint32_t potion = market->GetFixedItems()[0]->itemId;
    ASSERT_TRUE(market->RequestPurchase(potion));
    EXPECT_EQ(player->GetCurrentMoney(), money - 21) << "20 and the truncated 1.99 of 10 percent";
    const uint32_t first = Newest();
    EXPECT_EQ(market->GetSellPrice(first, false), 21u) << "the price paid";
    ASSERT_TRUE(market->RequestSale(first, true));
    EXPECT_EQ(player->GetCurrentMoney(), money) << "refunded";
    EXPECT_TRUE(market->GetBuyBackItems().empty()) << "a refunded good is not listed for buy-back";
    // Uses the same item id as the first purchase, which shows that neither buying nor refunding
    // changed the listing.
    ASSERT_TRUE(market->RequestPurchase(potion)) << "fixed goods do not run out";
    const uint32_t second = Newest();
    // Closing drops the refund, so the potion counts as an ordinary item: 20 less the 10 of
    // depreciation. A sale without a refund is also what puts an item on the buy-back list.
    market->Close();
    EXPECT_EQ(market->GetSellPrice(second, false), 10u) << "closed: half the item's 20";
    ASSERT_TRUE(market->RequestSale(second, true));
    ASSERT_EQ(market->GetBuyBackItems().size(), 1u) << "and listed for buy-back";
    EXPECT_EQ(market->GetBuyBackItems()[0]->cost, 10u);

    // The id is read from the listing again. This potion is bought after the close, then a new
    // seed arrives, and it too is worth only the depreciated price.
    ASSERT_TRUE(market->RequestPurchase(market->GetFixedItems()[0]->itemId));
    const uint32_t third = Newest();
    market->HandleMarketUpdate(kMarket, market->GetLevel(), market->GetSeed() + 1, {});
    EXPECT_EQ(market->GetSellPrice(third, false), 10u) << "regenerated: half the item's 20";
}

// The host may ask twice for one item before the player's next update: the
// sold item leaves at once, so the second request pays nothing.
TEST_F(MarketClientTest, AnItemSoldTwiceInOneFramePaysOnce) {
    ItemReplicaInfo info;
    info.baseName = ItemRecord("Twice", 40);
    Item* item = Item::CreateItem(info);
    ASSERT_NE(item, nullptr);
    const uint32_t id = item->GetObjectId();
    player->GetInventory().AddItemToInventory(id, false);
    const uint32_t money = player->GetCurrentMoney();
    // Asked before the first sale, because the item no longer exists afterwards.
    const uint32_t price = market->GetSellPrice(id, false);
    ASSERT_GT(price, 0u);
    // Both requests go through the game engine with no update between them. The second must find
    // the item already gone, or the player would be paid twice and the good listed twice.
    EXPECT_TRUE(gGameEngine->PlayerSaleRequest(market->GetMerchantId(), id, true));
    EXPECT_FALSE(gGameEngine->PlayerSaleRequest(market->GetMerchantId(), id, true));
    EXPECT_EQ(player->GetCurrentMoney(), money + price);
    EXPECT_EQ(market->GetBuyBackItems().size(), 1u) << "one copy listed for buy-back";
    EXPECT_FALSE(player->HasItem(id));
    EXPECT_EQ(Objects().GetObject(id), nullptr) << "the sold object is gone";
}

// Ids grow in the order the items are listed for buy-back, so the lowest id is the oldest sale,
// and it makes way when a new item finds no room.
TEST_F(MarketClientTest, AFullBuyBackSackEvictsItsLowestIds) {
    std::vector<uint32_t> sold;
    for (const char* name : {"TallA", "TallB", "TallC"}) {
        ItemReplicaInfo info;
        // The last two arguments make the items so large that the sack holds only two of them, so
        // the third sale has to push one out.
        info.baseName = ItemRecord(name, 40, 128, 448);
        Item* item = Item::CreateItem(info);
        ASSERT_NE(item, nullptr);
        player->GetInventory().AddItemToInventory(item->GetObjectId(), false);
        ASSERT_TRUE(market->RequestSale(item->GetObjectId(), true));
    }
    EXPECT_EQ(Names(market->GetBuyBackItems()),
              (std::vector<std::string>{"Records/Test/Market/Items/TallB.dbr", "Records/Test/Market/Items/TallC.dbr"}))
        << "two fit side by side; the third pushed out the oldest";
    // The sack and the list describe the same goods and must shrink together. Here the evicted
    // item has to be gone from both.
    const InventorySack* sack = market->GetInventorySack(static_cast<Market_TypeEnum>(0));
    EXPECT_EQ(sack->GetInventory().size(), 2u);

    const uint32_t money = player->GetCurrentMoney();
    const uint32_t back = market->GetBuyBackItems()[0]->itemId;
    ASSERT_TRUE(market->RequestPurchase(back));
    // Buy-back charges what the merchant paid, half of 40, without the adjustment that raises
    // other prices.
    EXPECT_EQ(player->GetCurrentMoney(), money - 20);
    EXPECT_EQ(market->GetBuyBackItems().size(), 1u) << "bought back: unlisted";
    EXPECT_EQ(Objects().GetObject(back), nullptr);
}

// The server sells only what the buyer's purse covers; a confirmation that
// finds the purse short all the same (its money went since) gives nothing.
TEST_F(MarketClientTest, APurchaseThePlayerCannotPayIsDeniedAndAConfirmationItCannotPayGivesNothing) {
    // Leaves exactly 5 in the purse whatever the fixture gave, less than the price of the good
    // requested below.
    player->SubtractMoney(player->GetCurrentMoney());
    player->AddMoney(5);
    TakeDialogs();
    // Sent straight to the server, because the client would refuse first with tagMarketError01.
    // The server's denial shows up as tagMarketError03 instead.
    server->PurchaseRequest(server->GetLevel(), server->GetSeed(), 2, player->GetObjectId());
    EXPECT_EQ(player->GetCurrentMoney(), 5u);
    EXPECT_EQ(Carried(), 0u) << "nothing given";
    EXPECT_EQ(server->GetItemStatus(2), MarketItemStatus_Available) << "the index stays free";
    EXPECT_EQ(market->GetStockItems()[2]->status, MarketItemStatus_Available);
    EXPECT_EQ(TakeDialogs(), std::vector<std::u16string>{Message("tagMarketError03")});

    // Delivers a confirmation by hand, as if the server had granted the good while the purse held
    // enough. The client has to check the purse again before it takes money or gives the item.
    market->PurchaseConfirmed(2, player->GetObjectId());
    EXPECT_EQ(player->GetCurrentMoney(), 5u) << "not floored at 0";
    EXPECT_EQ(Carried(), 0u) << "nothing given";
    EXPECT_EQ(TakeDialogs(), std::vector<std::u16string>{Message("tagMarketError01")});

    // A purse of exactly the price pays it.
    player->AddMoney(market->GetStockItems()[1]->cost - 5);
    // The purse held 5 and received the price less 5, so it now equals the price exactly, and the
    // comparison has to accept equality.
    EXPECT_TRUE(market->IsItemAffordable(StockId(1)));
    ASSERT_TRUE(market->RequestPurchase(StockId(1)));
    EXPECT_EQ(player->GetCurrentMoney(), 0u);
    EXPECT_EQ(Carried(), 1u);
    EXPECT_EQ(server->GetItemStatus(1), MarketItemStatus_Sold);
    EXPECT_TRUE(TakeDialogs().empty());
}

// What the server granted is owed until the purse shows it paid: a buyer
// whose purse does not move buys no more than it holds.
TEST_F(MarketClientTest, GrantedPurchasesAreOwedUntilThePurseShowsThemPaid) {
    // The dearest good first, then the cheapest, which the purse alone would cover.
    const auto& stock = market->GetStockItems();
    // Both indexes start at 0 and move only on a strictly greater or smaller cost, so the first of
    // equal goods is kept.
    uint32_t dear = 0, cheap = 0;
    for (uint32_t i = 0; i < stock.size(); ++i) {
        if (stock[i]->cost > stock[dear]->cost) dear = i;
        if (stock[i]->cost < stock[cheap]->cost) cheap = i;
    }
    const uint32_t price = stock[dear]->cost, less = stock[cheap]->cost;
    // If the two costs were equal or the cheap one were 0, the refusals below would prove nothing
    // about the amount owed.
    ASSERT_LT(less, price);
    ASSERT_GT(less, 0u);
    // A second player whose purse changes only when this test changes it, which keeps granted
    // purchases unpaid for as long as needed.
    RoomyPlayer* other = Objects().CreateObject<RoomyPlayer>("RoomyPlayer");
    const uint32_t buyer = other->GetObjectId();
    auto buy = [&](uint32_t index) { server->PurchaseRequest(server->GetLevel(), server->GetSeed(), index, buyer); };
    // With a dear good of 100 and a cheap one of 30, the purse holds 100. Granting the dear one
    // leaves 100 owed, so the cheap one would need 130 and is refused.
    other->AddMoney(price);
    buy(dear);
    EXPECT_EQ(server->GetItemStatus(dear), MarketItemStatus_Sold) << "the purse covers it, to the last coin";
    buy(cheap);
    EXPECT_EQ(server->GetItemStatus(cheap), MarketItemStatus_Available) << "the first is not paid yet";
    EXPECT_TRUE(log.Contains("cannot pay"));
    // Returning the dear good cancels the amount owed for it though no money moved, which frees
    // the purse for the cheap one.
    server->SellBack(server->GetLevel(), server->GetSeed(), dear, buyer);
    EXPECT_EQ(server->GetItemStatus(dear), MarketItemStatus_Available);
    buy(cheap);
    EXPECT_EQ(server->GetItemStatus(cheap), MarketItemStatus_Sold) << "the return paid off what was owed";
    buy(dear);
    EXPECT_EQ(server->GetItemStatus(dear), MarketItemStatus_Available) << "the cheap one is not paid yet";
    // The order matters: the purse must drop, the server must update while it is low, and only
    // then may the money return. Without the update in between, the server would see an unchanged
    // purse and still count the cheap good as owed.
    other->SubtractMoney(less);
    server->Update(1);  // the server sees the purse drop: the cheap one is paid
    other->AddMoney(less);
    buy(dear);
    EXPECT_EQ(server->GetItemStatus(dear), MarketItemStatus_Sold) << "paid, and the purse covers the next";
}

TEST_F(MarketClientTest, PurchasesThatCannotHappenSayWhy) {
    const uint32_t axe = StockId(0);
    struct Case {
        const char* why;
        std::function<void()> arrange;
        uint32_t item;
        const char* message;
    };
    // Each row names one obstacle, the item to ask for and the message expected. The first uses an
    // id that no listed good has.
    const Case cases[] = {
        {"not listed", [] {}, 0x0ABCDEF, "tagMarketError03"},
        {"requested by another", [&] { market->SetItemStatus(0, MarketItemStatus_PurchaseRequested); }, axe,
         "tagMarketError03"},
        {"too dear", [&] { player->SubtractMoney(player->GetCurrentMoney()); }, axe, "tagMarketError01"},
        {"no room", [&] { player->room = false; }, axe, "tagMarketError02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Restores money, room and status before the row sets up its own obstacle, so that nothing
        // left by the row before can cause the refusal.
        player->AddMoney(1000);
        player->room = true;
        market->SetItemStatus(0, MarketItemStatus_Available);
        c.arrange();
        TakeDialogs();
        EXPECT_FALSE(market->RequestPurchase(c.item));
        EXPECT_EQ(TakeDialogs(), std::vector<std::u16string>{Message(c.message)});
    }
    EXPECT_EQ(Carried(), 0u);
    // A status no market knows changes nothing.
    market->SetItemStatus(0, MarketItemStatus_Available);
    // The values 7 and -1 are cast from outside the known statuses, one through a denial and one
    // through a direct change. Both have to leave the good available.
    market->PurchaseDenied(0, player->GetObjectId(), static_cast<MarketItemStatus>(7));
    market->SetItemStatus(0, static_cast<MarketItemStatus>(-1));
    EXPECT_EQ(market->GetStockItems()[0]->status, MarketItemStatus_Available);
    TakeDialogs();
    for (uint32_t notCarried : {0x0ABCDEFu, axe}) {
        EXPECT_FALSE(market->RequestSale(notCarried, true)) << "no such item, or the merchant's own";
        EXPECT_EQ(TakeDialogs(), std::vector<std::u16string>{Message("tagMarketError04")});
    }
}

// Open takes the type by reference and writes back the sack it really shows, so a caller must read
// it again after the call. An asked sack that holds goods is kept, as the second call shows.
TEST_F(MarketClientTest, OpenShowsTheFullestWeaponOrArmourSackWhenTheAskedOneIsEmpty) {
    Market_TypeEnum type = MarketType_MeleeWeapons;
    market->Open(type, Vec2(5, 6));
    EXPECT_EQ(type, MarketType_Miscellaneous) << "the stock here is all potions";
    type = MarketType_Miscellaneous;
    market->Open(type, Vec2(5, 6));
    EXPECT_EQ(type, MarketType_Miscellaneous);
    EXPECT_EQ(market->GetWindowPosition(), Vec2(5, 6));
}

TEST_F(MarketClientTest, TheGameEngineAnswersNothingForAMerchantWithoutMarket) {
    GameEngine& game = *gGameEngine;
    // An id that belongs to no merchant. Each query must then give its empty answer, leave the
    // caller's type and lines as they were, and start no sale.
    const uint32_t none = 0x0FFFFFFE;
    std::vector<GameTextLine> lines;
    Market_TypeEnum type = MarketType_Armor;
    EXPECT_EQ(game.GetMarketItemStatus(none, StockId(0)), MarketItemStatus_None);
    EXPECT_EQ(game.GetMarketInventorySack(none, MarketType_Armor), nullptr);
    EXPECT_FALSE(game.GetMarketIsItemAffordable(none, StockId(0)));
    game.OpenMarket(none, type, Vec2());
    EXPECT_EQ(type, MarketType_Armor);
    game.CloseMarket(none);
    game.CreateUIPlayerBuyText(none, StockId(0), lines);
    game.CreateUIPlayerSellText(none, StockId(0), lines);
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(game.PlayerPurchaseRequest(none, StockId(0)));
    EXPECT_FALSE(game.PlayerSaleRequest(none, StockId(0), true));

    // The same queries with the real merchant show that the empty answers above came from the id
    // and not from the item.
    const uint32_t id = merchant->GetObjectId();
    EXPECT_EQ(game.GetMarketItemStatus(id, StockId(0)), MarketItemStatus_Available);
    game.CreateUIPlayerBuyText(id, StockId(0), lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, LocalizationManager::Instance()->Format("MarketCostAffordable", market->GetStockItems()[0]->cost));
    EXPECT_EQ(lines[0].textClass, GameTextClass::ItemBanner);
    player->SubtractMoney(player->GetCurrentMoney());
    // The text is appended to the lines passed in, so the second call makes two. Its format
    // changes because the purse has been emptied in between.
    game.CreateUIPlayerBuyText(id, StockId(0), lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text,
              LocalizationManager::Instance()->Format("MarketCostTooExpensive", market->GetStockItems()[0]->cost));
    // Has to come last: it destroys the client market, and the fixture's market pointer is no
    // longer valid afterwards.
    gEngine->GetWorld()->RemoveEntity(merchant);
    EXPECT_EQ(ClientOf(merchant), nullptr) << "destroyed as the merchant left the level";
}

}  // namespace
}  // namespace GAME::test
