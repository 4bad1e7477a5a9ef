// One AI state's look round in a crowd of 1000 characters made from records:
// the enemies in sight (view distance 20), whether the path to the nearest is
// clear, and whether a melee skill reaches it, timed together per call.
// Target: under 5 us per call in a release build.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "bench/FreshGame.h"
#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/Region.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/characters/Team.h"
#include "Game/controllers/ControllerAIStateT.h"
#include "Game/core/ModuleEntry.h"
#include "Game/skills/Skill.h"

namespace {

using namespace GAME;

constexpr int kCharacters = 1000;
constexpr float kSide = 320.0f;  // metres: the square the crowd stands in

// The state whose toolkit is timed.
class LookRound : public ControllerAIStateT<ControllerAI, Character> {
public:
    using ControllerAIStateT::ControllerAIStateT;
    void OnBegin() override {}
    void OnEnd() override {}
    void OnUpdate(int) override {}

    // The number of enemies seen, plus one for a clear path and one for reach.
    int Look(uint32_t skill) {
        FindEnemiesInSight(seen_);
        if (seen_.empty()) return 0;
        const uint32_t enemy = seen_.front()->GetObjectId();
        Entity* blocker = nullptr;
        return static_cast<int>(seen_.size()) + IsPathClear(enemy, blocker) + CloseEnoughToUseSkill(enemy, skill);
    }

private:
    std::vector<Character*> seen_;
};

struct Crowd {
    Crowd() {
        bench::ResetGame();
        InitializeObjects();
        gEngine->SetLogKeep(false);
        Region* region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
        region->SetSize(IntVec3(int(kSide) + 20, 10, int(kSide) + 20));
        RecordDatabase& records = Singleton<ObjectManager>::Get()->GetRecords();
        records.AddRecord("Records/Bench/Creature.dbr", "Class = Character\ncharacterLife = 100\n");
        records.AddRecord("Records/Bench/Strike.dbr", "Class = Skill\ndistanceProfile = Melee\n");
        ObjectManager& objects = *Singleton<ObjectManager>::Get();
        skill = objects.CreateObjectFromFile<Skill>("Records/Bench/Strike.dbr")->GetObjectId();
        std::mt19937 random(7);
        std::uniform_real_distribution<float> along(10.0f, kSide);
        for (int i = 0; i < kCharacters; ++i) {
            auto* c = objects.CreateObjectFromFile<Character>("Records/Bench/Creature.dbr");
            const WorldVec3 at(region, Vec3(along(random), 0, along(random)));
            gEngine->GetWorld()->AddEntity(c, WorldCoords(at));
            c->SetPathPosition(at);
            c->SetTeam(i % 2 ? TeamManager::DefaultPlayerTeam() : TeamManager::DefaultMonsterTeam());
            c->InitialUpdate();
            characters.push_back(c);
        }
        for (int i = 0; i < 16; ++i) {
            auto* controller = objects.CreateObject<ControllerAI>("ControllerAI");
            controller->AttachParent(characters[static_cast<size_t>(i) * 60]->GetObjectId());
            states.push_back(std::make_unique<LookRound>(controller));
        }
    }
    ~Crowd() {
        states.clear();
        bench::ResetGame();
    }

    std::vector<Character*> characters;
    std::vector<std::unique_ptr<LookRound>> states;
    uint32_t skill = 0;
};

void BM_LookRound(benchmark::State& run) {
    Crowd crowd;
    int found = 0;
    size_t next = 0;
    for (auto _ : run) {
        found += crowd.states[next]->Look(crowd.skill);
        next = (next + 1) % crowd.states.size();
    }
    benchmark::DoNotOptimize(found);
    run.counters["seen"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LookRound);

}  // namespace

GAME_BENCH_MAIN()
