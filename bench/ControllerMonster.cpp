// A monster controller's frame in a crowd of 1000 characters made from
// records: counters, anger from the foes in sight (view distance 20), the
// enemy search with the closest-enemy check, and the skill choice against the
// nearest foe. The states keep their default hooks, so the frame measures the
// controller's own work. Reported: the time per frame and the heap
// allocations per frame once warmed up (target: none).
//
// BM_ThousandMonstersFrame: 1000 monsters that can walk and run in one world
// with 4 players; half stand near the players and pursue or attack them, half
// stand far off, idle or roaming. One iteration is one 33 ms frame of
// ControllerMonster::Update for all of them (anger and enemy searches on
// their own 200 ms cadence). Target: under 1 ms in a release build.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "bench/FreshGame.h"
#include "CountingAllocator.h"
#include "Engine/Engine.h"
#include "Engine/GraphicsAnim.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/Level.h"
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
        bench::ResetGame();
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
            // The first update fills life to its limit; at 0 the monsters would die in their first frame.
            c->GetCharacterBio().Update(*c, 0);
            if (monster) monsters.push_back(objects.GetObject<ControllerMonster>(c->GetControllerId()));
        }
        for (ControllerMonster* m : monsters) m->Update(0);  // registers the states
    }
    ~Crowd() { bench::ResetGame(); }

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

constexpr int kHorde = 1000;
constexpr int kPlayers = 4;

struct Horde {
    Horde() {
        bench::ResetGame();
        InitializeObjects();
        gEngine->SetLogKeep(false);
        gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
        GraphicsAnim::Info anim;
        anim.length = 10;
        anim.speed = 1.0f;
        for (const char* name : {"walk", "run", "idle"}) gEngine->GetGraphicsEngine()->RegisterAnimation(name, anim);
        Region* region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
        region->SetSize(IntVec3(int(kSide) + 20, 10, int(kSide) + 20));
        region->SetLevel(&level);
        RecordDatabase& records = Singleton<ObjectManager>::Get()->GetRecords();
        records.AddRecord("Records/Bench/Hero.dbr", "Class = Character\ncharacterLife = 100000\n");
        records.AddRecord("Records/Bench/Bite.dbr", "Class = SkillActivated\nskillMaxLevel = 1\n");
        // Angry at first sight (anger outgrows forgiveness), pursuing for ever.
        records.AddRecord("Records/Bench/HordeBrain.dbr", "Class = ControllerMonster\nViewDistance = 20\n"
                                                          "RoamBehavior = Roam\nMinTimeBeforeRoam = 1000\n"
                                                          "MaxTimeBeforeRoam = 5000\nPursuitTime = 0\n"
                                                          "SightAngerRate = 200\nInnerSightAngerRate = 200\n"
                                                          "ForgiveRate = 5\n");
        records.AddRecord("Records/Bench/HordeMonster.dbr",
                          "Class = Monster\ncharacterLife = 100\ncontroller = Records/Bench/HordeBrain.dbr\n"
                          "unarmedWalkAnim = walk\nunarmedRunAnim = run\nunarmedIdleAnim = idle\n"
                          "skillName1 = Records/Bench/Bite.dbr\nskillLevel1 = 1\n");
        ObjectManager& objects = *Singleton<ObjectManager>::Get();
        std::mt19937 random(11);
        // The players stand in the middle of the near half; the far half lies beyond every view.
        std::uniform_real_distribution<float> near(20.0f, 80.0f);
        std::uniform_real_distribution<float> far(160.0f, kSide);
        for (int i = 0; i < kPlayers; ++i) {
            Character* hero = objects.CreateObjectFromFile<Character>("Records/Bench/Hero.dbr");
            const WorldVec3 at(region, Vec3(40.0f + 15.0f * float(i % 2), 0, 40.0f + 15.0f * float(i / 2)));
            Place(hero, at, TeamManager::DefaultPlayerTeam());
        }
        for (int i = 0; i < kHorde; ++i) {
            Character* monster = objects.CreateObjectFromFile<Character>("Records/Bench/HordeMonster.dbr");
            const bool fighting = i % 2 == 0;
            const WorldVec3 at(region, fighting ? Vec3(near(random), 0, near(random)) : Vec3(far(random), 0, far(random)));
            Place(monster, at, TeamManager::DefaultMonsterTeam());
            monsters.push_back(objects.GetObject<ControllerMonster>(monster->GetControllerId()));
        }
        for (ControllerMonster* m : monsters) m->Update(0);  // registers the states
    }
    ~Horde() { bench::ResetGame(); }
    static void Place(Character* c, const WorldVec3& at, const Team& team) {
        gEngine->GetWorld()->AddEntity(c, WorldCoords(at));
        c->SetPathPosition(at);
        c->SetTeam(team);
        c->InitialUpdate();
        c->GetCharacterBio().Update(*c, 0);  // the first update fills life to its limit
    }
    void Frame() {
        for (ControllerMonster* m : monsters) m->Update(33);
    }

    Level level;
    std::vector<ControllerMonster*> monsters;
};

void BM_ThousandMonstersFrame(benchmark::State& run) {
    Horde horde;
    // Long enough (10 s) for every monster to have seen, grown angry and chosen
    // its state, and for the idle ones to have set out roaming.
    for (int i = 0; i < 300; ++i) horde.Frame();
    const long long before = bench::Allocations();
    for (auto _ : run) horde.Frame();
    run.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
    // Where the horde stands: the monsters in each state.
    for (const char* name : {"Idle", "Roam", "Pursue", "Attack", "WaitToAttack", "Return"}) {
        int count = 0;
        for (ControllerMonster* m : horde.monsters)
            if (m->GetCurrentState() == m->GetState(name)) ++count;
        run.counters[name] = benchmark::Counter(count);
    }
}
BENCHMARK(BM_ThousandMonstersFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

GAME_BENCH_MAIN()
