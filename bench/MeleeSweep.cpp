// One melee sweep ("skillTargetNumber" 3, an explicit target among five foes
// in the cone, 200 characters in the world): the decision alone
// (SkillActivated::ExecuteMeleeAttack, whose report is then drained untimed)
// and the whole sweep (the decision plus its command run on the deciding
// machine, which applies it through ApplyMeleeDamage). The time reported is
// per sweep, measured as the thread's CPU time, and "allocs" counts the heap
// allocations per sweep.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <time.h>

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/Region.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/characters/Team.h"
#include "Game/core/ModuleEntry.h"
#include "Game/skills/SkillActivated.h"
#include "Game/skills/SkillManager.h"
#include "bench/CountingAllocator.h"

namespace {

using namespace GAME;

// Reads the calling thread's CPU clock, so time the thread spends preempted is not counted. Only
// the difference of two readings means anything.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The world that both benchmarks share. The attacker stands at (200, 200) with the five foes just
// ahead of it. The 194 bystanders form a grid with steps of 25 that starts at 10; the nearest
// stands at (210, 210), about 14 units away, while the farthest foe is about 2.6 away.
struct Arena {
    Arena() {
        InitializeObjects();
        gEngine->SetLogKeep(false);
        Region* region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
        region->SetSize(IntVec3(400, 10, 400));
        RecordDatabase& records = Singleton<ObjectManager>::Get()->GetRecords();
        records.AddRecord("Records/Bench/Sweep.dbr",
                          "Class = Skill_AttackWeapon\nskillMaxLevel = 1\nskillTargetAngle = 90\n"
                          "skillTargetNumber = 3\noffensivePhysicalMin = 1\noffensivePhysicalMax = 2\n");
        // The life is set this high so that hits of 1 to 2 damage do not use it up over many
        // thousands of sweeps, and late iterations meet the same living foes as the first.
        records.AddRecord("Records/Bench/Foe.dbr", "Class = Character\ncharacterLife = 1000000000\n");
        // The minor team tells the sides apart: the major team is the same for everyone, the
        // attacker is Red and all others are Orange.
        auto place = [&](const char* record, float x, float z, uint32_t minor) {
            auto* c = Objects().CreateObjectFromFile<Character>(record);
            c->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, minor));
            gEngine->GetWorld()->AddEntity(c, WorldCoords(WorldVec3(region, Vec3(x, 0, z))));
            return c;
        };
        attacker = place("Records/Bench/Foe.dbr", 200, 200, TeamMinorMonster_Red);
        // Five candidates for three places make the skill choose. The widest offset, 0.8 across at
        // 2.5 ahead, is about 18 degrees off the axis. The order matters, since foes[0], straight
        // ahead, becomes the explicit target.
        for (auto [dx, dz] : {std::pair{0.0f, 1.5f}, {0.5f, 2.0f}, {-0.5f, 2.0f}, {0.8f, 2.5f}, {-0.8f, 2.5f}})
            foes.push_back(place("Records/Bench/Foe.dbr", 200 + dx, 200 + dz, TeamMinorMonster_Orange)->GetObjectId());
        // The rest of the world: bystanders spread over the region, none near the sweep.
        for (int i = 0; i < 194; ++i)
            place("Records/Bench/Foe.dbr", 10.0f + float(i % 14) * 25.0f, 10.0f + float(i / 14) * 25.0f,
                  TeamMinorMonster_Orange);
        SkillManager& skills = attacker->GetSkillManager();
        skills.SetAsControllingManager();
        uint32_t masteryId = 0, baseId = 0;
        sweep = Objects().GetObject<SkillActivated>(skills.CreateAndLoadSkill("Records/Bench/Sweep.dbr", 1, masteryId, baseId));
        sweep->ReceiveStateUpdate(SkillState{1, true}, true);
        gEngine->GetWorld()->Update(0);
        target = foes[0];
        // Read once, after the entities are placed and the world is updated. The benchmarks pass
        // this stored point in every sweep, so it must be taken again if anything comes to move
        // the target.
        point = Objects().GetObject<Character>(target)->GetCoords().GetPosition();
    }
    ~Arena() { ShutdownObjects(); }

    Character* attacker = nullptr;
    SkillActivated* sweep = nullptr;
    std::vector<uint32_t> foes;
    uint32_t target = 0;
    WorldVec3 point;
};

// The arena is built on the first call, before that benchmark's loop and so untimed, and lasts
// until the program exits. Damage dealt in one benchmark therefore carries over into the next.
Arena& TheArena() {
    static Arena arena;
    return arena;
}

void BM_MeleeDecision(benchmark::State& state) {
    Arena& a = TheArena();
    // A trial sweep: if the skill reaches nobody, the benchmark reports an error instead of timing
    // an empty decision.
    if (!a.sweep->ExecuteMeleeAttack(*a.attacker, a.target, a.point, 0)) {
        state.SkipWithError("the sweep found no one");
        return;
    }
    // Runs what the trial sweep left, so that the first timed decision does not start with its
    // command still waiting.
    a.attacker->ExecuteCommands();
    long long allocs = 0;
    for (auto _ : state) {
        // The allocation count is read outside the two clock readings, here and after t1, so
        // reading it adds nothing to the time.
        const long long before = bench::Allocations();
        const double t0 = ThreadSeconds();
        bool sent = a.sweep->ExecuteMeleeAttack(*a.attacker, a.target, a.point, 0);
        const double t1 = ThreadSeconds();
        allocs += bench::Allocations() - before;
        benchmark::DoNotOptimize(sent);
        state.SetIterationTime(t1 - t0);
        // Runs after both measurements are taken. Without it the commands of earlier iterations
        // would still be waiting when the next decision is timed.
        a.attacker->ExecuteCommands();
    }
    // kAvgIterations divides the total by the iterations: 60000 allocations over 20000 sweeps
    // would show as 3.
    state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
}

void BM_MeleeSweep(benchmark::State& state) {
    Arena& a = TheArena();
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = bench::Allocations();
        const double t0 = ThreadSeconds();
        a.sweep->ExecuteMeleeAttack(*a.attacker, a.target, a.point, 0);
        // Inside the timed span here, unlike in BM_MeleeDecision, so the gap between the two
        // results is roughly the cost of running the command.
        int ran = a.attacker->ExecuteCommands();
        const double t1 = ThreadSeconds();
        allocs += bench::Allocations() - before;
        benchmark::DoNotOptimize(ran);
        state.SetIterationTime(t1 - t0);
    }
    state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
}

}  // namespace

// UseManualTime makes the library report the values given to SetIterationTime, so every iteration
// has to set one.
BENCHMARK(BM_MeleeDecision)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(bench::Iterations(20000));
BENCHMARK(BM_MeleeSweep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(bench::Iterations(20000));

GAME_BENCH_MAIN()
