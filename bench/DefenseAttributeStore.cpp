// One attack's defence: an armour piece's store and a creature's own
// resistances added to an accumulator, as every hit a creature takes does.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "Engine/LoadTable.h"
#include "Game/attributes/CombatAttributeAccumulator.h"
#include "Game/attributes/DefenseAttributeStore.h"

namespace {

using namespace GAME;

void BM_ArmorAndCreatureDefenseIntoAccumulator(benchmark::State& state) {
    LoadTable armorRecord;
    armorRecord.Parse(
        "defensiveProtection = 40\ndefensivePhysical = 10\ndefensiveFire = 15\ndefensiveFireChance = 50\n"
        "defensiveColdModifier = 20\ndefensivePoisonDuration = 30\ndefensiveElementalResistance = 5\n"
        "defensiveStun = 25\ndefensiveReflect = 10\n");
    LoadTable creatureRecord;
    // Physical and fire list three values each and stun a single one, so the creature's store is
    // loaded from both forms.
    creatureRecord.Parse("defensivePhysical = 5;10;15\ndefensiveFire = 20;30;40\ndefensiveStun = 10\n");
    DefenseAttributeStore_Equipment armor;
    armor.Load(armorRecord, nullptr, nullptr, true, CombatAttributeRegion::Torso);
    DefenseAttributeStore_Character creature;
    creature.Load(creatureRecord);
    // One accumulator takes both stores' defences and is reused by every iteration, so its
    // construction stays out of the timing.
    CombatAttributeAccumulator acc;
    unsigned int seed = 1;
    for (auto _ : state) {
        // Set once per round, ahead of both adds: the armour and the creature share one seed, and
        // round n uses seed n.
        acc.SetSeed(seed++);
        armor.AddToAccumulator(acc, 1);
        creature.AddToAccumulator(acc, 2);
        // Read after both adds and before the clear, so the value kept from the optimizer depends
        // on the finished round.
        benchmark::DoNotOptimize(acc.GetDefenses().size());
        acc.Clear();
    }
}
BENCHMARK(BM_ArmorAndCreatureDefenseIntoAccumulator);

}  // namespace

GAME_BENCH_MAIN()
