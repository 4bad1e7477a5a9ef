// A monster controller's frame in a crowd of 1000 characters made from
// records: counters, anger from the foes in sight (view distance 20), the
// enemy search with the closest-enemy check, and the skill choice against the
// nearest foe. The states keep their default hooks, so the frame measures the
// controller's own work. Reported: the time per frame and the heap
// allocations per frame once warmed up (target: none).
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "CountingAllocator.h"
#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/Region.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Team.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/core/ModuleEntry.h"

namespace {

using namespace GAME;

constexpr int kCharacters = 1000;
constexpr int kMonsters = 16;
constexpr float kSide = 320.0f;

// Always checks for a foe too close, as the boss controllers do.
class WatchfulControllerMonster : public ControllerMonster {
    GAME_DECLARE_CLASS()
public:
    bool ShouldAlwaysLookForClosestEnemy() const override { return true; }
    bool ClosestEnemyFoundOverride(uint32_t, float) override { return true; }
};
GAME_DEFINE_CLASS(WatchfulControllerMonster, ControllerMonster)

struct Crowd {
    Crowd() {
        Reset();
        InitializeObjects();
        gEngine->SetLogKeep(false);
        Region* region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
        region->SetSize(IntVec3(int(kSide) + 20, 10, int(kSide) + 20));
        RecordDatabase& records = Singleton<ObjectManager>::Get()->GetRecords();
        records.AddRecord("Records/Bench/Creature.dbr", "Class = Character\ncharacterLife = 100\n");
        records.AddRecord("Records/Bench/Brain.dbr", "Class = WatchfulControllerMonster\nViewDistance = 20\n"
                                                     "enemyTooClose = 8\n");
        records.AddRecord("Records/Bench/Monster.dbr", "Class = Monster\ncharacterLife = 100\n"
                                                       "controller = Records/Bench/Brain.dbr\n");
        ObjectManager& objects = *Singleton<ObjectManager>::Get();
        std::mt19937 random(7);
        std::uniform_real_distribution<float> along(10.0f, kSide);
        for (int i = 0; i < kCharacters; ++i) {
            const bool monster = i % (kCharacters / kMonsters) == 0 && static_cast<int>(monsters.size()) < kMonsters;
            Character* c = objects.CreateObjectFromFile<Character>(monster ? "Records/Bench/Monster.dbr"
                                                                           : "Records/Bench/Creature.dbr");
            const WorldVec3 at(region, Vec3(along(random), 0, along(random)));
            gEngine->GetWorld()->AddEntity(c, WorldCoords(at));
            c->SetPathPosition(at);
            c->SetTeam(i % 2 && !monster ? TeamManager::DefaultPlayerTeam() : TeamManager::DefaultMonsterTeam());
            c->InitialUpdate();
            if (monster) monsters.push_back(objects.GetObject<ControllerMonster>(c->GetControllerId()));
        }
        for (ControllerMonster* m : monsters) m->Update(0);  // registers the states
    }
    ~Crowd() { Reset(); }
    static void Reset() {
        if (gGameEngine) ShutdownObjects();
        Singleton<ObjectManager>::Get()->Reset();
        Singleton<ObjectManager>::Get()->GetRecords().Clear();
        gEngine->Reset();
    }

    std::vector<ControllerMonster*> monsters;
};

void BM_MonsterFrame(benchmark::State& run) {
    Crowd crowd;
    size_t next = 0;
    for (int i = 0; i < 64; ++i) crowd.monsters[static_cast<size_t>(i) % crowd.monsters.size()]->Update(33);
    const long long before = bench::Allocations();
    for (auto _ : run) {
        crowd.monsters[next]->Update(33);
        next = (next + 1) % crowd.monsters.size();
    }
    run.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MonsterFrame);

}  // namespace

BENCHMARK_MAIN();
