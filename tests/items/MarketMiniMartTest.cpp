// Market stock: every participant draws the same goods from the same record,
// level and seed; each category draws its count even when it has nothing to
// sell; no two staged goods share their three names.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "Game/core/RandomUniform.h"
#include "Game/items/MarketMiniMart.h"
#include "tests/items/LootTestSupport.h"
#include "tests/support/MarketWorld.h"

namespace GAME::test {
namespace {

using MarketStock = MarketTest;

using Goods = std::vector<std::tuple<std::string, std::string, std::string, uint32_t>>;
// Turns staged goods into plain tuples that compare by value, keeping their order, so that one
// comparison covers names, seeds and sequence.
Goods GoodsOf(const std::deque<ItemReplicaInfo>& pending) {
    Goods goods;
    for (const ItemReplicaInfo& info : pending) goods.emplace_back(info.baseName, info.prefixName, info.suffixName, info.seed);
    return goods;
}

// Clients draw the stock for themselves and refer to it by index, so the same inputs have to give
// the same goods in the same order.
TEST_F(MarketStock, TwoClientsGivenTheSameRecordLevelAndSeedListTheSameGoods) {
    NpcMerchant* merchant = MakeMerchant(kMarket, false);
    ASSERT_NE(merchant, nullptr);
    MarketClient first(nullptr, merchant->GetObjectId());
    MarketClient second(nullptr, merchant->GetObjectId());
    gGameEngine->GetRandomGen().Seed(5);  // the fixed goods' draws must not matter to the stock
    first.HandleMarketUpdate(kMarket, 1, 777, {});
    gGameEngine->GetRandomGen().Seed(99);
    second.HandleMarketUpdate(kMarket, 1, 777, {});

    // Read before the first Update, because each update moves a good from the pending queue into
    // the listing.
    const Goods goods = GoodsOf(first.GetPendingStock());
    EXPECT_EQ(goods, GoodsOf(second.GetPendingStock())) << "names, seeds and order";
    ASSERT_EQ(goods.size(), 4u) << "three axes and the ring";
    EXPECT_EQ(std::get<0>(goods.back()), "Records/Test/Market/Items/Ring.dbr") << "categories refresh in field order";
    std::set<std::tuple<std::string, std::string, std::string>> distinct;
    for (const auto& [base, prefix, suffix, seed] : goods) {
        distinct.emplace(base, prefix, suffix);
        EXPECT_GE(seed, 1u);
        EXPECT_LE(seed, 32767u);
    }
    EXPECT_EQ(distinct.size(), goods.size()) << "no two goods share base, prefix and suffix";
    EXPECT_EQ(first.GetPendingFixed().size(), 1u) << "the health potion";

    // The size is checked after every update, so an update that lists two goods at once fails
    // here.
    for (int frame = 0; frame < 3; ++frame) {
        first.Update(1);
        second.Update(1);
        EXPECT_EQ(first.GetStockItems().size(), static_cast<size_t>(frame + 1)) << "one stock item per update";
    }
    // Four stock goods and one fixed good are listed within six updates, so these three more are
    // enough to finish both lists.
    for (int frame = 0; frame < 3; ++frame) {
        first.Update(1);
        second.Update(1);
    }
    EXPECT_EQ(Names(first.GetStockItems()), Names(second.GetStockItems()));
    EXPECT_EQ(first.GetStockItems().size(), 4u);
    EXPECT_EQ(first.GetFixedItems().size(), 1u);
}

// Categories share one generator, so the draws made by one shift what the next receives. A
// category with nothing to sell still advances it by exactly one step.
TEST_F(MarketStock, EveryCategoryDrawsItsCountEvenWithNothingToSell) {
    AddRecord("Records/Test/Market/Empty.dbr", "marketNumAxeMin = 0\nmarketNumAxeMax = 0\n");
    AddRecord("Records/Test/Market/NoTable.dbr", "marketNumAxeMin = 2\nmarketNumAxeMax = 2\n"
                                                 "marketAxeTable1 = Records/Test/Market/Missing.dbr\n");
    // Names a record that exists but is a merchant, which separates a wrong class from a missing
    // file.
    AddRecord("Records/Test/Market/NotLoot.dbr", std::string("marketNumAxeMin = 2\nmarketNumAxeMax = 2\n"
                                                             "marketAxeTable1 = ") + kMerchant + "\n");
    struct Case {
        const char* record;
        std::unique_ptr<MarketMiniMart> category;
        const char* why;
    };
    Case cases[] = {
        {"Records/Test/Market/Empty.dbr", std::make_unique<MarketWeapon_Axe>(), "count keys 0/0"},
        {"Records/Test/Market/Empty.dbr", std::make_unique<MarketWeapon_Used1>(), "a category without keys"},
        {"Records/Test/Market/NoTable.dbr", std::make_unique<MarketWeapon_Axe>(), "a table record that is missing"},
        {"Records/Test/Market/NotLoot.dbr", std::make_unique<MarketWeapon_Axe>(), "a table that is no loot table"},
        {"Records/Test/Market/Empty.dbr", std::make_unique<MarketMisc_Static>(), "the fixed-price category"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Has no merchant and serves only to receive the goods, so its pending lists show what a
        // single category staged.
        MarketClient market(nullptr, 0);
        // Set before Refresh, which stages its goods in this market.
        c.category->SetMarket(&market);
        RandomUniform gen;
        gen.Seed(3);
        // A copy of the generator's state, from which the steps taken by Refresh are counted.
        const RandomUniform before = gen;
        c.category->Refresh(Objects().GetLoadTable(c.record), 1, gen);
        // In the rows that ask for two goods this also shows that an unusable table costs no
        // further draws.
        EXPECT_EQ(StepsBetween(before, gen), 1) << "exactly the count draw";
        EXPECT_TRUE(market.GetPendingStock().empty());
        EXPECT_TRUE(market.GetPendingFixed().empty());
    }
}

// The level is appended to the key, as in marketAxeTable3 for level 3. A level without a key
// yields an empty name and does not fall back to a neighbouring one, while the count keys carry no
// level.
TEST_F(MarketStock, TableKeysCarryTheMarketLevel) {
    LoadTable record;
    record.Set("marketAxeTable3", "axe3");
    record.Set("marketStaticTable12", "static12");
    record.Set("marketBodyArmorTable1", "body1");
    record.Set("marketNumBodyArmorMin", "2");
    record.Set("marketNumBodyArmorMax", "4");
    EXPECT_EQ(MarketWeapon_Axe().GetTableName(record, 3), "axe3");
    EXPECT_EQ(MarketWeapon_Axe().GetTableName(record, 2), "") << "no key for that level";
    EXPECT_EQ(MarketMisc_Static().GetTableName(record, 12), "static12");
    EXPECT_EQ(MarketArmor_BodyArmor().GetTableName(record, 1), "body1");
    EXPECT_EQ(MarketArmor_BodyArmor().GetNumItemsMin(record), 2u);
    EXPECT_EQ(MarketArmor_BodyArmor().GetNumItemsMax(record), 4u);
    // A category without keys of its own answers with an empty name for its table.
    EXPECT_EQ(MarketArmor_Used().GetTableName(record, 1), "");
    EXPECT_EQ(MarketMisc_Static().GetMarketType(), MarketMisc_Used().GetMarketType()) << "both 23";
    EXPECT_EQ(MarketMisc_Amulet().GetMarketType(), MarketType_Amulet);
}

// A repeated good is dropped and not drawn again until the count is met. Four rings are asked for
// and one is staged, so callers must not rely on the minimum.
TEST_F(MarketStock, ATableThatRepeatsItselfYieldsFewerGoods) {
    AddRecord("Records/Test/Market/OneRing.dbr", std::string("marketNumRingMin = 4\nmarketNumRingMax = 4\n"
                                                             "marketRingTable2 = ") + kRingTable + "\n");
    MarketClient market(nullptr, 0);
    MarketMisc_Ring ring;
    ring.SetMarket(&market);
    RandomUniform gen;
    gen.Seed(11);
    // The level 2 passed here selects marketRingTable2, the only table key in the record.
    ring.Refresh(Objects().GetLoadTable("Records/Test/Market/OneRing.dbr"), 2, gen);
    EXPECT_EQ(market.GetPendingStock().size(), 1u) << "the one ring, then four draws that only repeat it";
}

}  // namespace
}  // namespace GAME::test
