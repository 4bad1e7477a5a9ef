// Grid sack placement: filling an empty 12 × 5 sack with one-cell items until
// the 61st finds no room (target < 250 µs), and one placement into a full
// sack of mixed sizes whose last free cell is the far corner (target < 10 µs).
// The search allocates nothing per candidate position: the counters report
// allocations per placement, which are the stored entries alone.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "bench/FreshGame.h"
#include "Engine/Engine.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/ObjectManager.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/InventorySack.h"
#include "Game/items/Item.h"
#include "bench/CountingAllocator.h"

namespace {

using namespace GAME;

struct Items {
    Items() {
        bench::ResetGame();
        InitializeObjects();
        gEngine->SetLogKeep(false);
        gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
        GraphicsEngine& graphics = *gEngine->GetGraphicsEngine();
        graphics.SetTextureSize("one.tex", 32, 32);
        graphics.SetTextureSize("four.tex", 64, 64);
        RecordDatabase& records = Singleton<ObjectManager>::Get()->GetRecords();
        records.AddRecord("Records/Bench/One.dbr", "Class = OneShot\nbitmap = one.tex\n");
        records.AddRecord("Records/Bench/Four.dbr", "Class = OneShot\nbitmap = four.tex\n");
        for (int i = 0; i < 61; ++i) ones.push_back(Make("Records/Bench/One.dbr"));
        for (int i = 0; i < 10; ++i) fours.push_back(Make("Records/Bench/Four.dbr"));
        for (Item* item : ones) item->GetBitmap();  // loaded once, as the interface would have
        for (Item* item : fours) item->GetBitmap();
    }
    ~Items() { bench::ResetGame(); }
    static Item* Make(const char* path) {
        return Singleton<ObjectManager>::Get()->CreateObjectFromFile<Item>(path);
    }
    std::vector<Item*> ones;
    std::vector<Item*> fours;
};

void BM_FillSack(benchmark::State& state) {
    Items items;
    long long allocations = 0;
    long long placements = 0;
    for (auto _ : state) {
        InventorySack sack;
        const long long before = bench::Allocations();
        int placed = 0;
        for (Item* item : items.ones) {
            if (!sack.AddItem(item, true)) break;
            ++placed;
        }
        allocations += bench::Allocations() - before;
        placements += placed;
        if (placed != 60) state.SkipWithError("the sack should take exactly 60 one-cell items");
        benchmark::DoNotOptimize(sack);
    }
    state.counters["allocs/placement"] = static_cast<double>(allocations) / static_cast<double>(placements);
}

void BM_PlaceInFullSack(benchmark::State& state) {
    Items items;
    InventorySack sack;
    // Four-cell items over columns 0-9 of rows 0-3, single cells in columns
    // 10-11 and along row 4, leaving the cell at column 11 of row 4 free.
    size_t four = 0, one = 0;
    for (int row = 0; row < 4; row += 2)
        for (int column = 0; column < 10; column += 2)
            sack.AddItem(Vec2(column * 32.0f, row * 32.0f), items.fours[four++], true);
    for (int row = 0; row < 4; ++row)
        for (int column = 10; column < 12; ++column)
            sack.AddItem(Vec2(column * 32.0f, row * 32.0f), items.ones[one++], true);
    for (int column = 0; column < 11; ++column) sack.AddItem(Vec2(column * 32.0f, 128.0f), items.ones[one++], true);
    Item* last = items.ones[one];
    long long allocations = 0;
    long long rounds = 0;
    for (auto _ : state) {
        const long long before = bench::Allocations();
        const Vec2 at = sack.AddItemAndReturnPoint(last);
        allocations += bench::Allocations() - before;
        ++rounds;
        if (!(at == Vec2(352.0f, 128.0f))) state.SkipWithError("the far corner should be the only place");
        sack.RemoveItem(last->GetObjectId());
    }
    state.counters["allocs/placement"] = static_cast<double>(allocations) / static_cast<double>(rounds);
}

}  // namespace

BENCHMARK(BM_FillSack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaceInFullSack)->Unit(benchmark::kMicrosecond);

GAME_BENCH_MAIN()
