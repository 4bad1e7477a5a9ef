// One attack's resolution (Character::TakeAttack) by a player: against a
// creature made from its record (whose twelve own defences always come
// along) with more defences from its game balance, a miss, a normal hit, a
// critical hit and a hit with damage over time; the same four as whole
// attacks, the attacker's building of the attack timed with the defender's
// part (BM_WholeAttack); and a normal hit against the
// same creature made without a record (game-balance defences only, as earlier
// versions of this benchmark had it). Each case is checked once before it is
// timed. The time reported is per attack, measured as the
// thread's CPU time (so that other work on a shared machine does not count);
// the counter "fastest_ns" is the per-attack time of the fastest batch, which
// a busy machine disturbs least; the counter "allocs" is the heap allocations
// per attack, counted by this program's own operator new. Then a damage-over-time tick across a crowd.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include <time.h>

#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/attributes/CharAttributeAccumulator.h"
#include "Game/attributes/CombatAttributeDamage.h"
#include "Game/attributes/CombatAttributeDefense.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/Character.h"
#include "Game/characters/Player.h"
#include "Game/core/RandomUniform.h"
#include "bench/CountingAllocator.h"

namespace {

using namespace GAME;
using C = CombatAttributeType;

// Probability to hit = offensive / (offensive + 100) × 100: 0 never hits,
// 9900 gives 99 (no miss roll, below the uber threshold of 99.5: a normal
// hit), 10^6 gives 99.99 (an uber hit with modifier 1.5 whatever the roll).
constexpr const char* kCombatRecord =
    "combatRegionHeadChance = 10\ncombatRegionTorsoChance = 60\ncombatRegionArmsChance = 15\n"
    "combatRegionLegsChance = 15\n"
    "offensiveAbilityEquation = offensiveAbilityDV*1\n"
    "defensiveAbilityEquation = defensiveAbilityDV*1\n"
    "probabilityToHitEquation = (offensiveAbilityDV/(offensiveAbilityDV+defensiveAbilityDV))*100\n"
    "physicalDamageDefenseEquationDGP = physicalDamageDV-sumProtectionDV\n"
    "physcialDamageDefenseEquationDLEP = physicalDamageDV*(sumAbsorptionDV/100)\n"
    "elementalDamageEquation = elementalDamageDV*1\n"
    "normalPTHEquation = 1*1\n"
    "pthThreshold1 = 99.5\npthDamageModifier1 = 1.5\npthThreshold2 = 1000\npthDamageModifier2 = 2\n"
    "pthThreshold3 = 1000\npthDamageModifier3 = 2\npthThreshold4 = 1000\npthDamageModifier4 = 2\n"
    "pthThreshold5 = 1000\npthDamageModifier5 = 2\npthThreshold6 = 1000\npthDamageModifier6 = 2\n";

// A defender with armour, resistances and a resisting charm from its game balance.
class BenchDefender : public Character {
    GAME_DECLARE_CLASS()
public:
    void ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator& a) override {
        a.AddDefense(new CombatAttributeDefense_AbsorptionProtection(60, 40, CombatAttributeRegion::Torso));
        a.AddDefense(new CombatAttributeAbsDefense(C::Fire, 20));
        a.AddDefense(new CombatAttributeDurDefense(C::Poison, 30));
        a.AddDefenseModifier(new CombatAttributeAbsDefenseMod(C::Fire, 10));
    }
};
GAME_DEFINE_CLASS(BenchDefender, Character)

// The same made without a record: its life and defensive ability come from
// its game balance, and it has no defences of its own.
class BenchPlainDefender : public BenchDefender {
    GAME_DECLARE_CLASS()
public:
    void ContributeGameBalanceCharAttributes(CharAttributeAccumulator& a) const override {
        a.AddValue(CharAttributeType::Life, 1.0e8f);
        a.AddValue(CharAttributeType::DefensiveAbility, 100);
    }
};
GAME_DEFINE_CLASS(BenchPlainDefender, BenchDefender)

enum class Kind { Miss, NormalHit, CriticalHit, DamageOverTime };

struct Fight {
    Player* attacker = nullptr;
    BenchDefender* creature = nullptr;  // from its record
    BenchPlainDefender* plain = nullptr;  // without a record
    RandomUniform gen;

