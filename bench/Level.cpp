// The bundled level at scale in one process: the glade (data/Levels/Glade.lvl)
// with its region grown to hold camps of 250 of its jackals and boars, each
// camp fighting one player, single play: `BM_LevelFrame/1000` (4 players) and
// `BM_LevelFrame/10000` (40 players). One iteration is one whole 33 ms frame
// of the module and the engine stand-in: the world's update (every entity's
// update: the monsters' controllers, skills, combat, bio and movement, and
// every animation's clock with its events), the game engine's update, and the
// users' part (each player strikes the nearest monster in reach now and
// then). Reported per frame: the median, mean and worst frame, the shares of
// the world's and the game engine's updates and the users' part, the heap
// allocations; and what the fight looked like over the timed frames: the
// monsters attacking, pursuing and waiting for a slot, and the blows landing
// on the players. Aim: 2 us a fighting monster in a release build, flat from
// 1000 to 10000 (under 2 ms and under 16.7 ms a frame).
//
// Each player stands amid 250 monsters, all within their view: every monster
// sees a player, grows angry and pursues; those that get one of the player's
// attack slots run to it and strike, the others wait for one. Outside the
// timed frames the benchmark checks that it measured a fight: in the steady
// state at least half of the slots' holders are attacking, and blows keep
// landing on the players; and that a steady frame allocates nothing: up to
// 30 frames more of the monsters' part (no player striking; the frames in
// which a monster dies, first counts a kind of tally or first stands on new
// ground left out, at least 5 counted) make no heap allocation.
//
// LEVEL_FRAMES=n in the environment times n frames instead of 300. Under
// callgrind (--instr-atstart=no --collect-atstart=no) only the timed frames
// are counted, the users' part with them, the fight's looks not: the
// instruction count of a steady frame is the total over n.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "bench/FreshGame.h"
#include "CountingAllocator.h"
#include "Engine/Engine.h"
#include "Engine/GraphicsAnim.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/Level.h"
#include "Engine/LevelLoader.h"
#include "Engine/Name.h"
#include "Engine/ObjectManager.h"
#include "Engine/RecycledStorage.h"
#include "Engine/Region.h"
#include "Engine/World.h"
#include "Game/attributes/CombatAttributeDamage.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/characters/Team.h"
#include "Game/characters/SlotManager.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/core/PlayStats.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/network/PlayerManagerClient.h"

