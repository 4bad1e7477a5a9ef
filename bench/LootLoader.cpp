// One creature drop: a location group naming a bell-curve item table of 20
// items with three formulas, whose prefix and suffix come through item-table
// lists of nested randomizer tables; and one gold drop of three piles.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/GoldGenerator.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/items/LootLoader.h"

namespace {

using namespace GAME;

// Times two loot paths against records that are built as text and added to the object manager at
// run time: drawing one torso item's name with its affixes, and splitting one gold amount into
// piles. Each benchmark adds its records before its timed loop, so the loop holds the setup of a
// fresh loader or generator and its draw. Both work on the same object manager singleton and tidy
// it after the loop, the drop with Reset and the gold with ShutdownObjects, so each run adds its
// records again.
ObjectManager& Objects() { return *Singleton<ObjectManager>::Get(); }

void AddRecord(const std::string& path, const std::string& text) { Objects().GetRecords().AddRecord(path, text); }

// Item records of levels 1 to 20, affix randomizer tables of ten affixes each
// (three prefix and three suffix tables), and the item table naming them.
void AddDropRecords() {
    std::string items;
    for (int level = 1; level <= 20; ++level) {
        std::string path = "Records/Item/Bench/Item" + std::to_string(level) + ".dbr";
        AddRecord(path, "Class = ArmorProtective_UpperBody\nitemLevel = " + std::to_string(level) + "\n");
        // The separator goes in front of each path but the first, so the list has no empty entry
        // at either end.
        items += (items.empty() ? "" : ";") + path;
    }
    std::string lists;
    for (const char* kind : {"prefix", "suffix"}) {
        for (int t = 1; t <= 3; ++t) {
            std::string path = std::string("Records/Loot/Bench/") + kind + std::to_string(t) + ".dbr";
            std::string table = "Class = LootRandomizerTable\n";
            // The weights run 10, 20 up to 100, 550 in total, so affix 10 weighs ten times as much
            // as affix 1.
            for (int a = 1; a <= 10; ++a)
                table += "randomizerName" + std::to_string(a) + " = Records/Affix/Bench/" + kind + std::to_string(t) +
                         "_" + std::to_string(a) + ".dbr\nrandomizerWeight" + std::to_string(a) + " = " +
                         std::to_string(a * 10) + "\n";
            AddRecord(path, table);
            // The three tables of a kind weigh 100, 200 and 300; prefix table 2, for example, adds
            // prefixRandomizerName2 and prefixRandomizerWeight2 = 200.
            lists += std::string(kind) + "RandomizerName" + std::to_string(t) + " = " + path + "\n" + kind +
                     "RandomizerWeight" + std::to_string(t) + " = " + std::to_string(t * 100) + "\n";
        }
    }
    // With a parentLevel of 14 and an averagePlayerLevel of 12 the equations give levels 9 to 13,
    // inside the 1 to 20 made above, and a target of 11.2 plus gameDifficulty. Both affix chances
    // are 100 because the benchmark fails when a drop lacks either affix.
    AddRecord("Records/Loot/Bench/Armor.dbr",
              "Class = LootItemTable_DynWeight\nitemNames = " + items +
                  "\ndefaultWeight = 100\nbellSlope = 100;90;75;50;25;10\n"
                  "minItemLevelEquation = parentLevel-5\nmaxItemLevelEquation = (parentLevel+averagePlayerLevel)/2\n"
                  "targetLevelEquation = (parentLevel*0.8)+gameDifficulty\n"
                  "prefixRandomizerChance = 100\nsuffixRandomizerChance = 100\nbrokenRandomizerChance = 100\n"
                  "bothPrefixSuffix = 1\n" +
                  lists);
    AddRecord("Records/Creature/Bench.dbr",
              "chanceToEquipTorsoItem1 = 80\nlootTorsoItem1 = Records/Loot/Bench/Armor.dbr\n"
              "chanceToEquipTorsoItem2 = 0\nlootTorsoItem2 = Records/Item/Bench/Item3.dbr\n");
}

void BM_CreatureDrop(benchmark::State& state) {
    gEngine->SetLogKeep(false);
    AddDropRecords();
    const LoadTable& creature = Objects().GetLoadTable("Records/Creature/Bench.dbr");
    // Seeded once outside the loop, so successive iterations draw on from one sequence, and each
    // run starts that sequence afresh.
    RandomUniform gen;
    gen.Seed(2024);
    std::string item, prefix, suffix;
    for (auto _ : state) {
        LootLoader loader;
        loader.SetLevel(14, 12);
        loader.SetRandomizerWeightModifiers(RandomizerWeightModifiers{100, 2, 8, 8, 20});
        loader.Load(creature, LootLoader::Torso, 6, 0);
        // Emptied on each pass, so an affix left from an earlier drop can't satisfy the check
        // after the loop; clear() also keeps the strings' capacity for the next pass.
        item.clear();
        prefix.clear();
        suffix.clear();
        loader.GetLootName(item, prefix, suffix, gen);
        benchmark::DoNotOptimize(item.data());
        // The world deletes destroyed objects at the end of each update.
        Objects().DestroyPendingObjects();
    }
    // Looks at the last drop only, since the strings hold no earlier one.
    if (item.empty() || prefix.empty() || suffix.empty()) state.SkipWithError("the drop came without affixes");
    Objects().Reset();
}
BENCHMARK(BM_CreatureDrop)->Repetitions(bench::Repetitions(5))->ReportAggregatesOnly(true);

void BM_GoldDrop(benchmark::State& state) {
    gEngine->SetLogKeep(false);
    InitializeObjects();
    AddRecord("Records/Loot/Bench/Gold.dbr",
              "goldAmountEquation = (generatorLevel*20)+currentPlayerLevel\n"
              "goldAmountEquation2 = (generatorLevel*30)+(averagePlayerLevel*2)\n"
              "goldValueMin = 10\ngoldValueMax = 5000\ngoldSplitMin = 3\ngoldSplitMax = 3\ngoldSplitSizeMin = 5\n"
              "goldActors = Records/Item/Gold/Small.dbr;Records/Item/Gold/Medium.dbr;Records/Item/Gold/Large.dbr\n");
    // RunGenerator takes no random generator, unlike GetLootName above, so the seed goes to the
    // game engine's own.
    gGameEngine->GetRandomGen().Seed(7);
    std::vector<ItemReplicaInfo> piles;
    size_t total = 0;
    for (auto _ : state) {
        GoldGenerator gold;
        gold.LoadFromDatabase("Records/Loot/Bench/Gold.dbr");
        gold.SetChance(100.0f);
        gold.SetGeneratorLevel(20.0f);
        gold.SetMonsterExperience(500.0f);
        gold.SetPlayerLevel(18.0f);
        piles.clear();
        gold.RunGenerator(piles);
        total += piles.size();
        benchmark::DoNotOptimize(piles.data());
    }
    // kAvgIterations divides the sum by the iteration count: 3000 piles over 1000 iterations show
    // as 3, the number that the equal split limits in the record ask for.
    state.counters["piles"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
    ShutdownObjects();
}
BENCHMARK(BM_GoldDrop)->Repetitions(bench::Repetitions(5))->ReportAggregatesOnly(true);

}  // namespace

GAME_BENCH_MAIN()