    Fight() {
        gEngine->SetLogKeep(false);  // nobody reads the combat trace
        ObjectManager& objects = *Singleton<ObjectManager>::Get();
        objects.GetRecords().AddRecord("Records/Combat/Bench.dbr", kCombatRecord);
        objects.GetRecords().AddRecord("Records/Bench/Attacker.dbr",
                                       "Class = Player\ncharacterLife = 500\ncharacterRacialProfile = Human\n"
                                       "combatManagerRecord = Records/Combat/Bench.dbr\n");
        objects.GetRecords().AddRecord("Records/Bench/Defender.dbr",
                                       "Class = BenchDefender\ncharacterLife = 100000000\n"
                                       "characterDefensiveAbility = 100\ncharacterRacialProfile = Beast\n"
                                       "defensivePhysical = 10\ndefensiveLightning = 15\n"
                                       "combatManagerRecord = Records/Combat/Bench.dbr\n");
        attacker = objects.CreateObjectFromFile<Player>("Records/Bench/Attacker.dbr");
        creature = objects.CreateObjectFromFile<BenchDefender>("Records/Bench/Defender.dbr");
        plain = objects.CreateObject<BenchPlainDefender>("BenchPlainDefender");
        plain->GetCombatManager().LoadRecord("Records/Combat/Bench.dbr");
        for (Character* c : std::initializer_list<Character*>{attacker, creature, plain})
            gEngine->GetWorld()->AddEntity(c, WorldCoords());
        gEngine->GetWorld()->Update(0);  // first updates: full life
        gen.Seed(77);
    }

    // What an attacking skill hands over: physical, pierce and fire damage,
    // and poison over time for that kind.
    void Build(std::optional<ParametersCombat>& params, Kind kind) {
        params.emplace(gen);
        params->attackerId = attacker->GetObjectId();
        params->style = ParametersCombatStyle::Probability;
        params->offensiveAbility = kind == Kind::Miss ? 0.0f : kind == Kind::CriticalHit ? 1.0e6f : 9900.0f;
        CombatAttributeAccumulator& a = params->accumulator;
        a.AddDamage(new CombatAttributeDamage_BasePhysical(C::BasePhysical, 120, 20, true));
        a.AddDamage(new CombatAttributeAbsDamage(C::Pierce, 15));
        a.AddDamage(new CombatAttributeAbsDamageElemental(C::Fire, 30));
        if (kind == Kind::DamageOverTime) a.AddDamage(new CombatAttributeDurDamage(C::Poison, 8, 3));
        a.ProcessDamage(*attacker, 0, 0, 0, 0);
    }
};

// The calling thread's CPU time in seconds.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

Fight& TheFight() {
    static Fight fight;
    return fight;
}

// Checks that one attack of the kind does what the kind says; an error
// message when it does not.
const char* Check(Fight& fight, Character& defender, Kind kind) {
    std::optional<ParametersCombat> params;
    fight.Build(params, kind);
    float life = defender.GetCurrentLife();
    unsigned criticals = fight.attacker->GetPlayStats().GetCriticalHitsInflicted();
    defender.GetDurationDamageMgr().Clear();
    bool landed = defender.TakeAttack(*params);
    bool critical = fight.attacker->GetPlayStats().GetCriticalHitsInflicted() == criticals + 1;
    bool overTime = !defender.GetDurationDamageMgr().GetRateEntries().empty();
    bool hurt = defender.GetCurrentLife() < life;
    switch (kind) {
    case Kind::Miss: return !landed && !hurt ? nullptr : "the attack did not miss";
    case Kind::NormalHit: return landed && hurt && !critical && !overTime ? nullptr : "not a plain normal hit";
    case Kind::CriticalHit: return landed && hurt && critical ? nullptr : "not a critical hit";
    case Kind::DamageOverTime: return landed && hurt && overTime ? nullptr : "no damage over time";
    }
    return "unknown kind";
}

// What of an attack is timed: the defender's TakeAttack alone, or the whole
// attack: the attacker's part too (the parameters with their damage
// attributes made and processed, the last attack's let go), then TakeAttack.
enum class Part { Take, Whole };

