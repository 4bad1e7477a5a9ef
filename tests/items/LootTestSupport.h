#pragma once
// Shared by the loot tests: generator steps counted between two states,
// seeds found by what their first draws give, and a loot base that records
// how it is driven.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Game/core/RandomUniform.h"
#include "Game/items/LootBase.h"

namespace GAME::test {

// How many steps lead from before's state to after's (-1 past 1000).
int StepsBetween(const RandomUniform& before, const RandomUniform& after);

// The first seed from 1 whose fresh generator satisfies the predicate.
unsigned long FindSeed(const std::function<bool(RandomUniform&)>& predicate);

// A seed whose generator's next step lands on state next (the step wraps the
// product to 32 bits, so the state before is found through the inverse of the
// multiplier modulo 2^32).
unsigned long SeedBeforeState(uint32_t next);

// Records each call it gets, in order, into calls; registered so records can name it.
class RecordingLoot : public LootBase {
    GAME_DECLARE_CLASS()
public:
    static std::vector<std::string> calls;

    void GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& gen,
                     int& iterations) override;
    void SetLevel(uint32_t parentLevel, uint32_t averagePlayerLevel) override;
    void SetNoBrokenItems(bool noBrokenItems) override;
    void SetRandomizerWeightModifiers(const RandomizerWeightModifiers& modifiers) override;
};

}  // namespace GAME::test
