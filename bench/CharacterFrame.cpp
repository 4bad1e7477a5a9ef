// One world frame of 33 ms (World::Update) over a crowd of living characters
// made from records: each with a bio carrying both regeneration formulas,
// three skills from its record, one buff and one aura. In the mixed case half
// of them walk straight paths; the idle case holds only the standing half,
// and the empty case shows what the world's own frame costs with nobody in
// it. Each crowd is checked once before it is timed (alive, skills loaded,
// buff and aura on, walkers moving). The time reported is per frame, measured
// as the thread's CPU time (so that other work on a shared machine does not
// count); the counter "allocs" is the heap allocations per frame, counted by
// this program's own operator new.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <time.h>

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "bench/FreshGame.h"
#include "Engine/Engine.h"
#include "Engine/GraphicsAnim.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/ObjectManager.h"
#include "Engine/Region.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PlayStatsDamageType.h"
#include "Game/skills/SkillManager.h"
#include "bench/CountingAllocator.h"

namespace {

using namespace GAME;

constexpr int kFrameMs = 33;
constexpr int kColumns = 40;         // characters stand in a grid of 40 columns
constexpr float kSpacing = 12.0f;    // metres between neighbours
constexpr float kWalk = 400.0f;      // length of a walker's straight path
constexpr float kRunSpeed = 4.0f;    // metres per second
constexpr const char* kSkills[] = {"Records/Bench/Skills/Mastery.dbr", "Records/Bench/Skills/Toughness.dbr",
                                   "Records/Bench/Skills/Strike.dbr"};
constexpr const char* kBuff = "Records/Bench/Skills/Ward.dbr";
constexpr const char* kAura = "Records/Bench/Effects/Glow.dbr";

enum class Mix { Empty, Idle, Mixed };

// The crowd of one case, in a fresh engine with the module started; undone
// when it goes.
struct Crowd {
    struct Member {
        Character* character;
        bool walks;
        WorldVec3 home;
        WorldVec3 away;
    };

    explicit Crowd(Mix mix) {
        bench::ResetGame();
        InitializeObjects();
        gEngine->SetLogKeep(false);
        gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
        GraphicsAnim::Info run;
        run.length = 30;
        run.moveSpeed = kRunSpeed;  // the engine carries a runner at this pace
        gEngine->GetGraphicsEngine()->RegisterAnimation("run", run);
        region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
        region->SetSize(IntVec3(int(kColumns * kSpacing) + 20, 10, int(25 * kSpacing + kWalk) + 40));

        RecordDatabase& records = Singleton<ObjectManager>::Get()->GetRecords();
        records.AddRecord("Records/Game/HealthManaRegen.dbr",
                          "lifeRegenEquation = (lifeRegen+lifeTotal*0.001)*elapsedTime*(1+lifeRegenMod*0.01)\n"
                          "manaRegenEquation = (manaRegen+manaTotal*0.002)*elapsedTime*(1+manaRegenMod*0.01)\n");
        records.AddRecord(kSkills[0], "Class = Skill_Mastery\nskillMaxLevel = 10\n");
        records.AddRecord(kSkills[1], "Class = Skill_Passive\nskillMaxLevel = 10\ncharacterLifeRegen = 2\n");
        records.AddRecord(kSkills[2], "Class = SkillActivated\nskillMaxLevel = 10\nskillCooldownTime = 2\n");
        records.AddRecord(kBuff, "Class = SkillBuff\nskillMaxLevel = 5\n");
        records.AddRecord(kAura, "Class = EffectEntity\n");
        records.AddRecord("Records/Bench/Creatures/Villager.dbr",
                          std::string("Class = Character\ncharacterLife = 500\ncharacterMana = 200\n"
                                      "characterLifeRegen = 1\ncharacterManaRegen = 1\ncharacterRunSpeed = 100\n"
                                      "unarmedRunAnim = run\n") +
                              "skillName1 = " + kSkills[0] + "\nskillLevel1 = 1\n" +
                              "skillName2 = " + kSkills[1] + "\nskillLevel2 = 3\n" +
                              "skillName3 = " + kSkills[2] + "\nskillLevel3 = 2\n");

        // Even columns walk in the mixed case: a walker's column holds no one standing.
        const int count = mix == Mix::Empty ? 0 : mix == Mix::Idle ? 500 : 1000;
        for (int i = 0; i < count; ++i) {
            int column = mix == Mix::Idle ? 2 * (i % (kColumns / 2)) + 1 : i % kColumns;
            int row = mix == Mix::Idle ? i / (kColumns / 2) : i / kColumns;
            bool walks = mix == Mix::Mixed && column % 2 == 0;
            WorldVec3 home(region, Vec3(10 + column * kSpacing, 0, 10 + row * kSpacing));
            auto* c = Singleton<ObjectManager>::Get()->CreateObjectFromFile<Character>(
                "Records/Bench/Creatures/Villager.dbr");
            // Nothing in the character's own load reads its skill list yet: load it as its maker will.
            c->GetSkillManager().LoadSkills("Records/Bench/Creatures/Villager.dbr", 3);
            gEngine->GetWorld()->AddEntity(c, WorldCoords(home));
            crowd.push_back({c, walks, home, WorldVec3(region, home.GetRegionPosition() + Vec3(0, 0, kWalk))});
        }
        gEngine->GetWorld()->Update(0);  // first updates: full life and mana
        for (Member& m : crowd) {
            m.character->GetSkillManager().CreateRemoveSkillBuff(0, kBuff, 2, "", 0, "", 0, 0, 0, false);
            m.character->AddAura(kAura, true, 0);
            // Nobody is at full life or mana, so both formulas have work to do.
            m.character->SubtractLife(300, PlayStatsDamageType(1, 6));
            m.character->SubtractMana(150);
            if (m.walks) m.character->MoveTo(m.away, 250.0f);
        }
    }
    ~Crowd() { bench::ResetGame(); }