namespace {

using namespace GAME;

constexpr int kCamp = 250;  // monsters round each player
constexpr int kFrameMs = 33;
constexpr int kBlowEvery = 12;
// Frames for every monster to see, grow angry and close in before the timing.
constexpr int kWarmUpFrames = 150;
// No stretch of this many timed frames (a little over one attack animation)
// may pass without a blow landing on a player.
constexpr int kLongestLull = 30;
// Frames after the timed ones in which the monsters' part of a frame (the
// world's and the game engine's updates, no player striking) must allocate nothing.
constexpr int kSteadyFrames = 30;
// Among ten thousand monsters most frames see a death or a first tally, so
// up to ten times as many frames are run to find steady ones; a few steady
// frames still show whether the frame allocates.
constexpr int kSteadyWindow = 10 * kSteadyFrames;
constexpr int kFewestSteadyFrames = 5;

// The players' camps on a square grid, far enough apart that no monster sees two.
int CampColumns(int players) { return int(std::ceil(std::sqrt(double(players)))); }
Vec3 Camp(int i, int players) {
    const int columns = CampColumns(players);
    return Vec3(60.0f + 80.0f * float(i % columns), 0, 60.0f + 80.0f * float(i / columns));
}
// The region's side: the camps' grid with 60 units round it.
int RegionSide(int players) { return 120 + 80 * (CampColumns(players) - 1); }

// The glade's text with its region grown to hold the crowd, the players'
// camps and the monsters (three jackals to a boar) round them; monster i
// belongs to camp i % players.
std::string ScaledGlade(int monsters, int players) {
    std::ifstream in(std::string(GAME_BENCH_RECORDS) + "/Levels/Glade.lvl");
    std::string text, line;
    while (std::getline(in, line))
        if (line.rfind("region ", 0) != 0) text += line + "\n";
    const std::string side = std::to_string(RegionSide(players));
    text = "region 1 0 0 0 " + side + " 16 " + side + "\n" + text;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::uniform_real_distribution<float> radius(3.0f, 18.0f);
    for (int i = 0; i < monsters; ++i) {
        const float a = angle(random), r = radius(random);
        const Vec3 center = Camp(i % players, players);
        text += "1 Records/Level/Creatures/" + std::string(i % 4 == 3 ? "Boar" : "Jackal") + ".dbr " +
                std::to_string(center.x + r * std::cos(a)) + " 0 " + std::to_string(center.z + r * std::sin(a)) +
                " crowd" + std::to_string(i) + "\n";
    }
    return text;
}

struct LevelGame {
    explicit LevelGame(int monsters) : camps(monsters / kCamp) {
        bench::ResetGame();
        gEngine->SetRecordsRoot(GAME_BENCH_RECORDS);
        InitializeObjects();
        gGameEngine->GetRandomGen().Seed(7);  // the engine seeds it from the clock: every run plays one fight
        gEngine->SetLogKeep(false);
        gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
        gEngine->GetGraphicsEngine()->RegisterAnimations("Records/Level/Animations.dbr");
        loader = std::make_unique<LevelLoader>();
        loader->LoadText(ScaledGlade(monsters, camps), "scaled glade");
        region = gEngine->GetWorld()->GetRegion(1);
        // The players, made to outlast the run, fighting by the glade's rules:
        // the monsters' blows land about half the time.
        RecordDatabase& records = Singleton<ObjectManager>::Get()->GetRecords();
        records.AddRecord("Records/Bench/Level/Hero.dbr",
                          "Class = Player\ncharacterLife = 1000000\ncombatManagerRecord = Records/Level/Combat.dbr\n"
                          "characterOffensiveAbility = 1000\ncharacterDefensiveAbility = 50\n"
                          "unarmedRunAnim = Level/Anims/Run.anm\nunarmedWalkAnim = Level/Anims/Walk.anm\n");
        ObjectManager& objects = *Singleton<ObjectManager>::Get();
        for (int i = 0; i < camps; ++i) {
            auto* hero = objects.CreateObjectFromFile<Player>("Records/Bench/Level/Hero.dbr");
            const WorldVec3 at(region, Camp(i, camps));
            gEngine->GetWorld()->AddEntity(hero, WorldCoords(at));
            hero->SetPathPosition(at);
            hero->SetTeam(TeamManager::DefaultPlayerTeam());
            players.push_back(hero);
        }
        gGameEngine->GetPlayerManagerClient()->SetMainPlayer(players[0]->GetObjectId());
        campIds.resize(camps);
        for (const auto& [name, id] : loader->GetPlaced()) {
            if (name.rfind("crowd", 0) != 0) continue;
            if (!objects.GetObject<Monster>(id)) continue;
            ids.push_back(id);
            campIds[std::stoi(name.substr(5)) % camps].push_back(id);
        }
        blows.Seed(7);
    }
    ~LevelGame() {
        loader.reset();
        bench::ResetGame();
    }
    // The users' part: each player strikes the nearest monster of his camp in
    // reach now and then (no monster walks to another camp).
    void UserWork() {
        ++frame;
        ObjectManager& objects = *Singleton<ObjectManager>::Get();
        if (frame % kBlowEvery != 0) return;
        for (size_t camp = 0; camp < players.size(); ++camp) {
            Player* hero = players[camp];
            Monster* best = nullptr;
            float bestDistance = 4.0f;
            for (uint32_t id : campIds[camp]) {
                Monster* m = objects.GetObject<Monster>(id);
                if (!m) continue;
                const float d = (m->GetPathPosition() - hero->GetPathPosition()).Length();
                if (m->IsAlive() && d < bestDistance) {
                    best = m;
                    bestDistance = d;
                }
            }
            if (!best) continue;
            ParametersCombat blow(blows);
            blow.attackerId = hero->GetObjectId();
            blow.style = ParametersCombatStyle::Direct;
            blow.accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType::Fire, 30.0f));
            blow.accumulator.ProcessDamage(*hero, 0.0f, 0.0f, 0.0f, 0.0f);
            best->TakeAttack(blow);
        }
    }

    std::unique_ptr<LevelLoader> loader;
    Region* region = nullptr;
    std::vector<Player*> players;
    int camps;
    std::vector<uint32_t> ids;                   // the crowd's monsters
    std::vector<std::vector<uint32_t>> campIds;  // the same, per camp
    RandomUniform blows;
    int frame = 0;
};

