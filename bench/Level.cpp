// The bundled level at scale in one process: the glade (data/Levels/Glade.lvl)
// with its region grown to hold camps of 250 of its jackals and boars, each
// camp fighting one player, single play: `BM_LevelFrame/1000` (4 players),
// `/10000` (40 players) and `/20000` (80 players). One iteration is one whole
// 33 ms frame of the module and the engine stand-in: the world's update (every
// entity's update: the monsters' controllers, skills, combat, bio and
// movement, and every animation's clock with its events), the game engine's
// update, and the users' part (each player strikes the nearest monster in
// reach now and then). The benchmark's time is that frame alone (manual time:
// what it checks between frames is not in it). Reported per frame: the
// median, mean and worst frame, the shares of the world's and the game
// engine's updates and the users' part, the heap allocations (every form of
// new counted); and what kind of crowd it timed: how many monsters attack,
// wait for a slot, pursue, idle or do something else in a timed frame, and
// the blows landing on the players. Aim: 2 us a fighting monster in a release
// build, flat from 1000 to 10000 (under 2 ms and under 16.7 ms a frame).
//
// Each player stands amid 250 monsters, all within their view: every monster
// sees a player, grows angry and pursues; those that get one of the player's
// attack slots run to it and strike, the others wait for one. Outside the
// timed frames the benchmark checks that it measured what it says:
// - every monster asked for was placed (the level loads whole or not at all);
// - a fight: in the steady state at least half of the slots' holders are
//   attacking, and blows keep landing on the players;
// - a steady frame allocates nothing: every frame after the warm-up whose
//   monsters' part (the world's and the game engine's updates) made nothing
//   genuinely grow (see Growth) made no heap allocation in that part; the
//   timed frames are all looked at, then, until 30 such frames were seen, up
//   to 300 frames more of the monsters' part alone (at least 5 counted);
// - a second game in the process plays like the first: each repetition of a
//   size ends its timed frames with the same monsters, life for life and
//   step for step, as the first repetition of that size.
//
// LEVEL_FRAMES=n in the environment times n frames instead of 300. Under
// callgrind (--instr-atstart=no --collect-atstart=no) only the timed frames
// are counted, the users' part with them, the checks not: the instruction
// count of a steady frame is the total over n.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "bench/CountingAllocator.h"
#include "bench/FreshGame.h"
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
// Steady frames (whose monsters' part, the world's and the game engine's
// updates, grew nothing) to see after the warm-up: every timed frame is
// looked at, then, while fewer were seen, frames of the monsters' part alone.
constexpr int kSteadyFrames = 30;
// Among ten thousand monsters many frames see a death or a first tally, so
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
        if (!loader->LoadText(ScaledGlade(monsters, camps), "scaled glade")) {
            error = "the scaled glade is not loaded: " + loader->GetError();
            return;
        }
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
        if (ids.size() != size_t(monsters))
            error = std::to_string(ids.size()) + " monsters placed of " + std::to_string(monsters) + " asked for";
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

    std::string error;  // why the game is not the one asked for
    std::unique_ptr<LevelLoader> loader;
    Region* region = nullptr;
    std::vector<Player*> players;
    int camps;
    std::vector<uint32_t> ids;                   // the crowd's monsters
    std::vector<std::vector<uint32_t>> campIds;  // the same, per camp
    RandomUniform blows;
    int frame = 0;
};

// What the monsters' frame may genuinely grow: the living, the tallies of
// their play statistics, the world's grid and the recycled storage (a death
// makes drops and records; a monster's first use of a skill, first healing or
// first kind of blow adds a tally; ground first stood on, or a crowd denser
// than any before, grows the grid; more blows under way at once than ever
// before grow the storage of actions and commands). The world's list of
// places grows with its placements, the frame's list of ids with it (a
// death's drops), so a placement is a death's growth too.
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

// The states a monster of the crowd may be in, as the counters name them.
enum Doing { kAttacking, kWaiting, kPursuing, kIdle, kOther, kDoings };
constexpr const char* kDoingNames[kDoings] = {"attacking", "waiting", "pursuing", "idle", "other"};

// What the fight looks like after one frame.
struct FightLook {
    int alive = 0;
    int doing[kDoings] = {};             // the living monsters by the state they run
    int slots = 0, slotsAttacking = 0;  // the players' attack slots, and those whose holder attacks
    long long landed = 0;               // blows that landed on the players so far
};

