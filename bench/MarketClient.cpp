// A merchant's market update: a record with all fifteen categories, each
// drawing four goods with prefix and suffix from a table of eight items
// (60 stock descriptions: names, affixes and seeds). Target: under 1 ms in a
// release build; the item objects follow one per update, outside this timing.
#include <string>

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/NpcMerchant.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/MarketClient.h"

namespace {

using namespace GAME;

// Times a market client drawing a merchant's whole stock from one market record. The records are
// built in layers before the loop: the market names one table per category, each table names its
// own items and the two shared affix tables, and a merchant record points back at the market. Each
// pass then hands the client the same market with a new seed and counts the goods left pending.
// The object manager must be set up before the records and the merchant are made, and is shut down
// last.
ObjectManager& Objects() { return *Singleton<ObjectManager>::Get(); }

void AddRecord(const std::string& path, const std::string& text) { Objects().GetRecords().AddRecord(path, text); }

// Each stem is spliced into record paths and into the market's keys, as in marketNumAxeMin and
// marketAxeTable2, so its spelling is part of the record format.
const char* const kStems[] = {"Axe",     "Bow",   "Mace", "Spear", "Staff",    "Sword",  "Armband", "BodyArmor",
                              "Greaves", "Helm",  "Shield", "Ring", "Bracelet", "Amulet", "Static"};

std::string AddMarketRecords() {
    std::string affixes;
    for (const char* kind : {"prefix", "suffix"}) {
        std::string path = std::string("Records/Loot/Bench/Market_") + kind + ".dbr";
        std::string table = "Class = LootRandomizerTable\n";
        for (int a = 1; a <= 10; ++a)
            table += "randomizerName" + std::to_string(a) + " = Records/Affix/Bench/" + kind + std::to_string(a) +
                     ".dbr\nrandomizerWeight" + std::to_string(a) + " = " + std::to_string(a * 10) + "\n";
        AddRecord(path, table);
        affixes += std::string(kind) + "RandomizerName1 = " + path + "\n" + kind + "RandomizerWeight1 = 100\n";
    }
    std::string market = "Class = Record\n";
    for (const char* stem : kStems) {
        std::string table = "Class = LootItemTable_FixedWeight\nprefixRandomizerChance = 100\n"
                            "suffixRandomizerChance = 100\nbothPrefixSuffix = 1\n" + affixes;
        for (int i = 1; i <= 8; ++i) {
            const std::string item = std::string("Records/Item/Bench/") + stem + std::to_string(i) + ".dbr";
            AddRecord(item, "Class = ArmorProtective_UpperBody\nitemCost = 100\n");
            // Item i weighs i, 36 in total, so item 8 holds 8 of 36 shares, about 22%.
            table += "lootName" + std::to_string(i) + " = " + item + "\nlootWeight" + std::to_string(i) + " = " +
                     std::to_string(i) + "\n";
        }
        const std::string tablePath = std::string("Records/Loot/Bench/Market") + stem + ".dbr";
        AddRecord(tablePath, table);
        // Equal Min and Max pin the count of each category, so the seed changes which goods are
        // drawn and not how many are asked for.
        market += std::string("marketNum") + stem + "Min = 4\nmarketNum" + stem + "Max = 4\nmarket" + stem +
                  "Table2 = " + tablePath + "\n";
    }
    AddRecord("Records/Market/Bench.dbr", market);
    AddRecord("Records/Creature/BenchMerchant.dbr", "Class = NpcMerchant\nmarketFileName = Records/Market/Bench.dbr\n");
    return "Records/Market/Bench.dbr";
}

void BM_MarketUpdate(benchmark::State& state) {
    gEngine->SetLogKeep(false);
    InitializeObjects();
    const std::string record = AddMarketRecords();
    auto* merchant = Objects().CreateObjectFromFile<NpcMerchant>("Records/Creature/BenchMerchant.dbr");
    // Falls back to id 0 when the merchant could not be created, so a null pointer is not
    // dereferenced.
    MarketClient market(nullptr, merchant ? merchant->GetObjectId() : 0);
    uint32_t seed = 1;
    size_t goods = 0;
    for (auto _ : state) {
        // The seed is raised before use, so the first update gets 2, and every run repeats the
        // same series.
        market.HandleMarketUpdate(record, 2, ++seed, {});
        // Overwritten on each pass, not summed, so the counter and the check below see the last
        // update alone.
        goods = market.GetPendingStock().size() + market.GetPendingFixed().size();
        benchmark::DoNotOptimize(goods);
        Objects().DestroyPendingObjects();
    }
    state.counters["goods"] = static_cast<double>(goods);
    // The record asks for 60 goods, so up to ten may be missing before the run counts as failed.
    if (goods < 50) state.SkipWithError("the market drew too few goods");
    ShutdownObjects();
}
BENCHMARK(BM_MarketUpdate)->Repetitions(bench::Repetitions(5))->ReportAggregatesOnly(true);

}  // namespace

GAME_BENCH_MAIN()