    // A walker at either end of its path turns back (outside the timed frame).
    void TurnWalkers() {
        for (Member& m : crowd) {
            if (!m.walks || m.character->IsMoving()) continue;
            const WorldVec3& at = m.character->GetPathPosition();
            m.character->MoveTo((at - m.away).Length() < 1.0f ? m.home : m.away, 250.0f);
        }
    }

    // An error message when the crowd is not what the case says.
    std::string Check() {
        // The costs taken at setup are paid over the first frames.
        for (int i = 0; i < 5; ++i) gEngine->GetWorld()->Update(kFrameMs);
        std::vector<WorldVec3> before;
        std::vector<float> life, mana;
        for (Member& m : crowd) {
            before.push_back(m.character->GetPathPosition());
            life.push_back(m.character->GetCurrentLife());
            mana.push_back(m.character->GetCurrentMana());
        }
        for (int i = 0; i < 10; ++i) gEngine->GetWorld()->Update(kFrameMs);
        for (size_t i = 0; i < crowd.size(); ++i) {
            Character& c = *crowd[i].character;
            SkillManager& skills = c.GetSkillManager();
            std::string who = "character " + std::to_string(i) + ": ";
            if (!c.IsAlive()) return who + "not alive";
            for (const char* skill : kSkills)
                if (!skills.FindSkillId(skill)) return who + "skill " + skill + " not loaded";
            if (!skills.IsSkillBuffActive(kBuff)) return who + "no buff";
            if (c.GetAuraManager().GetAuras().size() != 1) return who + "not one aura";
            if (!(c.GetCurrentLife() > life[i]) || !(c.GetCurrentMana() > mana[i])) return who + "no regeneration";
            float moved = (c.GetPathPosition() - before[i]).Length();
            if (crowd[i].walks && (!c.IsMoving() || moved < 1.0f))
                return who + "a walker moved " + std::to_string(moved) + " m in 10 frames";
            if (!crowd[i].walks && (c.IsMoving() || moved != 0.0f)) return who + "an idle one moved";
        }
        return {};
    }

    Region* region = nullptr;
    std::vector<Member> crowd;
};

// The calling thread's CPU time in seconds.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_CharacterFrame(benchmark::State& state, Mix mix) {
    Crowd crowd(mix);
    if (std::string error = crowd.Check(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Warm up: the first frames fill the lists and pools later ones reuse.
    for (int i = 0; i < 30; ++i) gEngine->GetWorld()->Update(kFrameMs);
    World& world = *gEngine->GetWorld();
    long long allocations = 0;
    for (auto _ : state) {
        crowd.TurnWalkers();
        long long before = bench::Allocations();
        double start = ThreadSeconds();
        world.Update(kFrameMs);
        double end = ThreadSeconds();
        allocations += bench::Allocations() - before;
        state.SetIterationTime(end - start);
    }
    state.counters["allocs"] = double(allocations) / double(state.iterations());
    state.counters["characters"] = double(crowd.crowd.size());
}
BENCHMARK_CAPTURE(BM_CharacterFrame, Mixed1000, Mix::Mixed)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(bench::Iterations(1000));
BENCHMARK_CAPTURE(BM_CharacterFrame, Idle500, Mix::Idle)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(bench::Iterations(1000));
BENCHMARK_CAPTURE(BM_CharacterFrame, Empty, Mix::Empty)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(bench::Iterations(1000));

}  // namespace

GAME_BENCH_MAIN()