// Times the part: for Take each batch of attacks is built outside the clock.
// The defender's life is topped up outside it. An iteration is one batch,
// its time the batch's divided by its attacks, so the count of iterations is
// fixed.
void TimeAttacks(benchmark::State& state, Character& defender, Kind kind, Part part = Part::Take) {
    Fight& fight = TheFight();
    if (!bench::CountsEveryForm()) {
        state.SkipWithError("the allocation counter misses a form of new");
        return;
    }
    if (const char* error = Check(fight, defender, kind)) {
        state.SkipWithError(error);
        return;
    }
    constexpr int kBatch = 256;
    std::vector<std::optional<ParametersCombat>> batch(kBatch);
    // Warm up: the first attacks fill the pools and lists that later ones reuse.
    for (int round = 0; round < 4; ++round) {
        for (auto& params : batch) fight.Build(params, kind);
        for (auto& params : batch) defender.TakeAttack(*params);
    }
    long long allocations = 0;
    long long attacks = 0;
    double fastest = 0.0;
    for (auto _ : state) {
        if (part == Part::Take)
            for (auto& params : batch) fight.Build(params, kind);
        if (defender.GetCurrentLife() < 5.0e7f) defender.GetCharacterBio().AddLifeFast(5.0e7f);
        // A second of play per batch, so the attacker's recent damage keeps moving.
        fight.attacker->GetPlayStats().Update(1000);
        long long before = bench::Allocations();
        double start = ThreadSeconds();
        if (part == Part::Take) {
            for (auto& params : batch) benchmark::DoNotOptimize(defender.TakeAttack(*params));
        } else {
            for (auto& params : batch) {
                fight.Build(params, kind);
                benchmark::DoNotOptimize(defender.TakeAttack(*params));
            }
        }
        double end = ThreadSeconds();
        allocations += bench::Allocations() - before;
        attacks += kBatch;
        state.SetIterationTime((end - start) / kBatch);
        if (attacks == kBatch || end - start < fastest) fastest = end - start;
    }
    state.counters["allocs"] = attacks ? double(allocations) / double(attacks) : 0.0;
    state.counters["fastest_ns"] = fastest / kBatch * 1e9;
}
void BM_TakeAttack(benchmark::State& state, Kind kind) { TimeAttacks(state, *TheFight().creature, kind); }
BENCHMARK_CAPTURE(BM_TakeAttack, Miss, Kind::Miss)->UseManualTime()->Iterations(bench::Iterations(2000));
BENCHMARK_CAPTURE(BM_TakeAttack, NormalHit, Kind::NormalHit)->UseManualTime()->Iterations(bench::Iterations(2000));
BENCHMARK_CAPTURE(BM_TakeAttack, CriticalHit, Kind::CriticalHit)->UseManualTime()->Iterations(bench::Iterations(2000));
BENCHMARK_CAPTURE(BM_TakeAttack, DamageOverTime, Kind::DamageOverTime)->UseManualTime()->Iterations(bench::Iterations(2000));

// The whole attack, beside the defender's part above: what the attacking
// skill builds adds to what TakeAttack costs.
void BM_WholeAttack(benchmark::State& state, Kind kind) {
    TimeAttacks(state, *TheFight().creature, kind, Part::Whole);
}
BENCHMARK_CAPTURE(BM_WholeAttack, Miss, Kind::Miss)->UseManualTime()->Iterations(bench::Iterations(2000));
BENCHMARK_CAPTURE(BM_WholeAttack, NormalHit, Kind::NormalHit)->UseManualTime()->Iterations(bench::Iterations(2000));
BENCHMARK_CAPTURE(BM_WholeAttack, CriticalHit, Kind::CriticalHit)->UseManualTime()->Iterations(bench::Iterations(2000));
BENCHMARK_CAPTURE(BM_WholeAttack, DamageOverTime, Kind::DamageOverTime)->UseManualTime()->Iterations(bench::Iterations(2000));

void BM_TakeAttackWithoutRecord(benchmark::State& state, Kind kind) { TimeAttacks(state, *TheFight().plain, kind); }
BENCHMARK_CAPTURE(BM_TakeAttackWithoutRecord, NormalHit, Kind::NormalHit)->UseManualTime()->Iterations(bench::Iterations(2000));

// A 100 ms frame of a crowd of 1000 under fire damage and a run-speed slow
// lasting the argument's seconds: the cost of a tick must not grow with it.
void BM_DamageOverTimeTick(benchmark::State& state) {
    gEngine->SetLogKeep(false);
    const float seconds = static_cast<float>(state.range(0));
    std::vector<std::unique_ptr<Character>> crowd;
    for (int i = 0; i < 1000; ++i) crowd.push_back(std::make_unique<Character>());
    auto hurt = [&] {
        for (auto& c : crowd) {
            DurationDamageManager& dot = c->GetDurationDamageMgr();
            dot.AddDamage(C::Fire, 10, seconds);
            dot.AddFixedDamage(C::RunSpeed, 20, seconds);
            dot.EndAttack();
        }
    };
    hurt();
    crowd[0]->GetCombatManager().Update(100, crowd[0]->GetCharacterBio());
    if (crowd[0]->GetDurationDamageMgr().GetRateEntries().empty()) {
        state.SkipWithError("the crowd holds no damage over time");
        return;
    }
    for (auto _ : state) {
        // The crowd is hit again once its effects have run out.
        if (crowd[0]->GetDurationDamageMgr().GetRateEntries().empty()) hurt();
        for (auto& c : crowd) c->GetCombatManager().Update(100, c->GetCharacterBio());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(crowd.size()));
}
BENCHMARK(BM_DamageOverTimeTick)->Arg(3)->Arg(300);

}  // namespace

GAME_BENCH_MAIN()
