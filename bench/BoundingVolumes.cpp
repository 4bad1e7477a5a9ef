// One frame of trigger volumes: 200 volumes and 100 moving characters in one
// region, every volume's update (sphere query, merge walk, enter and exit
// events) timed together. Target: well under 0.5 ms in a release build.
#include <cmath>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/world/BoundingVolume.h"

namespace {

using namespace GAME;

constexpr int kVolumes = 200;
constexpr int kMovers = 100;
constexpr float kSide = 300.0f;  // metres: the region's square
constexpr float kRadius = 10.0f;

// The scene lives in the global engine and object manager, which it resets on the way in and out,
// so two scenes cannot exist side by side. The raw pointers in volumes and movers are for use only
// while the scene stands.
struct Scene {
    Scene() {
        gEngine->Reset();
        gEngine->SetLogKeep(false);
        Singleton<ObjectManager>::Get()->Reset();
        region = gEngine->GetWorld()->AddRegion(1, {0, 0, 0});
        std::uniform_real_distribution<float> along(0, kSide);
        for (int i = 0; i < kVolumes; ++i) {
            auto* volume = Singleton<ObjectManager>::Get()->CreateObject<BoundingVolume>("BoundingVolume");
            volume->SetRadius(kRadius);
            gEngine->GetWorld()->AddEntity(volume, WorldCoords(WorldVec3(region, Vec3(along(random), 0, along(random)))));
            volume->InitialUpdate();
            volumes.push_back(volume);
        }
        for (int i = 0; i < kMovers; ++i) {
            auto* mover = Singleton<ObjectManager>::Get()->CreateObject<Actor>("Actor");
            gEngine->GetWorld()->AddEntity(mover, WorldCoords(WorldVec3(region, Vec3(along(random), 0, along(random)))));
            movers.push_back(mover);
            // A random angle gives a unit vector in the ground plane, so the factor in Move is the
            // step length in metres: at 0.2 m a frame, crossing the 20 m width of a volume takes
            // 100 frames.
            float a = std::uniform_real_distribution<float>(0, 6.2831853f)(random);
            headings.push_back(Vec3(std::cos(a), 0, std::sin(a)));
        }
    }
    ~Scene() {
        Singleton<ObjectManager>::Get()->Reset();
        gEngine->Reset();
    }
    // Walking pace for one 33 ms frame, turning back at the edges.
    void Move() {
        for (size_t i = 0; i < movers.size(); ++i) {
            Vec3 p = movers[i]->GetCoords().GetRegionCoords().origin + headings[i] * 0.2f;
            // A step that would leave the square is dropped and only the heading is reversed. At x
            // = 299.9, heading straight along x, the step to 300.1 is refused, and the next frame
            // goes to 299.7.
            if (p.x < 0 || p.x > kSide || p.z < 0 || p.z > kSide) {
                headings[i] = headings[i] * -1.0f;
                continue;
            }
            gEngine->GetWorld()->SetCoords(movers[i], WorldCoords(WorldVec3(region, p)));
        }
    }

    // The fixed seed starts each scene from the same random sequence, so repeated runs are
    // comparable.
    std::mt19937 random{47};
    Region* region = nullptr;
    std::vector<BoundingVolume*> volumes;
    std::vector<Actor*> movers;
    std::vector<Vec3> headings;
};

void BM_AllVolumesOneFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Move();
        state.ResumeTiming();
        // One iteration covers every volume, so the reported time is per frame, not per volume.
        for (BoundingVolume* volume : scene.volumes) volume->UpdateSelf(33);
    }
}
BENCHMARK(BM_AllVolumesOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

GAME_BENCH_MAIN()
