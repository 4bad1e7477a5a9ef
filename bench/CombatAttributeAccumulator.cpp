// One attack's attribute road: collect, modify, process, defend, total.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "Game/attributes/CombatAttributeAccumulator.h"
#include "Game/attributes/CombatAttributeDamage.h"
#include "Game/attributes/CombatAttributeDefense.h"
#include "Game/characters/Character.h"

namespace {

using namespace GAME;
using C = CombatAttributeType;

// The order of calls matters: damage and its modifiers go in before ProcessDamage, defences before
// ProcessDefense, and the totals are read after ExecuteDefense. The attributes are made with new
// inside the loop, so their allocation is part of the time.
void BM_AttackThroughTheAccumulator(benchmark::State& state) {
    Character attacker, defender;
    CombatAttributeAccumulator acc;
    for (auto _ : state) {
        // Seeding again on each pass repeats the same random sequence, so iterations stay
        // comparable.
        acc.SetSeed(1234);
        acc.SetRegion(CombatAttributeRegion::Torso);
        acc.AddDamage(new CombatAttributeDamage_BasePhysical(C::BasePhysical, 120, 20, true));
        acc.AddDamage(new CombatAttributeAbsDamageElemental(C::Fire, 30));
        acc.AddDamage(new CombatAttributeDurDamage(C::Poison, 8, 3));
        acc.AddDamage(new CombatAttributeReflexDamage(C::Stun, 1));
        acc.AddDamageModifier(new CombatAttributeAbsDamageMod(C::Physical, 25));
        acc.AddDamageModifier(new CombatAttributeAbsDamageMod(C::Fire, 40));
        acc.ProcessDamage(attacker, 100, 0, 5, 1);
        // The armour covers Torso, the region set for this attack above.
        acc.AddDefense(new CombatAttributeDefense_AbsorptionProtection(60, 40, CombatAttributeRegion::Torso));
        acc.AddDefense(new CombatAttributeAbsDefense(C::Fire, 20));
        acc.AddDefense(new CombatAttributeAbsDefense(C::Fire, 10));
        acc.AddDefense(new CombatAttributeDurDefense(C::Poison, 30));
        acc.AddDefenseModifier(new CombatAttributeAbsDefenseMod(C::Fire, 10));
        benchmark::DoNotOptimize(acc.GetTotalDefenseType(C::Reflect));
        acc.ProcessDefense(defender, 0, 0, 0, 0);
        acc.ExecuteDefense();
        // Both totals are summed into one value that must be kept, so the compiler cannot drop
        // either.
        float absolute = 0, duration = 0;
        acc.GetTotalDamage(absolute, duration);
        benchmark::DoNotOptimize(absolute + duration);
        // The accumulator is shared by all iterations; without this, attributes would carry over
        // into the next attack.
        acc.Clear();
    }
}
BENCHMARK(BM_AttackThroughTheAccumulator);

}  // namespace

GAME_BENCH_MAIN()
