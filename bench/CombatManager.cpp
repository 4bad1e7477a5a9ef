// One attack's resolution against a defender with defences and damage over
// time, and a damage-over-time tick across a crowd.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Game/attributes/CombatAttributeDamage.h"
#include "Game/attributes/CombatAttributeDefense.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/Character.h"
#include "Game/core/RandomUniform.h"

namespace {

using namespace GAME;
using C = CombatAttributeType;

constexpr const char* kCombatRecord =
    "combatRegionHeadChance = 10\ncombatRegionTorsoChance = 60\ncombatRegionArmsChance = 15\n"
    "combatRegionLegsChance = 15\n"
    "defensiveAbilityEquation = defensiveAbilityDV*1\n"
    "probabilityToHitEquation = (offensiveAbilityDV/(offensiveAbilityDV+defensiveAbilityDV))*100\n"
    "physicalDamageDefenseEquationDGP = physicalDamageDV-sumProtectionDV\n"
    "physcialDamageDefenseEquationDLEP = physicalDamageDV*sumAbsorptionDV\n"
    "normalPTHEquation = 1*1\npthThreshold1 = 90\npthDamageModifier1 = 1.5\n";

// A defender with armour, resistances and a reflecting charm.
class Defender : public Character {
public:
    void ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator& a) override {
        a.AddDefense(new CombatAttributeDefense_AbsorptionProtection(60, 40, CombatAttributeRegion::Torso));
        a.AddDefense(new CombatAttributeAbsDefense(C::Fire, 20));
        a.AddDefense(new CombatAttributeDurDefense(C::Poison, 30));
        a.AddDefenseModifier(new CombatAttributeAbsDefenseMod(C::Fire, 10));
    }
};

void Quiet() { gEngine->SetLogKeep(false); }

void BM_TakeAttack(benchmark::State& state) {
    Quiet();
    Singleton<ObjectManager>::Get()->GetRecords().AddRecord("Records/Combat/Bench.dbr", kCombatRecord);
    Character attacker;
    Defender defender;
    defender.GetCombatManager().LoadRecord("Records/Combat/Bench.dbr");
    RandomUniform gen;
    gen.Seed(77);
    for (auto _ : state) {
        ParametersCombat params(gen);
        params.style = ParametersCombatStyle::Probability;
        params.offensiveAbility = 300.0f;
        params.accumulator.AddDamage(new CombatAttributeDamage_BasePhysical(C::BasePhysical, 120, 20, true));
        params.accumulator.AddDamage(new CombatAttributeAbsDamageElemental(C::Fire, 30));
        params.accumulator.AddDamage(new CombatAttributeDurDamage(C::Poison, 8, 3));
        params.accumulator.ProcessDamage(attacker, 0, 0, 0, 0);
        benchmark::DoNotOptimize(defender.TakeAttack(params));
    }
}
BENCHMARK(BM_TakeAttack);

void BM_DamageOverTimeTick(benchmark::State& state) {
    Quiet();
    std::vector<std::unique_ptr<Character>> crowd;
    for (int i = 0; i < 1000; ++i) crowd.push_back(std::make_unique<Character>());
    auto hurt = [&] {
        for (auto& c : crowd) {
            DurationDamageManager& dot = c->GetDurationDamageMgr();
            dot.AddDamage(C::Fire, 10, 3);
            dot.AddFixedDamage(C::RunSpeed, 20, 3);
            dot.EndAttack();
        }
    };
    int frame = 0;
    for (auto _ : state) {
        // Every 2 s the crowd is hit again, so schedules stay in force.
        if (frame++ % 20 == 0) hurt();
        for (auto& c : crowd) c->GetCombatManager().Update(100, c->GetCharacterBio());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(crowd.size()));
}
BENCHMARK(BM_DamageOverTimeTick);

}  // namespace

BENCHMARK_MAIN();
