// The world's queries and the object bookkeeping at 1 000 and 10 000
// entities: a query's cost should not grow with the crowd, nor the cost per
// object of making, destroying or registering one.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "Engine/Engine.h"
#include "Engine/EventManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"

namespace {

using namespace GAME;

// One entity per 16 square metres on a flat square: a sphere of radius
// kSphereRadius holds about 20 of them wherever it is, whatever the crowd.
constexpr float kSpacing = 16.0f;
constexpr float kSphereRadius = 10.09f;  // pi r^2 / 16 = 20
constexpr float kConeLength = 20.2f;     // a quarter of a disc: pi r^2 / 64 = 20
constexpr float kConeAngle = 1.5707964f; // a right angle, in the ground plane
constexpr float kRayLength = 60.0f;      // a 1 m wide track: about 4
constexpr int kPoints = 1024;

struct Crowd {
    explicit Crowd(int count) : side(std::sqrt(float(count) * kSpacing)) {
        gEngine->Reset();
        gEngine->SetLogKeep(false);
        Singleton<ObjectManager>::Get()->Reset();
        region = gEngine->GetWorld()->AddRegion(1, {0, 0, 0});
        entities.reserve(size_t(count));
        for (int i = 0; i < count; ++i) Place();
        for (int i = 0; i < kPoints; ++i) {
            points.push_back(RandomPoint());
            float a = std::uniform_real_distribution<float>(0, 6.2831853f)(random);
            directions.push_back(Vec3(std::cos(a), 0, std::sin(a)));
        }
    }
    ~Crowd() {
        Singleton<ObjectManager>::Get()->Reset();
        gEngine->Reset();
    }

    Vec3 RandomPoint() {
        std::uniform_real_distribution<float> along(0, side);
        return Vec3(along(random), 0, along(random));
    }
    void Place() {
        auto* entity = Singleton<ObjectManager>::Get()->CreateObject<Entity>("Entity");
        gEngine->GetWorld()->AddEntity(entity, WorldCoords(WorldVec3(region, RandomPoint())));
        entities.push_back(entity);
    }
    // Destroys a random entity the way the game does; the frame's end deletes it.
    void DestroyOne() {
        size_t i = std::uniform_int_distribution<size_t>(0, entities.size() - 1)(random);
        Singleton<ObjectManager>::Get()->DestroyObjectEx(entities[i], "Bench", 1);
        entities[i] = entities.back();
        entities.pop_back();
    }