// What the fight looks like in one frame.
struct FightLook {
    int alive = 0, attacking = 0, pursuing = 0, waiting = 0;
    int slots = 0, slotsAttacking = 0;  // the players' attack slots, and those whose holder attacks
    long long landed = 0;               // blows that landed on the players so far
};

FightLook Look(const LevelGame& game) {
    FightLook look;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    auto attacking = [&](const Monster* monster) {
        auto* brain = objects.GetObject<ControllerMonster>(monster->GetControllerId());
        return brain && brain->GetCurrentState() == brain->GetState("Attack");
    };
    for (uint32_t id : game.ids) {
        const Monster* monster = objects.GetObject<Monster>(id);
        if (!monster || !monster->IsAlive()) continue;
        ++look.alive;
        auto* brain = objects.GetObject<ControllerMonster>(monster->GetControllerId());
        if (!brain) continue;
        const ControllerAIState* state = brain->GetCurrentState();
        look.attacking += state == brain->GetState("Attack");
        look.pursuing += state == brain->GetState("Pursue");
        look.waiting += state == brain->GetState("WaitToAttack");
    }
    for (const Player* hero : game.players) {
        const PlayStats& stats = hero->GetPlayStats();
        look.landed += stats.GetHitsReceived() - stats.GetMissesReceived();
        for (uint32_t holder : hero->GetAttackSlotManager()->GetHolders()) {
            ++look.slots;
            const Monster* monster = objects.GetObject<Monster>(holder);
            look.slotsAttacking += monster && monster->IsAlive() && attacking(monster);
        }
    }
    return look;
}

// What the monsters' frame may genuinely grow: the living, the tallies of
// their play statistics, the world's grid and the recycled storage (a death
// makes drops and records; a monster's first use of a skill, first healing or
// first kind of blow adds a tally; ground first stood on, or a crowd denser
// than any before, grows the grid; more blows under way at once than ever
// before grow the storage of actions and commands).
struct GrowthMarks {
    long long living = 0;
    long long tallies = 0;
    size_t grid = 0;
    size_t recycled = 0;
    bool operator==(const GrowthMarks&) const = default;
};

GrowthMarks Growth(const LevelGame& game) {
    GrowthMarks marks;
    marks.grid = gEngine->GetWorld()->GetGridGrowthCount();
    marks.recycled = GetRecycledGrowthCount();
    for (uint32_t id : game.ids) {
        const Monster* monster = Singleton<ObjectManager>::Get()->GetObject<Monster>(id);
        if (!monster) continue;
        marks.living += monster->IsAlive() ? 1 : 0;
        marks.tallies += static_cast<long long>(monster->GetPlayStats().GetTallyCount());
    }
    return marks;
}

