// One character file round trip: a full player (30 skills, 20 known ids of
// each kind per difficulty, 36 tutorial pages, statistics) written into a
// memory stream and read back into a fresh player, whose creation is not
// timed. Target: below 100 us per round trip in a release build.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "Engine/Engine.h"
#include "Engine/GameInfo.h"
#include "Engine/IOStream.h"
#include "Engine/ObjectManager.h"
#include "Engine/RecordDatabase.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/skills/Skill.h"

namespace {

using namespace GAME;

constexpr int kSkills = 30;
constexpr uint32_t kIds = 20;
constexpr const char* kHero = "Records/Bench/Hero.dbr";

ObjectManager& Objects() { return *Singleton<ObjectManager>::Get(); }

// Builds the full player once per benchmark run. The order matters: the skill, tree and hero
// records must exist before the player is created from them, and the objects are initialized
// before that creation.
struct Scene {
    Scene() {
        gEngine->Reset();
        gEngine->SetLogKeep(false);
        Objects().Reset();
        RecordDatabase& records = ObjectManager::GetRecords();
        records.Clear();
        std::string hero = "Class = Player\n";
        std::string trees[2];  // 25 skills per tree
        for (int i = 1; i <= kSkills; ++i) {
            const std::string skill = "Records/Bench/Skill" + std::to_string(i) + ".dbr";
            records.AddRecord(skill, "Class = Skill_Passive\nskillMaxLevel = 10");
            // Skills fill the first tree, then the second, and numbering restarts in each: skill
            // 25 becomes skillName25 of tree 1, skill 26 becomes skillName1 of tree 2.
            trees[(i - 1) / 25] += "skillName" + std::to_string((i - 1) % 25 + 1) + " = " + skill + "\n";
        }
        for (int t = 0; t < 2; ++t) {
            const std::string path = "Records/Bench/Tree" + std::to_string(t + 1) + ".dbr";
            records.AddRecord(path, trees[t]);
            hero += "skillTree" + std::to_string(t + 1) + " = " + path + "\n";
        }
        records.AddRecord(kHero, hero);
        InitializeObjects();
        player = Objects().CreateObjectFromFile<Player>(kHero);
        for (int d = 0; d < 3; ++d) {
            // The Add calls take no difficulty, so the current one is set before them. The
            // difficulty, kind and index inside each id keep all 180 ids (3 x 3 x 20) distinct.
            gEngine->GetGameInfo()->SetDifficulty(static_cast<GameDifficulty>(d));
            for (uint32_t i = 0; i < kIds; ++i) {
                player->AddTeleportUID(UniqueId(d, 1, i, 7));
                player->AddMarkerUID(UniqueId(d, 2, i, 7));
                player->AddRespawnUID(UniqueId(d, 3, i, 7));
            }
        }
        gEngine->GetGameInfo()->SetDifficulty(GameDifficulty_Normal);
        for (unsigned page = 0; page < Player::kNumTutorialPages; ++page) gGameEngine->UnlockTutorialPage(page, false);
        // Levels cycle from 1 to 9, within the records' maximum of 10: skill 8 gets 9, skill 9
        // gets 1, skill 30 gets 4.
        for (int i = 1; i <= kSkills; ++i)
            if (auto* skill = Objects().GetObject<Skill>(
                    player->FindSkillId("Records/Bench/Skill" + std::to_string(i) + ".dbr")))
                skill->SetSkillLevel(static_cast<unsigned>(1 + i % 9));
        player->GetPlayStats().IncrementKills(100, 20);
        player->AddMoney(5000);
    }
    // Shuts the module down before the objects, records and engine it uses are reset.
    ~Scene() {
        ShutdownObjects();
        Objects().Reset();
        ObjectManager::GetRecords().Clear();
        gEngine->Reset();
    }
    Player* player = nullptr;
};

// StreamProperties serves both directions, and the stream passed in decides whether it writes or
// reads. Each iteration loads into a newly created player, so nothing from an earlier load affects
// the next.
void BM_PlayerSaveRoundTrip(benchmark::State& state) {
    Scene scene;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Player* fresh = Objects().CreateObjectFromFile<Player>(kHero);
        state.ResumeTiming();
        IOStreamWrite out;
        scene.player->StreamProperties(&out);
        IOStreamRead in(out.GetBytes(), IOStream::kState);
        fresh->StreamProperties(&in);
        // Overwritten in each iteration, so the counter shows the size of the last file written,
        // not an average.
        bytes = out.GetBytes().size();
        benchmark::DoNotOptimize(fresh);
        state.PauseTiming();
        Objects().DestroyObjectEx(fresh, "bench", __LINE__);
        // Completes the destruction requested above, so that loaded players do not pile up over
        // the iterations.
        Objects().DestroyPendingObjects();
        // The two streams go out of scope after this, so freeing their buffers counts as part of
        // the round trip.
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PlayerSaveRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

GAME_BENCH_MAIN()
