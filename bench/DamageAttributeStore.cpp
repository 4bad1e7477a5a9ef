// One attack's offensive attributes: a weapon's store added to an accumulator.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "Engine/LoadTable.h"
#include "Game/attributes/CombatAttributeAccumulator.h"
#include "Game/attributes/DamageAttributeStore.h"

namespace {

using namespace GAME;

void BM_WeaponStoreIntoAccumulator(benchmark::State& state) {
    LoadTable record;
    record.Parse(
        "offensivePhysicalMin = 40\noffensivePhysicalMax = 60\noffensivePierceRatioMin = 20\n"
        "offensiveFireMin = 10\noffensiveFireMax = 20\noffensiveSlowPoisonMin = 5\noffensiveSlowPoisonDurationMin = 3\n"
        "offensiveColdModifier = 25\noffensiveStunMin = 1\noffensiveStunChance = 10\n"
        "offensiveGlobalChance = 30\noffensiveElementalMin = 9\noffensiveElementalGlobal = 1\n");
    DamageAttributeStore_Equipment store;
    // Parsing and loading happen once, before the loop, so an iteration's time covers only the
    // seeding, the two adds, the size read and the clear.
    store.Load(record, nullptr, nullptr, false);
    CombatAttributeAccumulator acc;
    unsigned int seed = 1;
    for (auto _ : state) {
        // The seed counts up from 1 in each call of this function, so repeated runs go through the
        // same sequence.
        acc.SetSeed(seed++);
        store.AddDamageToAccumulator(acc, 1);
        store.AddModifierToAccumulator(acc, 1);
        benchmark::DoNotOptimize(acc.GetDamage().size());
        // The accumulator outlives the iteration; without this, each round would add to the damage
        // left by the one before.
        acc.Clear();
    }
}
BENCHMARK(BM_WeaponStoreIntoAccumulator);

}  // namespace

GAME_BENCH_MAIN()