// The heap allocations of the monsters' part over kSteadyFrames frames,
// leaving out the frames in which something genuinely grew (see Growth; at
// most kSteadyWindow frames are run); the frames counted go to `counted`.
long long SteadyAllocations(const LevelGame& game, int& counted) {
    World& world = *gEngine->GetWorld();
    long long allocations = 0;
    counted = 0;
    for (int i = 0; i < kSteadyWindow && counted < kSteadyFrames; ++i) {
        const GrowthMarks growth = Growth(game);
        const long long before = bench::Allocations();
        world.Update(kFrameMs);
        gGameEngine->Update(kFrameMs);
        const long long made = bench::Allocations() - before;
        if (Growth(game) != growth) continue;
        allocations += made;
        ++counted;
    }
    return allocations;
}

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_LevelFrame(benchmark::State& run) {
    LevelGame game(int(run.range(0)));
    World& world = *gEngine->GetWorld();
    for (int i = 0; i < kWarmUpFrames; ++i) {
        world.Update(kFrameMs);
        gGameEngine->Update(kFrameMs);
        game.UserWork();
    }
    std::vector<double> frames, worldMs, gameMs, userMs;
    std::vector<FightLook> looks{Look(game)};
    CALLGRIND_START_INSTRUMENTATION;
    const long long before = bench::Allocations();
    long long lookAllocations = 0;
    for (auto _ : run) {
        CALLGRIND_TOGGLE_COLLECT;
        const Clock::time_point t0 = Clock::now();
        world.Update(kFrameMs);
        const Clock::time_point t1 = Clock::now();
        gGameEngine->Update(kFrameMs);
        const Clock::time_point t2 = Clock::now();
        game.UserWork();
        const Clock::time_point t3 = Clock::now();
        CALLGRIND_TOGGLE_COLLECT;
        frames.push_back(Ms(t3 - t0));
        worldMs.push_back(Ms(t1 - t0));
        gameMs.push_back(Ms(t2 - t1));
        userMs.push_back(Ms(t3 - t2));
        // Outside the timed frame, and its allocations apart.
        const long long looking = bench::Allocations();
        looks.push_back(Look(game));
        lookAllocations += bench::Allocations() - looking;
    }
    const double allocs = static_cast<double>(bench::Allocations() - before - lookAllocations);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    auto mean = [](const std::vector<double>& v) {
        double sum = 0.0;
        for (double x : v) sum += x;
        return v.empty() ? 0.0 : sum / double(v.size());
    };
    const double meanFrame = mean(frames);
    auto share = [&](const std::vector<double>& part) { return meanFrame > 0.0 ? 100.0 * mean(part) / meanFrame : 0.0; };
    run.counters["median_ms"] = median(frames);
    run.counters["mean_ms"] = meanFrame;
    run.counters["worst_ms"] = frames.empty() ? 0.0 : *std::max_element(frames.begin(), frames.end());
    run.counters["us/monster"] = 1000.0 * median(frames) / double(game.ids.size());
    // Percentages of the mean frame.
    run.counters["world%"] = share(worldMs);
    run.counters["game_engine%"] = share(gameMs);
    run.counters["users%"] = share(userMs);
    run.counters["allocs/frame"] = frames.empty() ? 0.0 : allocs / double(frames.size());

    // The fight over the timed frames: means per frame, and the longest run
    // of frames without a blow landing.
    double attacking = 0, pursuing = 0, waiting = 0, slots = 0, slotsAttacking = 0;
    int lull = 0, longestLull = 0;
    for (size_t i = 1; i < looks.size(); ++i) {
        attacking += looks[i].attacking;
        pursuing += looks[i].pursuing;
        waiting += looks[i].waiting;
        slots += looks[i].slots;
        slotsAttacking += looks[i].slotsAttacking;
        lull = looks[i].landed > looks[i - 1].landed ? 0 : lull + 1;
        longestLull = std::max(longestLull, lull);
    }
    const double timed = std::max<double>(1.0, double(looks.size() - 1));
    const double blowsPerFrame = double(looks.back().landed - looks.front().landed) / timed;
    run.counters["alive"] = looks.back().alive;
    run.counters["attacking"] = attacking / timed;
    run.counters["pursuing"] = pursuing / timed;
    run.counters["waiting"] = waiting / timed;
    run.counters["blows/frame"] = blowsPerFrame;
    // Outside the timed frames: a steady frame of waiting and attacking
    // monsters, their blows landing, takes nothing from the heap.
    int steadyFrames = 0;
    const long long steadyAllocations = SteadyAllocations(game, steadyFrames);
    run.counters["steady_allocs"] = static_cast<double>(steadyAllocations);
    run.counters["steady_frames"] = steadyFrames;
    if (slotsAttacking * 2 < slots)
        run.SkipWithError(("no fight: " + std::to_string(slotsAttacking / timed) + " of " +
                           std::to_string(slots / timed) + " slot holders attack on average")
                              .c_str());
    else if (longestLull > kLongestLull)
        run.SkipWithError(("no fight: " + std::to_string(longestLull) + " frames passed without a blow landing").c_str());
    else if (steadyFrames < kFewestSteadyFrames)
        run.SkipWithError(("only " + std::to_string(steadyFrames) + " of " + std::to_string(kSteadyWindow) +
                           " frames without a death, a new tally, new ground or more blows at once than before: too few steady frames to count")
                              .c_str());
    else if (steadyAllocations > 0)
        run.SkipWithError((std::to_string(steadyAllocations) + " heap allocations in " + std::to_string(steadyFrames) +
                           " steady frames (none expected)")
                              .c_str());
}
}  // namespace

int main(int argc, char** argv) {
    // 300 frames: ten seconds of play.
    const char* frames = std::getenv("LEVEL_FRAMES");
    benchmark::RegisterBenchmark("BM_LevelFrame", BM_LevelFrame)
        ->Arg(1000)
        ->Arg(10000)
        ->Iterations(frames ? std::max(1, std::atoi(frames)) : 300)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