Doing DoingOf(const Monster& monster) {
    auto* brain = Singleton<ObjectManager>::Get()->GetObject<ControllerMonster>(monster.GetControllerId());
    if (!brain) return kOther;
    const ControllerAIState* state = brain->GetCurrentState();
    if (!state) return kOther;
    if (state == brain->GetState("Attack")) return kAttacking;
    if (state == brain->GetState("WaitToAttack")) return kWaiting;
    if (state == brain->GetState("Pursue")) return kPursuing;
    if (state == brain->GetState("Idle")) return kIdle;
    return kOther;
}

FightLook Look(const LevelGame& game) {
    FightLook look;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (uint32_t id : game.ids) {
        const Monster* monster = objects.GetObject<Monster>(id);
        if (!monster || !monster->IsAlive()) continue;
        ++look.alive;
        ++look.doing[DoingOf(*monster)];
    }
    for (const Player* hero : game.players) {
        const PlayStats& stats = hero->GetPlayStats();
        look.landed += stats.GetHitsReceived() - stats.GetMissesReceived();
        for (uint32_t holder : hero->GetAttackSlotManager()->GetHolders()) {
            ++look.slots;
            const Monster* monster = objects.GetObject<Monster>(holder);
            look.slotsAttacking += monster && monster->IsAlive() && DoingOf(*monster) == kAttacking;
        }
    }
    return look;
}

// The monsters, life for life and step for step: two games that played the
// same fight end with the same value.
uint64_t FightDigest(const LevelGame& game) {
    uint64_t digest = 1469598103934665603ull;  // FNV-1a over the values' bits
    auto mix = [&](float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i) digest = (digest ^ ((bits >> (8 * i)) & 0xFF)) * 1099511628211ull;
    };
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (uint32_t id : game.ids) {
        const Monster* monster = objects.GetObject<Monster>(id);
        if (!monster) {
            mix(-1.0f);
            continue;
        }
        const Vec3 at = monster->GetPathPosition().GetRegionPosition();
        for (float value : {monster->GetCurrentLife(), at.x, at.y, at.z}) mix(value);
    }
    return digest;
}

// The heap allocations of the monsters' part of frames whose monsters' part
// grew nothing (see Growth), and how many such frames there were.
struct SteadyCount {
    long long allocations = 0;
    int frames = 0;
    int growthFrames = 0;
    void Add(const GrowthMarks& before, const GrowthMarks& after, long long made) {
        if (before != after) {
            ++growthFrames;
            return;
        }
        allocations += made;
        ++frames;
    }
};

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The first game's digest of each size, which every later game of that size must match.
std::map<int64_t, uint64_t>& FirstGames() {
    static std::map<int64_t, uint64_t> digests;
    return digests;
}

