// 500 arrows in flight through one region of 200 characters: one world update
// moves them all and queries each one's path.
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Team.h"
#include "Game/core/ModuleEntry.h"
#include "Game/world/ProjectileKinds.h"

namespace {

using namespace GAME;

// A fixture fills one region with characters and keeps a fixed number of arrows in flight, and the
// benchmark times the world update alone. The constructor registers the arrow's record, places the
// characters, then launches the first volley; after that each timed update is followed by an
// untimed TopUp. Both work on the same list of arrow ids, and the generator has a fixed seed, so
// runs of one build start from the same layout.
constexpr int kArrows = 500;
constexpr int kCharacters = 200;
constexpr float kSide = 100.0f;

struct Field {
    Field() {
        objects.GetRecords().AddRecord("Records/Bench/Arrow.dbr",
                                       "Class = ProjectileArrowLike\nprojectileVelocity = 20\nprojectileDistance = 40\n");
        region = gEngine->GetWorld()->AddRegion(1, {0, 0, 0});
        for (int i = 0; i < kCharacters; ++i) {
            auto* monster = objects.CreateObject<Monster>("Monster");
            monster->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, TeamMinorMonster_Orange));
            gEngine->GetWorld()->AddEntity(monster, WorldCoords(WorldVec3(region, Point(0.0f))));
        }
        gEngine->GetWorld()->Update(0);
        TopUp();
    }
    Vec3 Point(float y) {
        std::uniform_real_distribution<float> along(0, kSide);
        return Vec3(along(random), y, along(random));
    }
    // Launches arrows until kArrows fly; they pierce, so only their range ends them.
    void TopUp() {
        // Ids are kept instead of pointers because an arrow may be gone by now, in which case the
        // look-up gives null. The iterator advances only when nothing was erased.
        for (auto it = arrows.begin(); it != arrows.end();) {
            auto* arrow = objects.GetObject<ProjectileArrowLike>(*it);
            if (!arrow || arrow->GetState() != ProjectileArrowLike::Flying)
                it = arrows.erase(it);
            else
                ++it;
        }
        while (arrows.size() < kArrows) {
            auto* arrow = objects.CreateObjectFromFile<ProjectileArrowLike>("Records/Bench/Arrow.dbr");
            ProjectileInfo info;
            // The path starts 0.5 above the characters' ground height and aims 0.5 below it, so it
            // crosses y = 0 halfway: from (10, 0.5, 20) to (30, -0.5, 40) it crosses at (20, 0,
            // 30).
            const Vec3 from = Point(0.5f), to = Point(-0.5f);
            info.coords = WorldCoords(region, Coords::LookDirection(from, to - from, Vec3(0, 1, 0)));
            info.targetPoint = WorldVec3(region, to);
            info.team = TeamManager::BuildTeam(TeamMajor_Monster, TeamMinorMonster_Red);
            info.piercingChance = 100.0f;
            // With 497 arrows left, the next three get 498, 499 and 500; numbers are reused, so
            // the list holds object ids instead.
            arrow->LoadInfo(info, static_cast<unsigned>(arrows.size() + 1));
            arrow->AddProjectileModifier({0, 0.0f, "", 0, 0, 0.0f});
            arrow->ProjectileGo();
            arrows.push_back(arrow->GetObjectId());
        }
    }

    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    Region* region = nullptr;
    std::mt19937 random{12345};
    std::vector<uint32_t> arrows;
};

void BM_ArrowsThroughACrowd(benchmark::State& state) {
    Field field;
    for (auto _ : state) {
        gEngine->GetWorld()->Update(16);
        // Replacing spent arrows stays off the clock, and every timed update starts with the full
        // 500.
        state.PauseTiming();
        field.TopUp();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kArrows);
}
BENCHMARK(BM_ArrowsThroughACrowd)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    gEngine->SetLogKeep(false);
    InitializeObjects();
    // The result is held so that the objects are shut down before returning.
    const int code = bench::Run(argc, argv);
    ShutdownObjects();
    return code;
}
