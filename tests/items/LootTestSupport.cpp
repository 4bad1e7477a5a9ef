/*
 * Measures how far a generator has moved, finds seeds that force a wanted draw, and logs the calls
 * a loot base receives. Step counts come from replaying a copy, seeds from trial or from inverting
 * the generator's step. A seed search that finds nothing reports a test failure and still returns
 * a value.
 */
#include "tests/items/LootTestSupport.h"

#include <gtest/gtest.h>

namespace GAME::test {

GAME_DEFINE_CLASS(RecordingLoot, LootBase)

std::vector<std::string> RecordingLoot::calls;

int StepsBetween(const RandomUniform& before, const RandomUniform& after) {
    RandomUniform probe = before;
    for (int steps = 0; steps <= 1000; ++steps) {
        // Compared before stepping, so equal states give 0.
        if (probe.GetState() == after.GetState()) return steps;
        probe.IGenerate(0, 1);
    }
    return -1;
}

unsigned long FindSeed(const std::function<bool(RandomUniform&)>& predicate) {
    for (unsigned long seed = 1; seed < 100000; ++seed) {
        RandomUniform gen;
        gen.Seed(seed);
        if (predicate(gen)) return seed;
    }
    ADD_FAILURE() << "no seed satisfies the predicate";
    return 1;
}

namespace {
constexpr uint64_t kModulus = 2147483647u;

// A value v with ((v * 16807) mod 2^32) mod modulus == next; a state must lie
// below the modulus, a seed may be any 32-bit value.
bool Preimage(uint32_t next, bool isState, uint32_t& out) {
    uint32_t inverse = 1;  // Newton's iteration for the inverse of an odd number modulo 2^32
    // The start value 1 is right modulo 2, and each round doubles the correct low bits: 2, 4, 8,
    // 16, 32. Fewer rounds would not cover 32 bits.
    for (int i = 0; i < 5; ++i) inverse *= 2u - 16807u * inverse;
    // Tries each 32-bit product that reduces to next, since not every one leads to a valid state.
    for (uint64_t product = next; product < (uint64_t{1} << 32); product += kModulus) {
        uint32_t candidate = static_cast<uint32_t>(product) * inverse;
        if (!isState || candidate < kModulus) {
            out = candidate;
            return true;
        }
    }
    return false;
}
}  // namespace

unsigned long SeedBeforeState(uint32_t next) {
    uint32_t state = 0, seed = 0;
    // Seed sets state = ((seed * 16807) mod 2^32) mod modulus: one more preimage.
    if (!Preimage(next, true, state) || !Preimage(state, false, seed)) ADD_FAILURE() << "no seed reaches state " << next;
    return seed;
}

void RecordingLoot::GetLootName(std::string& item, std::string&, std::string&, RandomUniform&, int& iterations) {
    calls.push_back("GetLootName(" + std::to_string(iterations) + ")");
    // The affixes are left alone, so the caller's values survive.
    item = "Records/Item/Recorded.dbr";
}

void RecordingLoot::SetLevel(uint32_t parentLevel, uint32_t averagePlayerLevel) {
    calls.push_back("SetLevel(" + std::to_string(parentLevel) + "," + std::to_string(averagePlayerLevel) + ")");
}

void RecordingLoot::SetNoBrokenItems(bool noBrokenItems) {
    calls.push_back(std::string("SetNoBrokenItems(") + (noBrokenItems ? "true" : "false") + ")");
}

void RecordingLoot::SetRandomizerWeightModifiers(const RandomizerWeightModifiers& m) {
    calls.push_back("SetRandomizerWeightModifiers(" + std::to_string(m.noPrefixNoSuffix) + "," +
                    std::to_string(m.bothPrefixSuffix) + "," + std::to_string(m.prefixOnly) + "," +
                    std::to_string(m.suffixOnly) + "," + std::to_string(m.brokenOnly) + ")");
}

}  // namespace GAME::test