void BM_LevelFrame(benchmark::State& run) {
    if (!bench::CountsEveryForm()) {
        run.SkipWithError("the allocation counter misses a form of new");
        return;
    }
    const int asked = int(run.range(0));
    LevelGame game(asked);
    if (!game.error.empty()) {
        run.SkipWithError(game.error.c_str());
        return;
    }
    World& world = *gEngine->GetWorld();
    for (int i = 0; i < kWarmUpFrames; ++i) {
        world.Update(kFrameMs);
        gGameEngine->Update(kFrameMs);
        game.UserWork();
    }
    std::vector<double> frames, worldMs, gameMs, userMs;
    std::vector<FightLook> looks{Look(game)};
    SteadyCount steady;
    GrowthMarks marks = Growth(game);
    CALLGRIND_START_INSTRUMENTATION;
    long long allocations = 0;
    for (auto _ : run) {
        const long long a0 = bench::Allocations();
        CALLGRIND_TOGGLE_COLLECT;
        const Clock::time_point t0 = Clock::now();
        world.Update(kFrameMs);
        const Clock::time_point t1 = Clock::now();
        gGameEngine->Update(kFrameMs);
        const Clock::time_point t2 = Clock::now();
        CALLGRIND_TOGGLE_COLLECT;
        const long long a1 = bench::Allocations();
        // Outside the frame: what the monsters' part grew.
        const GrowthMarks grown = Growth(game);
        steady.Add(marks, grown, a1 - a0);
        const long long a2 = bench::Allocations();
        CALLGRIND_TOGGLE_COLLECT;
        const Clock::time_point t3 = Clock::now();
        game.UserWork();
        const Clock::time_point t4 = Clock::now();
        CALLGRIND_TOGGLE_COLLECT;
        allocations += (a1 - a0) + (bench::Allocations() - a2);
        const double frame = Ms(t2 - t0) + Ms(t4 - t3);
        run.SetIterationTime(frame / 1000.0);
        frames.push_back(frame);
        worldMs.push_back(Ms(t1 - t0));
        gameMs.push_back(Ms(t2 - t1));
        userMs.push_back(Ms(t4 - t3));
        // Outside the frame: how the fight looks, and where the next frame starts from.
        looks.push_back(Look(game));
        marks = Growth(game);
    }
    const uint64_t digest = FightDigest(game);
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
    run.counters["allocs/frame"] = frames.empty() ? 0.0 : double(allocations) / double(frames.size());

    // The fight over the timed frames: the monsters by what they do, means
    // per frame (they add up to the living), the blows landing, and the
    // longest run of frames without a blow landing.
    double doing[kDoings] = {}, slots = 0, slotsAttacking = 0;
    int lull = 0, longestLull = 0;
    for (size_t i = 1; i < looks.size(); ++i) {
        for (int d = 0; d < kDoings; ++d) doing[d] += looks[i].doing[d];
        slots += looks[i].slots;
        slotsAttacking += looks[i].slotsAttacking;
        lull = looks[i].landed > looks[i - 1].landed ? 0 : lull + 1;
        longestLull = std::max(longestLull, lull);
    }
    const double timed = std::max<double>(1.0, double(looks.size() - 1));
    run.counters["placed"] = double(game.ids.size());
    run.counters["alive"] = looks.back().alive;
    for (int d = 0; d < kDoings; ++d) run.counters[kDoingNames[d]] = doing[d] / timed;
    run.counters["blows/frame"] = double(looks.back().landed - looks.front().landed) / timed;

    // Outside the timed frames, until enough steady frames were seen: the
    // monsters' part alone.
    for (int i = 0; i < kSteadyWindow && steady.frames < kSteadyFrames; ++i) {
        const long long before = bench::Allocations();
        world.Update(kFrameMs);
        gGameEngine->Update(kFrameMs);
        const long long made = bench::Allocations() - before;
        const GrowthMarks grown = Growth(game);
        steady.Add(marks, grown, made);
        marks = grown;
    }
    run.counters["steady_allocs"] = double(steady.allocations);
    run.counters["steady_frames"] = steady.frames;
    run.counters["growth_frames"] = steady.growthFrames;

    auto [first, isFirst] = FirstGames().emplace(asked, digest);
    if (slotsAttacking * 2 < slots)
        run.SkipWithError(("no fight: " + std::to_string(slotsAttacking / timed) + " of " +
                           std::to_string(slots / timed) + " slot holders attack on average")
                              .c_str());
    else if (longestLull > kLongestLull)
        run.SkipWithError(("no fight: " + std::to_string(longestLull) + " frames passed without a blow landing").c_str());
    else if (steady.frames < kFewestSteadyFrames)
        run.SkipWithError(("only " + std::to_string(steady.frames) +
                           " frames after the warm-up without a death, a new tally, new ground or more blows at "
                           "once than before: too few steady frames to count")
                              .c_str());
    else if (steady.allocations > 0)
        run.SkipWithError((std::to_string(steady.allocations) + " heap allocations in " +
                           std::to_string(steady.frames) + " steady frames (none expected)")
                              .c_str());
    else if (!isFirst && first->second != digest)
        run.SkipWithError("this game played another fight than the first game of its size in this process");
}
}  // namespace

int main(int argc, char** argv) {
    // 300 frames: ten seconds of play.
    const char* frames = std::getenv("LEVEL_FRAMES");
    benchmark::RegisterBenchmark("BM_LevelFrame", BM_LevelFrame)
        ->Arg(1000)
        ->Arg(10000)
        ->Arg(20000)
        ->Iterations(frames ? std::max(1, std::atoi(frames)) : 300)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return bench::Run(argc, argv);
}