    float side;
    Region* region = nullptr;
    std::vector<Entity*> entities;
    std::vector<Vec3> points;
    std::vector<Vec3> directions;
    std::mt19937 random{7};
};

// Runs every query of the benchmark once and reports how many it found on
// average; a benchmark that finds nothing measures nothing.
template <class Query>
bool CheckFinds(benchmark::State& state, const Query& query, double low, double high) {
    std::vector<Entity*> found;
    size_t total = 0;
    for (int i = 0; i < kPoints; ++i) {
        found.clear();
        query(i, found);
        total += found.size();
    }
    double mean = double(total) / kPoints;
    state.counters["found"] = mean;
    if (mean < low || mean > high) {
        state.SkipWithError(("found " + std::to_string(mean) + " on average").c_str());
        return false;
    }
    return true;
}

template <class Query>
void RunQueries(benchmark::State& state, const Query& query) {
    std::vector<Entity*> found;
    found.reserve(256);
    int i = 0;
    for (auto _ : state) {
        found.clear();
        query(i, found);
        benchmark::DoNotOptimize(found.data());
        i = (i + 1) % kPoints;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SphereQuery(benchmark::State& state) {
    Crowd crowd(int(state.range(0)));
    World* world = gEngine->GetWorld();
    auto query = [&](int i, std::vector<Entity*>& out) {
        world->GetEntitiesInSphere(crowd.region, Sphere(crowd.points[size_t(i)], kSphereRadius), out);
    };
    if (!CheckFinds(state, query, 12, 22)) return;
    RunQueries(state, query);
}

void BM_ConeQuery(benchmark::State& state) {
    Crowd crowd(int(state.range(0)));
    World* world = gEngine->GetWorld();
    auto query = [&](int i, std::vector<Entity*>& out) {
        world->GetEntitiesInCone(WorldVec3(crowd.region, crowd.points[size_t(i)]), crowd.directions[size_t(i)],
                                 kConeAngle, kConeLength, out);
    };
    if (!CheckFinds(state, query, 12, 22)) return;
    RunQueries(state, query);
}

void BM_RayQuery(benchmark::State& state) {
    Crowd crowd(int(state.range(0)));
    World* world = gEngine->GetWorld();
    auto query = [&](int i, std::vector<Entity*>& out) {
        world->GetAllIntersections(WorldRay(WorldVec3(crowd.region, crowd.points[size_t(i)]), crowd.directions[size_t(i)]),
                                   kRayLength, out);
    };
    if (!CheckFinds(state, query, 2, 6)) return;
    RunQueries(state, query);
}

// The level's crowds: four camps of N/4 creatures within 18 of their
// centres, each creature looking round with a monster's view (20), so a query
// returns nearly its whole camp (about 250 at N = 1 000), in the order of placement.
void BM_CampSightQuery(benchmark::State& state) {
    const int count = int(state.range(0));
    Crowd crowd(0);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f), radius(3.0f, 18.0f);
    std::vector<Vec3> at;
    for (int i = 0; i < count; ++i) {
        const Vec3 centre(60.0f + 80.0f * float(i % 2), 0, 60.0f + 80.0f * float(i % 4 / 2));
        const float a = angle(crowd.random), r = radius(crowd.random);
        at.push_back(centre + Vec3(r * std::cos(a), 0, r * std::sin(a)));
        auto* entity = Singleton<ObjectManager>::Get()->CreateObject<Entity>("Entity");
        gEngine->GetWorld()->AddEntity(entity, WorldCoords(WorldVec3(crowd.region, at.back())));
    }
    World* world = gEngine->GetWorld();
    auto query = [&](int i, std::vector<Entity*>& out) {
        world->GetEntitiesInSphere(crowd.region, Sphere(at[size_t(i) * 7919 % at.size()], 20.0f), out);
    };
    if (!CheckFinds(state, query, 0.15 * count, 0.26 * count)) return;
    RunQueries(state, query);
}

// A typed look-up by id, as every frame makes thousands: ids of the crowd
// in a scattered order, each checked for its class.
void BM_ObjectLookup(benchmark::State& state) {
    Crowd crowd(int(state.range(0)));
    std::vector<uint32_t> ids;
    for (Entity* entity : crowd.entities) ids.push_back(entity->GetObjectId());
    std::shuffle(ids.begin(), ids.end(), crowd.random);
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (uint32_t id : ids)
        if (!objects.GetObject<Entity>(id)) {
            state.SkipWithError("an entity was not found");
            return;
        }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(objects.GetObject<Entity>(ids[i]));
        i = i + 1 == ids.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

// A tenth of the crowd destroyed (deleted at the frame's end) and as many
// made and placed again; the time per object is what should stay flat.
void BM_DestroyAndCreateTenth(benchmark::State& state) {
    const int count = int(state.range(0));
    Crowd crowd(count);
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    World& world = *gEngine->GetWorld();
    const int tenth = count / 10;
    auto churn = [&] {
        for (int i = 0; i < tenth; ++i) crowd.DestroyOne();
        objects.DestroyPendingObjects(-1);
        for (int i = 0; i < tenth; ++i) crowd.Place();
    };
    size_t before = objects.GetNumObjects();
    churn();
    if (objects.GetNumObjects() != before || world.GetAllEntities().size() != size_t(count) ||
        objects.GetNumPendingObjects() != 0 || objects.GetDestroyRecords().size() != size_t(tenth)) {
        state.SkipWithError("the crowd did not turn over a tenth");
        return;
    }
    for (auto _ : state) churn();
    state.SetItemsProcessed(state.iterations() * tenth * 2);
    state.counters["per_object"] = benchmark::Counter(double(state.iterations()) * tenth * 2,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct Listener : EventHandlerInterface {
    void HandleEvent(const GameEvent*) override { ++calls; }
    long calls = 0;
};

// A tenth of N handlers of one event leave and register again.
void BM_EventRegisterTenth(benchmark::State& state) {
    const int count = int(state.range(0));
    EventManager events;
    std::vector<Listener> listeners(static_cast<size_t>(count));
    for (Listener& l : listeners) events.Register("GameEvent_Bench", &l);
    std::mt19937 random(3);
    std::vector<size_t> order(listeners.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    const int tenth = count / 10;
    size_t next = 0;
    auto churn = [&] {
        for (int i = 0; i < tenth; ++i) events.UnRegister("GameEvent_Bench", &listeners[order[(next + size_t(i)) % order.size()]]);
        for (int i = 0; i < tenth; ++i) events.Register("GameEvent_Bench", &listeners[order[(next + size_t(i)) % order.size()]]);
        next = (next + size_t(tenth)) % order.size();
    };
    churn();
    GameEvent event;
    events.Send(&event, "GameEvent_Bench");
    long calls = 0;
    for (const Listener& l : listeners) calls += l.calls;
    if (events.GetNumHandlers("GameEvent_Bench") != size_t(count) || calls != count) {
        state.SkipWithError("handlers lost");
        return;
    }
    for (auto _ : state) churn();
    state.SetItemsProcessed(state.iterations() * tenth * 2);
    state.counters["per_handler"] = benchmark::Counter(double(state.iterations()) * tenth * 2,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_SphereQuery)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ConeQuery)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RayQuery)->Arg(1000)->Arg(10000);
BENCHMARK(BM_CampSightQuery)->Arg(1000);
BENCHMARK(BM_ObjectLookup)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DestroyAndCreateTenth)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventRegisterTenth)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

GAME_BENCH_MAIN()
